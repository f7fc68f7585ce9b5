// Saving and loading whole games: the five slot files and the titles, a
// save that fails part-way, the story-state file, and loads from the
// requester and of empty slots.
#include "std_fixture.h"

#include "story_fixture.h"

#include <algorithm>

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

    // The building objects cannot be written: their new file's name is taken.
    player()->Money = 9;
    film->Day += 40;
    std::filesystem::create_directory(slot("hxbuild0.dat.new"));
    pickSlot(0);
    play({idle(), key(PlatKeyReturn)}); // the failure is shown until a key
    EXPECT_FALSE(hxSaveTheBrak());
    EXPECT_TRUE(script.empty());

    EXPECT_EQ(readFile(slot("games.lst")), games);
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(slotBytes(f, 0), before[size_t(f)]) << slotFile(f, 0);
    for (int f = 0; f < 5; f++)
        EXPECT_FALSE(std::filesystem::exists(slot(slotFile(f, 0) + ".new"))) << f;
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
