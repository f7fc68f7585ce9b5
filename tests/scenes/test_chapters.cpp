// The two chapters with menus of their own on the sample world: Port Town
// (the ready-made team, the waiting days with what they tell, the Customs
// House job) and the barracks (the look inside the depot, the last job and
// its two endings). Their menus are answered from a list, every bubble with
// Return; the planner and the player are doubles that record what they were
// asked and play what the test says.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "data/datahooks.h"
#include "data/datasearch.h"
#include "landscap/init.h"
#include "planning/organisation.h"
#include "scenes/chapters.h"
#include "story_fixture.h"

namespace {

constexpr SceneId PORT_TOWN = 0x29C0000, BARRACKS = 0x2D40000, BARRACK_ROAD = 0xE80000,
                  DEPOT = 0x2D00000;
constexpr int32_t AT_PORT_TOWN = 57, AT_BARRACKS = 66;
constexpr uint32_t CUSTOMS = 509018, LAST_JOB = 509019;
constexpr uint32_t P_SID = 9805, P_MABEL = 9803, P_RUDY = 9832, P_JOE = 9812, P_HARRY = 9802;
// Menu answers besides an entry: the preselected one, and a cancel.
constexpr uint32_t TAKE_PRESELECTED = 254, CANCEL = 255;
constexpr uint32_t REQUESTER_CONTINUE = 0, REQUESTER_QUIT = 1;

class ChapterTest : public StoryEventTest {
  protected:
    static ChapterTest *me;

    void SetUp() override {
        StoryEventTest::SetUp();
        if (HasFatalFailure()) return;
        me = this;
        lsRegister();
        savedHook = gpTimeHook;
        gpTimeHook = nullptr; // the persons of the city stay where they are
        rndSetSource([] { return me ? me->draw : 0u; });
        storyTrace = traced;
        inpSetAnimator(answer);
        gpHandlers.plPlaner = [](uint32_t building) { me->planned.push_back(building); };
        gpHandlers.plPlayer = [](uint32_t building, uint32_t second, PlayerActionFunc fn) {
            me->played.push_back(building);
            EXPECT_EQ(second, 0u);
            EXPECT_TRUE(fn == nullptr);
            me->teamAtPlay = me->team();
            me->resultByteAtPlay = Search.LastJobOk;
            return me->job ? me->job() : int32_t(PLAYER_NOT_PLAYED);
        };
        gpHandlers.Information = [] { storyTranscript.push_back("information"); };
        Organisation = OrganisationRecord{};
        Search = SearchRecord{};
    }
    void TearDown() override {
        me = nullptr;
        gpTimeHook = savedHook;
        hxResetRuleHooks();
        Organisation = OrganisationRecord{};
        StoryEventTest::TearDown();
    }

    // The menus take the answers in order; every other wait is a bubble
    // and gets Return. A wait looks at the queue every frame, a delay
    // never; the frame after an answer is taken is not asked again.
    static void answer() {
        ChapterTest *t = me;
        if (!t) return;
        DialogTest::probe();
        if (t->frames > maxFrames) throw std::runtime_error("the chapter waits for ever");
        uint32_t polls = testEvPollCount();
        bool waiting = polls != t->polls && !t->answered;
        t->polls = polls;
        t->answered = false;
        if (!waiting || testEvPending()) return;
        t->answered = true;
        if (IHandler.escapeOn) {
            testEvPushKey(PlatKeyReturn);
            return;
        }
        if (t->menus.empty()) throw std::runtime_error("a menu the test does not answer");
        uint32_t e = t->menus.front();
        t->menus.pop_front();
        t->menuTimes.push_back(now());
        storyTranscript.push_back("menu " + std::to_string(e));
        if (e == CANCEL) {
            testEvPushMouseButton(3);
        } else if (e == TAKE_PRESELECTED) {
            testEvPushKey(PlatKeyReturn);
        } else {
            testEvSetMouse(m_gc->x + MenuCoords[e / 2] + 2, m_gc->y + (e % 2 ? 36 : 24) + 3, 0);
            testEvPushMouseButton(1);
        }
    }
    // The scene's Done handler, as the scene loop runs it with Niko at a
    // place; the scene it leads to.
    SceneId run(SceneId scene, int32_t location) {
        dropUnreadInput();
        polls = testEvPollCount(); // looking at the queue here was no wait of the game's
        answered = false;
        return runDone(scene, location);
    }

    // Lines with the minutes since the first menu of the run.
    static void traced(const StoryStep &s, int32_t portrait, uint32_t result) {
        record(s, portrait, result);
        if ((s.op == STORY_SAY || s.op == STORY_THINK) && me && !me->menuTimes.empty())
            me->lineTimes.push_back(now() - me->menuTimes.front());
    }
    static uint64_t now() { return uint64_t(film->Day) * 1440 + film->Minute; }

    // The transcript without what the scripts show and play around the lines.
    static Transcript linesAndMenus() {
        Transcript t;
        for (const std::string &l : storyTranscript)
            if (l.rfind("say ", 0) == 0 || l.rfind("think ", 0) == 0 || l.rfind("menu ", 0) == 0 ||
                l == "information")
                t.push_back(l);
        return t;
    }

    std::vector<uint32_t> related(uint32_t from, RelationId id, uint32_t type) {
        List *l = SetObjectListAttr(OLF_PRIVATE_LIST, type);
        AskAll(obj(from), id, BuildObjectList);
        ObjectListPrivate = nullptr;
        std::vector<uint32_t> v;
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
            v.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        RemoveList(l);
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<uint32_t> team() { return related(DB_NIKO, REL_TEAM, Object_Person); }
    uint32_t level(uint32_t person, uint32_t key) {
        return GetP(obj(person), REL_HAS, obj(getKey(key)));
    }
    void setLevel(uint32_t person, uint32_t key, uint32_t level) {
        if (level == NO_PARAMETER)
            UnSet(obj(person), REL_HAS, obj(getKey(key)));
        else
            SetP(obj(person), REL_HAS, obj(getKey(key)), level);
    }

    void expectCarMadeReady() {
        const CarRecord *car = dbGet<CarRecord>(DB_CAR_READY_MADE);
        EXPECT_EQ(car->Strike, 80);
        EXPECT_EQ(car->State, 255);
        EXPECT_EQ(car->MotorState, 255);
        EXPECT_EQ(car->BodyWorkState, 180);
        EXPECT_EQ(car->TyreState, 255);
    }

    std::deque<uint32_t> menus;
    std::vector<uint64_t> menuTimes, lineTimes;
    std::vector<uint32_t> planned, played, teamAtPlay;
    std::function<int32_t()> job; // what the player does; unset: no plan is played
    uint8_t resultByteAtPlay = 0xFF;
    uint32_t draw = 0, polls = 0;
    bool answered = false;
    void (*savedHook)(uint32_t) = nullptr;
};

ChapterTest *ChapterTest::me = nullptr;

std::string said(const char *key, int32_t portrait) {
    return "say 15/" + std::string(key) + " @" + std::to_string(portrait);
}
std::string thought(const char *key) {
    return "think 15/" + std::string(key) + " @7";
}
std::string menu(uint32_t entry) {
    return "menu " + std::to_string(entry);
}

// ---------------------------------------------------------------------------
// The ready-made team

TEST_F(ChapterTest, TheReadyMadeTeamIsParrowsForTheCustomsHouse) {
    struct Levels {
        uint32_t picks, picksAfter, electronics, electronicsAfter;
    } cases[] = {
        {NO_PARAMETER, 210, NO_PARAMETER, 251}, // what Niko lacks counts as nothing
        {150, 210, 250, 251},
        {230, 230, 251, 251}, // never lowered
    };
    for (const Levels &c : cases) {
        SCOPED_TRACE(c.picks);
        SetP(obj(DB_NIKO), REL_TEAM, obj(P_HARRY), NO_PARAMETER); // a team of an earlier job
        setLevel(DB_NIKO, Key_ToolAbility1, c.picks);
        setLevel(DB_NIKO, Key_ToolAbility4, c.electronics);
        chReadyMadeTeam();

        const std::vector<uint32_t> four = {DB_NIKO, P_SID, P_JOE, P_RUDY};
        EXPECT_EQ(team(), four);
        std::vector<uint32_t> gang = related(DB_NIKO, REL_GANG, Object_Person);
        for (uint32_t p : four)
            EXPECT_TRUE(std::binary_search(gang.begin(), gang.end(), p)) << p;
        EXPECT_TRUE(knows(P_RUDY));
        EXPECT_TRUE(knows(P_JOE));
        EXPECT_EQ(player()->Share, 25);

        // Every tool but the keepsake: the 25 the chapter hands over and
        // the bare hands he always has.
        std::vector<uint32_t> want;
        for (uint32_t t = DB_FIRST_TOOL; t <= DB_LAST_TOOL; t++)
            if (t != DB_TOOL_KEEPSAKE) want.push_back(t);
        EXPECT_EQ(related(DB_NIKO, REL_HAS, Object_Tool), want);
        EXPECT_EQ(want.size(), 26u);

        EXPECT_EQ(level(DB_NIKO, Key_ToolAbility1), c.picksAfter);
        EXPECT_EQ(level(DB_NIKO, Key_ToolAbility4), c.electronicsAfter);
        EXPECT_EQ(level(P_RUDY, Key_Driving), 255u);
        EXPECT_EQ(level(P_JOE, Key_Fighting), 255u);
        EXPECT_TRUE(owns(DB_CAR_READY_MADE));
        expectCarMadeReady();
        EXPECT_EQ(Organisation.GuyCount, 4);
        EXPECT_EQ(Organisation.CarID, DB_CAR_READY_MADE);
        EXPECT_EQ(Organisation.DriverID, P_RUDY);
        EXPECT_EQ(Organisation.BuildingID, CUSTOMS);
    }
}

// ---------------------------------------------------------------------------
// The waiting days

struct Waiting {
    const char *what;
    uint32_t draw;  // a pass of time takes 180 + draw % 120 minutes
    uint8_t walked; // story flag 3
    std::vector<uint32_t> menus;
    Transcript told;          // lines and menu answers
    std::vector<uint64_t> at; // minutes since the first menu of the first lines told
};

const Transcript parrowsVisit(bool walked) {
    Transcript t = {said("ST_24_OLD_0", 125), said("ST_24_TASKER_0", 11),
                    said("ST_24_NIKO_0", 7),  said("ST_24_TASKER_1", 11),
                    said("ST_24_NIKO_1", 7),  said("ST_24_TASKER_2", 11)};
    if (walked) t.insert(t.end(), {said("ST_24_NIKO_2", 7), said("ST_24_TASKER_3", 11)});
    t.insert(t.end(), {said("ST_24_OLD_1", 125), said("ST_24_NIKO_3", 7), said("ST_24_OLD_2", 125),
                       said(walked ? "ST_24_OLD_3" : "ST_24O_OLD_3", 125)});
    return t;
}

Transcript concat(std::initializer_list<Transcript> parts) {
    Transcript t;
    for (const Transcript &p : parts)
        t.insert(t.end(), p.begin(), p.end());
    return t;
}

const Waiting waitings[] = {
    // 210 minutes a pass: the second ends at 420 and the tenth at 2100,
    // exactly on their times, and tell nothing; the information passes no
    // time.
    {"passes that end on the times, walked with Lily",
     30,
     1,
     {1, 2, 5, 3, 1, 2, 3, 1, 2, 3, 1, 2, PORT_TOWN_LEAVE},
     concat({{menu(1), menu(2), menu(5), "information", menu(3), said("ST_21_OLD", 125), menu(1),
              menu(2), thought("ST_22_NIKO"), menu(3), menu(1), menu(2), said("ST_23_NIKO", 125),
              menu(3), menu(1), menu(2)},
             parrowsVisit(true),
             {menu(0)}}),
     {630, 1050, 1680, 2310}},
    // 299 minutes a pass: the fifth ends at 1495 and the seventh at 2093,
    // just short of their times, and tell nothing.
    {"long passes, never walked",
     119,
     0,
     {3, 3, 3, 3, 3, 3, 3, 3, PORT_TOWN_LEAVE},
     concat({{menu(3), menu(3), said("ST_21_OLD", 125), menu(3), menu(3), thought("ST_22O_NIKO"),
              menu(3), menu(3), said("ST_23O_NIKO", 125), menu(3), menu(3)},
             parrowsVisit(false),
             {menu(0)}}),
     {598, 1196, 1794, 2392}},
};

void PrintTo(const Waiting &w, std::ostream *os) {
    *os << w.what;
}

class PortTownWaiting : public ChapterTest, public testing::WithParamInterface<Waiting> {};

TEST_P(PortTownWaiting, EachNarrationOnceInTimeOrderAndParrowOnlyPast2100Minutes) {
    const Waiting &w = GetParam();
    draw = w.draw;
    flags()[FLAG_WALKED] = w.walked;
    ASSERT_EQ(flags()[FLAG_PORT_TOWN_AHEAD], 1); // a new game has the chapter ahead
    menus.assign(w.menus.begin(), w.menus.end());
    uint32_t dayBefore = film->Day;

    EXPECT_EQ(run(PORT_TOWN, AT_PORT_TOWN), BARRACK_ROAD);
    EXPECT_EQ(linesAndMenus(), w.told);
    ASSERT_GE(lineTimes.size(), 4u);
    EXPECT_EQ(std::vector<uint64_t>(lineTimes.begin(), lineTimes.begin() + 4), w.at);
    EXPECT_LT(dayBefore, 713518u);
    EXPECT_GE(uint32_t(menuTimes.front() / 1440), 713518u); // the years passed before it
    EXPECT_EQ(flags()[FLAG_PORT_TOWN_AHEAD], 0);
    EXPECT_EQ(flags()[FLAG_PORT_TOWN_STEPS], 15);
    EXPECT_TRUE(owns(CUSTOMS));
    EXPECT_EQ(team(), (std::vector<uint32_t>{DB_NIKO, P_SID, P_JOE, P_RUDY}));

    // Told once: the next visit goes straight to the menu.
    storyTranscript.clear();
    menus = {PORT_TOWN_QUAY, PORT_TOWN_LEAVE};
    EXPECT_EQ(run(PORT_TOWN, AT_PORT_TOWN), BARRACK_ROAD);
    EXPECT_EQ(linesAndMenus(), (Transcript{menu(1), menu(0)}));
}

INSTANTIATE_TEST_SUITE_P(Chapters, PortTownWaiting, testing::ValuesIn(waitings),
                         [](const testing::TestParamInfo<Waiting> &info) {
                             std::string n = info.param.what;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !isalnum(c); }, '_');
                             return n;
                         });

// ---------------------------------------------------------------------------
// The Customs House

TEST_F(ChapterTest, StartingTheJobWithoutASavedPlanKeepsTheChapterRunning) {
    flags()[FLAG_PORT_TOWN_AHEAD] = 0;
    SetP(obj(DB_NIKO), REL_TEAM, obj(P_HARRY), NO_PARAMETER);
    menus = {PORT_TOWN_START, PORT_TOWN_START, PORT_TOWN_LEAVE};
    EXPECT_EQ(run(PORT_TOWN, AT_PORT_TOWN), BARRACK_ROAD);
    EXPECT_EQ(played, (std::vector<uint32_t>{CUSTOMS, CUSTOMS}));
    // Parrow's team, ready before the player looked for a plan.
    EXPECT_EQ(teamAtPlay, (std::vector<uint32_t>{DB_NIKO, P_SID, P_JOE, P_RUDY}));
    EXPECT_EQ(linesAndMenus(), (Transcript{menu(6), menu(6), menu(0)}));
}

struct CustomsJob {
    bool pearls;
    const char *told;
};

TEST_F(ChapterTest, APlayedCustomsHouseJobLeadsToTheBarracks) {
    for (const CustomsJob &c :
         {CustomsJob{true, "ST_25_OLD_0"}, CustomsJob{false, "ST_25O_OLD_0"}}) {
        SCOPED_TRACE(c.told);
        flags()[FLAG_PORT_TOWN_AHEAD] = 0;
        storyTranscript.clear();
        planned.clear();
        played.clear();
        UnSet(obj(DB_NIKO), REL_HAS, obj(DB_ITEM_PEARLS));
        job = [&c, this] {
            if (c.pearls) SetP(obj(DB_NIKO), REL_HAS, obj(DB_ITEM_PEARLS), 60000);
            return int32_t(PLAYER_ESCAPED);
        };
        menus = {PORT_TOWN_PLAN, PORT_TOWN_START};
        EXPECT_EQ(run(PORT_TOWN, AT_PORT_TOWN), BARRACKS);
        EXPECT_EQ(planned, (std::vector<uint32_t>{CUSTOMS}));
        EXPECT_EQ(played, (std::vector<uint32_t>{CUSTOMS}));
        Transcript t = storyTranscript;
        auto from = std::find(t.begin(), t.end(), said(c.told, 125));
        ASSERT_NE(from, t.end());
        EXPECT_EQ(
            Transcript(from, t.end()),
            (Transcript{said(c.told, 125), "menu", "show 168/33", said("ST_25_PATE_0", 30),
                        said("ST_25_OLD_1", 125), said("ST_25_TASKER_0", 11),
                        said("ST_25_NIKO_0", 7), said("ST_25_OLD_2", 125), "music street1.bk",
                        "fade 3", "time on 420", "go 25", said("ST_26_OLD_0", 125),
                        said("ST_26_PATE_0", 30), said("KEN_PLAN", 30), said("ST_26_OLD_1", 125)}));
        EXPECT_EQ(film->CurrentLocation, 25);
        EXPECT_EQ(CurrentBackground, GP_PICT_MENU_BAR);
    }
}

// A cancelled menu opens the requester: going on keeps the chapter, a quit
// leaves it for the quit scene.
TEST_F(ChapterTest, TheRequesterOfPortTownGoesOnOrQuits) {
    flags()[FLAG_PORT_TOWN_AHEAD] = 0;
    menus = {CANCEL, REQUESTER_CONTINUE, PORT_TOWN_INFORMATION, CANCEL, REQUESTER_QUIT};
    EXPECT_EQ(run(PORT_TOWN, AT_PORT_TOWN), SCENE_QUIT_ID);
    EXPECT_EQ(std::count(storyTranscript.begin(), storyTranscript.end(), "information"), 1);
    EXPECT_TRUE(played.empty());
}

// ---------------------------------------------------------------------------
// The barracks

TEST_F(ChapterTest, TheBarracksBringMabelInForBigJoe) {
    for (uint32_t p : {P_JOE, P_HARRY})
        SetP(obj(DB_NIKO), REL_TEAM, obj(p), NO_PARAMETER);
    menus = {CANCEL, REQUESTER_QUIT};
    EXPECT_EQ(run(BARRACKS, AT_BARRACKS), SCENE_QUIT_ID);
    // Big Joe out, nobody else.
    EXPECT_EQ(team(), (std::vector<uint32_t>{DB_NIKO, P_HARRY, P_MABEL, P_SID, P_RUDY}));
    EXPECT_TRUE(knows(P_MABEL));
    std::vector<uint32_t> gang = related(DB_NIKO, REL_GANG, Object_Person);
    EXPECT_TRUE(std::binary_search(gang.begin(), gang.end(), P_MABEL));
    EXPECT_TRUE(owns(LAST_JOB));
    EXPECT_EQ(dbGet<BuildingRecord>(LAST_JOB)->Exactlyness, 255);
    expectCarMadeReady();
    EXPECT_EQ(Organisation.GuyCount, 4);
    EXPECT_EQ(Organisation.CarID, DB_CAR_READY_MADE);
    EXPECT_EQ(Organisation.DriverID, P_RUDY);
    EXPECT_EQ(Organisation.BuildingID, LAST_JOB);
}

struct Ending {
    const char *what;
    uint8_t goal, walked;
    Transcript told;
};

const Ending endings[] = {
    {"the goal reached, walked with Lily",
     1,
     1,
     {"music end.bk", said("ST_27_OLD_0", 125), "show 224/33", said("ST_29_OLD_0", 125)}},
    {"the goal reached, never walked",
     1,
     0,
     {"music end.bk", said("ST_28_OLD_0", 125), "show 224/33", said("ST_29_OLD_0", 125)}},
    {"the goal missed",
     0,
     1,
     {said("ST_28_OLD_1", 125), "music end.bk", "go 7", "show 169/33", said("THE_END_PRISON", 125),
      "stop", "go 60", "delay 190", said("THE_END_MONASTERY", 155), "stop", "fade 0"}},
};

void PrintTo(const Ending &e, std::ostream *os) {
    *os << e.what;
}

class LastJob : public ChapterTest, public testing::WithParamInterface<Ending> {};

TEST_P(LastJob, APlayedLastJobEndsTheGame) {
    const Ending &e = GetParam();
    flags()[FLAG_WALKED] = e.walked;
    Search.LastJobOk = 1; // what an earlier play left
    job = [&e] {
        Search.LastJobOk = e.goal;
        return int32_t(e.goal ? PLAYER_ESCAPED : PLAYER_CAUGHT);
    };
    menus = {BARRACKS_START};
    EXPECT_EQ(run(BARRACKS, AT_BARRACKS), SCENE_RESTART_ID);
    EXPECT_EQ(played, (std::vector<uint32_t>{LAST_JOB}));
    EXPECT_EQ(resultByteAtPlay, 0); // cleared before the play
    EXPECT_EQ(teamAtPlay, (std::vector<uint32_t>{DB_NIKO, P_MABEL, P_SID, P_RUDY}));
    Transcript t = storyTranscript;
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(Transcript(t.begin() + 1, t.end()), e.told) << "after " << t.front();
    // Prison's release date stands only in the bad end.
    EXPECT_EQ(film->Day == 719792, !e.goal);
}

INSTANTIATE_TEST_SUITE_P(Chapters, LastJob, testing::ValuesIn(endings),
                         [](const testing::TestParamInfo<Ending> &info) {
                             std::string n = info.param.what;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !isalnum(c); }, '_');
                             return n;
                         });

// Nothing played: the chapter goes on at the barracks; after the requester
// the information is the entry offered first.
TEST_F(ChapterTest, TheBarracksGoOnUntilTheLastJobIsPlayed) {
    menus = {BARRACKS_START,   BARRACKS_PLAN, CANCEL, REQUESTER_CONTINUE,
             TAKE_PRESELECTED, BARRACKS_PLAN, CANCEL, REQUESTER_QUIT};
    EXPECT_EQ(run(BARRACKS, AT_BARRACKS), SCENE_QUIT_ID);
    EXPECT_EQ(played, (std::vector<uint32_t>{LAST_JOB}));
    EXPECT_EQ(planned, (std::vector<uint32_t>{LAST_JOB, LAST_JOB}));
    EXPECT_EQ(std::count(storyTranscript.begin(), storyTranscript.end(), "information"), 1);
    EXPECT_EQ(film->CurrentLocation, AT_BARRACKS);
}

// The look inside ends the chapter with the scene it leads to: the depot's.
TEST_F(ChapterTest, TheLookInsideTheDepotLeavesForTheDepot) {
    menus = {BARRACKS_LOOK_INSIDE, 0 /* go, out of the depot's one floor */};
    uint32_t objects = dbGetObjectCountOfRange(0, 0);
    EXPECT_EQ(run(BARRACKS, AT_BARRACKS), DEPOT);
    EXPECT_EQ(SceneArgs.Choices, uint32_t(CHOICE_GO | CHOICE_LOOK | CHOICE_INFORMATION));
    EXPECT_EQ(film->PreviousLocation, 65); // the depot's place, where the look took Niko
    EXPECT_EQ(film->CurrentLocation, AT_BARRACKS);
    EXPECT_EQ(dbGetObjectCountOfRange(0, 0), objects); // the building is dropped again
    EXPECT_TRUE(played.empty());
}

} // namespace
