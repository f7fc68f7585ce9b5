// A job done from the city, each a whole game played from the command line
// on the test platform: a new game in the hotel, where Niko already has
// what the first days would have brought him (the jeweller's shop watched
// through and through, a car, the stethoscope) and a plan of the shop on
// his shelf; the job organised and started from the hotel's Plan entry,
// played to its end and the getaway, and what follows it, until a place's
// menu comes up again and the game is quit. The clean plan leaves Niko in
// the city with the loot; the plan that opens the safe on its alarm ends
// in the police's hands.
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
#include "data/datasearch.h"
#include "derbrak/startup.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "sound/sound.h"
#include "game_start.h"
#include "testutil.h"

namespace {

constexpr SceneId HOTEL = 0x200000, POLICE_SEARCH = 0x1780000, PRISON = 0x2AC0000;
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
    std::vector<std::string> tunes;
    bool returnOnUntimedWaits = false; // past the job: whatever is said is read on
} run;

void probe() {
    Run &r = run;
    r.frames++;
    r.since++;
    if (scene() && (r.scenes.empty() || r.scenes.back() != scene())) r.scenes.push_back(scene());
    if (r.frames > 400000) {
        testEvPushMouseButton(3);
        return;
    }
    if (testEvPending() || r.since < 3) return;
    if (r.next < r.cues.size() && r.cues[r.next].when()) {
        r.since = 0;
        r.cues[r.next++].act();
        return;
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
    if (what == SND_HEARD_TUNE) run.tunes.push_back(name);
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
std::vector<Cue> organiseTheJob() {
    return {
        {"a plan of a job in the hotel", [] { return placeMenu() && scene() == HOTEL; },
         [] {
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

// Plays a new game of a copy of the sample world with the shop's plan in
// its first slot and the cues; the log of the game.
std::string playJob(const char *plan, std::vector<Cue> after) {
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
        "new game",
        [] { return !hasPlayer() && !IHandler.escapeOn && !IHandler.functionKeysOn; },
        PlatKeyReturn));
    for (const Cue &c : organiseTheJob())
        run.cues.push_back(c);
    run.cues.insert(run.cues.end(), after.begin(), after.end());
    // Quit from the requester of the place the game came to.
    run.cues.push_back(key("the requester", placeMenu, PlatKeyF1));
    run.cues.push_back(key(
        "quit", [] { return hasPlayer() && !IHandler.functionKeysOn; }, PlatKeyDown));
    run.cues.push_back(key(
        "quit", [] { return hasPlayer() && !IHandler.functionKeysOn; }, PlatKeyReturn));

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
    EXPECT_LT(run.frames, 400000u) << "a wait had to be cancelled";
    return readFile(dir / "debug.txt");
}

bool visited(SceneId id) {
    for (SceneId s : run.scenes)
        if (s == id) return true;
    return false;
}
bool heardTune(const char *name) {
    for (const std::string &t : run.tunes)
        if (t == name) return true;
    return false;
}

} // namespace

TEST(JobEndToEnd, TheCleanPlanIsPlayedAndNikoIsBackInTheCityWithTheLoot) {
    uint32_t diamond = 0, cashBox = 0, flags = 0;
    bool ownsTheShop = true;
    std::vector<Cue> after = {
        {"back in the hotel", [] { return placeMenu() && scene() == HOTEL && visited(POLICE_SEARCH); },
         [&] {
             void *niko = dbGetObject(DB_NIKO);
             diamond = GetP(niko, REL_HAS, dbGetObject(DIAMOND));
             cashBox = GetP(niko, REL_HAS, dbGetObject(CASH_BOX));
             ownsTheShop = AskP(niko, REL_HAS, dbGetObject(SHOP), NO_PARAMETER, 0);
             flags = Search.Flags;
             run.returnOnUntimedWaits = false;
         }},
    };
    std::string log = playJob("Brandt-clean", after);
    EXPECT_EQ(flags, uint32_t(CleanEnd));
    EXPECT_EQ(diamond, 28000u);
    EXPECT_EQ(cashBox, 2400u);
    EXPECT_FALSE(ownsTheShop); // a job is done once
    EXPECT_TRUE(heardTune("bruch1.bk"));
    EXPECT_TRUE(heardTune("bruch2.bk"));
    EXPECT_TRUE(heardTune("ok.bk"));
    EXPECT_FALSE(visited(PRISON));
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos);
}

TEST(JobEndToEnd, TheAlarmPlanEndsInThePolicesHands) {
    uint32_t flags = 0, diamond = 0;
    std::vector<Cue> after = {
        {"somewhere after prison", [] { return placeMenu() && visited(PRISON); },
         [&] {
             flags = Search.Flags;
             diamond = GetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(DIAMOND));
             run.returnOnUntimedWaits = false;
         }},
    };
    std::string log = playJob("Brandt-alarm", after);
    EXPECT_EQ(flags, uint32_t(AlarmRaised | AlarmTouch | Surrounded));
    EXPECT_EQ(diamond, NO_PARAMETER); // surrounded at the safe
    EXPECT_TRUE(heardTune("failed.bk"));
    EXPECT_FALSE(visited(POLICE_SEARCH));
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos);
}
