// The police search after a job: the evidence against every member, the
// values revealed one by one, recognition with escape or confession,
// traitors, the car traced, the gang dissolved, and where the story goes.
#include <gtest/gtest.h>

#include "planning/plhooks.h"
#include "planning/prepare.h"
#include "scenes/dealer.h"
#include "scenes/escape.h"
#include "scenes/police.h"
#include "scenes/scenes.h"
#include "scenes_fixture.h"

namespace {

constexpr uint32_t JOB = 509001; // patrol 40, radio 60: trails * 215, files * 40
constexpr uint32_t HARRY = 9802;
constexpr uint32_t MABEL = 9803;
constexpr uint32_t OTTO = 9804;
constexpr uint32_t SID = 9805;
constexpr uint32_t CAR = 1; // strike 90, colour 2, body 190

typedef std::vector<std::string> Lines;

class PoliceTest : public ScenesTest {
  protected:
    void SetUp() override {
        ScenesTest::SetUp();
        if (HasFatalFailure()) return;
        Search.BuildingId = JOB;
        Search.EndTime = 299; // 300 with the police's one
        for (uint32_t m : everybody)
            saved.push_back(*person(m));
    }
    // The persons as the new game has them (learning changes them).
    void restorePersons() {
        for (size_t i = 0; i < std::size(everybody); i++)
            *person(everybody[i]) = saved[i];
    }
    // Makes them the team (a new game's holds Niko alone); the relation
    // walks its pairs from the newest, so the persons are given in the
    // order the relation holds them.
    void team(std::vector<uint32_t> members) {
        UnSet(obj(DB_NIKO), REL_TEAM, obj(DB_NIKO));
        for (auto m = members.rbegin(); m != members.rend(); ++m)
            SetP(obj(DB_NIKO), REL_TEAM, obj(*m), NO_PARAMETER);
    }
    // What was said after the two opening lines.
    Lines afterOpening() const { return Lines(said.begin() + 2, said.end()); }
    PolFactors factors() { return polFactors(*building(JOB)); }
    static std::vector<uint8_t> bytes(const EvidenceRecord &e) {
        return std::vector<uint8_t>(e.Evidence, e.Evidence + EVIDENCE_KINDS);
    }
    const uint32_t everybody[6] = {DB_NIKO, HARRY, MABEL, OTTO, SID, DB_CAR_DEALER};
    std::vector<PersonRecord> saved;
};

// Niko alone: 600 ticks walked, 90 waited, 300 worked, ten radio calls,
// never in a spotlight. His trails are 19, 25 and 28.
class WorkedCase : public PoliceTest {
  protected:
    void SetUp() override {
        PoliceTest::SetUp();
        if (HasFatalFailure()) return;
        team({DB_NIKO});
        Search.WalkTicks[0] = 600;
        Search.WaitTicks[0] = 90;
        Search.WorkTicks[0] = 300;
        Search.RadioCalls = 10;
    }
};

TEST_F(WorkedCase, TheEvidenceValuesOfOneMember) {
    PolFactors f = factors();
    EXPECT_EQ(f.trails, 215);
    EXPECT_EQ(f.files, 40);
    EXPECT_EQ(f.radio, 60);
    building(JOB)->Strike = 70; // a seventh of it raises the patrol byte
    EXPECT_EQ(factors().trails, 205);
    EXPECT_EQ(factors().files, 50);
    building(JOB)->GRate = 255;
    EXPECT_EQ(factors().trails, 1); // never below 1

    const struct {
        const char *what;
        uint8_t hits;
        uint32_t flags;
        bool darkTool;
        std::vector<int32_t> values;
    } cases[] = {
        // 19 * 215 * 600 / 300 / 380; 4 and 4 are raised to 5; 10 * 60 / 5;
        // 140 * 40 / 1140.
        {"unseen", 0, 0, false, {21, 5, 15, 0, 120, 5, 0}},
        {"seen once", 1, 0, false, {8170, 1612, 6020, 0, 120, 1866, 200}},
        {"seen twice", 2, 0, false, {8170, 1612, 6020, 0, 120, 1866, 255}},
        // A flight leaves at least 80..119 and at most 255 of the walking trail.
        {"fled unseen", 0, Flight, false, {80, 5, 15, 0, 120, 5, 0}},
        {"fled, seen", 1, Flight, false, {255, 1612, 6020, 0, 120, 1866, 200}},
        {"the dark tool, seen", 1, 0, true, {8170, 1612, 6020, 0, 120, 1866, 133}},
        {"the dark tool, seen twice", 2, 0, true, {8170, 1612, 6020, 0, 120, 1866, 170}},
        {"the dark tool, unseen", 0, 0, true, {21, 5, 15, 0, 120, 5, 0}},
    };
    building(JOB)->GRate = 40;
    building(JOB)->Strike = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Search.SpotHits[0] = c.hits;
        Search.Flags = c.flags;
        if (c.darkTool)
            SetP(obj(DB_NIKO), REL_HAS, obj(DB_TOOL_DARK), NO_PARAMETER);
        else
            UnSet(obj(DB_NIKO), REL_HAS, obj(DB_TOOL_DARK));
        PolEvidence e = polEvidence(DB_NIKO, 0, factors());
        int64_t sum = 0;
        for (uint32_t k = 0; k < EVIDENCE_KINDS; k++) {
            EXPECT_EQ(e.value[k], c.values[k]) << "kind " << k;
            sum += c.values[k];
        }
        EXPECT_EQ(e.sum, sum);
    }
}

TEST_F(WorkedCase, EveryValueAboveZeroIsShownAndNothingElse) {
    uint32_t minute = film->Minute;
    EXPECT_EQ(hxStartEvidence(), 0u);
    EXPECT_EQ(said, (Lines{"22 A_BURGLARY_SIR", "33 START_EVIDENCE"}));
    // The kinds come out in order (every draw 0); 0 for fighting and the
    // spotlight shows nothing. The total is what was shown so far over 3.
    const struct {
        uint8_t total;
        std::vector<uint8_t> values;
    } shown[] = {
        {7, {21, 0, 0, 0, 0, 0, 0}},     {8, {21, 5, 0, 0, 0, 0, 0}},
        {13, {21, 5, 15, 0, 0, 0, 0}},   {53, {21, 5, 15, 0, 120, 0, 0}},
        {55, {21, 5, 15, 0, 120, 5, 0}},
    };
    ASSERT_EQ(presented.size(), std::size(shown));
    for (size_t i = 0; i < presented.size(); i++) {
        const Presented &p = presented[i];
        EXPECT_EQ(p.object, getKey(Key_Evidence));
        EXPECT_EQ(p.key, "Fahndung");
        EXPECT_EQ(p.fill, &InitEvidencePresent);
        EXPECT_EQ(p.evidence.Person, DB_NIKO);
        EXPECT_EQ(p.evidence.Total, shown[i].total) << i;
        EXPECT_EQ(bytes(p.evidence), shown[i].values) << i;
    }
    // A minute after each value shown; none after a value of 0.
    EXPECT_EQ(film->Minute, minute + 5);
    EXPECT_EQ(person(DB_NIKO)->Attr[11], 55); // what the police know of him now
}

TEST_F(WorkedCase, SeenInASpotlightHeIsRecognisedAndValuesShowAsBytes) {
    Search.SpotHits[0] = 1;
    Search.Flags = AlarmRaised | AlarmTouch;
    EXPECT_EQ(hxStartEvidence(), 0u); // he gets away (100 below his 148)
    ASSERT_EQ(presented.size(), 6u);
    // 8170 shows as 234, its third (2723) as 163; 17988 / 3 as 108.
    EXPECT_EQ(presented[0].evidence.Total, 163);
    EXPECT_EQ(presented[0].evidence.Evidence[0], 234);
    EXPECT_EQ(presented[5].evidence.Total, 108);
    EXPECT_EQ(bytes(presented[5].evidence), (std::vector<uint8_t>{234, 76, 132, 0, 120, 74, 200}));
    EXPECT_EQ(person(DB_NIKO)->Attr[11], 255); // arrests weigh the full 5996

    EXPECT_EQ(said, (Lines{"33 START_EVIDENCE",
                           "22:The traces point one way.|The witnesses agree.|No doubt about it, "
                           "Sergeant.|Put out a call for him.|The man we want is Niko.|",
                           "33 ARREST_HIM", "22 ESCAPED"}));
    EXPECT_TRUE(related(DB_NIKO, REL_HAS, getKey(Key_PrisonPlace)));
    EXPECT_TRUE(related(getKey(Key_Escaped), REL_GROUP, DB_NIKO));
    EXPECT_FALSE(related(getKey(Key_Arrested), REL_GROUP, DB_NIKO));
}

// Niko and Harry Finch; only Harry was seen, and he walked a lot.
TEST_F(PoliceTest, ARecognisedMemberEscapesOrIsQuestioned) {
    const struct {
        const char *what;
        uint32_t suspect;
        uint8_t agility, nerves; // attributes 2 and 10: the chance to escape
        uint8_t silence;         // attributes 5 and 7: keeping silent
        uint32_t constant;       // every draw
        uint32_t answer;
        Lines said;
        uint32_t group;
    } cases[] = {
        {"escapes", HARRY, 120, 110, 140, 0, 0, {"33 ARREST_HIM", "22 ESCAPED"}, Key_Escaped},
        {"confesses",
         HARRY,
         0,
         255,
         140,
         0,
         1,
         {"33 ARREST_HIM", "22 ARRESTED", "22 ER_GESTEHT", "33 GUTE_ARBEIT"},
         Key_Arrested},
        {"keeps silent",
         HARRY,
         0,
         255,
         255,
         179,
         0,
         {"33 ARREST_HIM", "22 ARRESTED", "22 ER_GESTEHT_NICHT"},
         Key_Arrested},
        // Niko himself is not asked: his arrest is the end.
        {"Niko",
         DB_NIKO,
         0,
         255,
         140,
         0,
         1,
         {"33 ARREST_HIM", "22 ARRESTED", "22 ER_GESTEHT_NICHT"},
         Key_Arrested},
    };
    team({DB_NIKO, HARRY});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t group : {Key_AtLarge, Key_Arrested, Key_Escaped})
            UnSet(obj(getKey(group)), REL_GROUP, obj(c.suspect));
        SetP(obj(getKey(Key_AtLarge)), REL_GROUP, obj(c.suspect), NO_PARAMETER);
        SetP(obj(DB_NIKO), REL_TEAM, obj(HARRY), NO_PARAMETER); // dissolved by the last
        restorePersons();
        PersonRecord *p = person(c.suspect);
        p->Attr[2] = c.agility;
        p->Attr[10] = c.nerves;
        p->Attr[5] = c.silence;
        p->Attr[7] = c.silence;
        uint32_t slot = c.suspect == DB_NIKO ? 0 : 1;
        Search = SearchRecord{};
        Search.BuildingId = JOB;
        Search.EndTime = 299;
        Search.SpotHits[slot] = 1;
        Search.WalkTicks[slot] = 600;
        Search.Flags = PoliceCalled | PoliceNoise;
        draws({}, c.constant);
        said.clear();

        EXPECT_EQ(hxStartEvidence(), c.answer);
        ASSERT_GE(said.size(), 2u);
        EXPECT_EQ(said[0], "33 START_EVIDENCE");
        std::string name = c.suspect == DB_NIKO ? "Niko" : "Harry Finch";
        EXPECT_EQ(said[1].substr(0, 3), "22:");
        EXPECT_NE(said[1].find("|The man we want is " + name + ".|"), std::string::npos);
        EXPECT_EQ(Lines(said.begin() + 2, said.end()), c.said);
        EXPECT_FALSE(related(getKey(Key_AtLarge), REL_GROUP, c.suspect));
        EXPECT_TRUE(related(getKey(c.group), REL_GROUP, c.suspect));
        EXPECT_TRUE(related(c.suspect, REL_HAS, getKey(Key_PrisonPlace)));
    }
}

TEST_F(PoliceTest, TraitorsAndATalkativePlayer) {
    const struct {
        const char *what;
        std::vector<uint32_t> team; // in relation order
        uint8_t jobOffers;
        std::string traitor; // "" nobody
    } cases[] = {
        {"the car dealer sells him", {DB_NIKO, DB_CAR_DEALER}, 0, "Rudy Lott"},
        {"a quiet player", {DB_NIKO, HARRY, MABEL}, 50, ""},
        // Offers all over town: the weakest nerves give in, the first of equal ones.
        {"too many offers", {DB_NIKO, MABEL, HARRY}, 51, "Mabel Crane"},
        {"alone", {DB_NIKO}, 200, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UnSet(obj(DB_NIKO), REL_TEAM, obj(DB_NIKO)); // the last case dissolved the rest
        team(c.team);
        restorePersons();
        person(DB_NIKO)->Attr[8] = 255;
        person(HARRY)->Attr[7] = person(MABEL)->Attr[7] = 100;
        dbGet<PlayerRecord>(getKey(Key_Player))->JobOffers = c.jobOffers;
        said.clear();
        uint32_t answer = hxStartEvidence();
        EXPECT_EQ(answer, c.traitor.empty() ? 0u : 1u);
        Lines expected = {"22 A_BURGLARY_SIR", "33 START_EVIDENCE"};
        if (!c.traitor.empty()) {
            expected.push_back("22:" + c.traitor +
                               " came to see us.|Told us who planned the job.|Niko, you're "
                               "under arrest.|");
            expected.push_back("22 ARRESTED");
        }
        EXPECT_EQ(said, expected);
        for (uint32_t m : c.team)
            if (m != DB_NIKO) {
                EXPECT_FALSE(related(DB_NIKO, REL_TEAM, m)) << m;
            }
    }
}

// Niko alone, without a trace: ev6's draw, learning's two, seven quiet
// passes of two and the talkative test come before the car.
constexpr uint32_t BEFORE_CAR = 18;

TEST_F(PoliceTest, TheCarIsTracedOrGrowsMoreConspicuous) {
    const struct {
        const char *what;
        std::vector<uint32_t> carDraws; // after the first BEFORE_CAR
        uint32_t constant;
        Lines said;
        bool lost;
        uint8_t strike;
    } cases[] = {
        // Strike 90 is 117 after 299 seconds: 10 + 20 is below it, twice.
        {"found", {}, 0, {"22 CAR_RECOG", "22 CAR_FOUND", "33 GUTE_ARBEIT"}, true, 90},
        // 219 + 29: not recognised; 15 percent more is less than 40 more.
        {"unnoticed", {}, 209, {}, false, 130},
        // Seen, two hours, not found: a strike of 210, and 40 more.
        {"seen, not found",
         {0, 0, 0, 209, 199, 10},
         0,
         {"22 CAR_RECOG", "22 CAR_NOT_FOUND"},
         false,
         250},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        restorePersons();
        person(DB_NIKO)->Attr[11] = 0;
        team({DB_NIKO});
        SetP(obj(DB_NIKO), REL_HAS, obj(CAR), NO_PARAMETER);
        dbGet<CarRecord>(CAR)->Strike = 90;
        Organisation.CarID = CAR;
        std::vector<uint32_t> values(BEFORE_CAR, c.constant);
        values.insert(values.end(), c.carDraws.begin(), c.carDraws.end());
        draws(values, c.constant);
        said.clear();
        EXPECT_EQ(hxStartEvidence(), 0u);
        EXPECT_TRUE(presented.empty());
        EXPECT_EQ(Lines(said.begin() + 2, said.end()), c.said);
        EXPECT_EQ(related(DB_NIKO, REL_HAS, CAR), !c.lost);
        EXPECT_EQ(dbGet<CarRecord>(CAR)->Strike, c.strike);
    }
}

TEST_F(PoliceTest, TheTeamIsCutToFourAndDissolvedAfterwards) {
    team({SID, DB_NIKO, MABEL, OTTO, HARRY});
    PolTeam t = polTeam();
    ASSERT_EQ(t.count, 4u);
    EXPECT_EQ(std::vector<uint32_t>(t.member, t.member + 4),
              (std::vector<uint32_t>{DB_NIKO, HARRY, MABEL, OTTO}));
    EXPECT_EQ(std::vector<uint32_t>(t.inRelationOrder, t.inRelationOrder + 4),
              (std::vector<uint32_t>{DB_NIKO, MABEL, OTTO, HARRY}));

    for (uint32_t m : {HARRY, MABEL}) {
        SetP(obj(DB_NIKO), REL_GANG, obj(m), NO_PARAMETER);
        person(m)->Known = 0x6;
    }
    SetP(obj(DB_NIKO), REL_ORGANISATION, obj(HARRY), NO_PARAMETER);
    UnSet(obj(DB_NIKO), REL_TEAM, obj(OTTO));
    UnSet(obj(DB_NIKO), REL_TEAM, obj(SID));
    EXPECT_EQ(hxStartEvidence(), 0u);
    for (uint32_t m : {HARRY, MABEL}) {
        for (RelationId id : {REL_TEAM, REL_GANG, REL_ORGANISATION})
            EXPECT_FALSE(related(DB_NIKO, id, m)) << m << " " << id;
        EXPECT_EQ(person(m)->Known, 0x7u) << m;
    }
    EXPECT_TRUE(related(DB_NIKO, REL_TEAM, DB_NIKO));
    // The share was taken while the team still stood: Niko alone takes 100.
    EXPECT_LT(dbGet<PlayerRecord>(getKey(Key_Player))->Share, 100);
}

uint32_t prisonRuns;
void prisonStandIn() {
    prisonRuns++;
    SceneArgs.NextSceneId = SCENE_PRISON_ID;
}

TEST_F(PoliceTest, WhereTheStoryGoesAfterTheSearch) {
    SceneHandler prison = gpHandlers.hxDonePrison;
    gpHandlers.hxDonePrison = prisonStandIn;
    PlayerRecord *player = dbGet<PlayerRecord>(getKey(Key_Player));
    // The boss's car, which the story lends Niko before his first job: with
    // it he can go on.
    SetP(obj(DB_NIKO), REL_HAS, obj(DB_CAR_LENT), NO_PARAMETER);
    hxInitFahndung();
    EXPECT_EQ(player->Investigations, 1);
    EXPECT_EQ(film->CurrentLocation, int32_t(LOC_POLICE_YARD));
    StopAnim();

    const struct {
        uint8_t investigations;
        bool traitor;
        SceneId next;
        uint32_t prison;
    } cases[] = {
        {1, false, SCENE_HOTEL_ROOM_ID, 0},
        {3, false, SCENE_STORY_START_ID, 0},
        {4, false, SCENE_HOTEL_ROOM_ID, 0},
        {3, true, SCENE_RESTART_ID, 1},
    };
    for (const auto &c : cases) {
        team({DB_NIKO});
        if (c.traitor) team({DB_CAR_DEALER});
        player->Investigations = c.investigations;
        prisonRuns = 0;
        SceneArgs.NextSceneId = 0;
        hxDoneFahndung();
        EXPECT_EQ(SceneArgs.NextSceneId, c.next) << int(c.investigations);
        EXPECT_EQ(prisonRuns, c.prison);
    }
    // Without a car and without the means for one, the game ends there.
    UnSet(obj(DB_NIKO), REL_HAS, obj(DB_CAR_LENT));
    team({DB_NIKO});
    player->Investigations = 1;
    player->Money = 0;
    prisonRuns = 0;
    hxDoneFahndung();
    EXPECT_EQ(SceneArgs.NextSceneId, SCENE_RESTART_ID);
    EXPECT_EQ(prisonRuns, 0u);
    gpHandlers.hxDonePrison = prison;
}

TEST_F(PoliceTest, TheLayersRegisterTheirCalls) {
    scRegister();
    EXPECT_EQ(plHooks.hxEscapeFromBuilding, &hxEscapeFromBuilding);
    EXPECT_EQ(plHooks.hxEscapeByCar, &hxEscapeByCar);
    EXPECT_EQ(plHooks.hxMakeLootList, &hxMakeLootList);
    EXPECT_EQ(gpHandlers.hxInitFahndung, &hxInitFahndung);
    EXPECT_EQ(gpHandlers.hxDoneFahndung, &hxDoneFahndung);

    plRegister();
    Organisation = {CAR, HARRY, JOB, 2, 4};
    gpHandlers.hxResetOrganisation();
    EXPECT_EQ(Organisation.CarID, 0u);
    EXPECT_EQ(Organisation.DriverID, 0u);
    EXPECT_EQ(Organisation.BuildingID, 0u);
    EXPECT_EQ(Organisation.GuyCount, 0u);
    EXPECT_EQ(Organisation.PlacesInCar, 0u);
    gpResetHandlers();
    plResetHooks();
}

} // namespace
