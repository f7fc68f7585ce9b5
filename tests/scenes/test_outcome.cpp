// What follows a job: the scenes after each of the first nine, the two
// finds checked in the hotel room, the end of a player who cannot afford a
// car, the goal of the last job and the fight that ends a job.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "gameplay/gp_bubble.h"
#include "gfx/gfxint.h"
#include "landscap/init.h"
#include "planning/plhooks.h"
#include "scenes/outcome.h"
#include "scenes/scenes.h"
#include "scenes_fixture.h"

namespace {

constexpr SceneId SQUARE = 0x1400000; // Market Square, location 4
constexpr SceneId STATION = 0x340000; // the police station's scene, location 7
constexpr SceneId HOTEL = SCENE_HOTEL_ROOM_ID;
constexpr SceneId LOBBY = 0x11C0000;
// The expected lines below spell this number out as "108 COLLECTOR_BUYS_BONES"; the last test
// compares the constant with the collector's PictID in the world, so a changed portrait has to be
// changed in both places.
constexpr uint32_t COLLECTOR_PORTRAIT = 108;

typedef std::vector<std::string> Lines;
typedef std::vector<uint32_t> Numbers;

// Runs the outcome handlers directly and records what they do. Two calls are replaced: the taxi's,
// which notes each location asked for, and the dialogue's Say, which notes each line together with
// the state of the world at that moment. Both are plain function pointers without an object, so
// they reach the running test through the static self.
class OutcomeTest : public ScenesTest {
  protected:
    // What stood when a line was said.
    struct Moment {
        std::string line; // "portrait key", " (thinks)" for a thought
        size_t taxiCalls;
        // Counted while the line is being said, not after the handler has returned. That is how a
        // test can tell whether the dealer's cars and the persons at large changed before or after
        // the conversation.
        uint32_t carsOffered, atLarge;
    };

    // A fatal failure in the base SetUp returns only from that function, so it is asked for here
    // before anything is built on it. The handlers are saved after the base has run, so TearDown
    // puts back the table that the base left.
    void SetUp() override {
        ScenesTest::SetUp();
        if (HasFatalFailure()) return;
        savedHandlers = gpHandlers;
        gpHandlers.AddTaxiLocation = addTaxi;
        scDialog.Say = sayAndLook;
        enter(SQUARE);
        // Any value but 0 would do: the handlers are expected to set the count to 0, which could
        // not be seen if it started there.
        search()->Occurred = 2;
    }
    // The add-on flag and both tables of calls outlive a single test, so they are put back here,
    // before the base takes the world down.
    void TearDown() override {
        gpHandlers = savedHandlers;
        plResetHooks();
        setup.addOn = 0;
        ScenesTest::TearDown();
    }
    static OutcomeTest *me() { return static_cast<OutcomeTest *>(self); }

    // The taxi's own call: the location's object becomes a destination.
    static uint32_t addTaxi(uint32_t location) {
        // Noted before the object is looked up, so a location without an object still shows in
        // taxiCalls although it adds no destination and 0 is returned. The expert add-on test
        // depends on this for location 75.
        me()->taxiCalls.push_back(location);
        uint32_t place = GetObjNrOfLocation(location);
        if (place) SetP(dbGetObject(DB_NIKO), REL_TAXI, dbGetObject(place), NO_PARAMETER);
        return place;
    }
    // Stands in for the dialogue's Say. recordSay has to run first, because the text of the moment
    // is read back from the entry it adds to said. The bubble's type must be read before it is set
    // back to speaking, or a thought would lose its mark.
    static uint32_t sayAndLook(uint32_t text, uint32_t start, uint32_t portrait, const char *key) {
        OutcomeTest *t = me();
        recordSay(text, start, portrait, key);
        std::string line = t->said.back() + (BubbleType == BUBBLE_THINK ? " (thinks)" : "");
        t->moments.push_back({line, t->taxiCalls.size(),
                              t->count(DB_CAR_DEALER, REL_HAS, Object_Car),
                              t->count(getKey(Key_AtLarge), REL_GROUP, Object_Person)});
        SetBubbleType(BUBBLE_SPEAK); // a bubble's type holds for one bubble
        return 0;
    }
    Lines lines() const {
        Lines l;
        for (const Moment &m : moments)
            l.push_back(m.line);
        return l;
    }

    // Counts the objects of one kind that stand in a relation to left. SetObjectListAttr must come
    // directly before AskAll: it prepares the list that BuildObjectList then fills. The list is
    // private, so it is removed here once its nodes are counted.
    uint32_t count(uint32_t left, RelationId id, ObjectTypeId kind) {
        List *list = SetObjectListAttr(OLF_PRIVATE_LIST, kind);
        AskAll(obj(left), id, BuildObjectList);
        uint32_t n = GetNrOfNodes(list);
        RemoveList(list);
        return n;
    }
    // Gives object numbers, not location numbers, and sorts them, so callers compare which places
    // are offered and must sort their own expectation too. The order of the calls is checked
    // through taxiCalls instead.
    Numbers destinations() {
        Numbers places;
        List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Location);
        AskAll(obj(DB_NIKO), REL_TAXI, BuildObjectList);
        // The list ends in a tail node whose succ is null and which carries no object, so the loop
        // stops on succ rather than on n.
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            places.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        RemoveList(list);
        std::sort(places.begin(), places.end());
        return places;
    }
    void set(uint32_t left, RelationId id, uint32_t right, uint32_t p = NO_PARAMETER) {
        SetP(obj(left), id, obj(right), p);
    }
    void unset(uint32_t left, RelationId id, uint32_t right) { UnSet(obj(left), id, obj(right)); }
    Scene *search() { return GetScene(SCENE_POLICE_SEARCH_ID); }
    bool atPrison(uint32_t person) { return related(person, REL_HAS, getKey(Key_PrisonPlace)); }
    // The object's type and its size both come from T, so the two cannot disagree.
    template <class T> T *create(uint32_t nr, const char *name) {
        return static_cast<T *>(dbCreateObject(nr, dbKindOf<T>::type, sizeof(T), name, 1));
    }

    GpHandlers savedHandlers{};
    Numbers taxiCalls;
    std::vector<Moment> moments;
};

// ---------------------------------------------------------------------------
// The first eight jobs

enum class Told { Nothing, BeforeTheCars, Last };

// What one job's handler is expected to do. taxi holds location numbers in the order of the calls,
// while cars, tools and persons are object numbers that must end up related. when tells whether
// the conversation is held before the cars and persons are added or after everything else; Nothing
// goes with an empty said.
struct Row {
    const char *what;
    SceneHandler handler;
    Numbers taxi, cars, tools, persons;
    Lines said;
    Told when;
    SceneId next;
};

// Each line begins with the number of the speaker's portrait. The fourth job is the one that leads
// to the station instead of the square, and the sixth to eighth pass without a word.
const Row rows[] = {
    {"1st",
     hxDone1stBurglary,
     {22, 16},
     {18, 16, 2, 12},
     {9502, 9512, 9526, 9514, 9511, 9521},
     {9832, 9818, 9819, 9831, 9829, 9842},
     {"125 LOBHUDEL"},
     Told::Last,
     SQUARE},
    {"2nd",
     hxDone2ndBurglary,
     {14},
     {11, 9},
     {9527, 9524, 9513, 9520},
     {9828, 9802, 9806},
     {"125 FAHNDUNG"},
     Told::BeforeTheCars,
     SQUARE},
    {"3rd",
     hxDone3rdBurglary,
     {35, 33},
     {},
     {9515, 9517, 9519, 9508},
     {9809, 9841, 9830},
     {"125 READ_TIMES_0", "124 READ_TIMES_VANCE", "125 READ_TIMES_1"},
     Told::Last,
     SQUARE},
    {"4th",
     hxDone4thBurglary,
     {31, 29},
     {7, 5},
     {9522, 9505, 9516, 9509},
     {9834, 9833, 9826},
     {"125 ARREST_OLD_NIKO_0", "22 ARREST_VANCE_0", "7 ARREST_NIKO_0", "125 ARREST_OLD_NIKO_1",
      "22 ARREST_VANCE_1"},
     Told::BeforeTheCars,
     STATION},
    {"5th",
     hxDone5thBurglary,
     {27, 39},
     {8},
     {9507, 9523},
     {9843, 9811, 9804, 9838, 9816, 9839, 9815, 9813, 9810, 9808},
     {"125 5TH_OLD_0"},
     Told::BeforeTheCars,
     SQUARE},
    {"6th", hxDone6thBurglary, {43, 37}, {13, 4}, {}, {9837, 9835}, {}, Told::Nothing, SQUARE},
    {"7th", hxDone7thBurglary, {41, 45}, {10}, {}, {9812}, {}, Told::Nothing, SQUARE},
    {"8th", hxDone8thBurglary, {25}, {}, {}, {}, {}, Told::Nothing, SQUARE},
};

// Takes away what the row is to bring, runs the handler and looks for exactly that. All rows share
// one world, so whatever a handler leaves behind and a later row would trip over has to be undone
// at the top of the loop.
TEST_F(OutcomeTest, EachJobOpensItsRowAndTheNextSearch) {
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.what) + " job");
        // Nothing of the row in place yet, a fresh taxi list.
        for (uint32_t c : r.cars)
            unset(DB_CAR_DEALER, REL_HAS, c);
        for (uint32_t t : r.tools)
            unset(DB_TOOL_SELLER, REL_HAS, t);
        for (uint32_t p : r.persons)
            unset(getKey(Key_AtLarge), REL_GROUP, p);
        // The third job sets this relation. Left standing, it would make the check at the end of
        // the loop fail for the fourth job and those after it.
        unset(DB_NIKO, REL_KNOWS, DB_POLICE_OFFICER_1);
        // Dropping the whole relation and adding it anew clears all destinations at once,
        // including those of the previous row and of the new game.
        RemRelation(REL_TAXI);
        AddRelation(REL_TAXI);
        // Both counts must be taken after the row's objects were removed and before the handler
        // runs; they are the state that a conversation held before the cars still has to see.
        uint32_t carsBefore = count(DB_CAR_DEALER, REL_HAS, Object_Car);
        uint32_t atLargeBefore = count(getKey(Key_AtLarge), REL_GROUP, Object_Person);
        taxiCalls.clear();
        moments.clear();
        // Neither value may be one the row expects, or a handler that left them alone would pass
        // with the result of the row before.
        search()->Occurred = 3;
        SceneArgs.NextSceneId = 0;

        r.handler();

        EXPECT_EQ(taxiCalls, r.taxi); // the expert add-on's are not asked for
        Numbers places;
        for (uint32_t l : r.taxi) {
            // The row names locations while the relation holds objects, so each number is
            // translated before the comparison. A destination also needs a scene, since the taxi
            // has to arrive somewhere.
            uint32_t place = GetObjNrOfLocation(l);
            EXPECT_NE(place, 0u) << "location " << l << " has no place";
            EXPECT_NE(GetLocScene(int32_t(l)), nullptr) << "the taxi goes nowhere at " << l;
            places.push_back(place);
        }
        std::sort(places.begin(), places.end());
        EXPECT_EQ(destinations(), places);
        for (uint32_t c : r.cars) {
            // The number must belong to an object of the right kind; a relation alone would not
            // show that a car's number really names a car.
            EXPECT_NE(dbIs<CarRecord>(c), nullptr) << c;
            EXPECT_TRUE(related(DB_CAR_DEALER, REL_HAS, c)) << "car " << c;
        }
        for (uint32_t t : r.tools) {
            EXPECT_NE(dbIs<ToolRecord>(t), nullptr) << t;
            EXPECT_TRUE(related(DB_TOOL_SELLER, REL_HAS, t)) << "tool " << t;
        }
        for (uint32_t p : r.persons) {
            EXPECT_NE(dbIs<PersonRecord>(p), nullptr) << p;
            EXPECT_TRUE(related(getKey(Key_AtLarge), REL_GROUP, p)) << "person " << p;
        }
        EXPECT_EQ(lines(), r.said);
        // The sixth to eighth jobs say nothing, and front() or back() of an empty vector is
        // undefined.
        if (!moments.empty()) {
            // The taxi's destinations come first of all.
            EXPECT_EQ(moments.front().taxiCalls, r.taxi.size());
            // The strictest line is picked for each case. If the talk comes last, even the first
            // line must see everything added: after the first job, four more cars and six more
            // persons. If it comes before the cars, even the last line must still see the old
            // counts: after the second job, neither its two cars nor its three persons.
            const Moment &told = r.when == Told::Last ? moments.front() : moments.back();
            uint32_t cars = count(DB_CAR_DEALER, REL_HAS, Object_Car);
            uint32_t atLarge = count(getKey(Key_AtLarge), REL_GROUP, Object_Person);
            EXPECT_EQ(told.carsOffered, r.when == Told::Last ? cars : carsBefore);
            EXPECT_EQ(told.atLarge, r.when == Told::Last ? atLarge : atLargeBefore);
        }
        // The papers make the inspector a name Niko knows.
        EXPECT_EQ(related(DB_NIKO, REL_KNOWS, DB_POLICE_OFFICER_1), r.handler == hxDone3rdBurglary);
        EXPECT_EQ(search()->Occurred, 0u);
        EXPECT_EQ(SceneArgs.NextSceneId, r.next);
    }
}

// The standard edition has to be the first round. Nothing is taken back between the rounds, so car
// 23 and person 9849, once added by the expert round, would still be there when the standard one
// expects them missing.
TEST_F(OutcomeTest, TheExpertAddOnOpensMoreAndPassesOverWhatTheWorldLacks) {
    // Two of the expert row's objects made; its other car, person and
    // destination are not in the world.
    create<CarRecord>(23, "Expert car");
    create<PersonRecord>(9849, "Expert person");
    create<SingleByteRecord>(30, "At large"); // the group's number in the expert edition
    for (uint8_t addOn : {0, 1}) {
        SCOPED_TRACE(addOn ? "expert add-on" : "standard edition");
        setup.addOn = addOn;
        taxiCalls.clear();
        hxDone1stBurglary();
        // Location 75 is asked for in the expert edition although it has no place in this world.
        // The call returns 0 and the handler carries on to the next scene all the same.
        EXPECT_EQ(taxiCalls, addOn ? (Numbers{22, 16, 75}) : (Numbers{22, 16}));
        EXPECT_EQ(related(DB_CAR_DEALER, REL_HAS, 23), addOn == 1);
        EXPECT_EQ(related(getKey(Key_AtLarge), REL_GROUP, 9849), addOn == 1);
        EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
    }
    // A person the world lacks is passed over, not made.
    EXPECT_EQ(dbGetObject(9856), nullptr);
}

// ---------------------------------------------------------------------------
// The ninth job

TEST_F(OutcomeTest, TheNinthJobLeavesTwoWaysAndTheOfficersBehindBars) {
    // Runs the ninth job's end twice, with the ledger and without it. The ledger shortens the
    // conversation and leaves the lobby as the one destination; without it, and with the walk's
    // flag set, the lake is offered as well.
    const uint32_t officers[] = {DB_POLICE_OFFICER_1, DB_POLICE_OFFICER_2, DB_CONSTABLE};
    const uint32_t lobby = GetObjNrOfLocation(1), lake = GetObjNrOfLocation(61);
    // A place that is missing gives 0, which would then stand in the expected destinations below,
    // so the test stops here instead.
    ASSERT_NE(lobby, 0u);
    ASSERT_NE(lake, 0u);
    ASSERT_NE(GetLocScene(61), nullptr);
    const struct {
        const char *what;
        bool ledger, walked;
        Lines said;
        // Object numbers here, unlike the location numbers in Row, because they are compared with
        // destinations() directly.
        Numbers taxi;
    } cases[] = {
        {"with the ledger",
         true,
         false,
         {"125 ST_15_OLD_0", "125 ST_15_OLD_1", "144 ST_15_ALLEN_0"},
         {lobby}},
        {"without it, after the walk",
         false,
         true,
         {"125 ST_15_OLD_NOT_0", "7 ST_15_NIKO_NOT_0 (thinks)", "125 ST_15_OLD_NOT_1",
          "125 ST_15_OLD_1", "144 ST_15_ALLEN_0"},
         {lobby, lake}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.ledger)
            set(DB_NIKO, REL_HAS, DB_ITEM_LEDGER, 4000);
        else
            unset(DB_NIKO, REL_HAS, DB_ITEM_LEDGER);
        dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag[3] = c.walked;
        // The handler takes the officers out of the group, so they are put back for each case;
        // otherwise the second would find them gone before it began.
        for (uint32_t o : officers)
            set(getKey(Key_AtLarge), REL_GROUP, o);
        // The clock starts at 1200, eight in the evening, and must end at 540, nine in the
        // morning. The choices start with nine bits set, so that cutting them down to going and
        // waiting can be seen.
        film->Minute = 1200;
        film->EnabledChoices = 0x1FF;
        search()->Occurred = 1;
        moments.clear();
        // Three destinations from before the job. The exact comparison below holds only if the
        // handler clears the old list before it adds its own.
        for (uint32_t place : {42, 43, 44})
            set(DB_NIKO, REL_TAXI, place);

        hxDone9thBurglary();

        EXPECT_EQ(film->Minute, 540u);
        EXPECT_EQ(lines(), c.said);
        for (uint32_t o : officers) {
            EXPECT_FALSE(related(getKey(Key_AtLarge), REL_GROUP, o)) << o;
            EXPECT_TRUE(atPrison(o)) << o;
        }
        Numbers taxi = c.taxi;
        std::sort(taxi.begin(), taxi.end());
        EXPECT_EQ(destinations(), taxi);
        EXPECT_EQ(film->EnabledChoices, CHOICE_GO | CHOICE_WAIT);
        EXPECT_EQ(search()->Occurred, 0u);
        EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
    }
}

// ---------------------------------------------------------------------------
// The hotel room

class HotelRoomTest : public OutcomeTest {
  protected:
    // Gives the player round figures that are easy to follow through a sale. Share is a
    // percentage: with 40, a find that counts 2000 brings him 800.
    void SetUp() override {
        OutcomeTest::SetUp();
        if (HasFatalFailure()) return;
        enter(HOTEL);
        SceneArgs.Choices = GetScene(HOTEL)->Choices;
        player()->Money = 1000;
        player()->JobsValue = 5000;
        player()->OwnEarnings = 700;
        player()->Share = 40;
    }
    // Sets or clears both relations whatever stood before, so a case does not inherit them from
    // the last one. The collector goes back to those at large because a sale takes him away from
    // there.
    void bones(bool owned, bool known) {
        if (owned)
            set(DB_NIKO, REL_HAS, DB_ITEM_BONES, 3000);
        else
            unset(DB_NIKO, REL_HAS, DB_ITEM_BONES);
        if (known)
            set(DB_NIKO, REL_KNOWS, DB_COLLECTOR);
        else
            unset(DB_NIKO, REL_KNOWS, DB_COLLECTOR);
        set(getKey(Key_AtLarge), REL_GROUP, DB_COLLECTOR);
    }
    // Bundles the three sums that a sale touches; the defaulted comparison covers all of them, so
    // one check shows that nothing was paid or that everything was booked.
    struct Money {
        uint32_t money, jobs, own;
        bool operator==(const Money &) const = default;
    };
    Money money() { return {player()->Money, player()->JobsValue, player()->OwnEarnings}; }
};

TEST_F(HotelRoomTest, TheCollectorBuysTheBonesOnceAndOnlyFromAnAcquaintance) {
    // The case that sells must stay last. bones() does not take the collector out of prison again,
    // and the cases before it expect him not to be there.
    const struct {
        const char *what;
        bool owned, known, sold;
    } cases[] = {
        {"no bones, a stranger", false, false, false},
        {"bones, but a stranger", true, false, false},
        {"an acquaintance, no bones", false, true, false},
        {"bones and an acquaintance", true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bones(c.owned, c.known);
        moments.clear();
        // In the case that sells, money goes from 1000 to 1800, the jobs' value from 5000 to 7000
        // and Niko's own earnings from 700 to 1500. The 3000 given with the bones is not the sum
        // that is counted.
        Money before = money();
        hxCheckForBones();
        // Niko's share of 40 percent makes 800 for him; the job counts 2000.
        Money after =
            c.sold ? Money{before.money + 800, before.jobs + 2000, before.own + 800} : before;
        EXPECT_EQ(money(), after);
        EXPECT_EQ(lines(), c.sold ? Lines{"108 COLLECTOR_BUYS_BONES"} : Lines{});
        EXPECT_EQ(related(DB_NIKO, REL_HAS, DB_ITEM_BONES), c.owned && !c.sold);
        EXPECT_EQ(related(getKey(Key_AtLarge), REL_GROUP, DB_COLLECTOR), !c.sold);
        EXPECT_EQ(atPrison(DB_COLLECTOR), c.sold);
        // Sold once, they are gone: a second look finds nothing to sell.
        Money once = money();
        // moments is not cleared before this second look, so a count that stays at 1 shows that
        // the collector did not speak again.
        hxCheckForBones();
        EXPECT_EQ(money(), once);
        EXPECT_EQ(moments.size(), c.sold ? 1u : 0u);
    }
}

TEST_F(HotelRoomTest, TheRoomChecksBeforeItsMenuAndPaysOnce) {
    bones(true, true);
    set(DB_NIKO, REL_HAS, DB_ITEM_PLANS, 500); // the expert edition's find, not this one's
    // Taken once, before both visits. The second visit is measured against the same sum, so a
    // second payment would show as 1600 more instead of 800.
    Money before = money();
    for (int visit = 0; visit < 2; visit++) {
        SCOPED_TRACE(visit ? "second visit" : "first visit");
        SceneArgs.NextSceneId = 0;
        // The key is queued before the room runs, and the empty script afterwards proves that the
        // menu took it. NextSceneId was set to 0 for the same reason: the lobby must come from
        // this visit.
        play({key(PlatKeyReturn)}); // go: the room's one way leads to the lobby
        DoneHotelRoom();
        EXPECT_TRUE(script.empty());
        EXPECT_EQ(SceneArgs.NextSceneId, LOBBY);
        EXPECT_EQ(money().money, before.money + 800);
        EXPECT_EQ(lines(), Lines{"108 COLLECTOR_BUYS_BONES"});
        EXPECT_TRUE(related(DB_NIKO, REL_HAS, DB_ITEM_PLANS));
    }
}

TEST_F(HotelRoomTest, TheExpertAddOnsPlansGiveTheirBuildingOnce) {
    setup.addOn = 1;
    // The sample world has no such building, so the test makes one. Its values lie below or near
    // the top of a byte, to show which of them the find raises and where the raising stops.
    auto *b = create<BuildingRecord>(DB_BUILDING_PLANS, "The house of the plans");
    b->Exactlyness = 30;
    b->GRate = 252;
    b->Strike = 10;
    hxCheckForDowning(); // no plans: nothing
    EXPECT_FALSE(related(DB_NIKO, REL_HAS, DB_BUILDING_PLANS));
    EXPECT_EQ(b->GRate, 252);

    set(DB_NIKO, REL_HAS, DB_ITEM_PLANS, 500);
    // The first look trades the plans for the building, so the second finds no plans and must
    // change nothing: one thought and one presentation in total. The rate would be 252 + 5 = 257,
    // which wraps to 1 in a byte if it is not held at 255.
    for (int look = 0; look < 2; look++) {
        hxCheckForDowning();
        EXPECT_TRUE(related(DB_NIKO, REL_HAS, DB_BUILDING_PLANS));
        EXPECT_FALSE(related(DB_NIKO, REL_HAS, DB_ITEM_PLANS));
        EXPECT_EQ(b->Exactlyness, 255);
        EXPECT_EQ(b->GRate, 255); // the patrol byte, raised by 5 and kept a byte
        EXPECT_EQ(b->Strike, 10);
        EXPECT_EQ(lines(), Lines{"125 BuckinghamPlansFound (thinks)"});
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].object, DB_BUILDING_PLANS);
        EXPECT_EQ(presented[0].key, "Building");
        EXPECT_EQ(presented[0].fill, &InitBuildingPresent);
    }
}

// ---------------------------------------------------------------------------
// The end of a player without a car

class DeadlockTest : public OutcomeTest {
  protected:
    static constexpr uint32_t BANGER = 13; // value 1000
    // Strips the world down to one car for sale and a player without means, so that a case depends
    // only on what its row of the table sets.
    void SetUp() override {
        OutcomeTest::SetUp();
        if (HasFatalFailure()) return;
        // The dealer has the banger alone, Niko nothing at all.
        List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Car);
        AskAll(obj(DB_CAR_DEALER), REL_HAS, BuildObjectList);
        // The relation is changed while the list is walked. This works because the list is a
        // separate one, filled before the first car is taken away.
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            unset(DB_CAR_DEALER, REL_HAS, reinterpret_cast<ObjectListNode *>(n)->nr);
        RemoveList(list);
        set(DB_CAR_DEALER, REL_HAS, BANGER);
        // A car or loot in the new game would shift the sums of all the cases, so the test does
        // not start with either.
        ASSERT_EQ(count(DB_NIKO, REL_HAS, Object_Car), 0u);
        ASSERT_EQ(count(DB_NIKO, REL_HAS, Object_Loot), 0u);
        player()->Money = 0;
    }
};

// Niko is stuck when he has no car and his money plus a fifteenth of his loot is not more than the
// cheapest price. State 25 gives 1000 * 25 / 255 = 98, which costs the least price of 100; 100 is
// then too little and 101 enough. State 90 gives 352, which becomes 350. Loot of 757 and 758 makes
// 1515 / 15 = 101, whereas dividing each alone would give only 50 + 50.
TEST_F(DeadlockTest, WhoCannotBuyTheCheapestCarEndsInTheMonastery) {
    const uint32_t rings = 508901, coins = 508911; // jewellery and gold
    const struct {
        const char *what;
        uint32_t money;
        uint8_t state;         // of the banger: 1000 * state / 255
        uint32_t rings, coins; // loot, by value
        bool owns;             // Niko has a car of his own
        bool dealerEmpty;
        uint32_t deadlock;
    } cases[] = {
        {"100 for a car that costs 100", 100, 25, 0, 0, false, false, 1},
        {"101 for it", 101, 25, 0, 0, false, false, 0},
        {"below 25755 it costs 100 all the same", 100, 1, 0, 0, false, false, 1},
        {"350 for a car of 90: 352 rounded down", 350, 90, 0, 0, false, false, 1},
        {"351 for it", 351, 90, 0, 0, false, false, 0},
        {"loot worth a fifteenth: 1500 is 100", 0, 25, 1500, 0, false, false, 1},
        {"1515 is 101", 0, 25, 1515, 0, false, false, 0},
        {"the kinds are summed first: 757 and 758", 0, 25, 757, 758, false, false, 0},
        {"money and loot together", 60, 25, 615, 0, false, false, 0},
        {"a car of his own, and nothing else", 0, 25, 0, 0, true, false, 0},
        {"a dealer without cars", 100000, 25, 0, 0, false, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        player()->Money = c.money;
        dbGet<CarRecord>(BANGER)->State = c.state;
        // Loot of value 0 means that he does not have it, so the relation is removed rather than
        // set with 0; this also clears the loot of the case before.
        for (auto [loot, value] : {std::pair{rings, c.rings}, std::pair{coins, c.coins}})
            if (value)
                set(DB_NIKO, REL_HAS, loot, value);
            else
                unset(DB_NIKO, REL_HAS, loot);
        if (c.owns)
            set(DB_NIKO, REL_HAS, 1);
        else
            unset(DB_NIKO, REL_HAS, 1);
        if (c.dealerEmpty)
            unset(DB_CAR_DEALER, REL_HAS, BANGER);
        else
            set(DB_CAR_DEALER, REL_HAS, BANGER);
        moments.clear();
        // Being stuck moves the player to the monastery, so the location is put back for each
        // case. It must still be 4 when he can go on.
        film->CurrentLocation = 4;

        EXPECT_EQ(hxIsDeadlock(), c.deadlock);
        EXPECT_EQ(lines(), c.deadlock ? (Lines{"125 DEADLOCK", "155 THE_END_MONASTERY"}) : Lines{});
        EXPECT_EQ(film->CurrentLocation, c.deadlock ? int32_t(LOC_MONASTERY) : 4);
        // The question only reckons; neither money nor loot is spent by asking it.
        EXPECT_EQ(player()->Money, c.money);
    }
}

// ---------------------------------------------------------------------------
// The last job

class LastJobTest : public OutcomeTest {
  protected:
    // The box around the car reaches 40 pixels each way with its edges included: 260 to 340 across
    // and 160 to 240 down.
    static constexpr int16_t X = 300, Y = 200; // the escape car
    void SetUp() override {
        OutcomeTest::SetUp();
        if (HasFatalFailure()) return;
        // The world's depot, its escape car moved where the cases want it;
        // its switches stand in the area files, so the test makes them.
        building = dbIs<BuildingRecord>(DB_LAST_BUILDING);
        // Must stop the test before the position is written through the pointer on the next lines.
        ASSERT_NE(building, nullptr);
        building->CarXPos = X;
        building->CarYPos = Y;
        off = create<LSObject>(DB_LAST_JOB_SWITCH, "Switch");
        on = create<LSObject>(DB_STARTS_SWITCHED_OFF, "Other switch");
        ASSERT_TRUE(building && off && on);
        goal();
    }
    // Everything as the goal wants it: Niko away from the car at the
    // building's far side, the three others at the corners of the box.
    void goal() {
        // Both switches carry the extra bit 0x02 and differ only in LS_STATE_OFF, so the check has
        // to look at that one bit and not at the whole value.
        off->Status = LS_STATE_OFF | 0x02;
        on->Status = 0x02;
        set(DB_NIKO, REL_HAS, DB_ITEM_PLANS, 500);
        // Index 0 is Niko, at 341 just one pixel outside the box. The others stand at (260, 160),
        // (340, 240) and (300, 240), on the outermost pixels that still count.
        const int16_t x[4] = {X + 41, X - 40, X + 40, X}, y[4] = {Y, Y - 40, Y + 40, Y + 40};
        std::copy(x, x + 4, Search.EndX);
        std::copy(y, y + 4, Search.EndY);
        Search.BuildingId = DB_LAST_BUILDING;
    }
    BuildingRecord *building = nullptr;
    LSObject *off = nullptr, *on = nullptr;
};

TEST_F(LastJobTest, ThreeAtTheCarNikoAwayBothSwitchesAndThePlans) {
    // The untouched goal must succeed first; without that, the zeros below would prove nothing
    // about the single conditions.
    EXPECT_EQ(hxIsLastBurglaryOk(), 1);
    const struct {
        const char *what;
        // A std::function, because some of the spoilers capture the fixture and others capture
        // nothing, which makes each a type of its own.
        std::function<void()> spoil;
    } fails[] = {
        {"Niko at the car", [] { Search.EndX[0] = X; }},
        {"Niko on its edge", [] { Search.EndX[0] = X - 40; }},
        {"burglar 1 a pixel left of the box", [] { Search.EndX[1] = X - 41; }},
        {"burglar 2 a pixel below it", [] { Search.EndY[2] = Y + 41; }},
        {"burglar 3 above it", [] { Search.EndY[3] = Y - 41; }},
        {"no burglar 3", [] { Search.EndX[3] = Search.EndY[3] = -1; }},
        {"the first switch on", [this] { off->Status = 0x02; }},
        {"the second switch off", [this] { on->Status = LS_STATE_OFF; }},
        {"no plans", [this] { unset(DB_NIKO, REL_HAS, DB_ITEM_PLANS); }},
    };
    // goal() restores everything before each spoiler, so exactly one condition is broken at a
    // time. Niko on the edge, at 260, already counts as being at the car, just as the others do
    // there.
    for (const auto &f : fails) {
        SCOPED_TRACE(f.what);
        goal();
        f.spoil();
        EXPECT_EQ(hxIsLastBurglaryOk(), 0);
    }
}

TEST_F(LastJobTest, AnEmptySlotIsNobodyEvenWithTheCarInTheCorner) {
    // Around (20, 20) the box reaches below 0, where an empty slot's -1 lies.
    building->CarXPos = building->CarYPos = 20;
    // The box now runs from -20 to 60, so (-1, -1) would lie inside it by its coordinates alone.
    // The slot must be recognised as empty, while 0 stays a real position: burglars 1 and 2 stand
    // at (0, 60) and (60, 0) and count.
    const int16_t x[4] = {200, 0, 60, -1}, y[4] = {200, 60, 0, -1};
    std::copy(x, x + 4, Search.EndX);
    std::copy(y, y + 4, Search.EndY);
    EXPECT_EQ(hxIsLastBurglaryOk(), 0);
    // Only the fourth slot changes, so success here shows that the empty slot was the one thing
    // missing.
    Search.EndX[3] = Search.EndY[3] = 20;
    EXPECT_EQ(hxIsLastBurglaryOk(), 1);
}

TEST_F(LastJobTest, WhatIsNotThereCountsAsNotDone) {
    // The deletions add up, and in the last round both switches and the building are gone. The
    // fixture's pointers then no longer lead to objects, so goal() must not be called in this test
    // after the first deletion.
    for (ObjectNumber gone : {DB_LAST_JOB_SWITCH, DB_STARTS_SWITCHED_OFF, DB_LAST_BUILDING}) {
        SCOPED_TRACE(gone);
        dbDeleteAllObjects(gone - 1, 1); // the range (gone - 1, gone]
        EXPECT_EQ(dbGetObject(gone), nullptr);
        EXPECT_EQ(hxIsLastBurglaryOk(), 0);
    }
}

// ---------------------------------------------------------------------------
// The layer's calls and the world

TEST_F(OutcomeTest, TheLayerRegistersItsCallsAndTheFightEndsTheJob) {
    // Both tables are emptied first, so that what is found later can only come from scRegister.
    // Their empty states differ: the fight's slot is null, while the planning hook holds a default
    // that can be called and answers 0.
    gpResetHandlers();
    plResetHooks();
    EXPECT_EQ(gpHandlers.hxKarateOpa, nullptr);
    EXPECT_EQ(plHooks.hxIsLastBurglaryOk(), 0);
    scRegister();
    const SceneHandler outcomes[] = {hxDone1stBurglary, hxDone2ndBurglary, hxDone3rdBurglary,
                                     hxDone4thBurglary, hxDone5thBurglary, hxDone6thBurglary,
                                     hxDone7thBurglary, hxDone8thBurglary, hxDone9thBurglary};
    const SceneHandler slots[] = {
        gpHandlers.hxDone1stBurglary, gpHandlers.hxDone2ndBurglary, gpHandlers.hxDone3rdBurglary,
        gpHandlers.hxDone4thBurglary, gpHandlers.hxDone5thBurglary, gpHandlers.hxDone6thBurglary,
        gpHandlers.hxDone7thBurglary, gpHandlers.hxDone8thBurglary, gpHandlers.hxDone9thBurglary};
    // The two arrays run in the same order, so the index printed on failure, plus one, is the
    // number of the job.
    for (size_t i = 0; i < std::size(outcomes); i++)
        EXPECT_EQ(slots[i], outcomes[i]) << i;
    EXPECT_EQ(gpHandlers.DoneHotelRoom, &DoneHotelRoom);
    EXPECT_EQ(plHooks.hxIsLastBurglaryOk, &hxIsLastBurglaryOk);
    // Fatal, unlike the checks before it, because the slot is called next.
    ASSERT_EQ(gpHandlers.hxKarateOpa, &hxKarateOpa);

    // The fight: the story's picture over the view, in the story's colours
    // (the wall's stripes at the left, the floor boards below), and the
    // play ends with the first of the action texts.
    EXPECT_EQ(gpHandlers.hxKarateOpa(200, DB_BUILDING_KARATE), 1);
    EXPECT_EQ(at(screen(), 5, 5), 93);
    EXPECT_EQ(at(screen(), 25, 5), 92);
    EXPECT_EQ(at(screen(), 5, 120), 79);
    // 256 colours of three bytes each, red, green and blue, so the green of colour 93 is byte 280.
    // The value expected there is 56 + 102 = 158, read from the registers to show that the
    // picture's palette was really set and not just its pixels drawn.
    uint8_t palette[768];
    gfxGetPaletteFromReg(palette);
    EXPECT_EQ(palette[93 * 3 + 1], 56 + 34 * 3); // the stripe's green
}

// Checks the sample world instead of the code: the texts, pictures, sounds and finds that the
// outcomes name must exist. The other tests compare keys as strings, so a key without a text would
// go unnoticed there.
TEST_F(OutcomeTest, TheWorldHasWhatTheOutcomesShow) {
    const struct {
        TextId text;
        const char *key;
    } keys[] = {
        {TXT_DIALOGUES, "LOBHUDEL"},
        {TXT_DIALOGUES, "FAHNDUNG"},
        {TXT_DIALOGUES, "READ_TIMES_0"},
        {TXT_DIALOGUES, "READ_TIMES_VANCE"},
        {TXT_DIALOGUES, "READ_TIMES_1"},
        {TXT_DIALOGUES, "ARREST_OLD_NIKO_0"},
        {TXT_DIALOGUES, "ARREST_VANCE_0"},
        {TXT_DIALOGUES, "ARREST_NIKO_0"},
        {TXT_DIALOGUES, "ARREST_OLD_NIKO_1"},
        {TXT_DIALOGUES, "ARREST_VANCE_1"},
        {TXT_DIALOGUES, "5TH_OLD_0"},
        {TXT_DIALOGUES, "COLLECTOR_BUYS_BONES"},
        {TXT_STORY, "ST_15_OLD_0"},
        {TXT_STORY, "ST_15_OLD_NOT_0"},
        {TXT_STORY, "ST_15_NIKO_NOT_0"},
        {TXT_STORY, "ST_15_OLD_NOT_1"},
        {TXT_STORY, "ST_15_OLD_1"},
        {TXT_STORY, "ST_15_ALLEN_0"},
        {TXT_STORY, "DEADLOCK"},
        {TXT_STORY, "THE_END_MONASTERY"},
        {TXT_OBSERVE, "BuckinghamPlansFound"},
    };
    for (const auto &k : keys)
        EXPECT_TRUE(txtKeyExists(k.text, k.key)) << k.key;

    // The story's pictures, each a collection of its own behind the other
    // stages' and in the story's colours, not the first one every free
    // number shows.
    for (uint16_t n : {OUT_PICT_NEWSPAPER, OUT_PICT_STREET, OUT_PICT_MORNING, OUT_PICT_KARATE,
                       OUT_PICT_INSPECTOR, OUT_PICT_MONASTERY}) {
        Picture *p = gfxGetPicture(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_GE(p->collection, 170) << n;
        // The story's colours begin at 64, which agrees with the pixel values 79, 92 and 93 found
        // on the screen after the fight.
        EXPECT_EQ(gfxGetCollection(p->collection)->firstColor, 64) << n;
    }
    EXPECT_EQ(person(DB_COLLECTOR)->PictID, COLLECTOR_PORTRAIT);

    for (const char *f : {"sounds/vance.bk", "sounds/end.bk", "sounds/street1.bk",
                          "samples/klopfen.voc", "samples/ring.voc"})
        EXPECT_TRUE(std::filesystem::exists(world + "/" + f)) << f;
    // The finds are loot Niko can carry home.
    for (uint32_t find : {DB_ITEM_BONES, DB_ITEM_LEDGER, DB_ITEM_PLANS})
        EXPECT_NE(dbIs<LootRecord>(find), nullptr) << find;
}

} // namespace
