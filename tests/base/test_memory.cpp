/*
 * Covers the counted allocator, the random generator, the debug and error messages and the
 * shutdown steps. These pieces keep global state, such as the memory total, the seed or draw
 * source, the debug level, the open log and the shutdown hook, so tests set what they rely on and
 * undo what would disturb a later one. Message tests capture stderr or read the log file back.
 * Calls that end the program run in a child process, whose changes to that state never reach the
 * test itself.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/base.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/random.h"
#include "testutil.h"

namespace {

TEST(Memory, TotalFollowsAllocAndFree) {
    int32_t before = memGetAllocatedMem();
    uint8_t *p = static_cast<uint8_t *>(HXAllocMem(100, 1));
    // The total grows by exactly the requested size, with no overhead added, which is why the free
    // call is given the size again.
    EXPECT_EQ(memGetAllocatedMem(), before + 100);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(p[i], 0);
    // Freeing returns the new total. For a null pointer it returns 0 and leaves the total alone,
    // so that 0 does not mean that no memory is in use.
    EXPECT_EQ(HXFreeMem(p, 100), before);
    EXPECT_EQ(HXFreeMem(nullptr, 100), 0);
    EXPECT_EQ(memGetAllocatedMem(), before);
}

TEST(Random, RangeAndDegenerateBounds) {
    rndSetSeed(1234);
    std::set<uint32_t> seen;
    // The upper bound is excluded: (0, 1) can only give 0 and (5, 8) gives 5, 6 or 7. With a fixed
    // seed the 200 draws are the same on each run, so finding all three values does not depend on
    // luck.
    for (int i = 0; i < 200; i++) {
        EXPECT_EQ(CalcRandomNr(0, 1), 0u);
        uint32_t n = CalcRandomNr(5, 8);
        EXPECT_GE(n, 5u);
        EXPECT_LT(n, 8u);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 3u);
    // hi <= lo gives lo instead of dividing by zero.
    EXPECT_EQ(CalcRandomNr(7, 7), 7u);
    EXPECT_EQ(CalcRandomNr(9, 3), 9u);
}

TEST(Random, SameSeedSameSequenceAndScriptedDraws) {
    rndSetSeed(42);
    uint32_t a[5];
    for (auto &v : a)
        v = rndNext();
    rndSetSeed(42);
    for (auto v : a)
        EXPECT_EQ(rndNext(), v);
    // The generator is ours: its first values are fixed on every machine.
    rndSetSeed(1);
    EXPECT_EQ(rndNext(), 135184u);

    // The source replaces the generator's raw draw, and the range is still applied to it: 10
    // modulo 4 gives 2.
    rndSetSource([]() -> uint32_t { return 10; });
    EXPECT_EQ(CalcRandomNr(0, 4), 2u);
    // Without this, later tests in the same process would go on drawing 10.
    rndSetSource(nullptr);
}

class DebugLog : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        errSetShutdownHook(nullptr);
    }
    // Closes the log and stops logging to it. This runs before the fixture's members are
    // destroyed, so the file is closed before its folder goes.
    void TearDown() override { pcErrOpen(1, nullptr); }
    TempDir dir;
};

TEST_F(DebugLog, LevelsAndStreams) {
    // A message appears when its level is not above the debug level. The prefix depends on the
    // debug level too: "Module Gfx: " at 1, but the short name and a tab at 2. Module 0 has an
    // empty name.
    struct Case {
        uint32_t debugLevel, msgLevel, module;
        const char *printed;
    } cases[] = {
        {1, 1, 0, "Module : hello\n"},
        {1, 1, ModuleGfx, "Module Gfx: hello\n"},
        {1, 2, ModuleGfx, ""},
        {0, 1, ModuleGfx, ""},
        {2, 2, ModuleDsk, "Dsk\t: hello\n"},
    };
    for (const Case &c : cases) {
        setup.debugLevel = c.debugLevel;
        testing::internal::CaptureStderr();
        DebugMsg(c.msgLevel, c.module, "%s", "hello");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed)
            << c.debugLevel << "/" << c.msgLevel;
    }
}

TEST_F(DebugLog, LogFileGetsEveryShownLine) {
    setup.debugLevel = 2;
    std::string log = dir / "debug.txt";
    writeFile(log, "old content");
    testing::internal::CaptureStderr();
    // Opening the log empties an existing file, so "old content" is gone before the first message.
    EXPECT_EQ(pcErrOpen(2, log.c_str()), 1u);
    EXPECT_EQ(readFile(log), "");
    DebugMsg(1, ModuleBase, "a %d", 1);
    DebugMsg(2, ModuleTxt, "b");
    testing::internal::GetCapturedStderr();
    // The log is still open here, so a line has to reach the file as soon as it is logged.
    EXPECT_EQ(readFile(log), "Base\t: a 1\nTxt\t: b\n");
    EXPECT_EQ(pcErrOpen(1, nullptr), 0u);
    DebugMsg(1, ModuleBase, "not logged");
    EXPECT_EQ(readFile(log), "Base\t: a 1\nTxt\t: b\n");
}

TEST_F(DebugLog, LongMessageIsCutNotOverrun) {
    setup.debugLevel = 1;
    std::string big(2000, 'z');
    testing::internal::CaptureStderr();
    DebugMsg(1, ModuleBase, "%s", big.c_str());
    std::string out = testing::internal::GetCapturedStderr();
    // The limit counts the message text with its closing zero; prefix and newline come on top of
    // it.
    EXPECT_EQ(out, "Module Base: " + std::string(ERR_MSG_MAX - 1, 'z') + "\n");
}

static int shutdownCalls;
static void countingShutdown() {
    // Counts inside the child process of EXPECT_EXIT. The parent's counter stays 0, which is why
    // separate tests can both expect "[shutdown 1]".
    shutdownCalls++;
    fprintf(stderr, "[shutdown %d]", shutdownCalls);
}

// Message level 0 is printed even at debug level 0 and is fatal: first the text, then the hook,
// then exit code 20.
TEST_F(DebugLog, FatalMessageShutsDownOnceAndExits20) {
    EXPECT_EXIT(
        {
            setup.debugLevel = 0;
            errSetShutdownHook(countingShutdown);
            DebugMsg(0, ModuleTxt, "broken %d", 7);
        },
        testing::ExitedWithCode(20), "ERROR: Module Txt: broken 7\n\\[shutdown 1\\]");
}

TEST_F(DebugLog, ErrorMsgLogsShutsDownPrintsAndExitsMinusOne) {
    // The log is an ordinary file, so the parent can read what the child wrote before it ended.
    // Exit code -1 is seen as 255, because only the low eight bits are passed on. EXPECT_EXIT
    // matches stderr alone, so the last case uses dup2 to send standard output there.
    std::string log = dir / "debug.txt";
    EXPECT_EXIT(
        {
            setup.debugLevel = 2;
            pcErrOpen(2, log.c_str());
            errSetShutdownHook(countingShutdown);
            ErrorMsg(ErrNoMemory, ModuleMem, 1);
        },
        testing::ExitedWithCode(255), "Mem\t: Error 1\n\\[shutdown 1\\]");
    EXPECT_EQ(readFile(log), "Mem\t: Error 1\n");
    // The closing line goes to standard output.
    EXPECT_EXIT(
        {
            setup.debugLevel = 0;
            dup2(2, 1);
            ErrorMsg(ErrDisk, ModuleDsk, 3);
        },
        testing::ExitedWithCode(255), "Can't open file! Please install ZAR BRAK! again\n");
}

TEST_F(DebugLog, ShutdownRunsItsStepsOnlyOnce) {
    static int steps;
    steps = 0;
    hxResetDone();
    // The steps add 1 and 10, so the sum 11 shows that both ran once; a second round would make it
    // 22.
    hxSetDoneStep(DoneTxt, [] { steps++; });
    hxSetDoneStep(DoneGfx, [] { steps += 10; });
    setup.debugLevel = 0;
    hxDone();
    hxDone();
    EXPECT_EQ(steps, 11);
    // Takes the counting steps out again, so that a later hxDone in this process does not run
    // them.
    hxResetDone();
}

} // namespace
