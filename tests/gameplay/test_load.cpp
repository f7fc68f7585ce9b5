// Saving and loading whole games: the five slot files and the titles, a
// save that fails part-way, the story-state file, and loads from the
// requester and of empty slots.
#include "std_fixture.h"

#include "story_fixture.h"

#include <algorithm>

#include "base/atomic.h"

namespace {

constexpr SceneId LOBBY = 0x11C0000;
const char *const slotFiles[] = {"hxmain%u.dat", "hxmain%u.rel", "hxbuild%u.dat", "hxbuild%u.rel",
                                 "hxstory%u.dat"};

std::string slotFile(int file, uint32_t slot) {
    char name[32];
    snprintf(name, sizeof(name), slotFiles[file], slot);
    return name;
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The pairs of a relation file as "table left right parameter", sorted.
std::vector<std::string> pairsOf(const std::string &file) {
    std::vector<std::string> lines = linesOf(file), pairs;
    std::string table;
    for (size_t i = 1; i < lines.size();) {
        if (lines[i] == "RTAB" && i + 1 < lines.size()) {
            table = lines[i + 1];
            i += 2;
        } else if (i + 2 < lines.size()) {
            pairs.push_back(table + " " + lines[i] + " " + lines[i + 1] + " " + lines[i + 2]);
            i += 3;
        } else {
            pairs.push_back("stray " + lines[i++]);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

class LoadTest : public GameTest {
  protected:
    // Four empty slots whose titles are all the same line.
    void sameEmptyTitles() {
        std::string lines;
        for (int i = 0; i < 4; i++)
            lines += "- empty -\r\n";
        writeFile(slot("games.lst"), lines);
        writeFile(slot("origin.lst"), lines);
    }
    // The slot menu lists four slots: slot n is n steps of the cursor away.
    void pickSlot(uint32_t n) {
        if (n & 2) play({key(PlatKeyRight)});
        if (n & 1) play({key(PlatKeyDown)});
        play({key(PlatKeyReturn)});
    }
    void saveInto(uint32_t n) {
        pickSlot(n);
        ASSERT_TRUE(hxSaveTheBrak());
        ASSERT_TRUE(script.empty());
    }
    std::string slotBytes(int file, uint32_t n) { return readFile(slot(slotFile(file, n))); }
    // The five files of slot n, then games.lst.
    std::vector<std::string> slotAndTitles(uint32_t n) {
        std::vector<std::string> files;
        for (int f = 0; f < 5; f++)
            files.push_back(slotBytes(f, n));
        files.push_back(readFile(slot("games.lst")));
        return files;
    }
    void putSlot(uint32_t n, const std::vector<std::string> &files) {
        for (int f = 0; f < 5; f++)
            writeFile(slot(slotFile(f, n)), files[size_t(f)]);
        writeFile(slot("games.lst"), files[5]);
    }
    std::vector<std::string> datadisk() {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(slot("")))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Saves slot n with the titles read from games.lst, as a save does.
    bool saveNow(uint32_t n) {
        List *games = CreateList();
        ReadList(games, 0, slot("games.lst").c_str());
        bool saved = gpSaveSlot(n, games);
        RemoveList(games);
        return saved;
    }
};

TEST_F(LoadTest, SavingWritesTheFiveFilesAndReplacesTheSlotsTitleByPosition) {
    sameEmptyTitles();
    enter(LOBBY);
    film->Day = 0;
    saveInto(2);
    for (int f = 0; f < 5; f++)
        EXPECT_FALSE(slotBytes(f, 2).empty()) << slotFile(f, 2);
    std::vector<std::string> titles = linesOf(readFile(slot("games.lst")));
    // "Hotel Lobby" is cut at its blank.
    EXPECT_EQ(titles, std::vector<std::string>(
                          {"- empty -", "- empty -", "Hotel, 01.01.00(3)", "- empty -"}));
    EXPECT_FALSE(std::filesystem::exists(slot("hxmain2.dat.new")));

    // The record holds where and when the game was saved.
    EXPECT_EQ(player()->CurrScene, LOBBY);
    EXPECT_EQ(player()->CurrLocation, uint32_t(GetScene(LOBBY)->Location));
    EXPECT_EQ(player()->CurrMinute, film->Minute);
}

TEST_F(LoadTest, SaveLoadSaveGivesTheSameFiles) {
    enter(LOBBY);
    player()->Money = 4321;
    SetP(dbGetObject(DB_NIKO), REL_KNOWS, dbGetObject(9805), 77); // Niko gets to know Sid
    GetScene(LOBBY)->Occurred = 3;
    SetEnabledChoices(0x1FF & ~uint32_t(CHOICE_PLAN));
    film->Minute = 1000;
    saveInto(0);

    // Another state, then the slot back.
    player()->Money = 1;
    GetScene(LOBBY)->Occurred = 0;
    SetEnabledChoices(0xFFFFFFFF);
    film->Minute = 5;
    ASSERT_TRUE(gpLoadSlot(0));
    gpFinishLoad(true);
    EXPECT_EQ(player()->Money, 4321u); // a fresh record: the old one is gone
    EXPECT_EQ(GetP(dbGetObject(DB_NIKO), REL_KNOWS, dbGetObject(9805)), 77u);
    EXPECT_EQ(GetScene(LOBBY)->Occurred, 3);
    EXPECT_EQ(film->EnabledChoices, 0x1FF & ~uint32_t(CHOICE_PLAN));
    EXPECT_EQ(film->Minute, 1000u);
    EXPECT_EQ(film->CurrentLocation, -1);
    EXPECT_EQ(SceneArgs.NextSceneId, GetLocScene(GetScene(LOBBY)->Location)->Id);

    enter(LOBBY); // as the scene loop goes on
    saveInto(1);
    // Objects and story state byte for byte; a relation file holds the same
    // pairs, which a load puts in front of each other.
    for (int f : {0, 2, 4})
        EXPECT_EQ(slotBytes(f, 1), slotBytes(f, 0)) << slotFile(f, 1);
    for (int f : {1, 3})
        EXPECT_EQ(pairsOf(slotBytes(f, 1)), pairsOf(slotBytes(f, 0))) << slotFile(f, 1);
}

TEST_F(LoadTest, ASaveThatFailsPartWayKeepsTheGameItWouldReplace) {
    enter(LOBBY);
    player()->Money = 2500;
    saveInto(0);
    std::string games = readFile(slot("games.lst"));
    std::vector<std::string> before;
    for (int f = 0; f < 5; f++)
        before.push_back(slotBytes(f, 0));

    // The building objects cannot be written: their new file's name is
    // taken by a folder that is not empty.
    player()->Money = 9;
    film->Day += 40;
    std::string blocked = slotFile(2, 0) + ATOM_STAGED_SUFFIX;
    writeFile(slot(blocked + "/in-the-way"), "");
    pickSlot(0);
    play({idle(), key(PlatKeyReturn)}); // the failure is shown until a key
    EXPECT_FALSE(hxSaveTheBrak());
    EXPECT_TRUE(script.empty());

    EXPECT_EQ(readFile(slot("games.lst")), games);
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(slotBytes(f, 0), before[size_t(f)]) << slotFile(f, 0);
    for (int f = 0; f < 5; f++) {
        if (f == 2) continue; // the folder in the way stays
        EXPECT_FALSE(std::filesystem::exists(slot(slotFile(f, 0) + ATOM_STAGED_SUFFIX))) << f;
    }
    ASSERT_TRUE(gpLoadSlot(0));
    EXPECT_EQ(player()->Money, 2500u);
}

TEST_F(LoadTest, LoadingAnEmptySlotShowsSoAndGoesBackToTheRunningScene) {
    enter(LOBBY);
    pickSlot(1);
    play({idle(), key(PlatKeyReturn)}); // "NOT_LOADING"
    SceneArgs.NextSceneId = 0;
    EXPECT_FALSE(hxLoadTheBrak());
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(SceneArgs.NextSceneId, LOBBY);
    EXPECT_EQ(player()->CurrScene, LOBBY);
    EXPECT_EQ(film->CurrentLocation, -1);
}

TEST_F(LoadTest, LoadFromTheRequesterGoesToTheSavedScene) {
    enter(LOBBY);
    saveInto(3);
    enter(0x200000);
    play({key(PlatKeyRight), key(PlatKeyDown), key(PlatKeyReturn)}); // load
    pickSlot(3);
    ShowTheBrakRequester(0);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(player()->CurrScene, LOBBY); // read from the loaded record
}

// A save stopped after each of its steps in turn, as a kill would stop it,
// and the next start's recovery: the slot and its title are the old game
// or the new one, never a mix, and nothing is left beside them.
namespace {
uint32_t stopAfter;
bool stopHere(uint32_t step) {
    return step == stopAfter;
}
} // namespace

TEST_F(LoadTest, ASaveStoppedAfterAnyStepLeavesTheOldGameOrTheNewOne) {
    enter(LOBBY);
    player()->Money = 1111;
    saveInto(0);
    std::vector<std::string> oldGame = slotAndTitles(0), names = datadisk();
    player()->Money = 2222;
    film->Day += 3;
    ASSERT_TRUE(saveNow(0));
    std::vector<std::string> newGame = slotAndTitles(0);
    ASSERT_NE(newGame, oldGame);

    std::vector<std::string> outcome;
    bool torn = false;
    for (stopAfter = 1; stopAfter < 100; stopAfter++) {
        putSlot(0, oldGame);
        atomSetStepHook(stopHere);
        bool done = saveNow(0);
        atomSetStepHook(nullptr);
        std::vector<std::string> before = slotAndTitles(0);
        torn = torn || (before != oldGame && before != newGame);
        gpRecoverSaves(); // what the next start does first
        std::vector<std::string> after = slotAndTitles(0);
        outcome.push_back(after == oldGame   ? "old"
                          : after == newGame ? "new"
                                             : "mixed after " + std::to_string(stopAfter));
        EXPECT_EQ(datadisk(), names) << "after step " << stopAfter;
        if (done) break;
    }
    // Six files staged, then the journal decides: from it on the new game.
    std::vector<std::string> expected(6, "old");
    expected.resize(6 + 1 + 6 + 1 + 1, "new");
    EXPECT_EQ(outcome, expected);
    EXPECT_TRUE(torn) << "the renames alone never left a slot half old and half new";
    ASSERT_TRUE(gpLoadSlot(0));
    EXPECT_EQ(player()->Money, 2222u);
}

namespace {

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; i++)
        s += char(v >> (8 * i));
    return s;
}

// An object file with the record of object nr replaced.
std::string withRecord(const std::string &file, uint32_t nr, const std::string &record) {
    std::string out;
    for (size_t at = 0; at + 12 <= file.size();) {
        auto word = [&](size_t o) {
            return uint32_t(uint8_t(file[at + o])) | uint32_t(uint8_t(file[at + o + 1])) << 8 |
                   uint32_t(uint8_t(file[at + o + 2])) << 16 |
                   uint32_t(uint8_t(file[at + o + 3])) << 24;
        };
        size_t length = 12 + word(8);
        out += word(0) == nr ? record : file.substr(at, length);
        at += length;
    }
    return out;
}

} // namespace

TEST_F(LoadTest, ADamagedSlotIsRefusedAndTheGameGoesOn) {
    enter(LOBBY);
    saveInto(0);
    std::vector<std::string> good = slotAndTitles(0);
    // What the player sees of a refused slot: the screen of an empty one.
    pickSlot(1);
    play({idle(), key(PlatKeyReturn)});
    ASSERT_FALSE(hxLoadTheBrak());
    Shot notLoading = shots.back();

    std::string objects = good[0], relations = good[1], story = good[4];
    std::string lastLine = relations.substr(0, relations.rfind("\r\n", relations.size() - 3) + 2);
    struct Case {
        const char *what;
        int file;
        std::string bytes; // empty: the file is gone
        std::string message;
    } cases[] = {
        {"a one-byte record for the player", 0,
         withRecord(objects, 21, le32(21) + le32(Object_SingleByte) + le32(1) + "\x01"),
         "Object 21 is of kind SingleByteRecord (9908), not PlayerRecord (9901) in " +
             slot("hxmain0.dat")},
        {"Niko as a one-byte record", 0,
         withRecord(objects, DB_NIKO, le32(DB_NIKO) + le32(Object_SingleByte) + le32(1) + "\x01"),
         "Object 9801 is of kind SingleByteRecord (9908), not PersonRecord (9900)"},
        {"no player", 0, withRecord(objects, 21, ""), "Object 21 (PlayerRecord) is missing"},
        {"objects cut inside a record", 0, objects.substr(0, objects.size() - 3),
         slot("hxmain0.dat") + " ends inside the record"},
        {"building objects of an unknown kind", 2, good[2] + le32(509999) + le32(1234) + le32(0),
         "unknown type #1234"},
        {"a size field of another kind", 2,
         good[2] + le32(509999) + le32(Object_LSRoom) + le32(9) + std::string(9, '\0'),
         "expected #509993 of size 8 got 9"},
        {"relations cut inside a pair", 1, lastLine,
         "Relation file " + slot("hxmain0.rel") + " is damaged at line"},
        {"relations naming no object", 3, good[3] + "RTAB\r\n500001\r\n4242\r\n509001\r\n0\r\n",
         "Relation file " + slot("hxbuild0.rel") + " names no object 4242"},
        {"a story state cut short", 4, story.substr(0, story.size() / 2), "ends after"},
        {"a story state naming no scene", 4,
         story.substr(0, story.find("\r\n") + 2) + "123" +
             story.substr(story.find("\r\n", story.find("\r\n") + 2)),
         "names no scene 0x7B"},
        {"a missing file", 3, "", "Slot 1 lacks hxbuild0.rel"},
    };
    setup.debugLevel = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        putSlot(0, good);
        if (c.bytes.empty())
            std::filesystem::remove(slot(slotFile(c.file, 0)));
        else
            writeFile(slot(slotFile(c.file, 0)), c.bytes);
        enter(LOBBY);
        player()->Money = 31337;
        uint32_t count = dbGetObjectCountOfRange(0, 0);
        SceneArgs.NextSceneId = 0;

        pickSlot(0);
        play({idle(), key(PlatKeyReturn)}); // "NOT_LOADING"
        testing::internal::CaptureStderr();
        bool loaded = hxLoadTheBrak();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(script.empty());
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(diff(shots.back(), notLoading, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), "");
        // The running game as it was.
        EXPECT_EQ(player()->Money, 31337u);
        EXPECT_EQ(dbGetObjectCountOfRange(0, 0), count);
        EXPECT_EQ(SceneArgs.NextSceneId, LOBBY);
    }
    setup.debugLevel = 0;
    // The slot whole again loads.
    putSlot(0, good);
    ASSERT_TRUE(gpLoadSlot(0));
    EXPECT_NE(player()->Money, 31337u);
}

// The story-state file on a story of its own.
class StoryStateTest : public StoryTest {
  protected:
    void SetUp() override {
        StoryTest::SetUp();
        load({{.id = 0x200000, .location = 0}, {.id = 0x240000, .location = 1}});
        film->Scenes[0].Occurred = 3;
        film->Scenes[1].Occurred = 65535;
    }
    std::string path = dir / "state.dat";
};

TEST_F(StoryStateTest, IsTheChoicesThenIdAndCountOfEveryScene) {
    ASSERT_TRUE(gpWriteStoryState(path.c_str()));
    EXPECT_EQ(readFile(path), "4294967295\r\n2097152\r\n3\r\n2359296\r\n65535\r\n");
    film->Scenes[0].Occurred = film->Scenes[1].Occurred = 0;
    SetEnabledChoices(0);
    ASSERT_TRUE(gpReadStoryState(path.c_str()));
    EXPECT_EQ(film->EnabledChoices, 0xFFFFFFFFu);
    EXPECT_EQ(film->Scenes[0].Occurred, 3);
    EXPECT_EQ(film->Scenes[1].Occurred, 65535);
}

TEST_F(StoryStateTest, UnknownIdsAndShortFilesFailTheLoad) {
    struct Case {
        const char *text;
        uint16_t first, second; // the counts afterwards
    } cases[] = {
        // An unknown last id: the known counts are set all the same.
        {"7\r\n2097152\r\n5\r\n123\r\n9\r\n", 5, 0},
        {"7\r\n123\r\n9\r\n2359296\r\n4\r\n", 0, 4},
        // Cut short.
        {"7\r\n2097152\r\n5\r\n2359296\r\n", 5, 0},
        {"7\r\n2097152\r\n", 0, 0},
        {"", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        film->Scenes[0].Occurred = film->Scenes[1].Occurred = 0;
        writeFile(path, std::string(c.text));
        EXPECT_FALSE(gpReadStoryState(path.c_str()));
        EXPECT_EQ(film->Scenes[0].Occurred, c.first);
        EXPECT_EQ(film->Scenes[1].Occurred, c.second);
    }
}
