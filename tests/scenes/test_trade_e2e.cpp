// The whole program on the test platform, from the start menu to the quit:
// a new game that starts at the car lot, where Niko buys a car, has its
// tyres renewed at the garage, drives on to Parker Yard and sells his loot
// to the fence there, and quits from the filling station. After every
// visit the money, the relations and the clock are exact, and the place's
// menu holds exactly the memory it held before (no list left behind); at
// the end the log reports every byte returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/memory.h"
#include "data/dataappl.h"
#include "e2e.h"
#include "gfx/input.h"
#include "platform/test/platform_test_video.h"

using e2e::Cue;

namespace {

constexpr SceneId CAR_LOT = 0x280000, GARAGE = 0x1000000, FILLING_STATION = 0x1040000,
                  PARKER_YARD = 0x1280000;
constexpr uint32_t BANGER = 13; // the Tinker Runabout: 350 asked, tyres 1 a step
constexpr uint32_t PARKER = DB_FENCE_RUDGE;

enum class Wait { StartMenu, Menu, Bubble, Repair };

Wait waiting() {
    if (!e2e::hasPlayer()) return Wait::StartMenu;
    if (e2e::animHeld()) return Wait::Bubble;
    if (IHandler.waitTicks == 3) return Wait::Repair;
    return Wait::Menu;
}

// A key (none: 0) once the game waits in that wait at that scene.
struct Step {
    Wait when;
    SceneId at;
    int key;
    std::function<void()> look;
    const char *label = nullptr; // where a quit case closes the window
};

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

// The visits and what each left behind.
struct Visits {
    After atLot, bought, atGarage, repaired, atYard, sold;
    bool carInHand = false, fencedIn = false, lootGone = false;
    std::vector<int> tyres, moods;

    // How many Downs lead to the car Niko buys: as many as its line lies
    // below the first of the dealer's stock.
    static size_t bangerLine() {
        std::vector<uint32_t> stock;
        List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Car);
        AskAll(dbGetObject(DB_CAR_DEALER), REL_HAS, BuildObjectList);
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            stock.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        RemoveList(list);
        size_t at = size_t(std::find(stock.begin(), stock.end(), BANGER) - stock.begin());
        EXPECT_LT(at, stock.size());
        return at < stock.size() ? at : 0;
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
            {Wait::Bubble, CAR_LOT, PlatKeyReturn, nullptr, "buy"},     // buy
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

    // The steps as cues, the Downs to the car after its list comes; with
    // quitAt, the step of that label closes the window instead, the last.
    std::vector<Cue> cues(const char *quitAt = nullptr) {
        std::vector<Cue> cues;
        int n = 0;
        for (const Step &st : steps()) {
            std::string what = st.label ? st.label : "step " + std::to_string(n);
            n++;
            Wait when = st.when;
            SceneId at = st.at;
            auto now = [when, at] { return waiting() == when && e2e::scene() == at; };
            if (quitAt && st.label && strcmp(quitAt, st.label) == 0) {
                cues.push_back({what, now, [] {
                                    testEvPushQuit();
                                    return true;
                                }});
                break;
            }
            cues.push_back({what, now, [st] {
                                if (st.look) st.look();
                                if (st.key) testEvPushKey(st.key);
                                return true;
                            }});
            if (st.label && strcmp(st.label, "buy") == 0) {
                auto downs = std::make_shared<int>(-1);
                cues.push_back({"to the car", now, [downs] {
                                    if (*downs < 0) *downs = int(bangerLine());
                                    if (*downs == 0) return true;
                                    --*downs;
                                    testEvPushKey(PlatKeyDown);
                                    return false;
                                }});
            }
        }
        return cues;
    }
};

} // namespace

TEST(TradeEndToEnd, BuyACarRepairItAndSellTheLootToAFence) {
    Visits v;
    e2e::Game game;
    int status = game.play({"-d2"}, v.cues());
    EXPECT_EQ(status, 0);
    ASSERT_EQ(e2e::run.next, e2e::run.cues.size()) << e2e::run.report();
    EXPECT_LT(e2e::run.frames, e2e::run.lostAfter) << "a wait had to be cancelled";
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

    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}

// Closing the window in the middle of a visit ends the game as the
// requester's quit does, and every list the visit held is given back.
class TradeQuit : public testing::TestWithParam<const char *> {};

TEST_P(TradeQuit, GivesEveryByteBack) {
    Visits v;
    e2e::Game game;
    int status = game.play({"-d2"}, v.cues(GetParam()));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(e2e::run.next, e2e::run.cues.size()) << e2e::run.report();
    EXPECT_LT(e2e::run.frames, e2e::run.lostAfter) << "a wait had to be cancelled";
    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}

INSTANTIATE_TEST_SUITE_P(Visits, TradeQuit, testing::Values("stock", "present", "repair", "offer"));
