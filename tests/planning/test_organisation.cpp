// The organisation of a job on a new game of the sample world, played with
// scripted keys: the checks before a job starts, the team cut down to the
// car on opening, the car and driver choices, the team menu, what a
// cancelled visit keeps, the screen's job data and ability bars, and a quit
// from deep inside.
#include "std_fixture.h"

#include "data/dataappl_rules.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_handlers.h"
#include "planning/organisation.h"
#include "planning/prepare.h"

namespace {

constexpr uint32_t NIKO = DB_NIKO, HARRY = 9802, MABEL = 9803, OTTO = 9804, SID = 9805;
constexpr uint32_t MARLOW = 1, BRIGG = 2, HALLAM = 3, CORVANE = 4; // 4, 5, 3 and 2 places
constexpr uint32_t BRANDT = 509001, MUSEUM = 509002;

// The entries of the two menus.
enum : uint32_t { BUILDING, TEAM, CAR, DRIVER, INFORMATION, PLAN, START, CANCEL };
enum : uint32_t { ADD, REMOVE, BACK };

const std::string NEVER_MIND = "*Never mind.";

// A bubble as the script expects it.
struct Bubbled {
    size_t step; // the script step that ended it
    std::vector<std::string> lines;
    uint32_t highlighted;
};

} // namespace

class OrgTest : public GameTest {
  protected:
    static OrgTest *org;

    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        org = this;
        inpSetAnimator(&OrgTest::watch);
        hxResetOrganisation();
        own(BRANDT);
        own(MARLOW);
        knowledge(BRANDT, 200);
        for (uint32_t m : {HARRY, MABEL, OTTO})
            link(NIKO, REL_GANG, m);
    }
    void TearDown() override {
        org = nullptr;
        setup.addOn = 0;
        gpResetHandlers();
        GameTest::TearDown();
    }

    // The dialogue fixture's script, and a quit when a wait never ends, so
    // that a fault fails the test instead of hanging it.
    static void watch() {
        DialogTest::probe();
        if (org && org->frames > org->frameLimit + 50 && !org->quitSent) {
            org->quitSent = true;
            PlatEvent quit{};
            quit.type = PlatEvQuit;
            testEvPush(quit);
        }
    }
    uint32_t run() {
        try {
            return hxOrganisation();
        } catch (InpQuit &) {
            ADD_FAILURE() << "the organisation waited for more than the script gave";
            return 0;
        }
    }

  public:
    void *obj(uint32_t nr) { return dbGetObject(nr); }
    PlayerRecord *playerRecord() { return player(); }
    void link(uint32_t left, RelationId id, uint32_t right) {
        ASSERT_NE(SetP(obj(left), id, obj(right), NO_PARAMETER), 0u);
    }
    void own(uint32_t thing) { link(NIKO, REL_HAS, thing); }
    void knowledge(uint32_t building, uint8_t value) {
        dbGet<BuildingRecord>(building)->Exactlyness = value;
    }
    void team(std::initializer_list<uint32_t> members) {
        for (uint32_t m : members)
            link(NIKO, REL_TEAM, m);
    }
    void choose(uint32_t thing) { link(NIKO, REL_ORGANISATION, thing); }
    // The objects of a kind a relation of Niko's holds, in ascending order.
    std::vector<uint32_t> held(RelationId id, ObjectTypeId type) {
        List *list = SetObjectListAttr(OLF_PRIVATE_LIST, type);
        AskAll(obj(NIKO), id, BuildObjectList);
        std::vector<uint32_t> out;
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            out.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        RemoveList(list);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Script building. Every step is counted, so that a bubble can be
    // checked on the screen as it stood when the step that ends it came.
    void step(ScriptStep s) {
        script.push_back(s);
        planned++;
    }
    // Row first: a column of the team menu has no lower entry to step to.
    void menu(uint32_t &at, uint32_t to) {
        if (to % 2 > at % 2) step(key(PlatKeyDown));
        if (to % 2 < at % 2) step(key(PlatKeyUp));
        for (int c = int(at / 2); c < int(to / 2); c++)
            step(key(PlatKeyRight));
        for (int c = int(at / 2); c > int(to / 2); c--)
            step(key(PlatKeyLeft));
        step(key(PlatKeyReturn));
        at = to;
    }
    void orgMenu(uint32_t to) { menu(orgAt, to); }
    // A spoken or thought key of the common replies, read and put away.
    void said(const char *k) {
        std::vector<std::string> lines;
        List *l = txtGoKey(TXT_REPLIES, k);
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
            lines.push_back(n->name);
        RemoveList(l);
        bubbled.push_back({planned, lines, 0});
        step(key(PlatKeyReturn));
    }
    // A list to choose from: its lines as shown, and line n taken.
    void pick(const std::vector<std::string> &lines, uint32_t n) {
        bubbled.push_back({planned + n, lines, n});
        for (uint32_t i = 0; i < n; i++)
            step(key(PlatKeyDown));
        step(key(PlatKeyReturn));
    }
    void checkBubbles() {
        ASSERT_TRUE(script.empty()) << script.size() << " steps were never taken";
        for (const Bubbled &b : bubbled) {
            SCOPED_TRACE("bubble ended by step " + std::to_string(b.step) + ": " + b.lines[0]);
            ASSERT_LT(b.step, shots.size());
            expectBubble(shots[b.step], b.lines, 0, b.highlighted);
        }
    }

  protected:
    size_t planned = 0;
    uint32_t orgAt = BUILDING;
    bool quitSent = false;
    std::vector<Bubbled> bubbled;
};

OrgTest *OrgTest::org = nullptr;

namespace {

struct CheckCase {
    const char *name;
    void (*arrange)(OrgTest &t);
    uint32_t entry;
    const char *refusal; // nullptr: the job starts
};
void PrintTo(const CheckCase &c, std::ostream *os) {
    *os << c.name;
}

class OrgChecks : public OrgTest, public testing::WithParamInterface<CheckCase> {};

} // namespace

TEST_P(OrgChecks, SpeakTheFirstThatFails) {
    const CheckCase &c = GetParam();
    c.arrange(*this);
    orgMenu(c.entry);
    if (c.refusal) {
        said(c.refusal);
        orgMenu(CANCEL);
    }
    uint32_t got = run();
    checkBubbles();
    if (c.refusal) {
        EXPECT_EQ(got, 0u);
    } else {
        EXPECT_EQ(got, Organisation.BuildingID);
        EXPECT_NE(got, 0u);
        EXPECT_EQ(m_gc->outlinePen, 0); // the screen is left with the menu's outline pen 0
    }
}

const CheckCase checkCases[] = {
    {"NoBuilding", [](OrgTest &t) { UnSet(t.obj(NIKO), REL_HAS, t.obj(BRANDT)); }, START,
     "PLAN_NO_BUILDING"},
    {"Known127", [](OrgTest &t) { t.knowledge(BRANDT, 127); }, START, "PLAN_NO_KNOWL"},
    {"Known127ToPlan", [](OrgTest &t) { t.knowledge(BRANDT, 127); }, PLAN, "PLAN_NO_KNOWL"},
    {"Known128NoDriver", [](OrgTest &t) { t.knowledge(BRANDT, 128); }, START, "PLAN_NO_DRIVER"},
    {"TheDriverIsNotAlong",
     [](OrgTest &t) {
         t.knowledge(BRANDT, 128);
         t.choose(HARRY);
     },
     START, "PLAN_NO_DRIVER"},
    {"Known128WithADriver",
     [](OrgTest &t) {
         t.knowledge(BRANDT, 128);
         t.choose(NIKO);
     },
     START, nullptr},
    {"EightInvestigations",
     [](OrgTest &t) {
         t.choose(NIKO);
         t.playerRecord()->Investigations = 8;
     },
     START, "PLAN_NO_JAGUAR"},
    {"EightInvestigationsWithTheStoryCar",
     [](OrgTest &t) {
         t.choose(NIKO);
         t.playerRecord()->Investigations = 8;
         auto *car = static_cast<CarRecord *>(
             dbCreateObject(DB_CAR_STORY, Object_Car, sizeof(CarRecord), "Jaguar", 1));
         car->PlacesInCar = 4;
         t.own(DB_CAR_STORY);
         t.choose(DB_CAR_STORY);
     },
     START, nullptr},
    {"TheAddOnsNarrowLanes",
     [](OrgTest &t) {
         t.choose(NIKO);
         auto *b = static_cast<BuildingRecord *>(dbCreateObject(
             DB_BUILDING_SMALL_CARS_ONLY, Object_Building, sizeof(BuildingRecord), "Depot", 1));
         b->Exactlyness = 255;
         t.own(DB_BUILDING_SMALL_CARS_ONLY);
         t.choose(DB_BUILDING_SMALL_CARS_ONLY);
         setup.addOn = 1;
     },
     START, "PLAN_NO_FIAT"},
};
INSTANTIATE_TEST_SUITE_P(Organisation, OrgChecks, testing::ValuesIn(checkCases),
                         [](const testing::TestParamInfo<CheckCase> &i) { return i.param.name; });

TEST_F(OrgTest, OpeningCutsTheTeamDownToTheCar) {
    own(CORVANE);
    choose(CORVANE);
    team({HARRY, MABEL});
    const std::vector<std::string> along = {"*Mabel Crane", "*Harry Finch", NEVER_MIND};
    said("PLAN_TO_MANY_GUYS");
    pick(along, 2); // nobody is left behind: the list comes again
    pick(along, 1);
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(held(REL_TEAM, Object_Person), (std::vector<uint32_t>{NIKO, MABEL}));
    EXPECT_EQ(Organisation.GuyCount, 2);
    EXPECT_EQ(Organisation.CarID, CORVANE);
    EXPECT_EQ(Organisation.PlacesInCar, 2);

    // Cancelling the thought gives the job up, the team as it was.
    team({HARRY});
    bubbled.push_back(
        {planned,
         {"The car has no room for all of us.", "Somebody will have to stay at home."},
         0});
    step(click(200, 20, 3));
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(held(REL_TEAM, Object_Person), (std::vector<uint32_t>{NIKO, HARRY, MABEL}));

    // Without a car the team cannot be cut (Niko cannot leave his own), so
    // it is not.
    for (uint32_t car : {MARLOW, CORVANE})
        UnSet(obj(NIKO), REL_HAS, obj(car));
    team({OTTO});
    orgAt = BUILDING;
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(Organisation.CarID, 0u);
    EXPECT_EQ(Organisation.PlacesInCar, 0);
    EXPECT_EQ(held(REL_ORGANISATION, Object_Car), std::vector<uint32_t>{});
    EXPECT_EQ(held(REL_TEAM, Object_Person).size(), 4u);
}

TEST_F(OrgTest, ACarTooSmallForTheTeamIsRefused) {
    own(CORVANE);
    own(HALLAM);
    choose(MARLOW);
    team({HARRY, MABEL});
    const std::vector<std::string> cars = {"*Hallam Van", "*Corvane Coupe", "*Marlow Six",
                                           NEVER_MIND};
    orgMenu(CAR);
    pick(cars, 1);
    said("PLAN_NO_PLACE");
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(Organisation.CarID, MARLOW);
    EXPECT_EQ(Organisation.PlacesInCar, 4);
    EXPECT_EQ(held(REL_ORGANISATION, Object_Car), std::vector<uint32_t>{MARLOW});

    // A car with room for all three is taken.
    orgAt = BUILDING;
    orgMenu(CAR);
    pick(cars, 0);
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(Organisation.CarID, HALLAM);
    EXPECT_EQ(Organisation.PlacesInCar, 3);
    EXPECT_EQ(held(REL_ORGANISATION, Object_Car), std::vector<uint32_t>{HALLAM});
}

TEST_F(OrgTest, TheDriverLeftBehindIsNoDriver) {
    team({HARRY, MABEL});
    orgMenu(DRIVER);
    pick({"*Mabel Crane", "*Harry Finch", "*Niko", NEVER_MIND}, 0);
    said("PLAN_CANT_DRIVE"); // she cannot drive
    orgMenu(DRIVER);
    pick({"*Mabel Crane", "*Harry Finch", "*Niko", NEVER_MIND}, 1);
    orgMenu(TEAM);
    uint32_t teamAt = ADD;
    menu(teamAt, REMOVE);
    pick({"*Mabel Crane", "*Harry Finch", NEVER_MIND}, 1);
    menu(teamAt, BACK);
    orgMenu(START);
    said("PLAN_NO_DRIVER");
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(Organisation.DriverID, 0u);
    EXPECT_EQ(held(REL_ORGANISATION, Object_Person), std::vector<uint32_t>{});
    EXPECT_EQ(held(REL_TEAM, Object_Person), (std::vector<uint32_t>{NIKO, MABEL}));
    EXPECT_EQ(Organisation.GuyCount, 2);
}

TEST_F(OrgTest, ACancelledVisitKeepsItsChoicesForTheNext) {
    own(MUSEUM);
    own(HALLAM);
    orgMenu(BUILDING);
    pick({"*City Museum", "*Brandt Jewellers", NEVER_MIND}, 0);
    orgMenu(CAR);
    pick({"*Hallam Van", "*Marlow Six", NEVER_MIND}, 0);
    orgMenu(TEAM);
    uint32_t teamAt = ADD;
    menu(teamAt, ADD);
    pick({"*Otto Lindqvist", "*Mabel Crane", "*Harry Finch", NEVER_MIND}, 2);
    menu(teamAt, BACK);
    orgMenu(DRIVER);
    pick({"*Harry Finch", "*Niko", NEVER_MIND}, 0);
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(held(REL_ORGANISATION, Object_Building), std::vector<uint32_t>{MUSEUM});
    EXPECT_EQ(held(REL_ORGANISATION, Object_Car), std::vector<uint32_t>{HALLAM});
    EXPECT_EQ(held(REL_ORGANISATION, Object_Person), std::vector<uint32_t>{HARRY});
    EXPECT_EQ(held(REL_TEAM, Object_Person), (std::vector<uint32_t>{NIKO, HARRY}));
    EXPECT_EQ(Organisation.GuyCount, 2);

    // The next visit opens with them (a loaded game starts from a cleared
    // record), except a building that is no longer his.
    hxResetOrganisation();
    UnSet(obj(NIKO), REL_HAS, obj(MUSEUM));
    orgAt = BUILDING;
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(Organisation.BuildingID, BRANDT);
    EXPECT_EQ(held(REL_ORGANISATION, Object_Building), std::vector<uint32_t>{BRANDT});
    EXPECT_EQ(Organisation.CarID, HALLAM);
    EXPECT_EQ(Organisation.PlacesInCar, 3);
    EXPECT_EQ(Organisation.DriverID, HARRY);
    EXPECT_EQ(Organisation.GuyCount, 2);
}

namespace {

constexpr uint32_t NO_TEAM_ENTRY = 0xFF;

struct RefusalCase {
    const char *name;
    void (*arrange)(OrgTest &t);
    uint32_t entry, teamEntry; // the organisation's entry and, for the team, its menu's
    const char *key;
};
void PrintTo(const RefusalCase &c, std::ostream *os) {
    *os << c.name;
}

class OrgRefusals : public OrgTest, public testing::WithParamInterface<RefusalCase> {};

const RefusalCase refusalCases[] = {
    {"NobodyInTheGang",
     [](OrgTest &t) {
         for (uint32_t m : {HARRY, MABEL, OTTO})
             UnSet(t.obj(NIKO), REL_GANG, t.obj(m));
     },
     TEAM, NO_TEAM_ENTRY, "PLAN_WITHOUT_GUYS"},
    {"TheCarIsFull",
     [](OrgTest &t) {
         t.own(CORVANE);
         t.choose(CORVANE);
         t.team({HARRY});
     },
     TEAM, ADD, "PLAN_CAR_FULL"},
    // A car of five takes no more than the four a plan has room for.
    {"APlanHasRoomForFour",
     [](OrgTest &t) {
         t.own(BRIGG);
         t.choose(BRIGG);
         t.link(NIKO, REL_GANG, SID);
         t.team({HARRY, MABEL, OTTO});
     },
     TEAM, ADD, "PLAN_CAR_FULL"},
    {"EverybodyIsAlong",
     [](OrgTest &t) {
         for (uint32_t m : {MABEL, OTTO})
             UnSet(t.obj(NIKO), REL_GANG, t.obj(m));
         t.team({HARRY});
     },
     TEAM, ADD, "PLAN_DO_NOT_KNOW_ANYBODY"},
    {"NobodyToLeaveBehind", [](OrgTest &) {}, TEAM, REMOVE, "PLAN_TO_FEW_GUYS"},
    {"NobodyToDrive", [](OrgTest &t) { UnSet(t.obj(NIKO), REL_TEAM, t.obj(NIKO)); }, DRIVER,
     NO_TEAM_ENTRY, "PLAN_TO_FEW_GUYS"},
    {"NoCarToChoose", [](OrgTest &t) { UnSet(t.obj(NIKO), REL_HAS, t.obj(MARLOW)); }, CAR,
     NO_TEAM_ENTRY, "PLAN_WITHOUT_CAR"},
};

} // namespace

TEST_P(OrgRefusals, AreThoughtAndChangeNothing) {
    const RefusalCase &c = GetParam();
    c.arrange(*this);
    std::vector<uint32_t> teamBefore = held(REL_TEAM, Object_Person);
    orgMenu(c.entry);
    if (c.teamEntry == NO_TEAM_ENTRY) {
        said(c.key);
    } else {
        uint32_t teamAt = ADD;
        menu(teamAt, c.teamEntry);
        said(c.key);
        menu(teamAt, BACK);
    }
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    checkBubbles();
    EXPECT_EQ(held(REL_TEAM, Object_Person), teamBefore);
}
INSTANTIATE_TEST_SUITE_P(Organisation, OrgRefusals, testing::ValuesIn(refusalCases),
                         [](const testing::TestParamInfo<RefusalCase> &i) { return i.param.name; });

TEST_F(OrgTest, TheScreenShowsTheJobAndEveryMembersAbilities) {
    team({HARRY, MABEL, OTTO});
    choose(HARRY);
    for (uint32_t ability : {142, 143})
        UnSet(obj(OTTO), REL_HAS, obj(ability));
    // A name too long for a column shows the last name.
    ListNode &mabel = dbGetObjectHeader(obj(MABEL))->Link;
    char *name = mabel.name;
    char longName[] = "Mabel Cranbourne";
    mabel.name = longName;

    gfxShow(ORG_PICT_SCREEN, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    Shot want = screen();
    char share[16];
    snprintf(share, sizeof(share), "Share: %u%%", hxCalcNikosPart());
    orgMenu(CANCEL);
    EXPECT_EQ(run(), 0u);
    mabel.name = name;
    ASSERT_FALSE(shots.empty());

    auto print = [&](GfxFont *font, const std::string &s, int x, int w, int y, int align,
                     uint8_t pen) {
        int width = int(s.size()) * font->width;
        if (align == 1) x += (w - width) / 2;
        if (align == 2) x += w - width;
        text(want, font, s, x, y, pen);
    };
    text(want, menuFont, "Brandt Jewellers", 121, 10, 254); // the shadow
    text(want, menuFont, "Brandt Jewellers", 120, 9, 249);
    print(bubbleFont, "Car: Marlow", 0, 106, 25, 0, 249);
    print(bubbleFont, "Places: 4", 106, 106, 25, 1, 249);
    print(bubbleFont, "Driver: Harry Finch", 212, 106, 25, 2, 249);
    print(bubbleFont, "Route: Side streets", 0, 106, 35, 0, 249);
    print(bubbleFont, "Distance: 6 (km)", 106, 106, 35, 1, 249);
    print(bubbleFont, share, 212, 106, 35, 2, 249);

    struct Bar {
        const char *ability;
        uint32_t level;
    };
    struct Column {
        const char *name;
        std::vector<Bar> bars;
    } columns[] = {
        {"Niko", {{"Driving", 150}, {"Lock picking", 60}, {"Look-out", 40}}},
        {"Harry Finch", {{"Driving", 200}, {"Fighting", 170}}},
        {"Cranbourne", {{"Lock picking", 190}, {"Electronics", 160}}},
        {"Otto Lindqvist", {}},
    };
    for (int n = 0; n < 4; n++) {
        int x = 5 + 80 * n;
        print(menuFont, columns[n].name, x, 75, 60, 1, 248);
        int y = 75;
        for (const Bar &b : columns[n].bars) {
            fill(want, x, y, x + 74, y + 10, 250);
            int filled = int(b.level * 75 / 255);
            fill(want, x, y, x + filled - 1, y + 10, 251);
            print(bubbleFont,
                  std::string(b.ability) + " " + std::to_string(b.level * 100 / 255) + "%", x, 75,
                  y + 2, 1, 249);
            y += 14;
        }
        if (columns[n].bars.empty()) print(bubbleFont, "No abilities", x, 75, 85, 0, 249);
    }
    EXPECT_EQ(diff(shots[0], want, 0, 0, SCREEN_WIDTH - 1, 139), "");
}

TEST_F(OrgTest, AQuitFromInsideTheTeamMenuGivesEverythingBack) {
    orgMenu(TEAM);
    uint32_t teamAt = ADD;
    menu(teamAt, ADD);
    ScriptStep quit;
    quit.hasEvent = true;
    quit.event.type = PlatEvQuit;
    step(idle());
    step(quit);
    EXPECT_THROW(hxOrganisation(), InpQuit);
    EXPECT_TRUE(script.empty());
    // The fixture's tear-down counts the memory back.
}

TEST_F(OrgTest, ThePlaceMenusPlanEntryOpensIt) {
    plRegister();
    plInit();
    enter(0x11C0000); // the hotel lobby
    film->Minute = 600;
    orgMenu(CANCEL);
    EXPECT_EQ(StdHandle(CHOICE_PLAN), 0u);
    EXPECT_EQ(film->Minute, 600u + 443);
    EXPECT_EQ(CurrentBackground, GP_PICT_MENU_BAR);

    // A job that may start leaves for it after the days of getting ready
    // (and, with no plan saved for it, comes back unplayed).
    choose(NIKO);
    orgAt = BUILDING;
    orgMenu(START);
    uint64_t before = uint64_t(film->Day) * 1440 + film->Minute;
    EXPECT_EQ(StdHandle(CHOICE_PLAN), 0u);
    EXPECT_EQ(uint64_t(film->Day) * 1440 + film->Minute - before, 27153u);
    EXPECT_EQ(Organisation.BuildingID, BRANDT);
    checkBubbles();
    plDone();
}

TEST_F(OrgTest, ANewGamesNikoCanDoAJobAlone) {
    // Both buildings are a step from the market square.
    std::vector<SceneId> ways;
    for (ListNode *n = LIST_HEAD(GetScene(0x1400000)->Successors); n->succ; n = n->succ)
        ways.push_back(reinterpret_cast<SceneIdNode *>(n)->Id);
    for (SceneId building : {0x8C0000u, 0x840000u})
        EXPECT_NE(std::find(ways.begin(), ways.end(), building), ways.end()) << building;

    // The new game's team is Niko, who can drive.
    EXPECT_EQ(held(REL_TEAM, Object_Person), std::vector<uint32_t>{NIKO});
    orgMenu(DRIVER);
    pick({"*Niko", NEVER_MIND}, 0);
    orgMenu(START);
    EXPECT_EQ(run(), BRANDT);
    checkBubbles();
    EXPECT_EQ(Organisation.DriverID, NIKO);
    EXPECT_EQ(Organisation.CarID, MARLOW);
    EXPECT_EQ(Organisation.GuyCount, 1);
}
