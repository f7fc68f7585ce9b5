// The standard scene handlers on the sample world: the place menu and its
// requester, going by opening hours, the scene music and street tunes, and
// the helpers that move persons and let time and days pass.
#include "std_fixture.h"

#include "gameplay/gp_bubble.h"
#include "gameplay/gp_handlers.h"
#include "data/dataappl_rules.h"
#include "sound/sound.h"

namespace {

constexpr SceneId HOTEL = 0x200000, LOBBY = 0x11C0000, STREET = 0x1340000;
constexpr uint32_t LOBBY_PLACE = 124; // the lobby's location object

uint32_t zeroDraw() {
    return 0;
}

bool isAt(uint32_t person, uint32_t place) {
    void *p = dbGetObject(person), *l = dbGetObject(place);
    return AskP(p, REL_HAS, l, NO_PARAMETER, 0) && AskP(l, REL_HAS, p, NO_PARAMETER, 0);
}

} // namespace

class StdTest : public GameTest {};

TEST_F(StdTest, GoEntersOnlyWhileThePlaceIsOpen) {
    struct Case {
        uint16_t from, to;
        uint32_t minute;
        bool enters;
    } cases[] = {
        {480, 1200, 1200, true}, {480, 1200, 480, true},   {480, 1200, 1201, false},
        {480, 1200, 479, false}, {1200, 480, 1300, false}, {1200, 480, 300, false},
    };
    auto *lobby = dbGet<LocationRecord>(LOBBY_PLACE);
    ASSERT_NE(lobby, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " at " +
                     std::to_string(c.minute));
        enter(HOTEL); // its one way leads to the lobby
        lobby->OpenFromMinute = c.from;
        lobby->OpenToMinute = c.to;
        film->Minute = c.minute;
        if (!c.enters) play({idle(), key(PlatKeyReturn)}); // "No_Entry" waits for a key
        EXPECT_EQ(StdHandle(CHOICE_GO), c.enters ? LOBBY : 0u);
        EXPECT_TRUE(script.empty());
        script.clear();
    }
}

TEST_F(StdTest, CancelledMenuOpensTheRequesterAndContinueBringsTheMenuBack) {
    enter(LOBBY);
    SceneArgs.Choices = GetScene(LOBBY)->Choices;
    // Left by an earlier load: a requester that continues must not go there.
    player()->CurrScene = STREET;
    play({key(PlatKeyF1),       // cancels the place menu
          key(PlatKeyReturn),   // the requester: continue
          key(PlatKeyReturn),   // the place menu again: go
          key(PlatKeyReturn)}); // of the lobby's two ways, the hotel
    StdDone();
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(SceneArgs.NextSceneId, HOTEL);
    EXPECT_EQ(shots.size(), 4u);
}

TEST_F(StdTest, RequesterQuitEndsThePlaceMenuWithTheQuitId) {
    enter(LOBBY);
    SceneArgs.Choices = GetScene(LOBBY)->Choices;
    play({key(PlatKeyF1), key(PlatKeyDown), key(PlatKeyReturn)});
    StdDone();
    EXPECT_EQ(SceneArgs.NextSceneId, SCENE_QUIT_ID);
    EXPECT_EQ(player()->CurrScene, SCENE_QUIT_ID);
}

TEST_F(StdTest, ACancelledRequesterContinuesTheGame) {
    enter(LOBBY);
    player()->CurrScene = STREET; // as a load from an earlier requester leaves it
    play({click(160, 100, 3)});   // the right button cancels the requester
    ShowTheBrakRequester(0);
    EXPECT_EQ(player()->CurrScene, 0u);
}

TEST_F(StdTest, PlaceMenuWithoutAnyCommandIsAnInternalError) {
    enter(LOBBY);
    film->CurrentLocation = -1; // nobody here to talk to
    SceneArgs.Choices = 0;
    EXPECT_EXIT(StdDone(), testing::ExitedWithCode(255), "");
}

TEST_F(StdTest, SceneMusicAndStreetTunes) {
    enter(HOTEL);
    hxPlaySound();
    EXPECT_STREQ(sndGetCurrSoundName(), "hotel.bk");

    // A street: a street tune for 7 to 12 more street scenes.
    enter(STREET);
    hxPlaySound();
    std::string tune = sndGetCurrSoundName();
    EXPECT_TRUE(tune == "street1.bk" || tune == "street2.bk" || tune == "street3.bk") << tune;
    uint8_t left = gpStreetTunesLeft;
    EXPECT_GE(left, 7);
    EXPECT_LE(left, 12);
    for (uint8_t i = left; i > 0; i--) {
        hxPlaySound();
        EXPECT_EQ(sndGetCurrSoundName(), tune);
        EXPECT_EQ(gpStreetTunesLeft, i - 1);
    }
    rndSetSource(zeroDraw);
    hxPlaySound(); // the counter ran out: a new tune is drawn
    EXPECT_STREQ(sndGetCurrSoundName(), "street1.bk");
    EXPECT_EQ(gpStreetTunesLeft, 7);
}

TEST_F(StdTest, TheAlmightyMovesAPersonThroughItsPlacesInTheDay) {
    // Harry Finch (9802) is at large and spends his day at 77, then 44.
    rndSetSource(zeroDraw); // both draws pick 9802
    hxTheAlmighty(0);
    EXPECT_TRUE(isAt(9802, 77));
    EXPECT_FALSE(isAt(9802, 44));
    hxTheAlmighty(1439);
    EXPECT_TRUE(isAt(9802, 44));
    EXPECT_FALSE(isAt(9802, 77));
    EXPECT_FALSE(AskP(dbGetObject(77), REL_HAS, dbGetObject(9802), NO_PARAMETER, 0));
}

TEST_F(StdTest, MovingSkipsObjectsTheWorldLacks) {
    constexpr uint32_t MISSING = DB_CITY_PERSONS_END + 1; // an add-on person, not in this world
    ASSERT_EQ(dbGetObject(MISSING), nullptr);
    hxMoveAPerson(MISSING, 40);
    hxMoveAPerson(9802, 999999);
    EXPECT_TRUE(isAt(9802, 77)); // where the world puts him
    // The highest number the clock moves that the sample world has no person for.
    static uint32_t lastMoved = DB_CITY_PERSONS_END - 1;
    while (lastMoved > DB_NIKO + 1 && dbGetObject(lastMoved))
        lastMoved--;
    ASSERT_EQ(dbGetObject(lastMoved), nullptr);
    // The trainer's picks of a person who does not exist and of one who is
    // not at large move nobody.
    uint32_t (*missing)() = [] { return uint32_t(lastMoved - (DB_NIKO + 1)); };
    rndSetSource(missing);
    hxTheAlmighty(0);
    EXPECT_TRUE(isAt(9802, 77));
    uint32_t (*last)() = [] { return uint32_t(DB_CONSTABLE - (DB_NIKO + 1)); };
    rndSetSource(last);
    hxTheAlmighty(0);
    EXPECT_TRUE(isAt(9802, 77));
}

TEST_F(StdTest, ThePersonsOfASpecialPlaceAreThere) {
    // The police station always has its two officers.
    film->CurrentLocation = 7;
    uint32_t station = GetObjNrOfLocation(7);
    ASSERT_EQ(station, getKey(Key_PoliceStation));
    UnSet(dbGetObject(DB_POLICE_OFFICER_1), REL_HAS, dbGetObject(station));
    UnSet(dbGetObject(station), REL_HAS, dbGetObject(DB_POLICE_OFFICER_1));
    EXPECT_TRUE(hxPersonIsHere());
    EXPECT_TRUE(isAt(DB_POLICE_OFFICER_1, station));
    EXPECT_TRUE(isAt(DB_POLICE_OFFICER_2, station));
    film->CurrentLocation = -1;
    EXPECT_FALSE(hxPersonIsHere());
}

// What the player of a job returns picks the next scene; a job that was
// played costs Niko the building.
TEST_F(StdTest, TheOutcomeOfAJobPicksTheNextScene) {
    static int32_t outcome;
    gpHandlers.plPlayer = [](uint32_t, uint32_t, PlayerActionFunc) { return outcome; };
    struct Case {
        int32_t outcome;
        SceneId next;
        bool keepsTheBuilding;
    } cases[] = {
        {PLAYER_NOT_PLAYED, 0, true},
        {PLAYER_CAUGHT, SCENE_PRISON_ID, false},
        {PLAYER_ESCAPED, SCENE_POLICE_SEARCH_ID, false},
    };
    void *niko = dbGetObject(DB_NIKO), *building = dbGetObject(509001);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outcome);
        enter(LOBBY);
        SetP(niko, REL_HAS, building, NO_PARAMETER);
        outcome = c.outcome;
        EXPECT_EQ(hxBurglary(509001), c.next);
        EXPECT_EQ(AskP(niko, REL_HAS, building, NO_PARAMETER, 0) != 0, c.keepsTheBuilding);
        EXPECT_EQ(CurrentBackground, GP_PICT_MENU_BAR);
    }
    gpResetHandlers();
}

TEST_F(StdTest, TimeRunsThroughMidnightToTheMinute) {
    film->Minute = 600;
    uint32_t day = film->Day;
    hxAsTimeGoesBy(543);
    EXPECT_EQ(film->Minute, 543u);
    EXPECT_EQ(film->Day, day + 1);
}

TEST_F(StdTest, DaysGoByInStepsAroundTheStep) {
    struct Case {
        uint32_t days, step, lowest, highest; // how far the clock may end up
    } cases[] = {
        {100, 30, 100, 129}, // 29 or 30 a step
        {25, 10, 30, 30},    // below 30 exactly the step
        {3, 0, 3, 3},        // a step of 0 still arrives
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        uint32_t start = film->Day;
        hxAsDaysGoBy(start + c.days, c.step);
        EXPECT_GE(film->Day - start, c.lowest);
        EXPECT_LE(film->Day - start, c.highest);
    }
}

TEST_F(StdTest, CommandsThatStayMoveTheClockByTheirMinutes) {
    // Each command is left at once: its bubble escaped, or its one line read.
    struct Case {
        uint32_t bit, minutes, next;
        std::vector<ScriptStep> input;
    } cases[] = {
        {CHOICE_LOOK, 1, 0, {key(PlatKeyEscape)}},
        {CHOICE_INFORMATION, 1, 0, {key(PlatKeyEscape)}},
        {CHOICE_TELEPHONE, 4, 0, {key(PlatKeyReturn), key(PlatKeyEscape)}},
        {CHOICE_INVESTIGATE, 0, 0, {key(PlatKeyReturn)}}, // the lobby is no building
        {CHOICE_TAXI, 0, 0x1380000, {}},
        {0x200, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bit);
        enter(LOBBY);
        film->Minute = 600;
        script.assign(c.input.begin(), c.input.end());
        EXPECT_EQ(StdHandle(c.bit), c.next);
        EXPECT_EQ(film->Minute, 600 + c.minutes);
        EXPECT_TRUE(script.empty());
    }
}

TEST_F(StdTest, PlanningNeedsABuildingAndACar) {
    enter(LOBBY);
    film->Minute = 600;
    play({idle(), key(PlatKeyReturn)}); // Niko's thought: no building he knows
    EXPECT_EQ(StdHandle(CHOICE_PLAN), 0u);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(film->Minute, 600u);

    SetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(509001), NO_PARAMETER);
    play({idle(), key(PlatKeyReturn)}); // no car to get away in
    EXPECT_EQ(StdHandle(CHOICE_PLAN), 0u);
    EXPECT_TRUE(script.empty());

    // With both the organisation opens; left without a job it took 443 minutes.
    SetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(3), NO_PARAMETER);
    EXPECT_EQ(StdHandle(CHOICE_PLAN), 0u);
    EXPECT_EQ(film->Minute, 600u + 443);
    EXPECT_EQ(CurrentBackground, GP_PICT_MENU_BAR);
}
