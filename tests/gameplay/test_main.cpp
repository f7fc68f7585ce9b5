// The start menu, the outer loop and the trainer grants on the sample world.
#include "std_fixture.h"

#include "gameplay/gp_main.h"

namespace {

constexpr SceneId LOBBY = 0x11C0000;

uint32_t param(uint32_t left, RelationId id, uint32_t right) {
    return GetP(dbGetObject(left), id, dbGetObject(right));
}

} // namespace

class StartTest : public GameTest {
  protected:
    StartTest() { newGame = false; }
    void clearGame() {
        RemRelations(0, 0);
        dbDeleteAllObjects(0, 0);
    }
};

TEST_F(StartTest, NewGameLoadsTheWorld) {
    play({key(PlatKeyReturn)});
    EXPECT_EQ(StartupMenu(), STARTUP_READY);
    ASSERT_NE(player(), nullptr);
    EXPECT_NE(dbGetObject(509001), nullptr); // the building database too
    EXPECT_EQ(param(DB_NIKO, REL_HAS, 141), 60u);
}

// The objects of a new game are checked before anything reads them: a
// world that gives the player a one-byte record is refused, and nothing
// reads past that record first (the sanitizer build would stop there).
TEST_F(StartTest, ANewGameWhosePlayerIsOfAnotherKindIsRefused) {
    std::string main = readFile(data("hxmain.dat")), changed;
    size_t at = 0;
    auto u32 = [&](size_t o) {
        return uint32_t(uint8_t(main[o])) | uint32_t(uint8_t(main[o + 1])) << 8 |
               uint32_t(uint8_t(main[o + 2])) << 16 | uint32_t(uint8_t(main[o + 3])) << 24;
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++)
            changed += char(v >> (8 * i));
    };
    bool found = false;
    while (at + 12 <= main.size()) {
        uint32_t nr = u32(at), size = u32(at + 8);
        if (nr == getKey(Key_Player)) {
            put32(nr);
            put32(Object_SingleByte);
            put32(1);
            changed += char(7);
            found = true;
        } else {
            changed += main.substr(at, 12 + size);
        }
        at += 12 + size;
    }
    ASSERT_TRUE(found);
    ASSERT_EQ(at, main.size());
    writeFile(data("hxmain.dat"), changed);

    play({key(PlatKeyReturn)});
    EXPECT_EXIT(StartupMenu(), testing::ExitedWithCode(20),
                "ERROR: Module Data: Object 21 is of kind SingleByteRecord \\(9908\\), not "
                "PlayerRecord \\(9901\\)");
}

TEST_F(StartTest, QuitAndCancel) {
    play({key(PlatKeyRight), key(PlatKeyReturn)});
    EXPECT_EQ(StartupMenu(), STARTUP_QUIT);
    play({click(160, 100, 3)});
    EXPECT_EQ(StartupMenu(), STARTUP_NOTHING);
    EXPECT_EQ(player(), nullptr);
}

TEST_F(StartTest, LoadingAnEmptySlotAsksAgain) {
    play({key(PlatKeyDown), key(PlatKeyReturn), // load
          key(PlatKeyReturn),                   // slot 1, empty
          idle(), key(PlatKeyReturn)});         // "NOT_LOADING"
    EXPECT_EQ(StartupMenu(), STARTUP_NOTHING);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(player(), nullptr);
}

TEST_F(StartTest, LoadingASavedGameStartsAtItsPlace) {
    loadNewGame();
    enter(LOBBY);
    film->Minute = 700;
    play({key(PlatKeyDown), key(PlatKeyReturn)}); // slot 2
    ASSERT_TRUE(hxSaveTheBrak());
    clearGame();
    film->Minute = 0;
    play({key(PlatKeyDown), key(PlatKeyReturn), key(PlatKeyDown), key(PlatKeyReturn)});
    EXPECT_EQ(StartupMenu(), STARTUP_READY);
    EXPECT_EQ(film->StartScene, GetLocScene(GetScene(LOBBY)->Location)->Id);
    EXPECT_EQ(film->Minute, 700u);
    ASSERT_NE(player(), nullptr);
}

TEST_F(StartTest, ADamagedSlotIsRefusedAndTheStartMenuComesBack) {
    loadNewGame();
    enter(LOBBY);
    play({key(PlatKeyDown), key(PlatKeyReturn)}); // slot 2
    ASSERT_TRUE(hxSaveTheBrak());
    clearGame();
    writeFile(slot("hxstory1.dat"), "7\r\n"); // the scene counts are gone
    play({key(PlatKeyDown), key(PlatKeyReturn), key(PlatKeyDown), key(PlatKeyReturn), idle(),
          key(PlatKeyReturn)}); // "NOT_LOADING"
    EXPECT_EQ(StartupMenu(), STARTUP_NOTHING);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(player(), nullptr);
}

TEST_F(StartTest, ADamagedFileOfTheWorldStopsTheGameAndIsNamed) {
    std::string rel = readFile(data("hxmain.rel"));
    writeFile(data("hxmain.rel"), rel.substr(0, rel.rfind("\r\n", rel.size() - 3) + 2));
    setup.debugLevel = 1;
    play({key(PlatKeyReturn)}); // new game: "install again", after the file's name
    EXPECT_EXIT(StartupMenu(), testing::ExitedWithCode(255),
                "Relation file .*/data/hxmain\\.rel is damaged at line [0-9]+");
}

TEST_F(StartTest, TheTrainerGrantsWhatTheWorldHas) {
    loadNewGame();
    hxTrainerGrants();
    // Abilities with their levels, an existing pair raised to the new one.
    EXPECT_EQ(param(DB_NIKO, REL_HAS, getKey(Key_ToolAbility4)), 251u);
    EXPECT_EQ(param(DB_NIKO, REL_HAS, getKey(Key_ToolAbility1)), 180u);
    EXPECT_EQ(param(DB_CAR_DEALER, REL_HAS, getKey(Key_Driving)), 255u);
    // Cars 3 to 19 are his.
    for (uint32_t car : {3u, 4u, 19u})
        EXPECT_NE(AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(car), NO_PARAMETER, 0), 0u);
    EXPECT_EQ(AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(1), NO_PARAMETER, 0), 0u);
    EXPECT_NE(AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(9510), NO_PARAMETER, 0), 0u);
    // The gang, and the buildings known to the last detail.
    EXPECT_NE(AskP(dbGetObject(DB_NIKO), REL_GANG, dbGetObject(9845), NO_PARAMETER, 0), 0u);
    EXPECT_NE(AskP(dbGetObject(DB_NIKO), REL_GANG, dbGetObject(9803), NO_PARAMETER, 0), 0u);
    auto *b = dbIs<BuildingRecord>(509001);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Exactlyness, 255);
    EXPECT_NE(AskP(dbGetObject(DB_NIKO), REL_HAS, b, NO_PARAMETER, 0), 0u);
}

TEST_F(StartTest, QuittingFromTheStartMenuClearsEverything) {
    CloseStory();
    play({key(PlatKeyRight), key(PlatKeyReturn)});
    MainLoop();
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(film, nullptr);
    EXPECT_EQ(RelationList, nullptr);
    EXPECT_EQ(dbGetObjectCountOfRange(0, 0), 0u);
}

TEST_F(StartTest, AGameQuitFromTheRequesterEndsTheLoop) {
    CloseStory();
    GamePlayMode = PlayModeSkipStory | PlayModeTrainer; // straight into the hotel
    play({key(PlatKeyReturn),                           // new game
          key(PlatKeyF1),                               // the hotel's menu: the requester
          key(PlatKeyDown), key(PlatKeyReturn)});       // quit
    MainLoop();
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(film, nullptr);
    EXPECT_EQ(dbGetObjectCountOfRange(0, 0), 0u);
}
