// The game's screen in a real window of a virtual X server, in each
// graphics mode: a screenshot must be exactly the frame that the same
// drawing gives on the test platform.
#include <gtest/gtest.h>

#include <cctype>
#include <unistd.h>
#include <string>
#include <vector>

#include "gfx_fixture.h"
#include "sample_screen.h"
#include "testutil.h"

class WindowTest : public GfxTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {}
};

TEST_P(WindowTest, ShowsTheSampleScreenUnderXvfb) {
    if (runCommand("command -v xvfb-run && command -v xwd && command -v convert").status != 0)
        GTEST_SKIP() << "xvfb-run, xwd or ImageMagick is missing";
    const int mode = GetParam();
    const char *option[] = {"", "2x", "linear2x"};
    const int w = mode ? 640 : 320, h = mode ? 480 : 240;

    // The expected frame, drawn on the test platform by the same code.
    open(mode);
    gfxCollToMem(GFX_COLL_STD0, &StdRP0InMem);
    gfxCollToMem(GFX_COLL_STD1, &StdRP1InMem);
    showSampleScreen();
    std::vector<uint8_t> expected;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (mode) {
                uint32_t p = hw(x, y);
                expected.insert(expected.end(),
                                {uint8_t(p >> Rshift), uint8_t(p >> Gshift), uint8_t(p >> Bshift)});
            } else {
                PlatColor c = color(px(x, y));
                expected.insert(expected.end(), {c.r, c.g, c.b});
            }
        }
    close();

    TempDir dir;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    // Tests run side by side: each looks for a free display from its own start.
    const std::string server = std::to_string(100 + (getpid() % 300) * 3 + mode);
    std::string script =
        "cd " + dir.path() +
        " && SDL_VIDEODRIVER=x11 DERBRAK_ROOTDIR=" DERBRAK_WORLD_DIR " xvfb-run -a -n " + server +
        " -s '-screen 0 " + size + "x24' sh -c '" DERBRAK_BINARY_DIR "/tests/gfx/gfx_window_show " +
        option[mode] +
        " & p=$!;"
        " for i in 1 2 3 4 5 6; do sleep 0.6; xwd -root -silent > shot$i.xwd; "
        "done; kill -9 $p 2>/dev/null; wait $p; [ $? -eq 137 ]'"
        " && for i in 1 2 3 4 5 6; do convert xwd:shot$i.xwd ppm:shot$i.ppm; done";
    // A virtual server can lose the race for a display number, or not take
    // the program's connection (the program must still run when the test
    // ends it): then it is tried again.
    RunResult r = runCommand(script);
    for (int attempt = 1; r.status != 0 && attempt < 3; attempt++)
        r = runCommand(script);
    ASSERT_EQ(r.status, 0) << r.output;

    int best = -1;
    size_t fewest = expected.size();
    for (int i = 1; i <= 6; i++) {
        int sw = 0, sh = 0;
        std::vector<uint8_t> shot;
        ASSERT_TRUE(readPpm(dir / ("shot" + std::to_string(i) + ".ppm"), &sw, &sh, &shot));
        ASSERT_EQ(sw, w);
        ASSERT_EQ(sh, h);
        size_t differ = 0;
        for (size_t k = 0; k < shot.size(); k++)
            differ += shot[k] != expected[k];
        if (differ < fewest) fewest = differ, best = i;
    }
    EXPECT_EQ(fewest, 0u) << "closest screenshot " << best << " differs in " << fewest
                          << " colour bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WindowTest, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int> &i) {
        return std::string(i.param == 0 ? "Normal" : i.param == 1 ? "TwoX" : "LinearTwoX");
    });
