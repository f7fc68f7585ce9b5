// The game thread and the audio thread together, as the device runs them:
// the callback may come at any moment once the device is open. These run
// under ThreadSanitizer too, which fails them on any unguarded access.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/base.h"
#include "base/disk.h"
#include "base/memory.h"
#include "platform/test/platform_test_audio.h"
#include "sound/hsc.h"
#include "sound/sound.h"
#include "sound_fixture.h"
#include "testutil.h"

namespace {

// A VOC file of one block of equal samples at 10000 Hz.
std::vector<uint8_t> vocOf(uint32_t samples, uint8_t level) {
    std::vector<uint8_t> f(32 + samples, level);
    memcpy(f.data(), "Creative Voice File\x1A\x1A\x00\x0A\x01\x29\x11\x01", 27);
    uint32_t length = samples + 2;
    f[27] = uint8_t(length);
    f[28] = uint8_t(length >> 8);
    f[29] = uint8_t(length >> 16);
    f[30] = 156; // 10000 Hz
    f[31] = 0;   // 8-bit unsigned
    return f;
}

// An audio thread that pulls the callback over and over, as SDL's does
// (which waits for the device between two callbacks: here a short sleep, so
// that the game thread gets the lock in between).
class AudioThread {
  public:
    AudioThread()
        : thread([this] {
              std::vector<uint8_t> out(2048);
              while (!stop.load(std::memory_order_relaxed)) {
                  if (testAudioPull(out.data(), int(out.size())))
                      pulls.fetch_add(1, std::memory_order_relaxed);
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    ~AudioThread() { join(); }
    // Relaxed on purpose: waiting must not order the two threads, or the
    // sanitizer would miss what the device does not order either.
    void waitForPulls(int n) {
        int from = pulls.load(std::memory_order_relaxed);
        while (pulls.load(std::memory_order_relaxed) < from + n)
            std::this_thread::yield();
    }
    void join() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    int count() const { return pulls.load(); }

  private:
    std::atomic<bool> stop{false};
    std::atomic<int> pulls{0};
    std::thread thread;
};

class SoundThreads : public ::testing::Test {
  protected:
    TempDir root;
    int32_t memBefore = 0;
    void SetUp() override {
        hxDefaultSettings();
        memBefore = memGetAllocatedMem();
        dskSetRootPath(root.path().c_str());
        testAudioReset();
        chipRecorderInstall(true);
        FXBase = AudioState{};
        ModuleBuilder m;
        m.cell(0, 0, 0, 49);
        m.cell(0, 0, 1, 0, 0xF0);
        writeFile(root / "sounds/a.bk", m.bytes());
        writeFile(root / "sounds/b.bk", m.bytes());
        writeFile(root / "samples/ding.voc", vocOf(3000, 250));
    }
    void TearDown() override {
        sndDoneFX();
        sndDone();
        RemoveAudio();
        EXPECT_EQ(memGetAllocatedMem(), memBefore);
        chipRecorderRemove();
        testAudioReset();
    }
};

// The device runs its callback from the moment it is unpaused, before the
// music chip is started: the start must not race with the refill.
TEST_F(SoundThreads, StartUpWhileTheCallbackAlreadyRuns) {
    InitAudio();
    ASSERT_EQ(FXBase.audioAvailable, 1);
    AudioThread audio;
    audio.waitForPulls(1);
    sndInit();
    sndInitFX();
    sndPlaySound("a.bk");
    audio.waitForPulls(3);
    sndDoneFX();
    sndDone();
    RemoveAudio();
    audio.join();
    EXPECT_EQ(chipRecorder().inits, 1);
    EXPECT_GT(chipRecorder().renders, 0); // the music was rendered on the audio thread
}

// The game thread starting and stopping sound while the audio thread pulls.
TEST_F(SoundThreads, GameAndAudioThreadsTogether) {
    InitAudio();
    sndInit();
    sndInitFX();
    AudioThread audio;
    for (int i = 0; i < 40; i++) {
        sndPlaySound(i % 2 ? "a.bk" : "b.bk");
        sndPrepareFX("ding.voc");
        sndPlayFX();
        if (i % 5 == 0) sndStopSound();
        if (i == 20) audio.waitForPulls(1);
        std::this_thread::yield();
    }
    sndDoneFX();
    sndDone();
    RemoveAudio(); // while the thread still pulls: it finds the device closed
    audio.join();
    EXPECT_GT(audio.count(), 0);
}

} // namespace
