// derbrak in a real window under a virtual X server, played by keys up to
// the hotel's place menu: the menu area of a screenshot must be exactly the
// one the game draws on the test platform.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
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
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"

namespace {

constexpr int MENU_TOP = 140; // the menu area: status line and the bar

// The expected menu area, taken on the test platform when the hotel's menu
// is up; the game then quits through the requester.
std::vector<uint8_t> expected;
int step = 0, since = 0;

void probe() {
    animator();
    if (++since < 3 || testEvPending()) return;
    bool player = dbGetObject(getKey(Key_Player)) != nullptr;
    bool placeMenu = player && !IHandler.escapeOn && IHandler.functionKeysOn;
    bool menuUp = !IHandler.escapeOn && !IHandler.functionKeysOn;
    static const int keys[] = {PlatKeyReturn, PlatKeyF1, PlatKeyDown, PlatKeyReturn};
    if (step == 0 && !(menuUp && !player)) return;
    if (step == 1 && !(placeMenu && film->CurrentScene->Id == SCENE_HOTEL_ROOM_ID)) return;
    if (step >= 2 && !(menuUp && player)) return;
    if (step >= 4) return;
    if (step == 1) {
        PlatSurface *s = testVideoScreen();
        for (int y = MENU_TOP; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                PlatColor c = testVideoColor(s, s->pixels[size_t(y) * s->pitch + x]);
                expected.insert(expected.end(), {c.r, c.g, c.b});
            }
    }
    testEvPushKey(keys[step++]);
    since = 0;
}

void started() {
    inpSetAnimator(probe);
}

} // namespace

TEST(GameWindow, ReachesTheHotelsPlaceMenuUnderXvfb) {
    if (runCommand("command -v xvfb-run && command -v xwd && command -v convert && "
                   "python3 -c 'import ctypes; ctypes.cdll.LoadLibrary(\"libXtst.so.6\")'")
            .status != 0)
        GTEST_SKIP() << "xvfb-run, xwd, ImageMagick or the XTest library is missing";

    {
        TempDir cwd;
        setenv("DERBRAK_ROOTDIR", DERBRAK_WORLD_DIR, 1);
        setenv("DERBRAK_INTRO_MS", "1", 1);
        testEvReset();
        testVideoReset();
        testPlatResetClock();
        hxResetDone();
        hxBeforeMainLoop = started;
        char arg0[] = "derbrak", arg1[] = "-ts", arg2[] = "-d0";
        char *argv[] = {arg0, arg1, arg2, nullptr};
        ASSERT_EQ(hxMain(3, argv), 0);
        hxBeforeMainLoop = nullptr;
        inpSetAnimator(nullptr);
    }
    ASSERT_EQ(step, 4);
    ASSERT_EQ(expected.size(), size_t(SCREEN_WIDTH) * (SCREEN_HEIGHT - MENU_TOP) * 3);

    // The real program: the intro's place taken by a wait of 1 ms, Return
    // for a new game once the start menu is up, then six screenshots.
    TempDir dir;
    std::string script =
        "cd " + dir.path() +
        " && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=1"
        " DERBRAK_ROOTDIR=" DERBRAK_WORLD_DIR
        " xvfb-run -a -s '-screen 0 320x240x24' sh -c '" DERBRAK_BINARY_DIR
        "/derbrak -ts & p=$!; python3 " DERBRAK_SOURCE_DIR "/tests/derbrak/xkeys.py sleep3 Return;"
        " for i in 1 2 3 4 5 6; do sleep 0.5; xwd -root -silent > shot$i.xwd; done;"
        " kill -KILL $p 2>/dev/null; wait $p; [ $? -eq 137 ]'"
        " && for i in 1 2 3 4 5 6; do convert xwd:shot$i.xwd ppm:shot$i.ppm; done";
    // The game must still run when the test ends it. Now and then a fresh
    // virtual server does not take the game's connection: then try again.
    RunResult r = runCommand(script);
    for (int attempt = 1; r.status != 0 && attempt < 3; attempt++)
        r = runCommand(script);
    ASSERT_EQ(r.status, 0) << r.output;

    size_t fewest = expected.size();
    int best = -1;
    for (int i = 1; i <= 6; i++) {
        int w = 0, h = 0;
        std::vector<uint8_t> shot;
        ASSERT_TRUE(readPpm(dir / ("shot" + std::to_string(i) + ".ppm"), &w, &h, &shot));
        ASSERT_EQ(w, SCREEN_WIDTH);
        ASSERT_EQ(h, SCREEN_HEIGHT);
        size_t differ = 0, base = size_t(MENU_TOP) * SCREEN_WIDTH * 3;
        for (size_t k = 0; k < expected.size(); k++)
            differ += shot[base + k] != expected[k];
        if (differ < fewest) fewest = differ, best = i;
    }
    EXPECT_EQ(fewest, 0u) << "closest screenshot " << best << " differs in " << fewest
                          << " colour bytes";
}
