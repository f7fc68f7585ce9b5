// The sample world's music end to end: derbrak playing through SDL's disk
// audio driver, and Debian's adplay reading the same modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/disk.h"
#include "sound/hsc.h"
#include "sound/sound.h"
#include "sound_fixture.h"
#include "testutil.h"

namespace {

const std::string kWorld = DERBRAK_WORLD_DIR;

std::vector<uint8_t> worldFile(const std::string &name) {
    std::string s = readFile(kWorld + "/" + name);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Pitch of a note as the chip sounds it.
double noteHz(int note, int detuneByte) {
    static const int F[12] = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};
    int block = (note - 1) / 12;
    int f = F[(note - 1) % 12] + (detuneByte > 15 ? int((detuneByte >> 4) * 1.31) : 0);
    return f * (HSC_CHIP_CLOCK / 72.0) / double(1 << (20 - block));
}

// Fundamental of a stretch of samples: the shortest lag whose
// autocorrelation comes close to the best one.
double estimateHz(const std::vector<int16_t> &s, size_t from, size_t n) {
    int minLag = SND_FREQUENCY / 2000, maxLag = SND_FREQUENCY / 60;
    std::vector<double> r(maxLag + 1);
    double best = 0;
    for (int lag = minLag; lag <= maxLag; lag++) {
        double acc = 0, e0 = 0, e1 = 0;
        for (size_t i = from; i < from + n; i++) {
            acc += double(s[i]) * s[i + lag];
            e0 += double(s[i]) * s[i];
            e1 += double(s[i + lag]) * s[i + lag];
        }
        r[lag] = acc / std::sqrt(e0 * e1 + 1);
        best = std::max(best, r[lag]);
    }
    for (int lag = minLag + 1; lag < maxLag; lag++) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Parabolic refinement of the peak.
            double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            double shift = (a - c) / (2 * (a - 2 * b + c));
            return SND_FREQUENCY / (lag + (std::isfinite(shift) ? shift : 0));
        }
    }
    return 0;
}

struct OpeningNote {
    int row, note;
};

// The first notes of channel 0 in the song's first pattern, its speed and
// channel 0's instrument detune: read from the module itself.
std::vector<OpeningNote> openingNotes(const std::vector<uint8_t> &mod, int count, int *speed,
                                      int *detune) {
    const uint8_t *pattern = mod.data() + HSC_HEADER_SIZE + mod[1536] * HSC_PATTERN_SIZE;
    *speed = 2;
    *detune = mod[11];
    std::vector<OpeningNote> notes;
    for (int row = 0; row < 64 && int(notes.size()) < count; row++) {
        for (int ch = 0; ch < 9; ch++) {
            int e = pattern[18 * row + 2 * ch + 1];
            if (row == 0 && e >= 0xF0) *speed = e - 0xEF;
        }
        int n = pattern[18 * row];
        if (n > 0 && n < 127) notes.push_back({row, n});
    }
    return notes;
}

TEST(SoundEndToEnd, DerbrakPlaysTheTitleTuneThroughTheDiskDriver) {
    TempDir dir;
    std::string raw = dir / "audio.raw";
    RunResult r = runCommand(
        "cd " + dir.path() + " && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw +
        " SDL_DISKAUDIODELAY=10 SDL_VIDEODRIVER=dummy DERBRAK_ROOTDIR=" + kWorld +
        " DERBRAK_INTRO_MS=1500 DERBRAK_QUIT_AFTER_FRAME=100 timeout 30 " DERBRAK_BINARY_DIR
        "/derbrak");
    // The tune plays on in the start menu until the game is told to quit
    // there (the disk driver writes faster than the music plays).
    ASSERT_EQ(r.status, 0) << r.output;
    std::string bytes = readFile(raw);
    std::vector<int16_t> s(bytes.size() / 2);
    memcpy(s.data(), bytes.data(), s.size() * 2);

    int speed = 0, detune = 0;
    std::vector<OpeningNote> notes = openingNotes(worldFile("sounds/title.bk"), 3, &speed, &detune);
    ASSERT_EQ(notes.size(), 3u);
    size_t onset = 0;
    while (onset < s.size() && std::abs(s[onset]) < 300)
        onset++;
    size_t rowSamples = size_t(speed) * HSC_BLOCK_SAMPLES;
    size_t needed = onset + (notes[2].row - notes[0].row + 2) * rowSamples;
    ASSERT_GT(s.size(), needed) << "only " << s.size() << " samples written, music from " << onset;
    for (const OpeningNote &n : notes) {
        size_t at = onset + (n.row - notes[0].row) * rowSamples + 2000;
        double want = noteHz(n.note, detune), got = estimateHz(s, at, 4096);
        EXPECT_NEAR(got, want, want * 0.015) << "note " << n.note << " on row " << n.row;
    }
}

TEST(SoundEndToEnd, MissingModuleEndsTheProgramCleanly) {
    // The sample world without its title tune, with the audio thread running.
    TempDir dir;
    ASSERT_EQ(runCommand("cp -r " + kWorld + "/. " + dir.path() + " && rm " + dir.path() +
                         "/sounds/title.bk")
                  .status,
              0);
    auto start = std::chrono::steady_clock::now();
    RunResult r = runCommand(
        "cd " + dir.path() + " && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + dir / "audio.raw" +
        " SDL_DISKAUDIODELAY=5 SDL_VIDEODRIVER=dummy " + "DERBRAK_ROOTDIR=" + dir.path() +
        " DERBRAK_INTRO_MS=100 timeout 30 " DERBRAK_BINARY_DIR "/derbrak");
    EXPECT_EQ(r.status, 20) << r.output;
    EXPECT_NE(r.output.find("ERROR: Module Dsk: Open :"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("title.bk"), std::string::npos) << r.output;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Our player's song length, in ticks from the load to the restart.
int songTicks(const std::vector<uint8_t> &mod) {
    chipRecorderInstall();
    hscInit();
    loadModule(mod);
    int ticks = 0;
    for (; ticks < 100000; ticks++) {
        tick();
        auto &w = chipRecorder().writes;
        if (std::find(w.begin(), w.end(), RegWrite(0x01, 0x20)) != w.end()) break;
        w.clear();
    }
    hscDone();
    chipRecorderRemove();
    return ticks + 1;
}

TEST(SoundEndToEnd, AdplayReadsTheModulesToTheSameLength) {
    for (const char *name : {"title", "street1", "street2", "street3"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::vector<uint8_t> mod = worldFile(std::string("sounds/") + name + ".bk");
        ASSERT_FALSE(mod.empty());
        writeFile(dir / "song.hsc", mod);
        RunResult r = runCommand("timeout 120 adplay -q -O disk -o -f 22050 --mono --16bit -d " +
                                 dir / "song.wav" + " " + dir / "song.hsc");
        ASSERT_EQ(r.status, 0) << r.output;
        RunResult len = runCommand("soxi -s " + dir / "song.wav");
        ASSERT_EQ(len.status, 0) << len.output;
        double theirs = atof(len.output.c_str()) / 22050.0;
        double ours = songTicks(mod) * double(HSC_BLOCK_SAMPLES) / SND_FREQUENCY;
        EXPECT_GT(ours, 20.0);
        EXPECT_NEAR(ours, theirs, theirs * 0.01);
    }
}

} // namespace
