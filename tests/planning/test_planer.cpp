// The planner's main menu on the jewellers' shop with scripted keys: a
// save with a burglar away from the car, the question when a changed plan
// is left (also after a save given up), clearing the plan, the look at the
// plan that does nothing past either end, the design play mode's save of
// an area's objects, and a quit from deep inside that gives everything back.
#include "landscap/hardware.h"
#include "planner_fixture.h"

namespace {

enum : uint32_t { PLAN, NOTEBOOK, SAVE, LOAD, CLEAR, LOOK, LEAVE, MAIN_ENTRIES };
constexpr uint32_t MAIN_MASK = 127;
constexpr uint32_t ONE_BURGLAR = 639, TWO_BURGLARS = 1023;

class PlanerTest : public PlannerTest {
  protected:
    void SetUp() override {
        PlannerTest::SetUp();
        if (HasFatalFailure()) return;
        for (uint32_t p : team)
            SetP(dbGetObject(P_NIKO), REL_TEAM, dbGetObject(p), 0);
    }
    std::string datadisk(const std::string &name) { return dir / ("datadisk/" + name); }

    // Script pieces, from the main menu's entry `main` on.
    void mainTo(uint32_t entry) { menu(main, entry, MAIN_MASK, MAIN_ENTRIES); }
    // Plans the current person's walks (direction, steps) and comes back
    // to the main menu.
    void walks(std::initializer_list<std::pair<int, int>> steps, uint32_t mask = ONE_BURGLAR) {
        mainTo(PLAN);
        uint32_t person = PL_CMD_WALK;
        menu(person, PL_CMD_WALK, mask, PL_CMD_ENTRIES);
        for (auto [key, n] : steps)
            repeat(key, n);
        script.push_back(PlatKeyReturn);
        menu(person, PL_CMD_BACK, mask, PL_CMD_ENTRIES);
    }
    void run() {
        play([] { plPlaner(SHOP); });
        EXPECT_EQ(ls, nullptr) << "the building was given back";
        EXPECT_EQ(PersonsList, nullptr);
    }
    int bubbleAt(const std::string &text) {
        for (size_t i = 0; i < shots.size(); i++)
            if (bubbleLine(shots[i], text) >= 0) return int(i);
        return -1;
    }

    std::vector<uint32_t> team = {P_NIKO};
    uint32_t main = PLAN;
};

TEST_F(PlanerTest, APlanWithABurglarAwayFromTheCarIsSavedWithAWarning) {
    // Three steps down from his start point he is still off the car's
    // lines (car at 16, 200: x within 24 +- 16 or y within 208 +- 16).
    walks({{PlatKeyDown, 3}});
    mainTo(SAVE);
    script.push_back(PlatKeyReturn); // the warning is read
    script.push_back(PlatKeyReturn); // slot 1
    mainTo(LEAVE);                   // nothing changed since: no question
    run();
    EXPECT_GE(bubbleAt(line("PLAN_NOT_FINISHED", 0)), 0);
    EXPECT_EQ(readFile(datadisk("Brandt1.pln")),
              "SYS \r\nHAND\r\n9801\r\nHAND\r\n509021\r\nTOOB\r\n9501\r\nTOOE\r\n"
              "ACLI\r\n9801\r\nACTI\r\n1\r\n3\r\n8\r\n");
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "1");
    EXPECT_EQ(PlanChanged, 0);
}

TEST_F(PlanerTest, APlanEndingAtTheCarIsSavedWithoutAWord) {
    walks({{PlatKeyDown, 11}});
    mainTo(SAVE);
    script.push_back(PlatKeyDown); // slot 2
    script.push_back(PlatKeyReturn);
    mainTo(LEAVE);
    run();
    EXPECT_LT(bubbleAt(line("PLAN_NOT_FINISHED", 0)), 0);
    EXPECT_EQ(readFile(datadisk("Brandt2.pln")),
              "SYS \r\nHAND\r\n9801\r\nHAND\r\n509021\r\nTOOB\r\n9501\r\nTOOE\r\n"
              "ACLI\r\n9801\r\nACTI\r\n1\r\n11\r\n8\r\n");
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "2");
}

TEST_F(PlanerTest, LeavingAChangedPlanAsksEvenAfterASaveGivenUp) {
    walks({{PlatKeyDown, 11}});
    mainTo(SAVE);
    script.push_back(PlatKeyEscape); // no slot after all
    mainTo(LEAVE);
    size_t question = script.size();
    script.push_back(PlatKeyDown); // leave it as it is
    script.push_back(PlatKeyReturn);
    run();
    ASSERT_GT(shots.size(), question);
    EXPECT_EQ(bubbleLine(shots[question], line("PLAN_CHANGED", 0)), 0);
    EXPECT_EQ(bubbleLine(shots[question], line("PLAN_CHANGED", 1)), 1);
    EXPECT_FALSE(std::filesystem::exists(datadisk("Brandt1.pln")));
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "0");
}

TEST_F(PlanerTest, ClearTakesEverybodyBackToTheStartWithAnEmptyPlan) {
    SetP(dbGetObject(P_NIKO), REL_TEAM, dbGetObject(P_HARRY), 0);
    walks({{PlatKeyDown, 11}, {PlatKeyRight, 10}}, TWO_BURGLARS);
    // Harry next: two steps down.
    mainTo(PLAN);
    uint32_t person = PL_CMD_WALK;
    menu(person, PL_CMD_CHANGE, TWO_BURGLARS, PL_CMD_ENTRIES);
    menu(person, PL_CMD_WALK, TWO_BURGLARS, PL_CMD_ENTRIES);
    repeat(PlatKeyDown, 2);
    script.push_back(PlatKeyReturn);
    menu(person, PL_CMD_BACK, TWO_BURGLARS, PL_CMD_ENTRIES);
    mainTo(CLEAR);
    script.push_back(PlatKeyDown); // the changed plan is not saved
    script.push_back(PlatKeyReturn);
    size_t cleared = script.size();
    mainTo(LEAVE);
    struct Seen {
        std::vector<Act> niko, harry;
        uint32_t current = 99, watchman = 99;
        uint8_t changed = 99;
        std::vector<std::pair<uint16_t, uint16_t>> at;
    } before, after;
    atKey = [&](size_t k) {
        Seen &s = k == cleared ? after : before;
        if (k != cleared && k != cleared - 3) return;
        s.niko = actionsOf(handler(0));
        s.harry = actionsOf(handler(1));
        s.current = CurrentPerson;
        s.watchman = handler(2)->Timer;
        s.changed = PlanChanged;
        for (uint32_t i = 0; i < PersonsNr; i++)
            s.at.emplace_back(px(i), py(i));
    };
    run();
    // Before: Harry planned at the end of his two steps.
    EXPECT_EQ(before.current, 1u);
    EXPECT_EQ(before.harry, (std::vector<Act>{{ACTION_GO, 2, LS_DOWN, 0}}));
    EXPECT_EQ(before.niko.size(), 2u);
    EXPECT_EQ(before.changed, 1);
    // After: nobody has a plan, everybody stands where he started, Niko
    // is planned, and nothing is left to save.
    EXPECT_TRUE(after.niko.empty());
    EXPECT_TRUE(after.harry.empty());
    EXPECT_EQ(after.current, 0u);
    EXPECT_EQ(after.watchman, 0u);
    EXPECT_EQ(after.changed, 0);
    EXPECT_EQ(after.at,
              (std::vector<std::pair<uint16_t, uint16_t>>{{49, 178}, {69, 178}, {125, 133}}));
}

TEST_F(PlanerTest, TheLookWindsThePlanAndDoesNothingPastEitherEnd) {
    walks({{PlatKeyDown, 5}});
    mainTo(LOOK);
    size_t watching = script.size() + 1;
    script.push_back(PlatKeyReturn); // watch
    script.push_back(PlatKeyLeft);   // at the start
    repeat(PlatKeyRight, 7);         // five ticks and two past the end
    script.push_back(PlatKeyLeft);
    script.push_back(PlatKeyReturn);
    uint32_t look = 0;
    menu(look, 2, 5, 3); // end: Niko alone has nobody else to follow
    mainTo(LEAVE);
    script.push_back(PlatKeyDown); // not saved
    script.push_back(PlatKeyReturn);
    std::vector<std::pair<uint32_t, uint32_t>> watch; // Niko's y and the watchman's time
    atKey = [&](size_t k) {
        if (k >= watching && k <= watching + 10) watch.emplace_back(py(0), handler(1)->Timer);
    };
    run();
    EXPECT_EQ(watch, (std::vector<std::pair<uint32_t, uint32_t>>{{178, 0},
                                                                 {178, 0},
                                                                 {180, 1},
                                                                 {182, 2},
                                                                 {184, 3},
                                                                 {186, 4},
                                                                 {188, 5},
                                                                 {188, 5},
                                                                 {188, 5},
                                                                 {186, 4},
                                                                 {186, 4}}));
    EXPECT_GE(messageAt("LOOK_START"), 0);
}

TEST_F(PlanerTest, TheNotebookPresentsTheTeamInThoughts) {
    mainTo(NOTEBOOK);
    size_t book = script.size();
    script.push_back(PlatKeyDown); // the team
    script.push_back(PlatKeyReturn);
    size_t team = script.size();
    script.push_back(PlatKeyReturn); // Niko
    size_t presented = script.size();
    script.push_back(PlatKeyReturn);
    script.push_back(PlatKeyDown); // the page turned
    script.push_back(PlatKeyReturn);
    repeat(PlatKeyDown, 3); // the notebook closed
    script.push_back(PlatKeyReturn);
    mainTo(LEAVE);
    run();
    ASSERT_GT(shots.size(), presented);
    for (uint32_t n = 0; n < 5; n++)
        EXPECT_EQ(bubbleLine(shots[book], lines("MENU_6")[n]), int(n));
    EXPECT_EQ(bubbleLine(shots[team], "*Niko"), 0);
    EXPECT_EQ(bubbleLine(shots[team], line("EXPAND_NOTEBOOK")), 1);
    EXPECT_TRUE(showsAt(shots[presented], "Name", 88, 4, 254, bubbleFont));
    // Both lists stand in a thought bubble: round at the top, where the
    // speech bubble has its corner.
    for (size_t at : {book, team}) {
        EXPECT_EQ(shots[at][1 * SCREEN_WIDTH + 212], 254) << at;
        EXPECT_NE(shots[at][1 * SCREEN_WIDTH + 109], 254) << at;
    }
}

TEST_F(PlanerTest, AQuitFromAWalkGivesTheBuildingAndEveryListBack) {
    mainTo(PLAN);
    script.push_back(PlatKeyReturn); // walk
    repeat(PlatKeyDown, 3);
    script.push_back(QUIT);
    bool quit = false;
    try {
        plPlaner(SHOP);
    } catch (InpQuit &) {
        quit = true;
    }
    testEvReset();
    EXPECT_TRUE(quit);
    EXPECT_EQ(ls, nullptr);
    EXPECT_EQ(PersonsList, nullptr);
    EXPECT_EQ(plGetPlanMemory(), 0u);
    EXPECT_FALSE(std::filesystem::exists(datadisk("Brandt1.pln")));
}

TEST_F(PlanerTest, TheDesignModeSavesWhereAnObjectWasPutAndTheStateItWasLoadedIn) {
    constexpr uint32_t OFFICE_DOOR = 170037;
    GamePlayMode = PlayModeDesign;
    prepare(SHOP, {P_NIKO});
    livSetPos(name(0), 270, 90);
    face(0, LIV_RIGHT);
    // Bare hands open the door in the plan...
    script = {PlatKeyReturn, PlatKeyReturn};
    play([] { plActionUse(); });
    ASSERT_EQ(lsGetObjectState(OFFICE_DOOR), 0x17);
    ASSERT_EQ(object(OFFICE_DOOR)->Present, 0);
    // ...and "open" places it: two pixels right, one down, saved.
    script = {PlatKeyReturn, PlatKeyReturn, PlatKeyRight, PlatKeyRight, PlatKeyDown, PlatKeyReturn};
    uint32_t place = 0;
    menu(place, 2, 15, 4);
    play([] { plActionOpenClose(ACTION_OPEN); });
    release();
    std::string path = dir / "data/Brandt1.dat";
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    dbSetLoadObjectsMode(0); // an area's objects have no names in the texts
    uint32_t loaded = dbLoadAllObjects(path.c_str());
    dbSetLoadObjectsMode(1);
    ASSERT_EQ(loaded, 1u);
    LSObject *door = dbGet<LSObject>(OFFICE_DOOR);
    EXPECT_EQ(door->X, 286);
    EXPECT_EQ(door->Y, 85);
    EXPECT_EQ(door->Status, 0x11u); // as it was loaded, not as the plan left it
    EXPECT_EQ(door->Present, 1);
    EXPECT_EQ(dbGet<LSObject>(170044)->Status, 0x18u);
    dbDeleteAllObjects(170000, LS_AREA_RANGE);
}

TEST_F(PlanerTest, TheMenusHaveTheEntriesTheCodeCounts) {
    const std::pair<const char *, uint32_t> menus[] = {{"MENU_1", MAIN_ENTRIES},
                                                       {"MENU_2", PL_CMD_ENTRIES},
                                                       {"MENU_4", PL_WAIT_ENTRIES},
                                                       {"MENU_5", PL_CMD_ENTRIES},
                                                       {"MENU_6", 5},
                                                       {"MENU_7", 3},
                                                       {"MENU_8", 4}};
    for (auto [k, n] : menus)
        EXPECT_EQ(lines(k).size(), n) << k;
    for (const char *k : {"EXPAND_ALL", "EXPAND_RADIO", "EXPAND_NOTEBOOK"})
        EXPECT_EQ(lines(k).at(0)[0], '*') << k;
}

} // namespace
