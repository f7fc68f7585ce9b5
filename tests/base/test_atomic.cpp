// The atomic writer: one file replaced only when the new one is complete,
// several files committed as one step wherever the save is stopped, and
// the recovery of interrupted commits at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/atomic.h"
#include "base/base.h"
#include "base/error.h"
#include "testutil.h"

namespace {

typedef std::map<std::string, std::string> Files; // name -> bytes

class Atomic : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        errSetShutdownHook(nullptr);
    }
    void TearDown() override { atomSetStepHook(nullptr); }

    // Every entry of the folder with its bytes (folders as "<dir>").
    Files folder() const {
        Files files;
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            files[e.path().filename()] = e.is_directory() ? "<dir>" : readFile(e.path());
        return files;
    }
    void put(const Files &files) {
        for (const auto &[name, bytes] : files)
            writeFile(dir / name, bytes);
    }
    // A non-empty folder: no file can be written under its name, and no
    // recovery removes it.
    void block(const std::string &name) { writeFile(dir / (name + "/keep"), "x"); }

    bool stage(AtomicSave &save, const std::string &name, const std::string &bytes) {
        return atomStage(&save, (dir / name).c_str(), bytes.data(), bytes.size());
    }

    TempDir dir;
};

const Files oldFiles = {{"a.dat", "old a"}, {"b.rel", "old b"}, {"games.lst", "old titles"}};
const Files newFiles = {{"a.dat", "new a, longer"}, {"b.rel", ""}, {"games.lst", "new titles"}};

uint32_t stopAt;
bool stopHere(uint32_t step) {
    return step == stopAt;
}

TEST_F(Atomic, OneFileIsReplacedOnlyWhenTheNewOneIsComplete) {
    std::string path = dir / "one.lst";
    ASSERT_TRUE(atomWriteFile(path.c_str(), "first", 5));
    ASSERT_TRUE(atomWriteFile(path.c_str(), "second", 6));
    EXPECT_EQ(folder(), (Files{{"one.lst", "second"}}));
    ASSERT_TRUE(atomWriteFile(path.c_str(), "", 0));
    EXPECT_EQ(folder(), (Files{{"one.lst", ""}}));

    // Failures keep the file as it was and leave nothing behind.
    block(std::string("one.lst") + ATOM_STAGED_SUFFIX);
    EXPECT_FALSE(atomWriteFile(path.c_str(), "third", 5));
    EXPECT_EQ(readFile(path), "");
    EXPECT_FALSE(atomWriteFile((dir / "missing/x.lst").c_str(), "x", 1));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::string tooLong = dir / std::string(DSK_PATH_MAX, 'x');
    EXPECT_FALSE(atomWriteFile(tooLong.c_str(), "x", 1));
}

// The save of three files, stopped after each of its steps in turn as a
// kill would stop it, and then the next start's recovery.
TEST_F(Atomic, ACommitStoppedAnywhereRecoversToAllOldOrAllNew) {
    std::vector<std::string> outcome, torn;
    for (stopAt = 1;; stopAt++) {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        put(oldFiles);
        atomSetStepHook(stopHere);
        AtomicSave save;
        atomBegin(&save);
        bool staged = true;
        for (const auto &[name, bytes] : newFiles)
            staged = staged && stage(save, name, bytes);
        bool done = staged && atomCommit(&save);
        atomAbort(&save); // what a caller does after a failure: a stopped save stays
        atomSetStepHook(nullptr);
        Files before = folder();
        if (before.count("a.dat") && before.count("games.lst") &&
            (before["a.dat"] == newFiles.at("a.dat")) !=
                (before["games.lst"] == newFiles.at("games.lst")))
            torn.push_back(std::to_string(stopAt));

        atomRecover(dir.path().c_str());
        Files after = folder();
        outcome.push_back(after == oldFiles ? "old" : after == newFiles ? "new" : "mixed");
        if (done) break;
    }
    // Three staged files, the journal, three renames, the journal removed.
    // (and a last round that the seam no longer stops).
    EXPECT_EQ(outcome, (std::vector<std::string>{"old", "old", "old", "new", "new", "new", "new",
                                                 "new", "new"}));
    // Without the journal the renames would have left these halves behind.
    EXPECT_EQ(torn, (std::vector<std::string>{"5", "6"}));
}

TEST_F(Atomic, AFailedStageDropsTheWholeSave) {
    put(oldFiles);
    block(std::string("b.rel") + ATOM_STAGED_SUFFIX);
    AtomicSave save;
    atomBegin(&save);
    EXPECT_TRUE(stage(save, "a.dat", "new a"));
    EXPECT_FALSE(stage(save, "b.rel", "new b"));
    EXPECT_FALSE(stage(save, "games.lst", "new titles")); // the save is gone
    EXPECT_FALSE(atomCommit(&save));
    Files expected = oldFiles;
    expected[std::string("b.rel") + ATOM_STAGED_SUFFIX] = "<dir>";
    EXPECT_EQ(folder(), expected);

    // Files of two folders, or one file twice, are no single commit.
    std::filesystem::create_directory(dir / "sub");
    atomBegin(&save);
    EXPECT_TRUE(stage(save, "a.dat", "new a"));
    EXPECT_FALSE(stage(save, "sub/c.dat", "c"));
    EXPECT_FALSE(atomCommit(&save));
    atomBegin(&save);
    EXPECT_TRUE(stage(save, "a.dat", "new a"));
    EXPECT_FALSE(stage(save, "a.dat", "newer a"));
    expected["sub"] = "<dir>";
    EXPECT_EQ(folder(), expected);
}

TEST_F(Atomic, ARenameThatFailsOnceTheJournalIsDownIsFinishedLater) {
    put({{"a.dat", "old a"}, {"games.lst", "old titles"}});
    block("b.rel"); // a folder that is not empty: nothing is renamed over it
    AtomicSave save;
    atomBegin(&save);
    for (const auto &[name, bytes] : newFiles)
        ASSERT_TRUE(stage(save, name, bytes));
    EXPECT_FALSE(atomCommit(&save));
    atomAbort(&save); // as a caller does after a failure: it undoes nothing now
    EXPECT_TRUE(std::filesystem::exists(dir / ATOM_JOURNAL));

    atomRecover(dir.path().c_str()); // still in the way: the journal stays
    EXPECT_TRUE(std::filesystem::exists(dir / ATOM_JOURNAL));
    std::filesystem::remove_all(dir / "b.rel");
    atomRecover(dir.path().c_str());
    EXPECT_EQ(folder(), newFiles);
}

TEST_F(Atomic, RecoveryFinishesCompleteJournalsAndDropsTheRest) {
    const std::string n = ATOM_STAGED_SUFFIX;
    struct Case {
        const char *what;
        Files before, after;
    } cases[] = {
        {"a journal whose commit had renamed one of its files",
         {{"a.dat", "new a"},
          {"b.rel" + n, "new b"},
          {"other.txt", "kept"},
          {ATOM_JOURNAL, "COMMIT\r\n2\r\na.dat\r\nb.rel\r\nEND\r\n"}},
         {{"a.dat", "new a"}, {"b.rel", "new b"}, {"other.txt", "kept"}}},
        {"a journal without its end mark",
         {{"a.dat", "old a"}, {"a.dat" + n, "new a"}, {ATOM_JOURNAL, "COMMIT\r\n2\r\na.dat\r\n"}},
         {{"a.dat", "old a"}}},
        {"a journal naming a file of another folder",
         {{"a.dat", "old a"},
          {"a.dat" + n, "new a"},
          {ATOM_JOURNAL, "COMMIT\r\n1\r\n../a.dat\r\nEND\r\n"}},
         {{"a.dat", "old a"}}},
        {"staged files and a staged journal, no journal",
         {{"a.dat", "old a"},
          {"a.dat" + n, "new a"},
          {std::string(ATOM_JOURNAL) + n, "COMMIT\r\n1\r\n"},
          {n, "a name that is only the suffix"}},
         {{"a.dat", "old a"}, {n, "a name that is only the suffix"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        put(c.before);
        atomRecover(dir.path().c_str());
        EXPECT_EQ(folder(), c.after);
        EXPECT_EQ(atomRecover(dir.path().c_str()), 0u); // nothing left to do
    }
    EXPECT_EQ(atomRecover((dir / "missing").c_str()), 0u);
}

} // namespace
