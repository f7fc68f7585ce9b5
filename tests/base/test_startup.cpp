// The program's start-up as a player meets it: options, usage, language
// and edition, and a clean end when the data are missing.
#include <gtest/gtest.h>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "testutil.h"

namespace {

// The folder is a macro that the build has to define as a string.
const std::string derbrak = std::string(DERBRAK_BINARY_DIR) + "/derbrak";

// One command line without the program name, followed by the settings it must lead to.
struct OptionCase {
    std::vector<const char *> args;
    uint32_t debugLevel;
    int32_t music, sfx, gfxMode;
    uint32_t playMode;
};

// Numbers are clamped: -m300 gives 255, -s-5 gives 0 and -d-3 gives 0, while "abc" reads as 0.
// Graphics modes must match exactly, so -gLinear2x and -gfoo leave mode 0. The letters after -t
// set bits in GamePlayMode, d and f together giving 0x85, and an unknown letter such as q adds
// nothing. A word without a dash is passed over.
TEST(Options, TableOfOptions) {
    OptionCase cases[] = {
        {{}, 1, 255, 255, 0, 0},
        {{"-d"}, 0, 255, 255, 0, 0},
        {{"-d2"}, 2, 255, 255, 0, 0},
        {{"-d-3"}, 0, 255, 255, 0, 0},
        {{"-m300", "-s-5"}, 1, 255, 0, 0, 0},
        {{"-mabc"}, 1, 0, 255, 0, 0},
        {{"-m17", "-s200"}, 1, 17, 200, 0, 0},
        {{"-gnormal"}, 1, 255, 255, 0, 0},
        {{"-gfoo"}, 1, 255, 255, 0, 0},
        {{"-g2x"}, 1, 255, 255, 1, 0},
        {{"-glinear2x"}, 1, 255, 255, 2, 0},
        {{"-gLinear2x"}, 1, 255, 255, 0, 0},
        {{"-tdf"}, 1, 255, 255, 0, 0x85},
        {{"-tq"}, 1, 255, 255, 0, 0},
        {{"-t"}, 1, 255, 255, 0, 0},
        {{"-tslgxc"}, 1, 255, 255, 0, 0x1819},
        {{"plain", "-f"}, 1, 255, 255, 0, 0},
    };
    for (const OptionCase &c : cases) {
        // There is no closing null pointer as in main's argv, so the parser must rely on the count
        // alone. The const_cast is only sound while the parser does not write to the strings.
        std::vector<char *> argv{const_cast<char *>("derbrak")};
        for (const char *a : c.args)
            argv.push_back(const_cast<char *>(a));
        // Parsing has to start from the defaults on its own: nothing is reset between rows, yet
        // the row after "-d-3" expects debug level 1 again. A result of -1 means that the start
        // goes on, even when an option had an unknown value.
        EXPECT_EQ(hxParseOptions(int(argv.size()), argv.data()), -1);
        std::string what = testing::PrintToString(c.args);
        EXPECT_EQ(setup.debugLevel, c.debugLevel) << what;
        EXPECT_EQ(setup.musicVolume, c.music) << what;
        EXPECT_EQ(setup.sfxVolume, c.sfx) << what;
        EXPECT_EQ(setup.gfxMode, c.gfxMode) << what;
        EXPECT_EQ(GamePlayMode, c.playMode) << what;
        // Holds with and without -f, since full screen is already the default.
        EXPECT_EQ(setup.fullscreen, 1);
    }
}

// Compared with the program's whole output, so a change to the help text, down to the empty line
// at its end, has to be made here as well.
const char *const usage = "Zar Brak! - SDL Port\n"
                          "A crime adventure with a burglary planner, for Linux on SDL 1.2.\n\n"
                          "Syntax:\n"
                          "\tderbrak [-h] [-d[<num>]] [-f] [-m<num>] [-s<num>]\n"
                          "Flags:\n"
                          "\t-d[<num>]  - enable debug output (debug level [1])\n"
                          "\t-f         - fullscreen mode\n"
                          "\t-g<mode>   - graphics mode (normal,2x,linear2x)\n"
                          "\t-h         - show help\n"
                          "\t-m<num>    - set music volume to <num> (0-255)\n"
                          "\t-s<num>    - set sfx volume to <num> (0-255)\n"
                          "\t-t         - trainer\n\n";

TEST(Program, HelpAndUnknownOptions) {
    // No display is needed: -h ends before any module starts.
    RunResult help = runCommand("env -u DISPLAY " + derbrak + " -h");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, usage);
    // Unknown options print the same text as -h and differ only in the exit status, 1 instead of
    // 0.
    for (const char *bad : {"-x", "-e"}) {
        RunResult r = runCommand(derbrak + " " + bad);
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_EQ(r.output, usage) << bad;
    }
}

TEST(Program, EmptyTextsFolderEndsWithLanguageError) {
    // The sample world with its texts taken away (the picture lists stay).
    TempDir dir;
    // Works on a copy, because the files are about to be deleted and the sample world is shared
    // with the other tests.
    std::filesystem::copy(DERBRAK_WORLD_DIR, dir / "world",
                          std::filesystem::copy_options::recursive);
    for (const auto &entry : std::filesystem::directory_iterator(dir / "world/texts"))
        if (entry.path().extension() == ".txt") std::filesystem::remove(entry.path());
    // The program writes debug.txt into its current folder, hence the cd into the temporary one.
    // The dummy SDL drivers let it run with neither display nor sound, and -d2 gives the log lines
    // the short prefix searched for below.
    RunResult r = runCommand(
        "cd " + dir.path() +
        " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=0 DERBRAK_ROOTDIR=" +
        (dir / "world") + " " + derbrak + " -d2 </dev/null");
    // 20 is the status of a fatal message, so a crash or a normal end would not pass.
    EXPECT_EQ(r.status, 20);
    EXPECT_NE(r.output.find("ERROR: Module Base: Could not detect language!\n"), std::string::npos)
        << r.output;
    // The shutdown after a start that stopped part-way still reports.
    std::string log = readFile(dir / "debug.txt");
    EXPECT_NE(log.find("Base\t: Could not detect language!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Base\t: all mem returned to pool\n"), std::string::npos) << log;
}

TEST(Program, SampleWorldStartsInEnglish) {
    // The game then waits in its start menu, where it is told to quit (the
    // whole game is played in the end-to-end tests); the first frame wait is
    // the intro's.
    TempDir dir;
    // If the program never quits, timeout ends it after 30 seconds with a status of its own, and
    // the check for 0 fails instead of the test run hanging.
    RunResult r = runCommand(
        "cd " + dir.path() +
        " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=0 DERBRAK_ROOTDIR=" +
        DERBRAK_WORLD_DIR + " DERBRAK_QUIT_AFTER_FRAME=2 timeout 30 " + derbrak +
        " -d2 </dev/null");
    EXPECT_EQ(r.status, 0) << r.output;
    std::string log = readFile(dir / "debug.txt");
    EXPECT_NE(log.find("Base\t: Detected Language: 'e'\n"), std::string::npos) << log;
    // The two blanks and the newline are part of the match, so text added after the name would
    // make this fail.
    EXPECT_NE(log.find("Base\t: Detected Version: Zar Brak!  \n"), std::string::npos) << log;
}

TEST(Program, MissingDataFileEndsCleanlyAfterAPartialStart) {
    // Each file is needed at a different step of the start-up; whatever
    // was started by then is shut down and gives its memory back.
    for (const char *missing : {"pictures/bubble.fnt", "pictures/menu.fnt", "texts/pict.lst",
                                "texts/coll.lst", "texts/texts.lst"}) {
        // A new folder for each file keeps exactly one file missing per run, and keeps the
        // previous run's debug.txt from answering for this one.
        TempDir dir;
        std::filesystem::copy(DERBRAK_WORLD_DIR, dir / "world",
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(dir / ("world/" + std::string(missing)));
        // KILL cannot be caught, so a start that hangs is stopped after 10 seconds and fails the
        // status check.
        RunResult r =
            runCommand("cd " + dir.path() +
                       " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=0 "
                       "DERBRAK_ROOTDIR=" +
                       (dir / "world") + " timeout -s KILL 10 " + derbrak + " -d2 </dev/null");
        EXPECT_EQ(r.status, 20) << missing << "\n" << r.output;
        // The message gives the path in the spelling that was asked for, since a failed search
        // leaves the names unchanged. That lets the test put it together from the world folder and
        // the name in the list.
        EXPECT_NE(r.output.find("ERROR: Module Dsk: Open :" + (dir / "world") + "/" + missing),
                  std::string::npos)
            << missing << "\n"
            << r.output;
        std::string log = readFile(dir / "debug.txt");
        // Written by the shutdown. Finding it shows that the blocks allocated before the missing
        // file was met were given back.
        EXPECT_NE(log.find("Base\t: all mem returned to pool\n"), std::string::npos)
            << missing << "\n"
            << log;
    }
}

TEST(Program, DamagedScreenFilesEndCleanlyNamingTheFile) {
    // The issue's cases: an empty menu font, a collection list cut short.
    std::string colls = readFile(std::string(DERBRAK_WORLD_DIR) + "/texts/coll.lst");
    // The second row keeps half of the collection list plus 3 bytes. The error then names pict.lst
    // and one of its pictures, not the shortened file itself, so the expected message differs from
    // the file that was changed.
    struct Case {
        const char *file;
        std::string data;
        std::string message; // <root> stands for the data root
    } cases[] = {
        {"pictures/menu.fnt", "", "Font <root>/pictures/menu.fnt is no ILBM picture"},
        {"texts/coll.lst", colls.substr(0, colls.size() / 2 + 3),
         "<root>/texts/pict.lst: picture "},
    };
    for (const Case &c : cases) {
        TempDir dir;
        std::filesystem::copy(DERBRAK_WORLD_DIR, dir / "world",
                              std::filesystem::copy_options::recursive);
        // Overwrites the copied file; the sample world keeps its own.
        writeFile(dir / ("world/" + std::string(c.file)), c.data);
        RunResult r =
            runCommand("cd " + dir.path() +
                       " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=0 "
                       "DERBRAK_ROOTDIR=" +
                       (dir / "world") + " timeout -s KILL 10 " + derbrak + " -d2 </dev/null");
        EXPECT_EQ(r.status, 20) << c.file << "\n" << r.output;
        std::string want = c.message;
        // The 6 is the length of "<root>". A message without that mark would make find return npos
        // and replace throw, so a new row has to contain it.
        want.replace(want.find("<root>"), 6, dir / "world");
        EXPECT_NE(r.output.find("ERROR: Module Gfx: " + want), std::string::npos) << c.file << "\n"
                                                                                  << r.output;
        std::string log = readFile(dir / "debug.txt");
        EXPECT_NE(log.find("Base\t: all mem returned to pool\n"), std::string::npos)
            << c.file << "\n"
            << log;
    }
}

// Calls the detection functions directly, without starting the program. The root is an empty
// folder, so only files written by the test can be found.
class Detection : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        errSetShutdownHook(nullptr);
        dskSetRootPath(dir.path().c_str());
    }
    TempDir dir;
};

// With the f and e files present the answer is 'e', and adding the d file changes it to 'd', so d
// is tried before e and e before f. The files are empty: being there is enough.
TEST_F(Detection, LanguageProbeOrder) {
    writeFile(dir / "texts/hxmainef.txt", "");
    writeFile(dir / "texts/hxmainee.txt", "");
    EXPECT_EQ(DetectLanguage(), 'e');
    writeFile(dir / "texts/hxmained.txt", "");
    EXPECT_EQ(DetectLanguage(), 'd');
}

// The keys are looked up in the fifth text, t4. A key ending in _ARVEN sets addOn and one with
// _CD_ROM sets cdEdition; in the fourth row BITTE_WARTEN_PC_CD_ROM_ARVEN is the one that stands
// for the CD. Unknown keys leave both at 0.
TEST_F(Detection, EditionFromStatusKeys) {
    struct Case {
        std::vector<std::string> keys;
        uint8_t addOn, cd;
    } cases[] = {
        {{"BITTE_WARTEN_PC"}, 0, 0},
        {{"BITTE_WARTEN_PC", "BITTE_WARTEN_PC_ARVEN"}, 1, 0},
        {{"BITTE_WARTEN_PC_CD_ROM"}, 0, 1},
        {{"BITTE_WARTEN_PC_ARVEN", "BITTE_WARTEN_PC_CD_ROM_ARVEN"}, 1, 1},
        {{"SOMETHING_ELSE"}, 0, 0},
    };
    std::string lst;
    for (int i = 0; i < 5; i++)
        lst += "t" + std::to_string(i) + "\r\n";
    writeFile(dir / "texts/texts.lst", lst);
    for (const Case &c : cases) {
        std::string text;
        for (const std::string &k : c.keys)
            text += "#" + k + "\r\nPlease wait\r\n";
        // Texts are stored scrambled. XOR with the same key undoes itself, so this is also what
        // loading has to do.
        for (char &ch : text)
            ch = char(uint8_t(ch) ^ TXT_SCRAMBLE_KEY);
        // texts.lst holds the bare name and the language letter is added on loading, so entry t4
        // becomes t4e.txt. The other four are empty but present, because txtInit loads the texts
        // that the list names.
        for (int i = 0; i < 5; i++)
            writeFile(dir / ("texts/t" + std::to_string(i) + "e.txt"), i == 4 ? text : "");
        // Cleared for each row, so that flags from the row before cannot pass for this one's
        // result: the last row expects 0 and 0 right after 1 and 1.
        setup.addOn = setup.cdEdition = 0;
        // The order matters: detection searches the loaded texts, and txtDone must release them
        // before the next row loads its own.
        txtInit('e');
        hxDetectEdition();
        EXPECT_EQ(setup.addOn, c.addOn) << testing::PrintToString(c.keys);
        EXPECT_EQ(setup.cdEdition, c.cd) << testing::PrintToString(c.keys);
        txtDone();
    }
}

// An empty root must not be used as it is: the joined path would begin with "/" and point to the
// top of the file system instead of the current folder.
TEST(RootPath, UnsetOrEmptyIsTheCurrentFolder) {
    EXPECT_STREQ(hxRootPath(nullptr), ".");
    EXPECT_STREQ(hxRootPath(""), ".");
    EXPECT_STREQ(hxRootPath("/srv/world"), "/srv/world");
    dskSetRootPath(hxRootPath(""));
    char path[DSK_PATH_MAX];
    // The result is not checked, because the path is filled in whether or not the file exists.
    dskBuildPathName(0, "texts", "texts.lst", path);
    EXPECT_STREQ(path, "./texts/texts.lst");
}

TEST(StdBuffers, ClearOnlyTheSharedBuffers) {
    hxAllocStdBuffers();
    StdBuffer0[100] = 1;
    // Marks the last byte, so the clearing has to cover the full STD_BUFFER1_SIZE.
    StdBuffer1[STD_BUFFER1_SIZE - 1] = 2;
    uint8_t other[4] = {9, 9, 9, 9};
    // ClearStdBuffer gets a pointer without a size and so can only clear buffers it knows by
    // address. A foreign one is left as it was.
    ClearStdBuffer(other);
    EXPECT_EQ(other[0], 9);
    ClearStdBuffer(StdBuffer0);
    ClearStdBuffer(StdBuffer1);
    EXPECT_EQ(StdBuffer0[100], 0);
    EXPECT_EQ(StdBuffer1[STD_BUFFER1_SIZE - 1], 0);
}

} // namespace
