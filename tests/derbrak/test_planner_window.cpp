// The planner in a real window under a virtual X server: a game saved on
// the test platform with the jewellers' shop scouted, a car and a team of
// two, is loaded, a job organised and the planner opened; its first frame
// (the shop's floor map with the team by the car and the planner's menu)
// must show exactly as the test platform drew it, and every menu on the way
// there and back before its key is given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "derbrak/startup.h"
#include "gameplay/gp.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"
#include "xserver.h"
#include "game_start.h"

namespace {

constexpr int MENU_TOP = 140;
constexpr uint32_t BRANDT = 509001, MARLOW = 1, HARRY = 9802;

bool player() {
    return dbGetObject(getKey(Key_Player)) != nullptr;
}
// Escape and the function keys off: the start menu, the requester, the
// organisation's and the planner's menus.
bool plainMenu() {
    return !IHandler.escapeOn && !IHandler.functionKeysOn && !IHandler.waitTicks;
}
bool placeMenu() {
    return player() && !ls && !IHandler.escapeOn && IHandler.functionKeysOn && !IHandler.waitTicks;
}
bool slots() {
    return IHandler.escapeOn && !IHandler.functionKeysOn;
}

struct Step {
    std::function<bool()> when;
    int key;
    const char *xkey;
    int top = MENU_TOP; // the rows compared, from this one down
    std::function<void()> look = nullptr;
};

std::vector<Step> steps;
std::vector<std::vector<uint8_t>> seen; // each step's rows as the test platform drew them
size_t next = 0;
int since = 0;

void probe() {
    animator();
    if (++since < 3 || testEvPending() || next >= steps.size()) return;
    const Step &s = steps[next];
    if (!s.when()) return;
    if (s.look) s.look();
    PlatSurface *screen = testVideoScreen();
    std::vector<uint8_t> rows;
    for (int y = s.top; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            PlatColor c = testVideoColor(screen, screen->pixels[size_t(y) * screen->pitch + x]);
            rows.insert(rows.end(), {c.r, c.g, c.b});
        }
    seen.push_back(rows);
    testEvPushKey(s.key);
    next++;
    since = 0;
}

void started() {
    rndSetSeed(7);
    inpSetAnimator(probe);
}

int play(std::vector<Step> walk) {
    steps = std::move(walk);
    seen.clear();
    next = 0;
    since = 0;
    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    char arg0[] = "derbrak", arg1[] = "-ts", arg2[] = "-d0";
    char *argv[] = {arg0, arg1, arg2, nullptr};
    int status = hxMain(3, argv);
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    return status;
}

} // namespace

TEST(PlannerWindow, ShowsTheShopAsTheTestPlatformDrawsItUnderXvfb) {
    if (runCommand("command -v Xvfb && "
                   "python3 -c 'import ctypes; ctypes.cdll.LoadLibrary(\"libXtst.so.6\")'")
            .status != 0)
        GTEST_SKIP() << "Xvfb, python3 or the XTest library is missing";

    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    setenv("DERBRAK_INTRO_MS", "1", 1);

    // A game to load: the shop known, the Marlow owned, Harry along, Niko
    // the driver; saved in slot 1 through the requester.
    auto ready = [] {
        void *niko = dbGetObject(DB_NIKO);
        for (uint32_t o : {BRANDT, MARLOW})
            SetP(niko, REL_HAS, dbGetObject(o), NO_PARAMETER);
        SetP(niko, REL_GANG, dbGetObject(HARRY), NO_PARAMETER);
        SetP(niko, REL_TEAM, dbGetObject(HARRY), NO_PARAMETER);
        SetP(niko, REL_ORGANISATION, niko, NO_PARAMETER);
        dbGet<BuildingRecord>(BRANDT)->Exactlyness = 200;
    };
    auto startMenu = [] { return !player() && plainMenu(); };
    auto requester = [] { return player() && !ls && plainMenu(); };
    ASSERT_EQ(play({{startMenu, PlatKeyReturn, "Return"},
                    {placeMenu, PlatKeyF1, "F1", MENU_TOP, ready},
                    {requester, PlatKeyRight, "Right"},
                    {requester, PlatKeyReturn, "Return"},
                    {slots, PlatKeyReturn, "Return"},
                    {placeMenu, PlatKeyF1, "F1"},
                    {requester, PlatKeyDown, "Down"},
                    {requester, PlatKeyReturn, "Return"}}),
              0);
    ASSERT_EQ(next, steps.size()) << "the save went elsewhere";

    // The walk: load slot 1; the hotel's Plan (go, wait, look, plan: down,
    // right, right); the organisation's Plan (right, right, down); the
    // planner's first frame, whole; leave (right three times); the
    // organisation's Cancel (right); the requester's quit.
    auto organisation = [] { return player() && !ls && plainMenu(); };
    auto planner = [] { return ls != nullptr && plainMenu(); };
    bool inPlanner = false;
    std::vector<Step> walk = {
        {startMenu, PlatKeyDown, "Down"},
        {startMenu, PlatKeyReturn, "Return"},
        {slots, PlatKeyReturn, "Return"},
        {placeMenu, PlatKeyDown, "Down"},
        {placeMenu, PlatKeyRight, "Right"},
        {placeMenu, PlatKeyRight, "Right"},
        {placeMenu, PlatKeyReturn, "Return"},
        {organisation, PlatKeyRight, "Right"},
        {organisation, PlatKeyRight, "Right"},
        {organisation, PlatKeyDown, "Down"},
        {organisation, PlatKeyReturn, "Return"},
        {planner, PlatKeyRight, "Right", 0, [&] { inPlanner = true; }},
        {planner, PlatKeyRight, "Right"},
        {planner, PlatKeyRight, "Right"},
        {planner, PlatKeyReturn, "Return"},
        {organisation, PlatKeyRight, "Right"},
        {organisation, PlatKeyReturn, "Return"},
        {placeMenu, PlatKeyF1, "F1"},
        {requester, PlatKeyDown, "Down"},
        {requester, PlatKeyReturn, "Return"},
    };
    ASSERT_EQ(play(walk), 0);
    ASSERT_EQ(next, walk.size()) << "the game went elsewhere";
    ASSERT_TRUE(inPlanner);
    ASSERT_EQ(chdir(cwd), 0);

    // The real program plays the same walk, each key once the screen shows
    // what the test platform showed before it.
    TempDir frames;
    std::string words;
    for (size_t i = 0; i < walk.size(); i++) {
        std::string name = "step" + std::to_string(i) + ".rgb";
        writeFile(frames / name, seen[i]);
        words += " wait:" + name + ":" + std::to_string(walk[i].top) + " sleep0.3 " + walk[i].xkey;
    }
    VirtualX x("320x240x24");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    RunResult r = runCommand("cd " + frames.path() + " && DISPLAY=" + x.display() +
                             " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=1"
                             " DERBRAK_ROOTDIR=" +
                             world +
                             " " DERBRAK_SOURCE_DIR "/tests/common/xplay " DERBRAK_BINARY_DIR
                             "/derbrak -ts -d0 --" +
                             words);
    EXPECT_EQ(r.status, 0) << r.output;
}
