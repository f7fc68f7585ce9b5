/*
 * Runs the disk layer against real files in a temporary folder: joining root, folder and file name
 * into a path, reading lines, little-endian integers and whole files, and the failures that end
 * the process. The fixture restores the default settings and points the global root path at its
 * own empty folder before a test body runs. A test then writes raw bytes with writeFile, makes dsk
 * calls on them and compares the results byte for byte. Fatal cases go through EXPECT_EXIT, which
 * runs them in a child process and checks exit code and stderr text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "testutil.h"

namespace {

class Disk : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        // The hook is global, so one left by an earlier test must not run in the fatal cases.
        errSetShutdownHook(nullptr);
        dskSetRootPath(dir.path().c_str());
    }
    TempDir dir;
    char out[DSK_PATH_MAX];
};

TEST_F(Disk, BuildPathTriesNameThenUpperThenLower) {
    writeFile(dir / "texts/texts.lst", "");
    EXPECT_EQ(dskBuildPathName(0, "texts", "texts.lst", out), 1u);
    EXPECT_EQ(std::string(out), dir / "texts/texts.lst");

    // texts2/texts.lst is absent here, so the match comes from the second try, with both names in
    // upper case.
    writeFile(dir / "TEXTS2/TEXTS.LST", "");
    EXPECT_EQ(dskBuildPathName(0, "texts2", "texts.lst", out), 1u);
    EXPECT_EQ(std::string(out), dir / "TEXTS2/TEXTS.LST");

    writeFile(dir / "data/hxmain.dat", "");
    EXPECT_EQ(dskBuildPathName(0, "Data", "HXMain.DAT", out), 1u);
    EXPECT_EQ(std::string(out), dir / "data/hxmain.dat");

    // Folder and file change case together: a mixed pair is not found.
    writeFile(dir / "pics/UPPER.LBM", "");
    EXPECT_EQ(dskBuildPathName(0, "pics", "upper.lbm", out), 0u);
}

TEST_F(Disk, MissingFileKeepsNamesUnchanged) {
    // On failure out still gets a path, spelled as the caller gave it and not as the last try had
    // it. Error messages can therefore name the file that was asked for.
    EXPECT_EQ(dskBuildPathName(0, "Nope", "File.x", out), 0u);
    EXPECT_EQ(std::string(out), dir / "Nope/File.x");
}

TEST_F(Disk, ModeOneTestsTheFolderOnly) {
    // GAMES.LST is never created, yet mode 1 reports success: the file name just takes the case of
    // the folder that was found. Mode 2 leaves the file name off the path.
    std::filesystem::create_directories(dir / "DATADISK");
    EXPECT_EQ(dskBuildPathName(1, "datadisk", "games.lst", out), 1u);
    EXPECT_EQ(std::string(out), dir / "DATADISK/GAMES.LST");
    EXPECT_EQ(dskBuildPathName(2, "datadisk", "x", out), 1u);
    EXPECT_EQ(std::string(out), dir / "DATADISK");
}

TEST_F(Disk, GetLineRules) {
    // With length 4, "abcdef" gives "abcd" and the rest of that line is dropped, not returned as a
    // next line.
    struct Case {
        std::string bytes;
        uint32_t length;
        std::vector<std::string> lines;
    } cases[] = {
        {"abcdef\r\ng\r\n", 4, {"abcd", "g"}},
        {"a\rb", 255, {"a"}},
        {"\r\n\r\nx\r\n", 255, {"", "", "x"}},
        {"a\nb\r\n", 255, {"a\nb"}}, // LF alone is an ordinary character
        {"", 255, {}},
    };
    for (const Case &c : cases) {
        writeFile(dir / "lines", c.bytes);
        DiskFile *f = dskOpen((dir / "lines").c_str(), "rb");
        // Room for the longest length used, 255, and the closing zero.
        char buf[256];
        std::vector<std::string> got;
        while (dskGetLine(buf, c.length, f))
            got.push_back(buf);
        dskClose(f);
        EXPECT_EQ(got, c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST_F(Disk, LittleEndianReadersAndWriters) {
    writeFile(dir / "le", std::string("\x01\x02\x03\x04\xfe\xff\x80", 7));
    DiskFile *f = dskOpen((dir / "le").c_str(), "rb");
    uint32_t u32;
    int16_t s16;
    int8_t s8;
    dskRead_U32LE(f, &u32);
    dskRead_S16LE(f, &s16);
    dskRead_S8(f, &s8);
    dskClose(f);
    EXPECT_EQ(u32, 0x04030201u);
    EXPECT_EQ(s16, -2);
    EXPECT_EQ(s8, -128);

    f = dskOpen((dir / "out").c_str(), "wb");
    uint16_t v16 = 0x1234;
    int32_t s32 = -2;
    uint8_t u8 = 0xab;
    dskWrite_U16LE(f, &v16);
    dskWrite_S32LE(f, &s32);
    dskWrite_U8(f, &u8);
    dskClose(f);
    EXPECT_EQ(readFile(dir / "out"), std::string("\x34\x12\xfe\xff\xff\xff\xab", 7));
}

TEST_F(Disk, LoadGivesExactlyTheFileBytes) {
    for (size_t size : {0u, 1u, 4095u, 4096u, 4097u, 10000u}) {
        std::string data(size, 'q');
        // A multiple of 7 repeats only after 256 bytes, so lost or shifted bytes show up in the
        // comparison.
        for (size_t i = 0; i < size; i++)
            data[i] = char(i * 7);
        writeFile(dir / "blob", data);
        uint32_t length = 99;
        void *block = dskLoadSized((dir / "blob").c_str(), &length);
        // Must stop here on a wrong length, since memcmp reads size bytes from the block.
        ASSERT_EQ(length, size);
        EXPECT_EQ(memcmp(block, data.data(), size), 0);
        EXPECT_EQ(dskFileLength((dir / "blob").c_str()), size);
        free(block);
    }
    // A missing file and an empty one both give 0, so the length alone cannot tell them apart.
    EXPECT_EQ(dskFileLength((dir / "missing").c_str()), 0u);
}

TEST_F(Disk, FatalFailures) {
    std::string missing = dir / "missing";
    EXPECT_EXIT(dskOpen(missing.c_str(), "rb"), testing::ExitedWithCode(20),
                "ERROR: Module Dsk: Open :" + missing);
    // Two bytes cannot fill a four-byte read. That ends with 255, while a failed open ends with
    // 20.
    writeFile(dir / "short", "ab");
    EXPECT_EXIT(
        {
            DiskFile *f = dskOpen((dir / "short").c_str(), "rb");
            uint32_t v;
            dskRead_U32LE(f, &v);
        },
        testing::ExitedWithCode(255), "");
}

TEST_F(Disk, OverlongRootOrPathIsFatalNotTruncated) {
    std::string longRoot(600, 'r');
    EXPECT_EXIT(dskSetRootPath(longRoot.c_str()), testing::ExitedWithCode(20),
                "Root path too long");
    std::string longFile(520, 'f');
    EXPECT_EXIT(dskBuildPathName(0, "texts", longFile.c_str(), out), testing::ExitedWithCode(20),
                "Path too long");
}

} // namespace
