// The game's screen in a real window of a virtual X server, in each
// graphics mode: a screenshot must be exactly the frame that the same
// drawing gives on the test platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx_fixture.h"
#include "sample_screen.h"
#include "testutil.h"
#include "xserver.h"

class WindowTest : public GfxTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {}
};

TEST_P(WindowTest, ShowsTheSampleScreenUnderXvfb) {
    if (runCommand("command -v Xvfb && "
                   "python3 -c 'import ctypes; ctypes.cdll.LoadLibrary(\"libXtst.so.6\")'")
            .status != 0)
        GTEST_SKIP() << "Xvfb, python3 or the XTest library is missing";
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

    // The program through SDL: once the window shows exactly that frame, a
    // key ends it.
    TempDir dir;
    writeFile(dir / "frame.rgb", expected);
    VirtualX x(std::to_string(w) + "x" + std::to_string(h) + "x24");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    RunResult r =
        runCommand("cd " + dir.path() + " && DISPLAY=" + x.display() +
                   " SDL_VIDEODRIVER=x11 DERBRAK_ROOTDIR=" DERBRAK_WORLD_DIR " " DERBRAK_SOURCE_DIR
                   "/tests/common/xplay " DERBRAK_BINARY_DIR "/tests/gfx/gfx_window_show " +
                   option[mode] + " -- wait:frame.rgb:0 Return");
    EXPECT_EQ(r.status, 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WindowTest, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int> &i) {
        return std::string(i.param == 0 ? "Normal" : i.param == 1 ? "TwoX" : "LinearTwoX");
    });
