// The music player against a register-write recorder in place of the chip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "sound/hsc.h"
#include "sound/sound.h"
#include "sound_fixture.h"

namespace {

// Each test starts from a zeroed audio state and a freshly initialised player whose chip writes
// end up in the recorder. The recorder goes in before hscInit and comes out after hscDone, so both
// run against it. A test builds a module, loads it, moves the player on with tick and compares the
// writes that takeWrites hands over, which are those since the last take.
class HscTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FXBase = AudioState{};
        chipRecorderInstall();
        hscInit();
        ASSERT_TRUE(hscIsReady());
    }
    void TearDown() override {
        hscDone();
        chipRecorderRemove();
    }
    // After a load the first row plays on the second tick.
    void startAndPlayRow0(const ModuleBuilder &m) {
        // The tests compare the writes after this call with those of row 0 alone, so loadModule
        // must not leave the setup writes of the load in the recorder. A test that wants those
        // calls hscLoadModule itself.
        loadModule(m.bytes());
        tick(2);
    }
    // Looks at the register only and ignores the value, for tests that ask whether a register was
    // touched at all.
    static bool wrote(const std::vector<RegWrite> &w, int reg) {
        for (auto &rw : w)
            if (rw.first == reg) return true;
        return false;
    }
};

// Note value 128 turns the cell's second byte into an instrument number. Silencing keeps the two
// key-scale bits and sets the six level bits: 0x83 | 0x3F = 0xBF for the carrier and 0xC4 | 0x3F =
// 0xFF for the modulator. Byte 8 is 1, which makes the channel additive, so the modulator is heard
// and has to be silenced too. The twelfth byte, 0x40, is the detune and goes to no register.
TEST_F(HscTest, InstrumentLoadWritesLevelsThenAllElevenRegisters) {
    ModuleBuilder m;
    const uint8_t inst[12] = {0x11, 0x22, 0x83, 0xC4, 0x55, 0x66,
                              0x77, 0x88, 0x01, 0x02, 0x03, 0x40};
    memcpy(m.instruments[5], inst, 12);
    m.cell(0, 0, 4, 128, 5); // channel 4: modulator operator 9, carrier 12
    startAndPlayRow0(m);
    std::vector<RegWrite> expected = {
        {0x4C, 0xBF}, {0x49, 0xFF}, // silenced first; additive, so both operators
        {0x2C, 0x11}, {0x29, 0x22}, {0x4C, 0x83}, {0x49, 0xC4}, {0x6C, 0x55}, {0x69, 0x66},
        {0x8C, 0x77}, {0x89, 0x88}, {0xC4, 0x01}, {0xEC, 0x02}, {0xE9, 0x03},
    };
    EXPECT_EQ(takeWrites(), expected);
    EXPECT_EQ(hscGetState().channelInstrument[4], 5);
}

// Calls hscLoadModule directly to keep the setup writes, 2 + 9 * 14 = 128 of them. Instrument 8
// goes to channel 8 by default, so its byte 8 must turn up in register 0xC8. Bit 0 of 0x0E is
// clear, so that channel too has only its carrier silenced.
TEST_F(HscTest, LoadSetsUpTheChipAndDefaultInstruments) {
    ModuleBuilder m;
    m.instruments[8][8] = 0x0E;
    hscLoadModule(m.bytes().data(), uint32_t(m.bytes().size()));
    auto w = takeWrites();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[0], RegWrite(0x01, 0x20));
    EXPECT_EQ(w[1], RegWrite(0x08, 0x40));
    EXPECT_EQ(w[2], RegWrite(0xB0, 0x00));
    EXPECT_EQ(w[3], RegWrite(0xA0, 0x00));
    // Nine channels of B0, A0, one carrier level and eleven instrument bytes.
    EXPECT_EQ(w.size(), 2u + 9 * 14);
    EXPECT_NE(std::find(w.begin(), w.end(), RegWrite(0xC8, 0x0E)), w.end());
    HscState s = hscGetState();
    EXPECT_TRUE(s.musicOn);
    EXPECT_EQ(s.speed, 2);
    for (int ch = 0; ch < HSC_CHANNELS; ch++)
        EXPECT_EQ(s.channelInstrument[ch], ch);
}

// One row 0 cell with the detune byte of its instrument, and the F-number and block that the chip
// should be given for it.
struct NoteCase {
    uint8_t note, effect, detune;
    int fnumber, block;
};

TEST_F(HscTest, NotesWithSlidesAndDetune) {
    // Note 49 is (49 - 1) / 12 = block 4, first entry of the octave, F-number 363. Slide and
    // detune are cut to whole numbers one by one: 15 x 1.31 = 19.65 gives 19, so both together
    // make 363 + 19 + 19 = 401, where cutting the sum of 39.3 would give 402.
    const NoteCase cases[] = {
        {49, 0x00, 0x20, 365, 4}, // detune 2 x 1.31
        {49, 0x1F, 0x00, 382, 4}, // 15 x 1.31 up
        {49, 0x25, 0x00, 357, 4}, // 5 x 1.31 down
        {49, 0x1F, 0xF0, 401, 4}, // both
        {13, 0x00, 0x0F, 363, 1}, // low detune bits are not used
        {12, 0x00, 0x00, 686, 0}, {96, 0x00, 0x00, 686, 7},
    };
    for (const NoteCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "note " << int(c.note) << " effect " << int(c.effect));
        ModuleBuilder m;
        m.instruments[0][11] = c.detune;
        m.cell(0, 0, 0, c.note, c.effect);
        startAndPlayRow0(m);
        // The high register holds the block above the top two F-number bits, with 0x20 as the
        // key-on bit. For 365 = 0x16D in block 4 that is 16 | 1 = 0x11, written as 0x31. The
        // leading write of 0 keys the channel off first, so that the new note starts its envelope
        // again.
        int high = c.block << 2 | c.fnumber >> 8;
        std::vector<RegWrite> expected = {{0xB0, 0}, {0xA0, c.fnumber & 0xFF}, {0xB0, high | 0x20}};
        EXPECT_EQ(takeWrites(), expected);
        EXPECT_EQ(hscGetState().channelFNumber[0], c.fnumber);
    }
}

// A slide without a note rewrites both pitch registers but must carry the key bit over as it was.
// At speed 2 each tick(2) plays one row, so every comparison sees the writes of a single row. The
// last slide starts from 0x165 and gives 0x167 with 0x11, not 0x31, because the key-off came
// before it.
TEST_F(HscTest, KeyOffAndPitchChangeKeepTheKeyState) {
    ModuleBuilder m;
    m.cell(0, 0, 2, 49);      // block 4, F 363 = 0x16B
    m.cell(0, 1, 2, 0, 0x25); // down 6: 0x165, keyed on
    m.cell(0, 2, 2, 127);     // key off
    m.cell(0, 3, 2, 0, 0x12); // up 2 while keyed off
    startAndPlayRow0(m);
    takeWrites();
    tick(2);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0xA2, 0x65}, {0xB2, 0x31}}));
    tick(2);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0xB2, 0x11}}));
    EXPECT_TRUE(hscGetState().channelKeyedOff[2]);
    tick(2);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0xA2, 0x67}, {0xB2, 0x11}}));
}

// The low digit of the effect is shifted left by two to make the level and joined to the
// instrument's key-scale bits: 5 gives 0x14, so the carrier gets 0x40 | 0x14 = 0x54 and the
// modulator 0x80 | 0x14 = 0x94. 0xA5 sets the carrier, 0xB5 the modulator, and 0xC5 takes in the
// modulator only on an additive channel.
TEST_F(HscTest, LevelEffects) {
    ModuleBuilder m;
    m.instruments[0][2] = 0x40; // carrier key-scale bits
    m.instruments[0][3] = 0x80; // modulator key-scale bits
    m.instruments[1][8] = 0x01; // channel 1 additive
    m.cell(0, 0, 0, 0, 0xA5);
    m.cell(0, 1, 0, 0, 0xB5);
    m.cell(0, 2, 0, 0, 0xC5); // FM connection: the modulator is not touched
    m.cell(0, 3, 1, 0, 0xC7); // additive: both
    startAndPlayRow0(m);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0x43, 0x54}}));
    tick(2);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0x40, 0x94}}));
    tick(2);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0x43, 0x54}}));
    tick(2);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0x44, 0x1C}, {0x41, 0x1C}}));
}

TEST_F(HscTest, SetVolumeLeavesTheModulatorOfAnFMChannel) {
    ModuleBuilder m;
    m.instruments[0][2] = 0xC0;
    loadModule(m.bytes());
    // The 63 goes to the carrier with its key-scale bits, 0xC0 | 63 = 0xFF. The 40 reaches no
    // register, since changing the modulator of an FM channel would alter its timbre, not its
    // loudness.
    hscSetVolume(0, 63, 40);
    EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0x43, 0xFF}}));
}

// The speed is the low digit plus one, so 0xF0 still gives one tick per row. The row in the state
// is the one to be played next: it stands at 1 once row 0 has sounded, and stays there for speed -
// 1 more ticks.
TEST_F(HscTest, SpeedEffectSetsTicksPerRow) {
    for (auto [effect, speed] : {std::pair{0xF5, 6}, std::pair{0xF0, 1}, std::pair{0xFF, 16}}) {
        ModuleBuilder m;
        m.cell(0, 0, 0, 0, uint8_t(effect));
        startAndPlayRow0(m);
        EXPECT_EQ(hscGetState().speed, speed);
        tick(speed - 1);
        EXPECT_EQ(hscGetState().row, 1);
        tick(1);
        EXPECT_EQ(hscGetState().row, 2);
    }
}

// The effect sits on channel 3, but the fade takes in all nine channels. Level 63 is the quietest,
// and each row lowers it by two: 62 on the first row after the start, 2 on the 31st. The row after
// that writes nothing and ends the fade.
TEST_F(HscTest, FadeInSilencesThenRaisesEveryRow) {
    ModuleBuilder m;
    m.cell(0, 0, 3, 0, 0x03);
    startAndPlayRow0(m);
    auto w = takeWrites();
    EXPECT_EQ(w.size(), 9u); // carrier levels only: no channel is additive
    EXPECT_EQ(w[0], RegWrite(0x43, 63));
    for (int n = 1; n <= 31; n++) {
        tick(2);
        w = takeWrites();
        ASSERT_EQ(w.size(), 9u) << "row " << n;
        EXPECT_EQ(w[0], RegWrite(0x43, 64 - 2 * n));
    }
    tick(2);
    EXPECT_TRUE(takeWrites().empty());
    EXPECT_FALSE(hscGetState().fadeActive);
}

// Byte 3 would start a fade as an effect, but beside note value 128 it is an instrument number and
// must not be read as both.
TEST_F(HscTest, InstrumentChangeWithByteThreeStartsNoFade) {
    ModuleBuilder m;
    m.cell(0, 0, 6, 128, 3);
    startAndPlayRow0(m);
    EXPECT_EQ(hscGetState().channelInstrument[6], 3);
    EXPECT_FALSE(hscGetState().fadeActive);
}

TEST_F(HscTest, BreakBeforeTheEndRestartsTheSong) {
    ModuleBuilder m(2);
    m.order[0] = 0;
    m.order[1] = 1;
    m.order[2] = 0xFF;
    m.cell(0, 0, 0, 0, 0xF0); // speed 1
    m.cell(0, 0, 1, 0, 0x01); // break straight away
    m.cell(1, 10, 4, 0, 0x01);
    startAndPlayRow0(m);
    EXPECT_EQ(hscGetState().orderPosition, 1);
    // At speed 1 these ten ticks play rows 0 to 9 of the second pattern, so the next one meets the
    // break on row 10. The order entry after it is the 0xFF end mark, which starts the song over
    // with the chip setup and speed 2, dropping the speed of 1 that was set on row 0.
    tick(10);
    EXPECT_EQ(hscGetState().row, 10);
    takeWrites();
    tick(1);
    HscState s = hscGetState();
    EXPECT_EQ(s.orderPosition, 0);
    EXPECT_EQ(s.row, 0);
    EXPECT_EQ(s.speed, 2);
    EXPECT_EQ(s.tickCounter, 1);
    auto w = takeWrites();
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[0], RegWrite(0x01, 0x20));
    EXPECT_EQ(w[1], RegWrite(0x08, 0x40));
}

// Register 0x01 is written by the setup and not by a playing row, so it marks the restart. Row 0
// has been played when each round of the loop begins: 62 rows lead to row 63, and playing that one
// wraps to row 0.
TEST_F(HscTest, SongRestartsAfterTheLastRowAndKeepsLooping) {
    ModuleBuilder m;
    m.cell(0, 0, 0, 49);
    startAndPlayRow0(m);
    for (int loop = 0; loop < 2; loop++) {
        takeWrites();
        tick(2 * 62);
        EXPECT_EQ(hscGetState().row, 63);
        EXPECT_FALSE(wrote(takeWrites(), 0x01));
        tick(2);
        EXPECT_EQ(takeWrites()[0], RegWrite(0x01, 0x20));
        EXPECT_EQ(hscGetState().row, 0);
        tick(2); // row 0 again, its note with it
        EXPECT_EQ(takeWrites(), (std::vector<RegWrite>{{0xB0, 0}, {0xA0, 0x6B}, {0xB0, 0x31}}));
    }
}

TEST_F(HscTest, JumpContinuesAtItsOrderPosition) {
    ModuleBuilder m(3);
    m.order[0] = 0;
    m.order[1] = 1;
    m.order[2] = 2;
    // An order entry with the top bit set is a jump, and the remaining bits give its target: 0x82
    // goes to position 2. Each pattern breaks on its first row, so two ticks move the song on by
    // one position. The jump also sets the chip up again, as the write to 0x01 shows.
    m.order[3] = 0x82;
    for (int p = 0; p < 3; p++)
        m.cell(p, 0, 0, 0, 0x01);
    startAndPlayRow0(m);
    tick(2);
    EXPECT_EQ(hscGetState().orderPosition, 2);
    takeWrites();
    tick(2);
    EXPECT_EQ(hscGetState().orderPosition, 2);
    EXPECT_EQ(takeWrites()[0], RegWrite(0x01, 0x20));
}

// A pattern is 64 rows of nine two-byte cells, 1152 bytes. The 1000 extra bytes do not fill one
// and are not counted, and 60 stored patterns are held to the limit of 50.
TEST_F(HscTest, PatternCountFollowsTheFileLength) {
    ModuleBuilder m(3);
    auto bytes = m.bytes();
    EXPECT_EQ(bytes.size(), 1587u + 3 * 1152);
    loadModule(bytes);
    EXPECT_EQ(hscGetState().patternCount, 3);
    bytes.resize(bytes.size() + 1000, 0x55);
    loadModule(bytes);
    EXPECT_EQ(hscGetState().patternCount, 3);
    ModuleBuilder big(60);
    loadModule(big.bytes());
    EXPECT_EQ(hscGetState().patternCount, 50);
}

// Stopping resets the chip once and freezes the row, yet each tick still renders a block, so the
// output goes on being fed.
TEST_F(HscTest, StopSilencesAndKeepsRendering) {
    ModuleBuilder m;
    startAndPlayRow0(m);
    int resets = chipRecorder().resets;
    hscReset();
    EXPECT_FALSE(hscGetState().musicOn);
    EXPECT_EQ(chipRecorder().resets, resets + 1);
    int row = hscGetState().row, renders = chipRecorder().renders;
    tick(5);
    EXPECT_EQ(hscGetState().row, row);
    EXPECT_EQ(chipRecorder().renders, renders + 5);
}

TEST_F(HscTest, RefillOnlyWhenTheBufferRunsLow) {
    FXBase.musicBuffer = sndCreateBuffer(SND_BUFFER_SIZE);
    ModuleBuilder m;
    loadModule(m.bytes());
    // The argument is a number of bytes. One player step adds a block of 1211 samples, 2422 bytes,
    // which already covers the 2048 asked for by the second call.
    hscMusicPlayer(2048);
    EXPECT_EQ(sndLenBuffer(FXBase.musicBuffer), 2422u);
    hscMusicPlayer(2048); // 2422 wait already
    EXPECT_EQ(sndLenBuffer(FXBase.musicBuffer), 2422u);
    EXPECT_EQ(hscGetState().tickCounter, 2);
    // The block lands little-endian: the recorder renders 0, 1, 2, ...
    uint8_t first[6];
    sndRemoveBuffer(FXBase.musicBuffer, first, 6);
    EXPECT_EQ(first[2], 1);
    EXPECT_EQ(first[4], 2);
    sndFreeBuffer(FXBase.musicBuffer);
    FXBase.musicBuffer = nullptr;
}

// Malformed modules are read as far as their bytes go.
TEST_F(HscTest, ShortModuleLoadsAndPlaysRests) {
    std::vector<uint8_t> bytes(100, 0x21);
    loadModule(bytes);
    EXPECT_EQ(hscGetState().patternCount, 0);
    // 70 rows run past the end of the first 64-row pattern. A restart would write to 0xB0 and 0xA0
    // as well, so the check below also shows that none happened on the way.
    tick(2 * 70);
    for (auto &w : takeWrites())
        EXPECT_FALSE(w.first >= 0xA0 && w.first <= 0xB8) << w.first;
}

TEST_F(HscTest, OrderEntryBeyondTheStoredPatternsPlaysRests) {
    ModuleBuilder m;
    m.order[0] = 7;
    m.order[1] = 0;
    m.cell(0, 0, 0, 49);
    startAndPlayRow0(m);
    EXPECT_TRUE(takeWrites().empty());
    // Rows 1 to 63 of the rests, then row 0 of position 1, where the stored pattern has its note.
    tick(2 * 64);
    EXPECT_EQ(hscGetState().orderPosition, 1);
    EXPECT_TRUE(wrote(takeWrites(), 0xA0));
}

TEST_F(HscTest, JumpPastTheOrderListAndAMissingEndRestartAtTheTop) {
    ModuleBuilder m;
    // A jump to position 60, which lies beyond the order list, so the song goes back to position
    // 0.
    m.order[1] = 0x80 + 60;
    m.cell(0, 0, 0, 0, 0x01);
    startAndPlayRow0(m);
    EXPECT_EQ(hscGetState().orderPosition, 0);
    ModuleBuilder noEnd;
    // With every entry naming pattern 0 there is neither an end mark nor a jump. The break on row
    // 0 moves on one position every two ticks, from 1 after the start to 50, the last one, and the
    // next step has to wrap.
    memset(noEnd.order, 0, sizeof(noEnd.order));
    noEnd.cell(0, 0, 0, 0, 0x01);
    startAndPlayRow0(noEnd);
    tick(2 * 49);
    EXPECT_EQ(hscGetState().orderPosition, 50);
    takeWrites();
    tick(2);
    EXPECT_EQ(hscGetState().orderPosition, 0);
    EXPECT_EQ(takeWrites()[0], RegWrite(0x01, 0x20));
}

// The channel keeps its default instrument, and it is not silenced either, as the empty list of
// writes shows.
TEST_F(HscTest, InstrumentNumberAbove127ChangesNothing) {
    ModuleBuilder m;
    m.cell(0, 0, 2, 128, 150);
    startAndPlayRow0(m);
    EXPECT_TRUE(takeWrites().empty());
    EXPECT_EQ(hscGetState().channelInstrument[2], 2);
}

// Note 120 works out as (120 - 1) / 12 = block 9, which is held at 7 and not cut to its low three
// bits, which would give 1. Channel 1 climbs by 19 a row from 705 and stops at 1023; channel 2
// falls by 19 a row from 363 and stops at 0.
TEST_F(HscTest, PitchIsHeldWithinTheRegisters) {
    ModuleBuilder m;
    m.instruments[0][11] = 0xF0;
    m.cell(0, 0, 0, 120);      // block 9 does not fit three bits
    m.cell(0, 1, 1, 12, 0x1F); // 686 + 19
    for (int r = 2; r < 40; r++)
        m.cell(0, r, 1, 0, 0x1F); // slides on past 1023
    m.cell(0, 40, 2, 1);
    for (int r = 41; r < 63; r++)
        m.cell(0, r, 2, 0, 0x2F); // and below 0
    startAndPlayRow0(m);
    auto w = takeWrites();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[2].second, 0x20 | 7 << 2 | (686 + 19) >> 8);
    tick(2 * 39);
    HscState s = hscGetState();
    EXPECT_EQ(s.channelFNumber[1], 1023);
    for (auto &rw : takeWrites()) {
        if (rw.first == 0xB1) {
            // Block 0 leaves just the key bit and the top two F-number bits, together 0x23. A
            // slide going past 1023 would carry into the block bits and show here.
            EXPECT_EQ(rw.second & ~0x23, 0) << rw.second;
        }
    }
    tick(2 * 23);
    EXPECT_EQ(hscGetState().channelFNumber[2], 0);
    for (auto &rw : takeWrites()) {
        if (rw.first == 0xB2) {
            // An F-number below 0 would set the bits above the key bit.
            EXPECT_EQ(rw.second & 0xC0, 0) << rw.second;
        }
    }
}

// Stands outside the fixture because SetUp insists on a working chip. After a failed init each
// call must return without touching the chip, and hscDone must not shut down what never started.
TEST(HscChip, FailedInitLeavesThePlayerSilent) {
    chipRecorderInstall();
    chipRecorder().failInit = true;
    hscInit();
    EXPECT_FALSE(hscIsReady());
    ModuleBuilder m;
    EXPECT_EQ(hscLoadModule(m.bytes().data(), uint32_t(m.bytes().size())), 0);
    hscMusicPlayer(2048);
    hscReset();
    hscDone();
    EXPECT_EQ(chipRecorder().renders, 0);
    EXPECT_EQ(chipRecorder().shutdowns, 0);
    EXPECT_TRUE(chipRecorder().writes.empty());
    chipRecorderRemove();
}

TEST(HscChip, InitAsksForOneChipAtTheDeviceRate) {
    chipRecorderInstall(true);
    hscInit();
    EXPECT_TRUE(hscIsReady());
    hscDone();
    hscDone(); // a second call is harmless
    EXPECT_EQ(chipRecorder().shutdowns, 1);
    chipRecorderRemove();
}

} // namespace
