// The whole program on the test platform, from the start menu to the quit:
// a new game that starts at the car lot, where Niko buys a car, has its
// tyres renewed at the garage, drives on to Parker Yard and sells his loot
// to the fence there, and quits from the filling station. After every
// visit the money, the relations and the clock are exact, and the place's
// menu holds exactly the memory it held before (no list left behind); at
// the end the log reports every byte returned.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/memory.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "derbrak/startup.h"
#include "gameplay/gp.h"
#include "gfx/anim.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"
#include "game_start.h"

namespace {

constexpr SceneId CAR_LOT = 0x280000, GARAGE = 0x1000000, FILLING_STATION = 0x1040000,
                  PARKER_YARD = 0x1280000;
constexpr uint32_t BANGER = 13; // the Tinker Runabout: 350 asked, tyres 1 a step
constexpr uint32_t PARKER = DB_FENCE_RUDGE;

enum class Wait { StartMenu, Menu, Bubble, Repair };

Wait waiting() {
    if (!dbGetObject(getKey(Key_Player))) return Wait::StartMenu;
    if (animControl().suspended & 1) return Wait::Bubble;
    if (IHandler.waitTicks == 3) return Wait::Repair;
    return Wait::Menu;
}

SceneId scene() {
    return film && film->CurrentScene ? film->CurrentScene->Id : 0;
}

struct Step {
    Wait when;
    SceneId at;
    int key;
    std::function<void()> look;
    const char *label = nullptr; // where a quit case closes the window
};

struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    uint32_t frames = 0, since = 0;
    std::vector<std::string> trail;
    const char *quitAt = nullptr; // the label of the step that closes the window instead
    bool quitSent = false;
} script;

void probe() {
    animator();
    Script &s = script;
    s.frames++;
    s.since++;
    if (s.frames > 200000) {
        testEvPushMouseButton(3); // a wait the script does not know
        return;
    }
    if (s.quitSent || s.next >= s.steps.size() || testEvPending() || s.since < 3) return;
    Step step = s.steps[s.next];
    if (waiting() != step.when || scene() != step.at) return;
    s.trail.push_back("step " + std::to_string(s.next) + " in scene " + std::to_string(scene()));
    s.next++;
    s.since = 0;
    if (s.quitAt && step.label && strcmp(s.quitAt, step.label) == 0) {
        testEvPushQuit();
        s.quitSent = true;
        return;
    }
    if (step.look) step.look();
    if (step.key) testEvPushKey(step.key);
}

void started() {
    rndSetSeed(7);
    inpSetAnimator(probe);
}

PlayerRecord *player() {
    return dbGet<PlayerRecord>(getKey(Key_Player));
}

bool has(uint32_t left, uint32_t right, RelationId id = REL_HAS) {
    return AskP(dbGetObject(left), id, dbGetObject(right), NO_PARAMETER, 0) != 0;
}

uint32_t lootPiece(uint32_t nr, uint32_t kind, uint32_t name, uint32_t value) {
    auto *l =
        static_cast<LootRecord *>(dbCreateObject(nr, Object_Loot, sizeof(LootRecord), "Loot", 0));
    l->Type = kind;
    l->Name = name;
    l->Volume = 10;
    l->Weight = 2;
    SetP(dbGetObject(DB_NIKO), REL_HAS, l, value);
    return nr;
}

// What one visit left: taken at the place's menu when Niko is back at it.
struct After {
    uint32_t money = 0, jobs = 0, earnings = 0, minute = 0;
    int32_t memory = 0;
};

After now() {
    After a;
    a.money = player()->Money;
    a.jobs = player()->JobsValue;
    a.earnings = player()->OwnEarnings;
    a.minute = film->Minute;
    a.memory = memGetAllocatedMem();
    return a;
}

int runGame(std::vector<std::string> args) {
    std::vector<char *> argv;
    static char name[] = "derbrak";
    argv.push_back(name);
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return hxMain(int(argv.size()) - 1, argv.data());
}

// The game of the sample world in a scratch copy, run to its end by the
// script; its status and its log.
struct Game {
    TempDir dir;
    int status = -1;
    std::string log;

    void play() {
        std::string world = dir / "world";
        std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        ASSERT_EQ(chdir(dir.path().c_str()), 0); // debug.txt lands here
        setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
        unsetenv("DERBRAK_INTRO_MS");
        testEvReset();
        testVideoReset();
        testPlatResetClock();
        hxResetDone();
        testOnGameStarted(started);
        testEvPushKey(PlatKeySpace); // skips the intro
        status = runGame({"-d2"});
        testOnGameStarted(nullptr);
        inpSetAnimator(nullptr);
        ASSERT_EQ(chdir(cwd), 0);
        log = readFile(dir / "debug.txt");
    }
    std::string trail() const {
        std::string t;
        for (const std::string &line : script.trail)
            t += line + "\n";
        return t;
    }
    bool allMemoryBack() const { return log.find("all mem returned to pool") != std::string::npos; }
};

// The visits and what each left behind.
struct Visits {
    After atLot, bought, atGarage, repaired, atYard, sold;
    bool carInHand = false, fencedIn = false, lootGone = false;
    std::vector<int> tyres, moods;

    // Puts the Downs that lead to the car Niko buys into the script, as
    // many as its line lies below the first of the dealer's stock.
    static void findBanger() {
        std::vector<uint32_t> stock;
        List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Car);
        AskAll(dbGetObject(DB_CAR_DEALER), REL_HAS, BuildObjectList);
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            stock.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        RemoveList(list);
        size_t at = size_t(std::find(stock.begin(), stock.end(), BANGER) - stock.begin());
        ASSERT_LT(at, stock.size());
        std::vector<Step> downs(at, Step{Wait::Bubble, CAR_LOT, PlatKeyDown, nullptr});
        script.steps.insert(script.steps.begin() + long(script.next), downs.begin(), downs.end());
    }

    std::vector<Step> steps() {
        return {
            {Wait::StartMenu, 0, PlatKeyReturn,
             [] {
                 // The fixture puts Niko at the car lot at the hour it opens.
                 film->StartScene = CAR_LOT;
                 film->Minute = 480;
             }},
            {Wait::Menu, CAR_LOT, PlatKeyRight,
             [this] {
                 player()->Money = 1500;      // what a few jobs bring, past a new game's eight
                 lootPiece(9601, 0, 0, 800);  // cash
                 lootPiece(9602, 2, 0, 600);  // silver
                 lootPiece(9603, 3, 1, 2000); // the Brandt diamond
                 atLot = now();
             }},
            {Wait::Menu, CAR_LOT, PlatKeyRight, nullptr},
            {Wait::Menu, CAR_LOT, PlatKeyReturn, nullptr},              // the lot's business
            {Wait::Bubble, CAR_LOT, PlatKeyReturn, findBanger},         // buy
            {Wait::Bubble, CAR_LOT, PlatKeyReturn, nullptr, "stock"},   // this car
            {Wait::Bubble, CAR_LOT, PlatKeyReturn, nullptr, "present"}, // its presentation
            {Wait::Bubble, CAR_LOT, PlatKeyDown, nullptr},
            {Wait::Bubble, CAR_LOT, PlatKeyReturn, nullptr}, // I'll take her
            {Wait::Bubble, CAR_LOT, PlatKeyReturn, nullptr}, // she's yours
            {Wait::Bubble, CAR_LOT, PlatKeyDown, nullptr},
            {Wait::Bubble, CAR_LOT, PlatKeyReturn, nullptr}, // that's all
            {Wait::Menu, CAR_LOT, PlatKeyLeft,
             [this] {
                 bought = now();
                 carInHand = has(DB_NIKO, BANGER) && !has(DB_CAR_DEALER, BANGER);
             }},
            {Wait::Menu, CAR_LOT, PlatKeyLeft, nullptr},
            {Wait::Menu, CAR_LOT, PlatKeyReturn, nullptr}, // go
            {Wait::Menu, CAR_LOT, PlatKeyReturn, nullptr}, // to the garage
            {Wait::Menu, GARAGE, PlatKeyRight, [this] { atGarage = now(); }},
            {Wait::Menu, GARAGE, PlatKeyRight, nullptr},
            {Wait::Menu, GARAGE, PlatKeyReturn, nullptr}, // the garage's work: his one car
            {Wait::Bubble, GARAGE, PlatKeyDown, nullptr},
            {Wait::Bubble, GARAGE, PlatKeyDown, nullptr},
            {Wait::Bubble, GARAGE, PlatKeyReturn, nullptr}, // new tyres
            {Wait::Repair, GARAGE, 0, nullptr, "repair"},   // the work goes on by itself
            {Wait::Bubble, GARAGE, PlatKeyReturn, nullptr}, // good as new
            {Wait::Bubble, GARAGE, PlatKeyDown, nullptr},
            {Wait::Bubble, GARAGE, PlatKeyDown, nullptr},
            {Wait::Bubble, GARAGE, PlatKeyDown, nullptr},
            {Wait::Bubble, GARAGE, PlatKeyReturn, nullptr}, // that's all
            {Wait::Menu, GARAGE, PlatKeyLeft,
             [this] {
                 repaired = now();
                 CarRecord *c = dbGet<CarRecord>(BANGER);
                 tyres = {c->MotorState, c->BodyWorkState, c->TyreState, c->State};
             }},
            {Wait::Menu, GARAGE, PlatKeyLeft, nullptr},
            {Wait::Menu, GARAGE, PlatKeyReturn, nullptr},  // back to the lot
            {Wait::Menu, CAR_LOT, PlatKeyReturn, nullptr}, // go
            {Wait::Menu, CAR_LOT, PlatKeyDown, nullptr},
            {Wait::Menu, CAR_LOT, PlatKeyReturn, nullptr},         // to the filling station
            {Wait::Menu, FILLING_STATION, PlatKeyReturn, nullptr}, // go
            {Wait::Menu, FILLING_STATION, PlatKeyDown, nullptr},
            {Wait::Menu, FILLING_STATION, PlatKeyReturn, nullptr}, // to Parker Yard
            {Wait::Menu, PARKER_YARD, PlatKeyRight, [this] { atYard = now(); }},
            {Wait::Menu, PARKER_YARD, PlatKeyRight, nullptr},
            {Wait::Menu, PARKER_YARD, PlatKeyReturn, nullptr}, // the fence
            {Wait::Bubble, PARKER_YARD, PlatKeyDown,
             [this] { fencedIn = !has(getKey(Key_AtLarge), PARKER, REL_GROUP); }},
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr},          // things to sell
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr, "offer"}, // the cash
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr},          // a deal
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr},          // the silver
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr},          // a deal
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr},          // the diamond
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr},          // a deal
            {Wait::Bubble, PARKER_YARD, PlatKeyDown, nullptr},
            {Wait::Bubble, PARKER_YARD, PlatKeyDown, nullptr},
            {Wait::Bubble, PARKER_YARD, PlatKeyReturn, nullptr}, // off
            {Wait::Menu, PARKER_YARD, PlatKeyLeft,
             [this] {
                 sold = now();
                 lootGone = !has(DB_NIKO, 9601) && !has(DB_NIKO, 9602) && !has(DB_NIKO, 9603);
                 for (uint32_t f : {DB_FENCE_MALOYA, DB_FENCE_RUDGE, DB_FENCE_PARKER})
                     moods.push_back(dbGet<PersonRecord>(f)->Attr[7]);
             }},
            {Wait::Menu, PARKER_YARD, PlatKeyLeft, nullptr},
            {Wait::Menu, PARKER_YARD, PlatKeyReturn, nullptr},   // its one way
            {Wait::Menu, FILLING_STATION, PlatKeyF1, nullptr},   // the requester
            {Wait::Menu, FILLING_STATION, PlatKeyDown, nullptr}, // quit
            {Wait::Menu, FILLING_STATION, PlatKeyReturn, nullptr},
        };
    }
};

} // namespace

TEST(TradeEndToEnd, BuyACarRepairItAndSellTheLootToAFence) {
    Visits v;
    script = Script{};
    script.steps = v.steps();
    Game game;
    game.play();
    EXPECT_EQ(game.status, 0);
    ASSERT_EQ(script.next, script.steps.size()) << "the game went elsewhere after:\n"
                                                << game.trail();
    EXPECT_LT(script.frames, 200000u) << "a wait had to be cancelled";

    // The car: 350 asked; the deal took 7 minutes and the lot's business 9.
    EXPECT_TRUE(v.carInHand);
    EXPECT_EQ(v.atLot.money, 1500u);
    EXPECT_EQ(v.bought.money, 1500u - 350);
    EXPECT_EQ(v.bought.minute, v.atLot.minute + 7 + 9);
    EXPECT_EQ(v.bought.memory, v.atLot.memory);

    // The lot's 6 minutes on the way; the tyres from 100 to 255: the fee and
    // 155 steps of 1, three minutes each, and the garage's 9.
    EXPECT_EQ(v.atGarage.minute, v.bought.minute + 6);
    EXPECT_EQ(v.tyres, std::vector<int>({90, 80, 255, 141}));
    EXPECT_EQ(v.repaired.money, v.bought.money - 1 - 155);
    EXPECT_EQ(v.repaired.minute, v.atGarage.minute + 155 * 3 + 9);
    EXPECT_EQ(v.repaired.memory, v.atGarage.memory);

    // The garage's, the lot's and the filling station's minutes on the way.
    EXPECT_EQ(v.atYard.minute, v.repaired.minute + 6 + 6 + 3);
    EXPECT_EQ(v.atYard.money, v.repaired.money);
    // Parker in his mood of 150, Niko's share 50: the cash at 118 of 255,
    // then the silver at 177 and the diamond at 216 as his mood rises.
    EXPECT_TRUE(v.fencedIn);
    EXPECT_TRUE(v.lootGone);
    EXPECT_EQ(v.sold.jobs, v.atYard.jobs + 370 + 416 + 1694);
    EXPECT_EQ(v.sold.money, v.atYard.money + 185 + 208 + 847);
    EXPECT_EQ(v.sold.earnings, v.atYard.earnings + 185 + 208 + 847);
    EXPECT_EQ(v.moods, std::vector<int>({168, 162, 158}));
    EXPECT_EQ(v.sold.minute, v.atYard.minute + 11);
    // The loot's three pairs are gone, and Niko now knows the fence.
    EXPECT_EQ(v.sold.memory, v.atYard.memory - 2 * int32_t(sizeof(RelationPair)));

    EXPECT_TRUE(game.allMemoryBack())
        << game.log.substr(game.log.size() > 2000 ? game.log.size() - 2000 : 0);
}

// Closing the window in the middle of a visit ends the game as the
// requester's quit does, and every list the visit held is given back.
class TradeQuit : public testing::TestWithParam<const char *> {};

TEST_P(TradeQuit, GivesEveryByteBack) {
    Visits v;
    script = Script{};
    script.steps = v.steps();
    script.quitAt = GetParam();
    Game game;
    game.play();
    EXPECT_EQ(game.status, 0);
    EXPECT_TRUE(script.quitSent) << game.trail();
    EXPECT_LT(script.frames, 200000u) << "a wait had to be cancelled";
    EXPECT_TRUE(game.allMemoryBack())
        << game.log.substr(game.log.size() > 2000 ? game.log.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Visits, TradeQuit, testing::Values("stock", "present", "repair", "offer"));
