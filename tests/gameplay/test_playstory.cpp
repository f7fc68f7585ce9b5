// The scene loop, conditions, random events and the game clock.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "base/random.h"
#include "data/dataappl.h"
#include "gameplay/gp_handlers.h"
#include "story_fixture.h"

namespace {

// Runs small hand-built stories through the scene loop and checks the event search, the clock, and
// the date, time, name and title helpers. A test fills nextIds and draws, calls PlayStory, then
// compares the trail of handler calls, the number of draws and the minutes given to the time hook.
// loadCity puts testInit and testDone on the loaded scenes; testDone steers the loop by taking the
// next scene id from nextIds. These records are globals shared by the tests, so SetUp empties them
// and TearDown puts the random source and time hook back.
constexpr uint32_t HOTEL = 0x200000, BAR = 0x240000, EVENT1 = 0x280000, EVENT2 = 0x2C0000,
                   STREET = 0x300000;

// What the test handlers saw, in order.
std::vector<std::string> trail;
// The choices as testDone found them in SceneArgs, one entry for each Done call.
std::vector<uint32_t> choicesSeen;
// When this is empty, testDone leaves NextSceneId as the loop set it; the test of fatal errors
// uses that to reach Error 4.
std::deque<uint32_t> nextIds; // what the Done handlers leave, one a call

// An event is taken when the draw is not above its chance. The fallback 254 lies above the chances
// 0 and 100 of the two events, so a test that scripts no draws sees no event.
std::deque<uint32_t> draws; // scripted random numbers; 254 once they run out
// Counts the fallback answers too, so it shows how many scenes a search drew for.
int drawCount = 0;
uint32_t scriptedDraw() {
    drawCount++;
    if (draws.empty()) return 254;
    uint32_t v = draws.front();
    draws.pop_front();
    return v;
}

// Scenes added by a single test have no name here and are logged as "?", as the demo start is.
std::string nameOf(const Scene *s) {
    switch (s->Id) {
    case HOTEL:
        return "hotel";
    case BAR:
        return "bar";
    case EVENT1:
        return "event1";
    case EVENT2:
        return "event2";
    case STREET:
        return "street";
    default:
        return "?";
    }
}

void testInit() {
    trail.push_back("init " + nameOf(GetCurrentScene()));
}
// Reads the choices first and then leaves the next id, which the loop picks up from SceneArgs
// after this handler returns.
void testDone() {
    trail.push_back("done " + nameOf(GetCurrentScene()));
    choicesSeen.push_back(SceneArgs.Choices);
    if (!nextIds.empty()) {
        SceneArgs.NextSceneId = nextIds.front();
        nextIds.pop_front();
    }
}

// The minute passed to the hook at each clock change, which is the time after the minutes were
// added.
std::vector<uint32_t> hooked;
void testHook(uint32_t minute) {
    hooked.push_back(minute);
}

class SceneLoop : public StoryTest {
  protected:
    void SetUp() override {
        StoryTest::SetUp();
        trail.clear();
        choicesSeen.clear();
        nextIds.clear();
        draws.clear();
        drawCount = 0;
        hooked.clear();
        // The random source and the time hook are globals of the program, so TearDown has to undo
        // both of these lines.
        rndSetSource(scriptedDraw);
        gpTimeHook = testHook;
    }
    void TearDown() override {
        rndSetSource(nullptr);
        gpTimeHook = hxTheAlmightyHook;
        StoryTest::TearDown();
    }
    // The small city: two places, two events and the two ends. The ends
    // come last, so the draws of a search go to the events first.
    void loadCity(std::vector<TestScene> extra = {}) {
        // The fields used here are id, place (-1 for none), choices, duration in minutes, highest
        // count, count so far, chance, required place, required scenes and forbidden scenes.
        // EVENT2 thus lasts 20 minutes, may happen once, has chance 100 and needs EVENT1 first.
        std::vector<TestScene> scenes = {
            {HOTEL, 0, 0x1FF, 30},
            {BAR, 1, 0x00F, 45},
            {EVENT1, -1, 0, 10, 1, 0, 0},
            {EVENT2, -1, 0, 20, 1, 0, 100, -1, {EVENT1}},
        };
        for (const TestScene &s : extra)
            scenes.push_back(s);
        scenes.push_back({SCENE_QUIT_ID, -1, 0, 0, 0});
        scenes.push_back({SCENE_RESTART_ID, -1, 0, 0, 0});
        load(scenes);
        for (uint32_t i = 0; i < film->SceneCount; i++) {
            film->Scenes[i].Init = testInit;
            film->Scenes[i].Done = testDone;
        }
        film->StartScene = HOTEL;
    }
    // Initialised when the fixture is constructed, which is before SetUp replaces the hook, so it
    // holds the hook that TearDown must restore.
    void (*hxTheAlmightyHook)(uint32_t) = gpTimeHook;
};

TEST_F(SceneLoop, RunsScenesUntilTheRestartIdAndKeepsTheClock) {
    loadCity();
    film->CurrentLocation = 7;
    // A scene gets its own choices masked with the enabled ones: the hotel 0x1FF & 0x10F = 0x10F,
    // the bar 0x00F & 0x10F = 0x00F.
    SetEnabledChoices(0x10F);
    nextIds = {BAR, HOTEL, SCENE_RESTART_ID};
    EXPECT_EQ(PlayStory(), SCENE_RESTART_ID);
    EXPECT_EQ(trail, (std::vector<std::string>{"init hotel", "done hotel", "init bar", "done bar",
                                               "init hotel", "done hotel"}));
    EXPECT_EQ(choicesSeen, (std::vector<uint32_t>{0x10F, 0x00F, 0x10F}));
    EXPECT_EQ(film->PreviousLocation, 7);
    EXPECT_EQ(film->CurrentLocation, -2); // no handler here moved the player
    EXPECT_EQ(GetScene(HOTEL)->Occurred, 2);
    EXPECT_EQ(GetScene(BAR)->Occurred, 1);
    EXPECT_EQ(film->Minute, 543u + 30 + 45 + 30);
    // The clock starts at 543 (09:03) and moves once per finished scene: 543 + 30 = 573, + 45 =
    // 618, + 30 = 648.
    EXPECT_EQ(hooked, (std::vector<uint32_t>{573, 618, 648}));
    EXPECT_EQ(GetCurrentScene()->Id, SCENE_RESTART_ID);
    // Every search drew once for each scene without a place but the ends,
    // which never hold (they may happen 0 times).
    EXPECT_EQ(drawCount, 3 * 4);
}

TEST_F(SceneLoop, AnEventInterruptsTheSceneAndNoSecondFollowsAtOnce) {
    loadCity();
    // Hotel's search: event1 draws 0, which even a chance of 0 takes.
    // Event1 then runs without a search; back in the hotel the search draws
    // for event1 (used up) and event2 (required event1: taken at 100).
    draws = {0, 7, 100};
    // Taken by event1, event2 and the last hotel pass. The two interrupted hotel passes run Init
    // but no Done, so they use up no id and add none of the hotel's 30 minutes.
    nextIds = {HOTEL, HOTEL, SCENE_QUIT_ID};
    EXPECT_EQ(PlayStory(), SCENE_QUIT_ID);
    EXPECT_EQ(trail,
              (std::vector<std::string>{"init hotel", "init event1", "done event1", "init hotel",
                                        "init event2", "done event2", "init hotel", "done hotel"}));
    EXPECT_EQ(GetScene(HOTEL)->Occurred, 1); // only the pass whose Done ran
    EXPECT_EQ(GetScene(EVENT1)->Occurred, 1);
    EXPECT_EQ(GetScene(EVENT2)->Occurred, 1);
    EXPECT_EQ(film->Minute, 543u + 10 + 20 + 30);
    // 1 draw (taken at once), 2 (event2 taken), 4 (nothing: all four visited).
    EXPECT_EQ(drawCount, 1 + 2 + 4);
}

TEST_F(SceneLoop, TheSkipStoryModeStartsInTheHotelWithoutEvents) {
    loadCity({{SCENE_DEMO_START_ID, 3}});
    // The skip mode pays the player 5000, so the record must exist before PlayStory runs: 120
    // becomes 5120.
    dbInit();
    auto *player = static_cast<PlayerRecord *>(
        dbCreateObject(getKey(Key_Player), Object_Player, sizeof(PlayerRecord), "Player", 1));
    ASSERT_NE(player, nullptr);
    player->Money = 120;
    film->StartScene = BAR;
    GamePlayMode = PlayModeSkipStory;
    nextIds = {SCENE_QUIT_ID};
    EXPECT_EQ(PlayStory(), SCENE_QUIT_ID);
    EXPECT_EQ(trail, (std::vector<std::string>{"init hotel", "done hotel"}));
    EXPECT_EQ(drawCount, 0);
    EXPECT_EQ(player->Money, 5120u);
    dbDone();

    // With the demo flag added, the loop starts at SCENE_DEMO_START_ID instead of the hotel.
    GamePlayMode = PlayModeSkipStory | PlayModeDemo;
    trail.clear();
    nextIds = {SCENE_QUIT_ID};
    PlayStory();
    EXPECT_EQ(trail, (std::vector<std::string>{"init ?", "done ?"}));
    EXPECT_EQ(GetScene(SCENE_DEMO_START_ID)->Occurred, 1);
}

TEST_F(SceneLoop, ANewGameStartsWithAnEmptySetOfTaxiDestinations) {
    dbInit();
    void *a = dbCreateObject(DB_NIKO, Object_Person, sizeof(PersonRecord), "Player", 1);
    void *b = dbCreateObject(9001, Object_Location, sizeof(LocationRecord), "Place", 2);
    static_cast<LocationRecord *>(b)->LocationNr = 5; // not one of the first destinations
    AddRelation(16);
    SetP(a, REL_TAXI, b, 3);
    InitTaxiLocations();
    EXPECT_FALSE(AskP(a, REL_TAXI, b, NO_PARAMETER, 0)); // the old destinations are gone
    EXPECT_EQ(SetP(a, REL_TAXI, b, 4), 16u);             // and the relation is there again
    RemRelation(16);
    dbDone();
}

TEST_F(SceneLoop, AStartAtAnEndRunsNothing) {
    loadCity();
    film->StartScene = SCENE_QUIT_ID;
    EXPECT_EQ(PlayStory(), SCENE_QUIT_ID);
    EXPECT_TRUE(trail.empty());
}

// EXPECT_EXIT runs its statement in a child process. Counts and ids used up there do not reach
// this process, so each case starts from the city as loaded plus the changes made between the
// cases.
TEST_F(SceneLoop, BrokenStoriesAndHandlersAreFatal) {
    loadCity();
    setup.debugLevel = 2;
    nextIds = {0x440000};
    EXPECT_EXIT(
        PlayStory(), testing::ExitedWithCode(20),
        "ERROR: Module GP: Scene 0x200000 leads to scene 0x440000, which is not in the story");
    nextIds = {};
    EXPECT_EXIT(PlayStory(), testing::ExitedWithCode(255), "GP\t: Error 4");
    nextIds = {EVENT2}; // required event1 has not happened
    EXPECT_EXIT(PlayStory(), testing::ExitedWithCode(255), "GP\t: Error 2");
    GetScene(HOTEL)->Done = nullptr;
    EXPECT_EXIT(PlayStory(), testing::ExitedWithCode(255), "GP\t: Error 3");
    // The hotel still lacks its Done handler, but the start scene is looked up before any scene
    // runs, so this error comes first.
    film->StartScene = 0x480000;
    EXPECT_EXIT(PlayStory(), testing::ExitedWithCode(20),
                "ERROR: Module GP: Start scene 0x480000 is not in the story");
}

TEST_F(SceneLoop, ConditionsOfAScene) {
    loadCity({
        {0x400000, -1, 0, 0, 0xFFFF, 0, 0, 4},                          // only at place 4
        {0x440000, -1, 0, 0, 0xFFFF, 0, 0, -1, {}, {0x800000}},         // forbids a missing id
        {0x480000, -1, 0, 0, 0xFFFF, 0, 0, -1, {0x800000}},             // requires a missing id
        {0x4C0000, -1, 0, 0, 0xFFFF, 0, 0, -1, {HOTEL, BAR}, {EVENT1}}, // both kinds
        {0x500000, -1, 0, 0, 2, 2},                                     // used up
        {0x540000, 5, 0, 0, 2, 2, 0, -1, {0x800000}},                   // a place: always
    });
    auto holds = [](uint32_t id) { return gpConditionsHold(GetScene(id)); };
    film->CurrentLocation = 3;
    EXPECT_FALSE(holds(0x400000));
    film->CurrentLocation = 4;
    EXPECT_TRUE(holds(0x400000));
    // An id that is not in the story counts as not having happened: forbidding it holds, requiring
    // it never can.
    EXPECT_TRUE(holds(0x440000));
    EXPECT_FALSE(holds(0x480000));
    // Needs the hotel and the bar to have happened and event1 not to have. The steps below change
    // one count at a time, so each part of the condition is seen to matter.
    EXPECT_FALSE(holds(0x4C0000));
    GetScene(HOTEL)->Occurred = 1;
    EXPECT_FALSE(holds(0x4C0000));
    GetScene(BAR)->Occurred = 1;
    EXPECT_TRUE(holds(0x4C0000));
    GetScene(EVENT1)->Occurred = 1;
    EXPECT_FALSE(holds(0x4C0000));
    EXPECT_FALSE(holds(0x500000));
    // The count stays at 2; raising the limit alone makes the scene possible again.
    GetScene(0x500000)->MaxOccurrences = 0xFFFF;
    EXPECT_TRUE(holds(0x500000));
    // This scene is used up and requires a missing id, yet it holds because it has a place.
    EXPECT_TRUE(holds(0x540000));
}

TEST_F(SceneLoop, CountingStopsAtTheTopAndCountsOnlyTheLastOfAnId) {
    // A second scene with the hotel's id; GetScene finds this later one. It starts at 0xFFFE and
    // runs twice, so the first pass reaches 0xFFFF and the second must leave it there.
    loadCity({{HOTEL, 2, 0, 0, 0xFFFF, 0xFFFE}});
    nextIds = {HOTEL, SCENE_QUIT_ID};
    film->StartScene = HOTEL;
    GamePlayMode = 0;
    PlayStory();
    EXPECT_EQ(film->Scenes[0].Occurred, 0);       // the first hotel is never counted
    EXPECT_EQ(GetScene(HOTEL)->Occurred, 0xFFFF); // the second stops at 0xFFFF
}

TEST_F(SceneLoop, ClockAddsMinutesAndDays) {
    loadCity();
    // For example 1000 + 27153 = 28153 minutes, which is 19 days of 1440 and 793 minutes. The last
    // row adds the largest 32-bit number to minute 0, giving 2982616 days and 255 minutes.
    struct Step {
        uint32_t minute, day, add, minuteAfter, dayAfter;
    } steps[] = {
        {1439, 10, 2, 1, 11}, {600, 0, 0, 600, 0},       {600, 0, 1440, 600, 1},
        {0, 5, 4320, 0, 8},   {1000, 0, 27153, 793, 19}, {0, 0, 0xFFFFFFFF, 255, 2982616},
    };
    for (const Step &s : steps) {
        film->Minute = s.minute;
        film->Day = s.day;
        hooked.clear();
        AddVTime(s.add);
        EXPECT_EQ(film->Minute, s.minuteAfter) << s.minute << " + " << s.add;
        EXPECT_EQ(film->Day, s.dayAfter) << s.minute << " + " << s.add;
        EXPECT_EQ(hooked, std::vector<uint32_t>{s.minuteAfter}); // also for 0 minutes
    }
}

TEST(Clock, DatesAndTimes) {
    // Years have 365 days without leap days, counted from year 0, and are padded to two digits.
    // Day 711900 is 1950 * 365 + 150; January to April take 120 days, and the remaining 30 lead to
    // 31 May.
    struct {
        uint32_t day;
        const char *date;
    } dates[] = {{0, "01.01.00"},        {59, "01.03.00"},
                 {364, "31.12.00"},      {365, "01.01.01"},
                 {31, "01.02.00"},       {58, "28.02.00"},
                 {3650, "01.01.10"},     {36500, "01.01.100"},
                 {711900, "31.05.1950"}, {0xFFFFFFFF, "08.09.11767033"}};
    for (auto &d : dates) {
        char out[GP_DATE_MAX];
        BuildDate(d.day, out);
        EXPECT_STREQ(out, d.date) << d.day;
    }
    // Minutes wrap at 1440: 0xFFFFFFFF leaves 255, which is 04:15.
    struct {
        uint32_t minute;
        const char *time;
    } times[] = {{0, "00:00"},    {543, "09:03"}, {1439, "23:59"},
                 {1440, "00:00"}, {600, "10:00"}, {0xFFFFFFFF, "04:15"}};
    for (auto &t : times) {
        char out[GP_TIME_MAX];
        BuildTime(t.minute, out);
        EXPECT_STREQ(out, t.time) << t.minute;
    }
}

TEST(Names, CutAndLastName) {
    // The name is cut in place, so it has to be a writable array.
    char a[] = "Frank Miller";
    hxCutName(a, ' ', 15);
    EXPECT_STREQ(a, "Frank");
    char b[] = "Abcdefghijklmnopqr"; // 18 letters stay whole
    hxCutName(b, ' ', 15);
    EXPECT_STREQ(b, "Abcdefghijklmnopqr");
    char c[] = "Grand Hotel Royal";
    hxCutName(c, ' ', 3); // no blank within the first three
    EXPECT_STREQ(c, "Grand Hotel Royal");

    // Room for seven letters and the terminator; the length passed below does not count the
    // terminator, so "Bartholomew" becomes "Barthol".
    char out[8];
    hxGetLastName("Frank Miller", out, 7);
    EXPECT_STREQ(out, "Miller");
    hxGetLastName("Ann Bartholomew", out, 7);
    EXPECT_STREQ(out, "Barthol");
    hxGetLastName("Cher", out, 7);
    EXPECT_STREQ(out, "Cher");
}

TEST_F(SceneLoop, TitlesShowThePlayersPlaceForAScenesWithoutOne) {
    loadCity();
    film->Day = 364;
    film->CurrentLocation = 5;
    char title[GP_TITLE_MAX];
    gpLocationTitle(1, title, sizeof(title));
    EXPECT_STREQ(title, "Place1 31.12.00");
    gpLocationTitle(-1, title, sizeof(title));
    EXPECT_STREQ(title, "Place5 31.12.00");
    film->CurrentLocation = -2; // before the first scene has put the player anywhere
    gpLocationTitle(-1, title, sizeof(title));
    EXPECT_STREQ(title, "31.12.00");

    film->CurrentLocation = 4;
    // EVENT1 has no place, so the player's place 4 is named; the bar below has place 1, which wins
    // over the player's.
    film->CurrentScene = GetScene(EVENT1);
    EXPECT_STREQ(GetCurrLocName(), "Place4");
    film->CurrentScene = GetScene(BAR);
    EXPECT_STREQ(GetCurrLocName(), "Place1");
}

} // namespace
