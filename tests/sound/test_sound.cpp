// Audio output and sound effects over the test audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "platform/test/platform_test_audio.h"
#include "sound/hsc.h"
#include "sound/sound.h"
#include "sound_fixture.h"
#include "testutil.h"

namespace {

// Builds a voice file with a single block: the 20-byte signature, six header bytes beginning with
// the offset of the first block (26, low byte first), then the block. The block length has three
// bytes and counts the time constant and compression bytes too, hence the + 2. A blockLength of 0
// asks for the fitting length; other values are written as they are, so that a test can make the
// length disagree with the data.
std::vector<uint8_t> vocFile(const std::vector<uint8_t> &samples, uint8_t timeConstant,
                             uint32_t blockLength = 0, uint8_t type = 1, uint8_t compression = 0) {
    const char sig[] = "Creative Voice File\x1A";
    std::vector<uint8_t> f(sig, sig + 20);
    f.insert(f.end(), {26, 0, 0x0A, 0x01, 0x29, 0x11});
    if (!blockLength) blockLength = uint32_t(samples.size()) + 2;
    f.insert(f.end(), {type, uint8_t(blockLength), uint8_t(blockLength >> 8),
                       uint8_t(blockLength >> 16), timeConstant, compression});
    f.insert(f.end(), samples.begin(), samples.end());
    return f;
}

std::vector<int16_t> convert(const std::vector<uint8_t> &file, uint32_t max = 0x8000) {
    std::vector<int16_t> out(max);
    uint32_t n = sndConvertVOC(file.data(), uint32_t(file.size()), "test.voc", out.data(), max);
    // The converter returns how many samples the whole effect has, even when that is more than
    // max, but stores no more than max of them. The result is therefore cut to the smaller of the
    // two.
    out.resize(n < max ? n : max);
    return out;
}

// Reads until less than a whole sample is left, which empties the buffer.
std::vector<int16_t> drain(SoundBuffer *b) {
    std::vector<int16_t> out;
    uint8_t s[2];
    while (sndRemoveBuffer(b, s, 2) == 2)
        out.push_back(int16_t(s[0] | s[1] << 8));
    return out;
}

std::vector<int16_t> pull(int samples) {
    // Filled with 0xEE so that a sample the callback leaves unwritten shows up as -4370 and is not
    // taken for silence.
    std::vector<uint8_t> bytes(samples * 2, 0xEE);
    EXPECT_TRUE(testAudioPull(bytes.data(), int(bytes.size())));
    std::vector<int16_t> out(samples);
    for (int i = 0; i < samples; i++)
        out[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

void insertSamples(SoundBuffer *b, const std::vector<int16_t> &s) {
    for (int16_t v : s) {
        // Low byte first, the order in which drain and pull put samples together again.
        uint8_t bytes[2] = {uint8_t(v & 0xFF), uint8_t(uint16_t(v) >> 8)};
        sndInsertBuffer(b, bytes, 2);
    }
}

// The samples 0, 255, 0, 255 at 10000 Hz (time constant 156: 1000000 / (256 - 156)) brought to
// 22050 Hz. 4 x 2.205 = 8.82 is rounded up to 9 samples, so the step is 4/9 of an input sample. A
// byte b stands for b * 255 - 32768, and 0.5 is added before the fraction is dropped: the second
// value is -32768 + 65025 * 4/9 + 0.5 = -3867.5, cut to -3867. The last two positions, 3.11 and
// 3.56, lie past the final input sample and repeat it.
const std::vector<int16_t> kAlternating = {-32767, -3867, 25032, 10582, -18317,
                                           -18317, 10582, 32257, 32257};

// 16 of the 100 bytes fit before the end of the buffer, so the 17th lands at index 0 and the last
// at 83. The length has to come out right although written is then smaller than read.
TEST(SoundBufferTest, InsertAndRemoveWrapAroundTheEnd) {
    SoundBuffer *b = sndCreateBuffer(0x10000);
    b->written = 0xFFF0;
    b->read = 0xFF00;
    std::vector<uint8_t> in(100);
    for (int i = 0; i < 100; i++)
        in[i] = uint8_t(i + 1);
    EXPECT_EQ(sndInsertBuffer(b, in.data(), 100), 100u);
    EXPECT_EQ(b->data[0xFFFF], 16);
    EXPECT_EQ(b->data[0], 17);
    EXPECT_EQ(b->data[83], 100);
    EXPECT_EQ(sndLenBuffer(b), 0xF0u + 100);
    // Skips the 0xF0 older bytes, so that the removal starts at the first inserted byte and
    // crosses the end as well.
    b->read = 0xFFF0;
    std::vector<uint8_t> out(100);
    EXPECT_EQ(sndRemoveBuffer(b, out.data(), 100), 100u);
    EXPECT_EQ(out, in);
    sndFreeBuffer(b);
}

TEST(SoundBufferTest, CountsAreLimitedByWhatWaitsAndWhatFits) {
    SoundBuffer *b = sndCreateBuffer(16);
    uint8_t data[20] = {1, 2, 3, 4};
    EXPECT_EQ(sndInsertBuffer(b, data, 4), 4u);
    uint8_t out[10];
    EXPECT_EQ(sndRemoveBuffer(b, out, 10), 4u);
    EXPECT_EQ(sndRemoveBuffer(b, out, 10), 0u);
    // All 16 bytes can be used, so a full buffer must not be taken for an empty one even though
    // both offsets then meet.
    EXPECT_EQ(sndInsertBuffer(b, data, 20), 16u);
    EXPECT_EQ(sndInsertBuffer(b, data, 1), 0u);
    sndResetBuffer(b);
    EXPECT_EQ(sndLenBuffer(b), 0u);
    sndFreeBuffer(b);
}

TEST(VocConvertTest, LinearInterpolationOnExactValues) {
    EXPECT_EQ(convert(vocFile({0, 255, 0, 255}, 156)), kAlternating);
    // Equal samples stay equal under interpolation: 128 * 255 - 32768 + 0.5 = -127.5, cut to -127.
    // The count is 10 x 2.205 = 22.05, rounded up to 23.
    EXPECT_EQ(convert(vocFile(std::vector<uint8_t>(10, 128), 156)), std::vector<int16_t>(23, -127));
    // At the device rate nothing is interpolated.
    std::vector<int16_t> same = convert(vocFile({0, 64, 128, 255}, 211)); // 22222 Hz
    EXPECT_EQ(same.size(), 4u);
    EXPECT_EQ(same[0], -32767);
    EXPECT_EQ(same[3], 32257);
}

TEST(VocConvertTest, MalformedBlocksAreReadOnlyAsFarAsTheFileGoes) {
    // Block length below 2: no samples.
    EXPECT_TRUE(convert(vocFile({}, 156, 1)).empty());
    // A length of exactly 2 covers the time constant and compression bytes and leaves no samples.
    EXPECT_TRUE(convert(vocFile({}, 156, 2)).empty());
    // A length past the end: the samples that are there.
    EXPECT_EQ(convert(vocFile({0, 255, 0, 255}, 156, 0xFFFFFF)), kAlternating);
    // Only the first block counts; what follows is never read.
    auto twoBlocks = vocFile({0, 255, 0, 255}, 156);
    twoBlocks.insert(twoBlocks.end(), {2, 9, 9, 9});
    EXPECT_EQ(convert(twoBlocks), kAlternating);
}

TEST(VocConvertTest, LongEffectsAreConvertedOnlyAsFarAsKept) {
    std::vector<uint8_t> two(20000, 255); // 2 s at 10000 Hz: 44100 samples
    // The eight extra elements hold 7, so a write beyond the limit of 0x8000 samples would be seen
    // at out[0x8000].
    std::vector<int16_t> out(0x8000 + 8, 7);
    // The file size is 26 header bytes, 6 bytes at the start of the block and 20000 samples. The
    // return value is the full 44100, not the number stored.
    uint32_t n = sndConvertVOC(vocFile(two, 156).data(), 20026 + 6, "x", out.data(), 0x8000);
    EXPECT_EQ(n, 44100u);
    EXPECT_EQ(out[0x7FFF], 32257);
    EXPECT_EQ(out[0x8000], 7);
}

using VocDeathTest = ::testing::Test;

// Each conversion ends the process with status 20, so EXPECT_EXIT runs it in a child process and
// matches the message against what that child writes to stderr.
TEST(VocDeathTest, FilesOfTheWrongKindAreFatal) {
    hxDefaultSettings();
    auto bad = vocFile({1, 2}, 156);
    bad[3] = 'X';
    EXPECT_EXIT(convert(bad), ::testing::ExitedWithCode(20),
                "ERROR: Module Snd: Not a VOC file: test.voc");
    // Ten bytes end inside the signature, so the length has to be checked before the whole of it
    // is compared.
    EXPECT_EXIT(convert(std::vector<uint8_t>(bad.begin(), bad.begin() + 10)),
                ::testing::ExitedWithCode(20), "Not a VOC file: test.voc");
    auto offset = vocFile({1, 2}, 156);
    // Changes the low byte of the first block's offset from 26 to 240, in a file of 34 bytes.
    offset[20] = 0xF0; // first block far past the end
    EXPECT_EXIT(convert(offset), ::testing::ExitedWithCode(20), "Not a VOC file: test.voc");
    EXPECT_EXIT(convert(vocFile({1, 2}, 156, 0, 9)), ::testing::ExitedWithCode(20),
                "ERROR: Module Snd: Unknown VOC block-type: 9");
    EXPECT_EXIT(convert(vocFile({1, 2}, 156, 0, 1, 1)), ::testing::ExitedWithCode(20),
                "ERROR: Module Snd: Unknown VOC compression-type: 1");
}

// A second writer of the format: Debian's sox.
class SoxVocTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::vector<uint8_t> sox(const std::string &format) {
        // The length is passed along because the data begins with a zero byte, where a string made
        // from the bare literal would end.
        writeFile(dir / "in.raw", std::string("\x00\xff\x00\xff", 4));
        RunResult r = runCommand("sox -t raw -r 10000 -e unsigned-integer -b 8 -c 1 " +
                                 dir / "in.raw" + " -t voc " + format + " " + dir / "out.voc");
        EXPECT_EQ(r.status, 0) << r.output;
        std::string f = readFile(dir / "out.voc");
        return std::vector<uint8_t>(f.begin(), f.end());
    }
};

// The same four samples at the same rate as in vocFile, so the file written by sox must convert to
// exactly the same values.
TEST_F(SoxVocTest, EightBitUnsignedFileConverts) {
    EXPECT_EQ(convert(sox("-b 8 -e unsigned-integer")), kAlternating);
}

// For 16-bit samples sox uses block type 9, which the converter refuses by its type before any
// sample is read.
TEST_F(SoxVocTest, SixteenBitFileIsRefused) {
    hxDefaultSettings();
    auto file = sox("-b 16 -e signed-integer");
    EXPECT_EXIT(convert(file), ::testing::ExitedWithCode(20),
                "ERROR: Module Snd: Unknown VOC block-type: 9");
}

// The whole sound API over the test device, with the chip recorded.
class SoundApiTest : public ::testing::Test {
  protected:
    TempDir root;
    int32_t memBefore = 0;
    void SetUp() override {
        hxDefaultSettings();
        // The amount allocated before any sound code runs. TearDown expects to find the same
        // amount again, so each test in this fixture also checks for leaks.
        memBefore = memGetAllocatedMem();
        dskSetRootPath(root.path().c_str());
        testAudioReset();
        chipRecorderInstall();
        FXBase = AudioState{};
    }
    // Undoes start in the opposite order. Some tests have shut everything down themselves by then,
    // so these calls must put up with being repeated. The recorder stays in place until the player
    // has let go of the chip.
    void TearDown() override {
        sndDoneFX();
        sndDone();
        RemoveAudio();
        EXPECT_EQ(memGetAllocatedMem(), memBefore);
        chipRecorderRemove();
        testAudioReset();
    }
    void start() {
        InitAudio();
        sndInit();
        sndInitFX();
    }
    // Counts the first chip write of a module load. A song that reaches its end writes the same
    // pair again, so the number stands for loads only as long as no song has restarted.
    int loads() {
        int n = 0;
        for (auto &w : chipRecorder().writes)
            n += w == RegWrite(0x01, 0x20);
        return n;
    }
};

TEST_F(SoundApiTest, OpensTheDeviceAndItsBuffers) {
    start();
    EXPECT_EQ(FXBase.audioAvailable, 1);
    EXPECT_TRUE(testAudioIsOpen());
    EXPECT_FALSE(testAudioIsPaused());
    EXPECT_EQ(testAudioFreq(), 22050);
    EXPECT_EQ(testAudioSamples(), 1024);
    ASSERT_NE(FXBase.fxBuffer, nullptr);
    EXPECT_EQ(FXBase.fxBuffer->size, 0x10000u);
    EXPECT_EQ(FXBase.musicBuffer->size, 0x10000u);
    EXPECT_EQ(chipRecorder().inits, 1);
}

// Both buffers of 0x10000 bytes count towards the allocated memory while the device is open, and
// all of it must be back after RemoveAudio. Calling the shutdown functions again then has to do
// nothing.
TEST_F(SoundApiTest, RemoveAudioGivesBackBothBuffersAndMayRunTwice) {
    start();
    EXPECT_GE(memGetAllocatedMem(), memBefore + int32_t(2 * 0x10000));
    sndDoneFX();
    sndDone();
    RemoveAudio();
    EXPECT_EQ(memGetAllocatedMem(), memBefore);
    EXPECT_FALSE(testAudioIsOpen());
    EXPECT_FALSE(platAudioWasInit());
    RemoveAudio();
    sndDone();
    EXPECT_EQ(FXBase.audioAvailable, 0);
}

// The first pass fails to start the audio subsystem, the second fails to open the device. The
// reset at the top of the loop clears the first failure, as otherwise the second would never be
// reached. Either way the sound calls must return quietly, while the name of the requested music
// is still remembered.
TEST_F(SoundApiTest, WithoutADeviceTheGameGoesOnSilently) {
    for (int failure = 0; failure < 2; failure++) {
        testAudioReset();
        if (failure == 0)
            testAudioFailInit(true);
        else
            testAudioFailOpen(true);
        testing::internal::CaptureStderr();
        start();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(failure == 0 ? "Module Snd: SDL_InitSubSystem: test platform"
                                        : "Module Snd: SDL_OpenAudio: test platform"),
                  std::string::npos)
            << err;
        EXPECT_EQ(FXBase.audioAvailable, 0);
        EXPECT_EQ(FXBase.fxBuffer, nullptr);
        // No files exist under the root: none of these may try to read one.
        sndPrepareFX("church.voc");
        sndPlayFX();
        sndPlaySound("title.bk");
        EXPECT_STREQ(sndGetCurrSoundName(), "title.bk");
        sndStopSound();
        EXPECT_EQ(loads(), 0);
        sndDoneFX();
        sndDone();
        RemoveAudio();
    }
}

// A volume of 255 leaves the size of a sample as it is. The mix adds 0.5 and drops the fraction,
// which moves negative values towards zero: -100 becomes -99.5 and then -99, and -32768 becomes
// -32767. Once the four effect samples are used up, silence follows.
TEST_F(SoundApiTest, MixAppliesTheVolumes) {
    start();
    setup.sfxVolume = 255;
    setup.musicVolume = 0;
    insertSamples(FXBase.fxBuffer, {-100, 100, 32767, -32768});
    sndPlayFX();
    std::vector<int16_t> out = pull(6);
    EXPECT_EQ(out, (std::vector<int16_t>{-99, 100, 32767, -32767, 0, 0}));
    // The recorder renders 0, 1, 2, ... as the music.
    setup.sfxVolume = 0;
    setup.musicVolume = 128;
    // Drops what the first pull left of its music block, so that the next one begins with a new
    // block at sample 0.
    sndResetBuffer(FXBase.musicBuffer);
    out = pull(1024);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 1);      // 256 / 255 + 0.5
    EXPECT_EQ(out[1000], 502); // 128000 / 255 + 0.5
}

// Before any scaling the pairs add up to 60000, -60000 and 0. Kept to 16 bits without clipping,
// the first two would wrap to -5536 and 5536, a loud crack in the wrong direction.
TEST_F(SoundApiTest, LoudSourcesAreClippedNotWrapped) {
    start();
    insertSamples(FXBase.fxBuffer, {30000, -30000, 20000});
    std::vector<int16_t> music(1100, 0);
    music[0] = 30000;
    music[1] = -30000;
    music[2] = -20000;
    insertSamples(FXBase.musicBuffer, music);
    sndPlayFX();
    std::vector<int16_t> out = pull(3);
    EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 0}));
}

TEST_F(SoundApiTest, EffectPlaysOnceFromItsFile) {
    start();
    setup.musicVolume = 0;
    writeFile(root / "samples/ding.voc", vocFile({0, 255, 0, 255}, 156));
    sndPrepareFX("ding.voc");
    EXPECT_FALSE(sndFXPlaying());
    // Nine converted samples of two bytes each wait here, though nothing plays until sndPlayFX is
    // called.
    EXPECT_EQ(sndLenBuffer(FXBase.fxBuffer), 18u);
    // Prepared but not played: the mix leaves the effect alone.
    EXPECT_EQ(pull(4), std::vector<int16_t>(4, 0));
    sndPlayFX();
    std::vector<int16_t> out = pull(12);
    std::vector<int16_t> expected;
    for (int16_t s : kAlternating)
        expected.push_back(int16_t(int32_t(float(s) + 0.5f)));
    expected.resize(12, 0);
    EXPECT_EQ(out, expected);
    sndPlayFX(); // nothing new was prepared
    EXPECT_EQ(pull(4), std::vector<int16_t>(4, 0));
}

// A sample block of fewer than two bytes holds no samples: the effect
// prepared before it is gone and playing gives silence.
TEST_F(SoundApiTest, EffectWithoutSamplesIsSilent) {
    start();
    setup.musicVolume = 0;
    writeFile(root / "samples/ding.voc", vocFile({0, 255, 0, 255}, 156));
    for (uint32_t blockLength : {1u, 2u}) {
        SCOPED_TRACE(blockLength);
        writeFile(root / "samples/empty.voc", vocFile({}, 156, blockLength));
        // Puts 18 bytes into the buffer first, so that finding it empty afterwards shows that
        // preparing the second effect cleared it.
        sndPrepareFX("ding.voc");
        sndPrepareFX("empty.voc");
        EXPECT_EQ(sndLenBuffer(FXBase.fxBuffer), 0u);
        sndPlayFX();
        EXPECT_EQ(pull(4), std::vector<int16_t>(4, 0));
    }
}

// 20000 samples at 10000 Hz become 44100, more than the 32768 that fit into 0x10000 bytes. The
// input is constant, so each sample kept is 200 * 255 - 32768 = 18232, including the last one
// before the cut.
TEST_F(SoundApiTest, TwoSecondEffectIsCutAt32768Samples) {
    start();
    writeFile(root / "samples/long.voc", vocFile(std::vector<uint8_t>(20000, 200), 156));
    sndPrepareFX("long.voc");
    EXPECT_EQ(sndLenBuffer(FXBase.fxBuffer), 0x10000u);
    std::vector<int16_t> s = drain(FXBase.fxBuffer);
    EXPECT_EQ(s.front(), 200 * 255 - 32768);
    EXPECT_EQ(s.back(), 200 * 255 - 32768);
}

// The two files have the same content, so only the name decides whether a module is loaded.
// Stopping does not forget the name: asking for the same one again neither loads nor starts it,
// and another name is needed to get music going.
TEST_F(SoundApiTest, SameModuleNameLoadsOnce) {
    start();
    ModuleBuilder m;
    writeFile(root / "sounds/street1.bk", m.bytes());
    writeFile(root / "sounds/street2.bk", m.bytes());
    sndPlaySound("street1.bk");
    sndPlaySound("street1.bk");
    EXPECT_EQ(loads(), 1);
    EXPECT_STREQ(sndGetCurrSoundName(), "street1.bk");
    sndStopSound();
    EXPECT_FALSE(hscGetState().musicOn);
    sndPlaySound("street1.bk"); // stays stopped
    EXPECT_FALSE(hscGetState().musicOn);
    EXPECT_EQ(loads(), 1);
    sndPlaySound("street2.bk");
    EXPECT_TRUE(hscGetState().musicOn);
    EXPECT_EQ(loads(), 2);
}

TEST_F(SoundApiTest, CallbackTopsTheMusicUpOnePlayerBlockAtATime) {
    start();
    ModuleBuilder m;
    writeFile(root / "sounds/a.bk", m.bytes());
    sndPlaySound("a.bk");
    int renders = chipRecorder().renders;
    // 84 blocks would give 101724 samples, too few for the 102400 pulled, and 85 give 102935. What
    // is left over must stay within a single block of 2 * 1211 bytes.
    for (int i = 0; i < 100; i++)
        pull(1024);
    // 102400 samples want 85 blocks of 1211 (one spare block may stay ahead).
    EXPECT_EQ(chipRecorder().renders - renders, 85);
    EXPECT_LE(sndLenBuffer(FXBase.musicBuffer), 2u * 1211);
}

TEST_F(SoundApiTest, SampleWorldEffectConverts) {
    dskSetRootPath(DERBRAK_WORLD_DIR);
    start();
    sndPrepareFX("church.voc");
    // 1.5 s at 10000 Hz: 33075 samples at the device rate, of which the buffer keeps 32768.
    EXPECT_EQ(sndLenBuffer(FXBase.fxBuffer), 0x10000u);
    std::vector<int16_t> s = drain(FXBase.fxBuffer);
    int16_t peak = 0;
    for (int16_t v : s)
        peak = std::max<int16_t>(peak, int16_t(std::abs(v)));
    EXPECT_GT(peak, 25000);
    EXPECT_LT(std::abs(s.back()), 3000); // the bell has died away
}

// Shutdown hook for the test below. It prints to stderr, since that is the one output of the dying
// child process that EXPECT_EXIT can match.
void reportLockDepth() {
    fprintf(stderr, "lock depth %d\n", testAudioLockDepth());
}

// The hook's line must follow the error message and report depth 0, which shows that the file is
// not opened while the audio lock is held. The hook is global, so it is taken out again before
// other tests run.
TEST_F(SoundApiTest, MissingModuleIsFatalOutsideTheAudioLock) {
    start();
    errSetShutdownHook(reportLockDepth);
    EXPECT_EXIT(sndPlaySound("missing.bk"), ::testing::ExitedWithCode(20),
                "ERROR: Module Dsk: Open :.*missing\\.bk\nlock depth 0");
    errSetShutdownHook(nullptr);
}

} // namespace
