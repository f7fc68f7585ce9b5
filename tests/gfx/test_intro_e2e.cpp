// derbrak itself plays the intro: SDL's dummy video and disk audio, a copy
// of the sample world that keeps only the second file (the one with the
// bells and the title music), so that the run takes under half a minute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

int count(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// The frame waits of this file: its fade from black (21), its first frame's
// fade in (21) and 17 waits a frame; the title music starts behind frame 62
// (wait 1113), the intro ends with frame 66 (wait 1183). The quit comes in
// the start menu about a second later, with the music playing on.
constexpr int kQuitFrame = 1230;

TEST(IntroEndToEnd, DerbrakPlaysTheBellsAndThenTheTitleMusic) {
    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    for (const char *name : {"an1_1.anm", "an3_11.anm", "an4_11.anm", "an5_11.anm"})
        std::filesystem::remove(world + "/intropix/" + name);
    std::string raw = dir / "audio.raw";
    RunResult r =
        runCommand("cd " + dir.path() + " && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw +
                   " SDL_DISKAUDIODELAY=46 SDL_VIDEODRIVER=dummy DERBRAK_ROOTDIR=" + world +
                   " DERBRAK_QUIT_AFTER_FRAME=" + std::to_string(kQuitFrame) +
                   " timeout 90 " DERBRAK_BINARY_DIR "/derbrak -d2");
    ASSERT_EQ(r.status, 0) << r.output;
    // The bell is prepared after frames 2, 27, 39 and 53 of this file.
    EXPECT_EQ(count(r.output, "block-offset"), 4) << r.output;

    // The title music starts at frame 62 and plays on to the end; the last
    // bell has died away long before, so the end of the stream is music.
    std::string bytes = readFile(raw);
    ASSERT_GT(bytes.size(), 22050u * 2 * 10);
    std::vector<int16_t> s(bytes.size() / 2);
    memcpy(s.data(), bytes.data(), s.size() * 2);
    size_t loud = 0;
    for (size_t i = s.size() - 22050; i < s.size(); i++)
        loud += std::abs(s[i]) > 300;
    EXPECT_GT(loud, 22050u / 10);
    // And before the first bell nothing sounds.
    for (size_t i = 0; i < 22050 / 2; i++)
        ASSERT_LT(std::abs(s[i]), 300) << i;
}

} // namespace
