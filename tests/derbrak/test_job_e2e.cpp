// A job done from the city, each a whole game played from the command line
// on the test platform: a new game in the hotel, where Niko already has
// what the first days would have brought him (the jeweller's shop watched
// through and through, a car, the stethoscope) and a plan of the shop on
// his shelf; the job organised and started from the hotel's Plan entry,
// played to its end and the getaway, and what follows it, until the game
// is quit. The clean plan leaves Niko in the city with the loot, the police
// search finds nothing and the first job's outcome opens more of the city;
// the plan that opens the safe on its alarm ends in the police's hands, in
// prison, and the story over at the start menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datasearch.h"
#include "derbrak/startup.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_handlers.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "sound/sound.h"
#include "game_start.h"
#include "testutil.h"

namespace {

constexpr SceneId HOTEL = 0x200000, POLICE_SEARCH = 0x1780000, PRISON = 0x2AC0000,
                  FIRST_OUTCOME = 0x17C0000;
constexpr uint32_t SHOP = 509001, MARLOW = 1, STETHOSCOPE = 9505, DIAMOND = 508902,
                   CASH_BOX = 508903;

bool hasPlayer() {
    return dbGetObject(getKey(Key_Player)) != nullptr;
}
SceneId scene() {
    return film && film->CurrentScene ? film->CurrentScene->Id : 0;
}
bool animHeld() {
    return animControl().suspended & 1;
}
// Any place's menu: the scene's animation running, Escape off, the
// function keys on, no time-out.
bool placeMenu() {
    return hasPlayer() && !animHeld() && !IHandler.escapeOn && IHandler.functionKeysOn &&
           !IHandler.waitTicks;
}

bool showsAt(const std::string &s, int x, int y, GfxFont *f, uint8_t pen1, uint8_t pen2) {
    PlatSurface *screen = testVideoScreen();
    int perRow = f->imageWidth / f->width, ink = 0;
    for (size_t i = 0; i < s.size(); i++) {
        int cell = uint8_t(s[i]) - f->first;
        int gx = (cell % perRow) * f->width, gy = (cell / perRow) * f->height;
        for (int r = 0; r < f->height; r++)
            for (int k = 0; k < f->width; k++) {
                if (!f->image[size_t(gy + r) * f->imageWidth + gx + k]) continue;
                int px = x + int(i) * f->width + k, py = y + r;
                if (px >= SCREEN_WIDTH || py >= SCREEN_HEIGHT) return false;
                uint8_t c = screen->pixels[size_t(py) * screen->pitch + px];
                if (c != pen1 && c != pen2) return false;
                ink++;
            }
    }
    return ink > 0;
}
// The menu bar shows the entry (in either of its pens) on its row.
bool menuShows(const std::string &s, uint32_t entry) {
    int y = m_gc->y + (entry % 2 ? 36 : 24);
    for (int x = 0; x + int(s.size()) * menuFont->width <= SCREEN_WIDTH; x++)
        if (showsAt(s, x, y, menuFont, 248, 249)) return true;
    return false;
}
bool bubbleShows(const std::string &s) {
    return showsAt(s, 112, 4, bubbleFont, 253, 254);
}

void pushClick(int x, int y) {
    testEvSetMouse(x, y, 0);
    testEvPushMouseButton(1);
}
void clickMenuEntry(uint32_t e) {
    pushClick(m_gc->x + MenuCoords[e / 2] + 2, m_gc->y + (e % 2 ? 36 : 24) + 3);
}

struct Cue {
    std::string what;
    std::function<bool()> when;
    std::function<void()> act;
};

struct Run {
    std::vector<Cue> cues;
    size_t next = 0;
    uint32_t frames = 0, since = 0;
    std::vector<SceneId> scenes; // every scene the game went through, once in a row
    std::vector<std::string> tunes, effects;
    bool returnOnUntimedWaits = false; // past the job: whatever is said is read on
    // While this holds, a place's menu is left by its Go entry: the player
    // walks about the city (hotel, lobby, hotel, ...), giving the story's
    // events their chance at each new scene.
    std::function<bool()> roamWhile;
    SceneId roamedFrom = 0;
} run;

void probe() {
    Run &r = run;
    r.frames++;
    r.since++;
    if (scene() && (r.scenes.empty() || r.scenes.back() != scene())) r.scenes.push_back(scene());
    // A script that lost its way ends the game itself, as the window's
    // close button would, rather than wait for the test's time-out.
    if (r.frames > 400000) {
        if (!testEvPending()) testEvPushQuit();
        return;
    }
    if (testEvPending() || r.since < 3) return;
    if (r.next < r.cues.size() && r.cues[r.next].when()) {
        r.since = 0;
        r.cues[r.next++].act();
        return;
    }
    if (r.roamWhile && r.roamWhile() && hasPlayer()) {
        // Go, and where there is a choice of ways (a menu without the
        // function keys), the first.
        if (placeMenu() && r.roamedFrom != scene()) {
            r.since = 0;
            r.roamedFrom = scene();
            clickMenuEntry(0);
            return;
        }
        if (r.roamedFrom == scene() && !animHeld() && !IHandler.functionKeysOn &&
            !IHandler.waitTicks) {
            r.since = 0;
            testEvPushKey(PlatKeyReturn);
            return;
        }
    }
    // The job's own choice of the plan, the getaway's lines, the police's
    // screens (every bubble and presentation holds the scene's animation):
    // read and on.
    if (r.returnOnUntimedWaits && animHeld() && !IHandler.waitTicks) {
        r.since = 0;
        testEvPushKey(PlatKeyReturn);
    }
}

void heard(SndHeard what, const char *name) {
    (what == SND_HEARD_TUNE ? run.tunes : run.effects).push_back(name);
}

void started() {
    rndSetSeed(7);
    inpSetAnimator(probe);
    sndSetListener(heard);
}

Cue key(const std::string &what, std::function<bool()> when, int k) {
    return {what, std::move(when), [k] { testEvPushKey(k); }};
}

// What Niko would have by now, and the job organised from the hotel:
// the driver chosen (Niko), then started.
// The city as it stands before the first job: the story's events on (a
// game that skips the story has none), and the two taxi destinations that
// the first job's outcome opens not yet known.
std::vector<Cue> organiseTheJob(std::function<void()> atTheStart) {
    return {
        {"a plan of a job in the hotel", [] { return placeMenu() && scene() == HOTEL; },
         [atTheStart] {
             GamePlayMode &= ~uint32_t(PlayModeSkipStory);
             for (uint32_t l : {22u, 16u})
                 gpHandlers.RemTaxiLocation(l);
             if (atTheStart) atTheStart();
             void *niko = dbGetObject(DB_NIKO);
             SetP(niko, REL_HAS, dbGetObject(SHOP), NO_PARAMETER);
             dbGet<BuildingRecord>(SHOP)->Exactlyness = 255;
             SetP(niko, REL_HAS, dbGetObject(MARLOW), NO_PARAMETER);
             SetP(niko, REL_HAS, dbGetObject(STETHOSCOPE), NO_PARAMETER);
             clickMenuEntry(5);
         }},
        {"the driver", [] { return !placeMenu() && menuShows("Driver", 3); },
         [] { clickMenuEntry(3); }},
        {"Niko drives", [] { return bubbleShows("Niko"); }, [] { pushClick(150, 8); }},
        {"start", [] { return !placeMenu() && menuShows("Start", 6); },
         [] {
             clickMenuEntry(6);
             run.returnOnUntimedWaits = true;
         }},
    };
}

// Quits from the requester of the place the game came to.
std::vector<Cue> quitFromAPlace() {
    return {
        key("the requester", placeMenu, PlatKeyF1),
        key(
            "quit", [] { return hasPlayer() && !IHandler.functionKeysOn; }, PlatKeyDown),
        key(
            "quit", [] { return hasPlayer() && !IHandler.functionKeysOn; }, PlatKeyReturn),
    };
}

bool visited(SceneId id);

// Quits from the start menu that comes back once a story has ended (its
// objects are gone by then).
std::vector<Cue> quitFromTheStartMenu() {
    return {{"the start menu after the end",
             [] {
                 return !hasPlayer() && !IHandler.escapeOn && !IHandler.functionKeysOn &&
                        visited(PRISON);
             },
             [] {
                 run.returnOnUntimedWaits = false;
                 clickMenuEntry(2);
             }}};
}

// Plays a new game of a copy of the sample world with the shop's plan in
// its first slot and the cues, the last of which ends the game; the log of
// the game.
std::string playJob(const char *plan, std::vector<Cue> after,
                    std::function<void()> atTheStart = nullptr) {
    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(world + "/plans/" + plan + ".pln", world + "/datadisk/Brandt1.pln");
    writeFile(world + "/datadisk/Brandt.pll", "1");
    char cwd[4096];
    EXPECT_TRUE(getcwd(cwd, sizeof(cwd)));
    EXPECT_EQ(chdir(dir.path().c_str()), 0); // debug.txt lands here
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    unsetenv("DERBRAK_INTRO_MS");

    run = Run{};
    run.cues.push_back(key(
        "new game", [] { return !hasPlayer() && !IHandler.escapeOn && !IHandler.functionKeysOn; },
        PlatKeyReturn));
    for (const Cue &c : organiseTheJob(atTheStart))
        run.cues.push_back(c);
    run.cues.insert(run.cues.end(), after.begin(), after.end());

    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    testEvPushKey(PlatKeySpace); // skips the intro
    static char name[] = "derbrak", debug[] = "-d2", skipStory[] = "-ts";
    char *argv[] = {name, debug, skipStory, nullptr};
    int status = hxMain(3, argv);
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    sndSetListener(nullptr);
    EXPECT_EQ(chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.next, run.cues.size())
        << "the game went elsewhere; waiting for: "
        << (run.next < run.cues.size() ? run.cues[run.next].what : "");
    EXPECT_LT(run.frames, 400000u) << "the script lost its way and quit";
    return readFile(dir / "debug.txt");
}

bool visited(SceneId id) {
    for (SceneId s : run.scenes)
        if (s == id) return true;
    return false;
}
// The first visit of a scene in the run, past the end when never.
size_t firstVisit(SceneId id) {
    size_t i = 0;
    while (i < run.scenes.size() && run.scenes[i] != id)
        i++;
    return i;
}

// What of the first job's outcome is in place: taxi destinations, cars at
// the dealer, tools at the shop, persons at large in the city.
std::vector<std::string> firstOutcome() {
    std::vector<std::string> in;
    void *niko = dbGetObject(DB_NIKO);
    auto has = [](void *left, RelationId id, uint32_t right) {
        void *r = dbGetObject(right);
        return r && AskP(left, id, r, NO_PARAMETER, 0);
    };
    for (uint32_t l : {22u, 16u})
        if (has(niko, REL_TAXI, GetObjNrOfLocation(l))) in.push_back("taxi " + std::to_string(l));
    for (uint32_t c : {18u, 16u, 2u, 12u})
        if (has(dbGetObject(DB_CAR_DEALER), REL_HAS, c)) in.push_back("car " + std::to_string(c));
    for (uint32_t t : {9502u, 9512u, 9526u, 9514u, 9511u, 9521u})
        if (has(dbGetObject(DB_TOOL_SELLER), REL_HAS, t)) in.push_back("tool " + std::to_string(t));
    for (uint32_t p : {9832u, 9818u, 9819u, 9831u, 9829u, 9842u})
        if (has(dbGetObject(getKey(Key_AtLarge)), REL_GROUP, p))
            in.push_back("person " + std::to_string(p));
    return in;
}

bool heardTune(const char *name) {
    for (const std::string &t : run.tunes)
        if (t == name) return true;
    return false;
}
bool heardEffect(const char *name) {
    for (const std::string &e : run.effects)
        if (e == name) return true;
    return false;
}

} // namespace

TEST(JobEndToEnd, TheCleanPlanIsPlayedAndTheFirstJobsOutcomeOpensTheCity) {
    struct World {
        uint32_t diamond = 0, cashBox = 0, flags = 0;
        bool ownsTheShop = true;
        std::vector<std::string> outcome;
    } before, after;
    std::vector<Cue> cues = {
        {"back in the city after the first job's outcome",
         [] { return placeMenu() && visited(FIRST_OUTCOME); },
         [&] {
             after.outcome = firstOutcome();
             void *niko = dbGetObject(DB_NIKO);
             after.diamond = GetP(niko, REL_HAS, dbGetObject(DIAMOND));
             after.cashBox = GetP(niko, REL_HAS, dbGetObject(CASH_BOX));
             after.ownsTheShop = AskP(niko, REL_HAS, dbGetObject(SHOP), NO_PARAMETER, 0);
             after.flags = Search.Flags;
             run.returnOnUntimedWaits = false;
         }},
    };
    for (const Cue &c : quitFromAPlace())
        cues.push_back(c);
    std::string log = playJob("Brandt-clean", cues, [&] {
        before.outcome = firstOutcome();
        run.roamWhile = [] { return visited(POLICE_SEARCH) && !visited(FIRST_OUTCOME); };
    });

    EXPECT_EQ(after.flags, uint32_t(CleanEnd));
    EXPECT_EQ(after.diamond, 28000u);
    EXPECT_EQ(after.cashBox, 2400u);
    EXPECT_FALSE(after.ownsTheShop); // a job is done once
    EXPECT_TRUE(heardTune("bruch1.bk"));
    EXPECT_TRUE(heardTune("bruch2.bk"));
    EXPECT_TRUE(heardTune("ok.bk"));
    // The police search first, then the outcome, then a place of the city.
    ASSERT_TRUE(visited(POLICE_SEARCH));
    EXPECT_LT(firstVisit(POLICE_SEARCH), firstVisit(FIRST_OUTCOME));
    EXPECT_FALSE(visited(PRISON));
    // What the outcome brings, and nothing of it before.
    EXPECT_EQ(before.outcome, std::vector<std::string>{});
    EXPECT_EQ(after.outcome,
              (std::vector<std::string>{
                  "taxi 22", "taxi 16", "car 18", "car 16", "car 2", "car 12", "tool 9502",
                  "tool 9512", "tool 9526", "tool 9514", "tool 9511", "tool 9521", "person 9832",
                  "person 9818", "person 9819", "person 9831", "person 9829", "person 9842"}));
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos);
}

TEST(JobEndToEnd, TheAlarmPlanEndsInThePolicesHands) {
    uint32_t flags = 0, diamond = 0;
    bool ownsTheShop = true;
    std::vector<Cue> cues = {
        {"in prison", [] { return scene() == PRISON && animHeld(); },
         [&] {
             flags = Search.Flags;
             diamond = GetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(DIAMOND));
             ownsTheShop = AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(SHOP), NO_PARAMETER, 0);
         }},
    };
    // Prison ends the story: the start menu comes back.
    for (const Cue &c : quitFromTheStartMenu())
        cues.push_back(c);
    std::string log = playJob("Brandt-alarm", cues);
    // The touch of the safe rings; the trouble it brings breaks the team's
    // nerve, and it flees before the safe is open, only to be caught on the
    // road.
    EXPECT_EQ(flags, uint32_t(AlarmRaised | AlarmTouch | Flight));
    EXPECT_EQ(diamond, NO_PARAMETER);
    EXPECT_FALSE(ownsTheShop);
    EXPECT_TRUE(heardEffect("sirene.voc"));
    EXPECT_TRUE(heardEffect("flucht.voc")); // the chase
    EXPECT_TRUE(heardTune("failed.bk"));
    EXPECT_FALSE(visited(POLICE_SEARCH)); // caught: no search for the gang
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos);
}
