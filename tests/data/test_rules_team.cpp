// Person, team, trade and evidence rules, with hand-worked numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dataappl_rules.h"
#include "test_rules_fixture.h"

namespace {

constexpr uint32_t BUILDING = 509001;

// Adds the tools and a known team mood to the bare world. The last mood outlives the call that
// computed it, and the base class does not reset it, so it is reset on both sides of each test.
class TeamRules : public RulesWorld {
  protected:
    // The base SetUp must run first, because its dbInit() opens the store that the tools are made
    // in.
    void SetUp() override {
        RulesWorld::SetUp();
        hxResetTeamMood();
        for (uint32_t tool = 9501; tool <= 9528; tool++)
            make<ToolRecord>(tool, Object_Tool);
    }
    void TearDown() override {
        hxResetTeamMood();
        RulesWorld::TearDown();
    }
};

// Both lookups go from a LocationNr to an object number and answer 0 when nothing matches.
// Location 7 has a location object but no building, so the two searches must tell the object types
// apart.
TEST_F(TeamRules, LocationsAndBuildingsByLocationIndex) {
    make<LocationRecord>(60, Object_Location)->LocationNr = 5;
    make<LocationRecord>(61, Object_Location)->LocationNr = 7;
    make<BuildingRecord>(BUILDING, Object_Building)->LocationNr = 5;
    EXPECT_EQ(GetObjNrOfLocation(5), 60u);
    EXPECT_EQ(GetObjNrOfLocation(7), 61u);
    EXPECT_EQ(GetObjNrOfLocation(9), 0u);
    EXPECT_EQ(GetObjNrOfBuilding(5), uint32_t(BUILDING));
    EXPECT_EQ(GetObjNrOfBuilding(7), 0u);
    // Buckets are scanned in order: 31 lives in bucket 0, 1 in bucket 1.
    make<LocationRecord>(1, Object_Location)->LocationNr = 8;
    // Object 1 was made first, yet 31 is found: bucket order comes before the order of creation.
    make<LocationRecord>(31, Object_Location)->LocationNr = 8;
    EXPECT_EQ(GetObjNrOfLocation(8), 31u);
    // Within a bucket the first made wins: 93 and 62 both live in bucket 0.
    make<LocationRecord>(93, Object_Location)->LocationNr = 9;
    // 93 wins although 62 is the smaller number, so results inside a bucket depend on the order in
    // which objects are made.
    make<LocationRecord>(62, Object_Location)->LocationNr = 9;
    EXPECT_EQ(GetObjNrOfLocation(9), 93u);
}

// ---------------------------------------------------------------------------
// Exhaustion and mood

TEST_F(TeamRules, FitnessAndExhaustion) {
    // 200 +10% (a4 155, 50%) = 220, -8% (a3 55, 15%) = 203.
    attrs(9802, {{0, 200}, {3, 55}, {4, 155}});
    // Each step truncates its percentage and then its change. 50 * 27 / 127 gives 10 percent, so
    // 200 becomes 220. 15 * -73 / 127 gives -8 percent, and 8 percent of 220 is cut to 17, which
    // leaves 203.
    EXPECT_EQ(hxGetGuyFitness(9802), 203u);
    draws.push({1});
    EXPECT_EQ(hxGuyIsWaiting(9802, 100), 80u) << "rests by fitness / 10 = 20";
    // With raw 0 the rest is only 10, the same least amount that the unfit person gets below.
    draws.push({0});
    EXPECT_EQ(hxGuyIsWaiting(9802, 100), 90u);
    // A rest of 20 from an exhaustion of 5 must stop at 0 and not go below it.
    draws.push({1});
    EXPECT_EQ(hxGuyIsWaiting(9802, 5), 0u);
    draws.push({1});
    EXPECT_EQ(hxGuyInAction(9802, 100), 100u) << "(255 - 203) / 90 = 0";

    // 10 -5 (a4 0, 50%) = 5, then 5 -0 = 5.
    attrs(9803, {{0, 10}, {3, 0}, {4, 0}});
    EXPECT_EQ(hxGetGuyFitness(9803), 5u);
    draws.push({1});
    EXPECT_EQ(hxGuyIsWaiting(9803, 100), 90u) << "at least 10";
    draws.push({1});
    // The fitness of 5 makes (255 - 5) / 90 = 2, which raw 1 adds in full. Raw 2, in the next
    // case, adds nothing but still uses up its draw.
    EXPECT_EQ(hxGuyInAction(9803, 100), 102u);
    draws.push({2});
    EXPECT_EQ(hxGuyInAction(9803, 100), 100u);
    // 254 + 2 would be 256, one more than a byte holds, so the result stays at 255.
    draws.push({1});
    EXPECT_EQ(hxGuyInAction(9803, 254), 255u);
    EXPECT_EQ(draws.left(), 0u);
}

// The rows fit 255 * (second + 1 - trouble) / (second + 1), then the call value, then 35 off for
// each warning. For second 99 and trouble 25 that is 191, with calls of 30 it is 221, and two
// warnings bring it to 151. The quotient is held at 0 before the calls are added: second 9 with
// trouble 20 would otherwise start at -255, and calls of 50 could not lift it to 50.
TEST_F(TeamRules, PlanMood) {
    struct Case {
        uint32_t second;
        int32_t trouble;
        int16_t call;
        uint16_t warnings;
        uint32_t mood;
    } cases[] = {
        {0, 0, 0, 0, 255},
        {0, 0, 0, 1, 220},
        {0, 0, 0, 8, 0},
        {99, 25, 0, 0, 191},
        {99, 25, 30, 0, 221},
        {99, 25, 30, 2, 151},
        {9, 20, 50, 0, 50}, // more trouble than time: 0
                            // before the calls
        {0, 0, -500, 0, 0},
        {50, 0, 500, 0, 255},
    };
    for (const Case &c : cases) {
        Search.TroubleTime = c.trouble;
        Search.CallValue = c.call;
        Search.WatchDogWarnings = c.warnings;
        EXPECT_EQ(hxGetPlanMood(c.second), c.mood)
            << c.second << " s, trouble " << c.trouble << ", calls " << c.call;
    }
}

// The mood is the truncated average of attribute 1, moved by a percentage that comes from the plan
// mood. Here 451 / 3 = 150, and 13 percent of that is cut to 19.
TEST_F(TeamRules, TeamMoodAveragesUpToTheFirstEmptySlot) {
    attrs(9802, {{1, 100}});
    attrs(9803, {{1, 200}});
    attrs(9804, {{1, 151}});
    // Plan mood 255 gives the factor 145: +13%.
    const uint32_t three[4] = {9802, 9803, 9804, 0};
    EXPECT_EQ(hxGetTeamMood(three, 0), 169u) << "150 + 19";
    // The 0 in the second slot ends the list, so 9804 and 9803 behind it do not count: 100 + 13
    // percent = 113. Callers must keep the team packed to the front.
    const uint32_t gap[4] = {9802, 0, 9804, 9803};
    EXPECT_EQ(hxGetTeamMood(gap, 0), 113u);
    Search.WatchDogWarnings = 8; // plan mood 0: -100%
    EXPECT_EQ(hxGetTeamMood(three, 0), 0u);
}

// An empty team has no average to divide out, so the call returns the stored mood: 127 after a
// reset, later whatever the last real team produced.
TEST_F(TeamRules, TeamMoodOfNobodyKeepsTheLastMood) {
    const uint32_t nobody[4] = {0, 0, 0, 0};
    EXPECT_EQ(hxGetTeamMood(nobody, 0), 127u) << "the start value";
    attrs(9802, {{1, 100}});
    const uint32_t one[4] = {9802, 0, 0, 0};
    EXPECT_EQ(hxGetTeamMood(one, 0), 113u);
    EXPECT_EQ(hxGetTeamMood(nobody, 0), 113u);
}

// ---------------------------------------------------------------------------
// Radio calls

TEST_F(TeamRules, RadioCallsByKind) {
    // In the row notes c is 255 less 30 for each radio call, so 2 calls give 195 and 6 give 75.
    // Nerves are 255 - attribute 10. A call that does not suit its kind costs 15, and so does an
    // unknown kind. Attribute 7 starts at 200: 6 percent off gives 188, 20 percent off gives 160,
    // and both in turn give 151, because 9.6 is cut to 9.
    struct Case {
        uint32_t kind;
        uint16_t radioCalls, warnings;
        uint8_t attr10;
        bool withPerson;
        int16_t before;
        int32_t after;
        uint8_t attr7; // from 200
        const char *what;
    } cases[] = {
        {0, 0, 0, 0, false, 0, 55, 200, "c 255: 55 above 200"},
        {0, 2, 0, 0, false, 0, -15, 200, "c 195 is not above 200"},
        {1, 2, 0, 0, false, 0, 15, 200, "c 195 within 80..200"},
        {1, 0, 0, 0, false, 0, -15, 200, "c 255 outside"},
        {2, 6, 0, 40, true, 0, 55, 188, "c 75, nerves 215: 55, and -6% talk"},
        {2, 6, 0, 100, true, 0, -15, 200, "c 75, nerves 155 fall short of 236"},
        {3, 6, 0, 200, true, 0, 15, 188, "c 75, nerves 55: below 180"},
        {3, 6, 0, 100, true, 0, -15, 200, "c 75, nerves 155: 230"},
        {4, 0, 5, 40, true, 0, 50, 151, "mood 80, nerves 215: -20% then -6%"},
        {4, 0, 0, 40, true, 0, -15, 160, "mood 255: only the -20%"},
        {9, 0, 0, 40, true, 0, -15, 200, "unknown kind"},
        {0, 0, 0, 0, false, 490, 500, 200, "clamped at 500"},
        {1, 0, 0, 0, false, -495, -500, 200, "clamped at -500"},
    };
    for (const Case &c : cases) {
        // The call value adds up in Search from call to call, so each row starts from a fresh
        // record and sets its own starting value.
        Search = SearchRecord{};
        Search.RadioCalls = c.radioCalls;
        Search.WatchDogWarnings = c.warnings;
        Search.CallValue = c.before;
        PersonRecord *p = attrs(9802, {{7, 200}, {10, c.attr10}});
        EXPECT_EQ(hxCalcCallValue(c.kind, 0, c.withPerson ? 9802 : 0), c.after) << c.what;
        // The new value is both returned and stored. hxGetPlanMood reads the stored one, so the
        // two must not drift apart.
        EXPECT_EQ(Search.CallValue, c.after) << c.what;
        EXPECT_EQ(p->Attr[7], c.attr7) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Shares

class Shares : public TeamRules {
  protected:
    // Niko already exists from the base SetUp but has no abilities there. His weight is the
    // driving level plus 1 plus the tool ability.
    void SetUp() override {
        TeamRules::SetUp();
        // Niko weighs 200: driver 99 + 1, key 21 100.
        ability(DB_NIKO, Key_Driving, 99);
        ability(DB_NIKO, Key_ToolAbility1, 100);
        AddRelation(8);
    }
    // A neutral person (attributes 7 and 9 at 128) of the given weight,
    // made of the driver's 1 and key 22 (plus key 23 above 256).
    PersonRecord *accomplice(uint32_t nr, uint32_t weight) {
        PersonRecord *p = attrs(nr, {{7, 128}, {9, 128}});
        // The weight must be at least 1, since the subtraction is unsigned and 0 would wrap. One
        // key takes up to 255 and the next takes the rest: 296 becomes 1 + 255 + 40. With two
        // keys, 511 is the most this helper can build within byte-sized levels.
        uint32_t rest = weight - 1;
        ability(nr, Key_ToolAbility2, std::min<uint32_t>(rest, 255));
        if (rest > 255) ability(nr, Key_ToolAbility3, rest - 255);
        return p;
    }
};

// Half the person's weight is multiplied by an even share of 100 and divided by 92, Niko's own
// half being 100. A team of three uses 100 / 3 = 33, so 3300 / 92 gives 35. Attribute 9 then
// raises the offer by up to 20 percent, and attribute 7 works the other way round: a low value
// raises the offer and a high one lowers it.
TEST_F(Shares, APersonsOffer) {
    PersonRecord *p = accomplice(9802, 200);
    EXPECT_EQ(hxGetPersOffer(p, 2), 54u) << "(100 * 50) / 92";
    EXPECT_EQ(hxGetPersOffer(p, 3), 35u) << "(100 * 33) / 92";
    p->Attr[9] = 255;
    p->Attr[7] = 0;
    EXPECT_EQ(hxGetPersOffer(p, 2), 70u) << "54 +20% = 64, +10% = 70";
    p->Attr[9] = 128;
    p->Attr[7] = 255;
    // 10 percent of 54 is cut to 5, so 49 is left.
    EXPECT_EQ(hxGetPersOffer(p, 2), 49u) << "54 -10%";

    // Six keys at 255 would ask for several times the whole loot, so the upper limit decides.
    PersonRecord *star = attrs(9803, {{7, 128}, {9, 128}});
    for (uint32_t key = 20; key <= 25; key++)
        ability(9803, key, 255);
    EXPECT_EQ(hxGetPersOffer(star, 1), 90u) << "at most 90";
    // Half of weight 1 is 0 in whole numbers, and the lower limit lifts the offer to 1.
    PersonRecord *nobody = attrs(9804, {{7, 128}, {9, 128}});
    EXPECT_EQ(hxGetPersOffer(nobody, 4), 1u) << "weight 1: at least 1";
}

// A team size of 0 counts as 1. Without that, the even share 100 / size would divide by zero.
TEST_F(Shares, AnOfferForATeamOfNobodyIsTheOfferOfOne) {
    PersonRecord *p = accomplice(9802, 50); // 25 * 100 / 92 = 27
    EXPECT_EQ(hxGetPersOffer(p, 1), 27u);
    EXPECT_EQ(hxGetPersOffer(p, 0), 27u);
}

// Niko gets what is left of 100 after the others' offers. He is linked to his own team and counts
// in its size, but makes no offer himself.
TEST_F(Shares, NikosPart) {
    EXPECT_EQ(hxCalcNikosPart(), 100u) << "nobody linked";
    link(DB_NIKO, REL_TEAM, DB_NIKO);
    EXPECT_EQ(hxCalcNikosPart(), 100u) << "Niko alone";

    // With four in the team: 148 * 25 / 92 = 40, 129 -> 35, 111 -> 30.
    accomplice(9802, 296);
    // The weights are twice the halves named above: 258 / 2 = 129. The three offers add up to 105,
    // so the remainder would be -5 and is held at 1.
    accomplice(9803, 258);
    accomplice(9804, 222);
    link(DB_NIKO, REL_TEAM, 9802);
    link(DB_NIKO, REL_TEAM, 9803);
    link(DB_NIKO, REL_TEAM, 9804);
    EXPECT_EQ(hxCalcNikosPart(), 1u) << "40 + 35 + 30 leave nothing";

    // Niko and 9804 remain. The even share rises from 25 to 50, so the offer of 9804 doubles from
    // 30 to 60.
    UnSet(dbGetObject(DB_NIKO), REL_TEAM, dbGetObject(9802));
    UnSet(dbGetObject(DB_NIKO), REL_TEAM, dbGetObject(9803));
    EXPECT_EQ(hxCalcNikosPart(), 40u) << "a team of two: 111 * 50 / 92 = 60";
}

// ---------------------------------------------------------------------------
// After a job

TEST_F(TeamRules, Learning) {
    // Each ability grows by its step or by a tenth of its level, whichever is more, up to 255.
    // Level 100 has a tenth of 10, below its step of 15, so it reaches 115. Level 250 would reach
    // 275 and stops at 255.
    PersonRecord *p = attrs(9802, {{0, 15}, {7, 200}, {10, 100}});
    p->OldAttr0 = 150;
    ability(9802, Key_ToolAbility1, 100);
    ability(9802, Key_ToolAbility2, 200);
    ability(9802, Key_ToolAbility3, 250);
    ability(9802, Key_ToolAbility4, 3);
    link(9802, REL_LEARNING, abilityOf(Key_ToolAbility1), 2);
    link(9802, REL_LEARNING, abilityOf(Key_ToolAbility4), 0);
    make<LocationRecord>(60, Object_Location);
    link(9802, REL_HAS, 60);

    // The first draw sets the step for all the abilities. The other two belong to attribute 7: the
    // first is only compared with 20 percent, and when it is higher a second draw supplies the
    // percentage used. So 200 rises by 20 percent to 240, not by the 22 percent of the first draw.
    draws.push({5 - 4, 8 - 8, 9 - 8});
    hxPersonLearns(9802);
    EXPECT_EQ(param(9802, REL_HAS, abilityOf(Key_ToolAbility1)), 115u) << "marker 2: step 15";
    EXPECT_EQ(param(9802, REL_HAS, abilityOf(Key_ToolAbility2)), 220u)
        << "a tenth, 20, beats the step 10";
    EXPECT_EQ(param(9802, REL_HAS, abilityOf(Key_ToolAbility3)), 255u);
    EXPECT_EQ(param(9802, REL_HAS, abilityOf(Key_ToolAbility4)), 10u) << "marker 0: step 7";
    // Learning uses up the markers, so the bonus of one job does not carry over to the next.
    EXPECT_FALSE(AskP(dbGetObject(9802), REL_LEARNING, dbGetObject(abilityOf(Key_ToolAbility1)),
                      NO_PARAMETER, 0));
    EXPECT_FALSE(AskP(dbGetObject(9802), REL_LEARNING, dbGetObject(abilityOf(Key_ToolAbility4)),
                      NO_PARAMETER, 0));
    // The location hangs on the same relation as the abilities, so the rule has to check the type
    // of the object before it raises a parameter.
    EXPECT_EQ(param(9802, REL_HAS, 60), NO_PARAMETER) << "only abilities learn";
    EXPECT_EQ(p->Attr[0], 150) << "healed";
    EXPECT_EQ(p->Attr[10], 84) << "100 - 100 / 6";
    EXPECT_EQ(p->Attr[7], 240) << "200 / 9 = 22 > 20, then 200 / 10 = 20 percent";
    EXPECT_EQ(draws.left(), 0u);

    // OldAttr0 is not set for this person, so healing must not pull attribute 0 down from 90 to
    // it.
    PersonRecord *q = attrs(9803, {{0, 90}, {7, 100}, {10, 0}});
    draws.push({0, 0});
    hxPersonLearns(9803);
    EXPECT_EQ(q->Attr[0], 90) << "never hurt";
    EXPECT_EQ(q->Attr[7], 120) << "100 / 9 = 11: the 20 percent stay, one draw";
    EXPECT_EQ(draws.left(), 0u);

    // 230 / 9 = 25 is above 20 and costs the third draw. 25 percent of 230 is 57, and 287 is held
    // at 255.
    PersonRecord *r = attrs(9804, {{7, 230}});
    draws.push({0, 0, 0});
    hxPersonLearns(9804);
    EXPECT_EQ(r->Attr[7], 255);
}

// I(n) stands for 255 - attribute n. The last step has a percentage that grows as the team mood
// falls, 18 at 127 and 36 at 0, and attribute 10 is its factor: 18 * -28 / 127 is cut to -3, so
// kind 0 goes from 50 to 49. Kinds without a rule of their own leave no trail.
TEST_F(TeamRules, Trails) {
    // I(0) = 200, I(3) = 150, I(4) = 100, I(6) = 200; attribute 10 at 100
    // and the start mood 127 give the last step -3% (18 percent at 100).
    PersonRecord *p = attrs(9802, {{0, 55}, {3, 105}, {4, 155}, {6, 55}, {10, 100}});
    struct Case {
        uint32_t kind, trail;
    } cases[] = {{0, 49}, {1, 25}, {2, 76}, {3, 41}, {4, 0}, {99, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(hxGetTrail(p, c.kind), c.trail) << "kind " << c.kind;

    // The tool counts when Niko has it, not the person who leaves the trail.
    link(DB_NIKO, REL_HAS, DB_TOOL_NO_TRAIL);
    EXPECT_EQ(hxGetTrail(p, 2), 51u) << "without the 50 percent";
    p->Attr[10] = 0;
    EXPECT_EQ(hxGetTrail(p, 0), 41u) << "calm: 50 -18% (factor 0, 18 percent)";
    p->Attr[10] = 100;

    // A team mood of 0 makes the last step 36 percent: -7%.
    Search.WatchDogWarnings = 8;
    const uint32_t team[4] = {9802, 0, 0, 0};
    // hxGetTrail takes no team and works with the stored mood, so this call is what makes the next
    // two results differ from the earlier ones.
    ASSERT_EQ(hxGetTeamMood(team, 0), 0u);
    EXPECT_EQ(hxGetTrail(p, 0), 47u);
    p->Attr[10] = 255;
    EXPECT_EQ(hxGetTrail(p, 0), 68u) << "nervous: 50 +36%";
}

// Attribute 2 less attribute 10 plus 255 lies between 0 and 510, so its half fits 0..255 before
// the percentage steps. The second person sits at the low end: (0 - 255 + 255) / 2 = 0.
TEST_F(TeamRules, ConfessionAndEscape) {
    PersonRecord *p = attrs(9802, {{2, 200}, {5, 100}, {7, 51}, {8, 155}, {10, 50}, {11, 55}});
    EXPECT_EQ(hxGuyTellsAll(p), 180);
    // (200 - 50 + 255) / 2 = 202, +8% = 218, -5% = 208.
    EXPECT_EQ(hxGuyCanEscape(p), 208);
    PersonRecord *q = attrs(9803, {{2, 0}, {5, 255}, {7, 255}, {10, 255}});
    EXPECT_EQ(hxGuyTellsAll(q), 1);
    EXPECT_EQ(hxGuyCanEscape(q), 0);
    PersonRecord *r = attrs(9804, {});
    // 256 does not fit in a byte, so the result must stay in a wider type.
    EXPECT_EQ(hxGuyTellsAll(r), 256);
}

// ---------------------------------------------------------------------------
// Cars

CarRecord carOf(uint32_t strike, uint32_t colour, uint8_t body) {
    CarRecord c{};
    c.Strike = uint8_t(strike);
    c.ColorIndex = colour;
    c.BodyWorkState = body;
    return c;
}

// The colour step comes first and the body step works on its result: 100 - 17 = 83, and 29 percent
// of 83 is 24, which gives 107. Both ends of the body scale make a car more striking. Since the
// steps are percentages, a strike of 0 stays 0.
TEST_F(TeamRules, CarStrike) {
    struct Case {
        uint32_t strike, colour;
        uint8_t body;
        int32_t expected;
    } cases[] = {
        {100, 9, 127, 114}, // +14 for the colour, the body is middling
        {100, 0, 255, 107}, // -17, then +29% for a perfect body
        {100, 5, 0, 129},   // no colour change, +29% for a wreck
        {0, 9, 0, 0},       {250, 9, 0, 255},
    };
    for (const Case &c : cases) {
        CarRecord car = carOf(c.strike, c.colour, c.body);
        EXPECT_EQ(hxGetCarStrike(&car), c.expected)
            << c.strike << ", " << c.colour << ", " << int(c.body);
    }
}

TEST_F(TeamRules, CarRecognition) {
    // The time raises the strike: 100 * 99 / 127 is cut to 77 percent, and 114 + 87 = 201. Draws
    // of 100 and 100 sum to 200 and the car is recognised; 101 and 100 reach 201 and it is not,
    // because the comparison is strict.
    CarRecord car = carOf(100, 9, 127); // strike 114
    // 800 s: factor 227, +77% = 201; the draws must sum below it.
    draws.push({100 - 10, 100 - 20});
    EXPECT_TRUE(hxIsCarRecognised(&car, 800));
    draws.push({101 - 10, 100 - 20});
    EXPECT_FALSE(hxIsCarRecognised(&car, 800));
    // 2000 s: factor 254, +99% = 226 > 220: no draw at all.
    EXPECT_TRUE(hxIsCarRecognised(&car, 2000));
    EXPECT_EQ(draws.left(), 0u);

    CarRecord quiet = carOf(0, 9, 0);
    // The smallest draws, 10 and 20, already sum to 30, which is never below 0. The time cannot
    // help, as a percentage of 0 is 0.
    draws.push({0, 0});
    EXPECT_FALSE(hxIsCarRecognised(&quiet, 100000)) << "strike 0 is never recognised";
    EXPECT_EQ(draws.left(), 0u);
}

TEST_F(TeamRules, EscapeTimeFromTheFarthestBurglar) {
    BuildingRecord *b = make<BuildingRecord>(BUILDING, Object_Building);
    b->CarXPos = 100;
    b->CarYPos = 200;
    Search.BuildingId = BUILDING;
    // -1 marks a coordinate as not set, and a burglar counts only when both are.
    for (uint32_t i = 0; i < 4; i++)
        Search.EndX[i] = Search.EndY[i] = -1;
    EXPECT_EQ(hxCalcEscapeTime(), 0) << "nobody in the play";

    // The distance is the sum of both axes, 60 + 50 = 110, plus 20 percent. Both divisions by 4
    // truncate.
    Search.EndX[0] = 160; // 110 away: 132 / 4 = 33
    Search.EndY[0] = 250;
    Search.EndX[1] = 100; // at the car
    Search.EndY[1] = 200;
    // Either of these two would be the farthest if it counted, 801 and 1001 away, so a missing
    // check would show in the result.
    Search.EndY[2] = 900; // no x: not counted
    Search.EndX[3] = 900; // no y: not counted
    EXPECT_EQ(hxCalcEscapeTime(), 8) << "33 / 4";
    // The same slot gets its x and now counts. Only the largest distance matters, not the sum or
    // the average.
    Search.EndX[2] = 20; // 480 away: 576 / 4 = 144
    Search.EndY[2] = 600;
    EXPECT_EQ(hxCalcEscapeTime(), 36);
}

// ---------------------------------------------------------------------------
// Trade

TEST_F(TeamRules, BuildingEstimate) {
    // The possible error in percent fits (255 - knowledge) / 3: 50 for 105, 85 for 0 and none for
    // 255. The draw is the factor around 128, so 200 gives 50 * 72 / 127 = 28 percent up.
    BuildingRecord *b = make<BuildingRecord>(BUILDING, Object_Building);
    struct Case {
        uint32_t value;
        uint8_t knowledge;
        uint32_t draw;
        int32_t estimate;
    } cases[] = {
        {1000000, 105, 254, 1490000}, // up to 50% either way: +49%
        {1000000, 105, 0, 500000},    // -50%
        {1000000, 105, 128, 1000000}, {1000000, 105, 200, 1280000},
        {1234567, 105, 128, 1234000}, // rounded to thousands
        {1234567, 255, 0, 1234000},   // a well known building: no error
        {30000000, 0, 0, 4500000},    // 85% off, past 32 bits in the product
        {30000000, 0, 254, 30500000}, // +84%, held at value + 500000
    };
    for (const Case &c : cases) {
        b->Values = c.value;
        b->Exactlyness = c.knowledge;
        // One draw is queued even for the well known building, and it must be used there too,
        // although it cannot change the estimate.
        draws.push({c.draw});
        EXPECT_EQ(hxGetBuildValues(b), c.estimate) << c.value << ", draw " << c.draw;
        EXPECT_EQ(draws.left(), 0u);
    }
}

// The offer starts from the sale price, takes 25 percent off and adds up to 29 percent by the
// dealer's attribute 7. At 4 and 5 nothing is added yet. 1000 gives 750, and 29 percent of that is
// cut to 217, so 967.
TEST_F(TeamRules, CarDealersOffer) {
    PersonRecord *dealer = person(DB_CAR_DEALER, {});
    struct Case {
        uint32_t value;
        uint8_t state, attr7;
        int32_t offer;
    } cases[] = {
        {1000, 255, 4, 750},     {1000, 255, 5, 750},
        {1000, 255, 255, 967},   {100, 100, 4, 75}, // below 100 counts as 100
        {12345, 200, 255, 9365},                    // 9682 rounds to 9680, -25% = 7260, +29%
        {100000, 255, 4, 65535},                    // at most 65535
    };
    for (const Case &c : cases) {
        dealer->Attr[7] = c.attr7;
        CarRecord car{};
        car.Value = c.value;
        car.State = c.state;
        EXPECT_EQ(hxGetCarTraderOffer(&car), c.offer) << c.value << " at " << int(c.state);
    }

    // The sale price is value * state / 255, at least 100, cut down to tens: 12345 * 200 / 255 =
    // 9682, so 9680. The limit of 65535 belongs to the dealer's offer only, as the last row shows.
    struct Price {
        uint32_t value;
        uint8_t state;
        int32_t price;
    } prices[] = {
        {1000, 255, 1000},  {100, 100, 100},           {101, 255, 100}, {119, 255, 110},
        {12345, 200, 9680}, {20000000, 255, 20000000}, // value times state beyond 32 bits
    };
    for (const Price &c : prices) {
        CarRecord car{};
        car.Value = c.value;
        car.State = c.state;
        EXPECT_EQ(hxCarSalePrice(&car), c.price) << c.value << " at " << int(c.state);
    }
}

struct SpendLog {
    int stops = 0;
    std::vector<uint8_t> bubbles;
    std::vector<std::string> said;
};
// The hook lambdas capture nothing, so they write to this object at namespace scope. The test
// clears it first to drop entries from an earlier run.
SpendLog spendLog;

TEST_F(TeamRules, SpendingMoney) {
    spendLog = SpendLog{};
    hxRuleHooks.StopAnim = [] { spendLog.stops++; };
    hxRuleHooks.SetBubbleType = [](uint8_t t) { spendLog.bubbles.push_back(t); };
    hxRuleHooks.Say = [](uint32_t text, uint32_t start, uint32_t portrait,
                         const char *key) -> uint32_t {
        spendLog.said.push_back(std::to_string(text) + "/" + std::to_string(start) + "/" +
                                std::to_string(portrait) + "/" + key);
        return 0;
    };
    PlayerRecord *player = make<PlayerRecord>(21, Object_Player);
    player->Money = 500;

    EXPECT_EQ(hxSpendMoney(200, 1), 1u);
    EXPECT_EQ(player->Money, 300u);
    EXPECT_EQ(hxSpendMoney(300, 1), 1u) << "exactly the money";
    EXPECT_EQ(player->Money, 0u);
    EXPECT_TRUE(spendLog.said.empty());
    EXPECT_EQ(spendLog.stops, 0);

    // The second argument decides only whether a refusal stops the animation. The bubble and the
    // spoken line come either way, which is why two of each are expected below but just one stop.
    EXPECT_EQ(hxSpendMoney(1, 0), 0u);
    EXPECT_EQ(spendLog.stops, 0);
    EXPECT_EQ(hxSpendMoney(1, 1), 0u);
    EXPECT_EQ(spendLog.stops, 1);
    EXPECT_EQ(spendLog.bubbles, (std::vector<uint8_t>{13, 13}));
    EXPECT_EQ(spendLog.said, (std::vector<std::string>{"2/0/7/NO MONEY", "2/0/7/NO MONEY"}));

    player->Money = 500;
    // Read as signed, this amount would be negative, pass as less than 500, and change the money.
    EXPECT_EQ(hxSpendMoney(0x80000000u, 0), 0u) << "amounts compare unsigned";
    EXPECT_EQ(player->Money, 500u);
}

} // namespace
