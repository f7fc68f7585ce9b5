// The getaway: the time left when the gang reaches the car, the chase's
// steps and race on the route, and what the police say afterwards.
#include <gtest/gtest.h>

#include "scenes/escape.h"
#include "scenes_fixture.h"

namespace {

constexpr uint32_t JOB = 509001;
constexpr uint32_t CAR = 1;       // Marlow Six: speed 120, power 60, motor 170, tyres 180, 1947
constexpr uint32_t DRIVER = 9802; // driving 200
constexpr uint32_t DAY_1950 = 711900;

TEST(EscapeArithmetic, TimeLeftIsTheDelayLessTheJobAndTheWay) {
    const struct {
        uint32_t delay, alarm, end;
        int32_t way, left;
    } cases[] = {
        {300, 100, 250, 7, 143},
        {150, 100, 250, 7, -7},                // the police are there first
        {300, 0, 0, 0, 300},                   // an alarm at the very start
        {65535, 0xFFFFFFFFu, 0, 0, INT32_MAX}, // kept within 32 bits
        {0, 0, 0xFFFFFFFFu, 0, INT32_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escTimeLeft(c.delay, c.alarm, c.end, c.way), c.left)
            << c.delay << " " << c.alarm << " " << c.end;
}

TEST(EscapeArithmetic, CarAndPoliceStepsPerRoute) {
    CarRecord car{};
    car.TopSpeed = 120;
    car.Power = 60;
    car.MotorState = 170;
    car.TyreState = 180;
    car.YearOfMake = 1947;
    // Three years old: the motor takes 19 and 9, age 14 and 7, the tyres 7
    // and 18 (speed 80, power 26); the driver lifts them by his weight.
    EXPECT_EQ(escCarPace(car, DAY_1950, 200, 1), 60); // (97 * 44 + 31 * 56) / 100
    EXPECT_EQ(escCarPace(car, DAY_1950, 200, 3), 68); // (88 * 67 + 28 * 33) / 100
    EXPECT_EQ(escCarPace(car, DAY_1950, 200, 7), 68); // past the table: its last row
    // New, one year old, or made after the story's year: worn as new.
    for (uint16_t year : {1949, 1950, 1953}) {
        car.YearOfMake = year;
        EXPECT_EQ(escCarPace(car, DAY_1950, 200, 1), 66) << year;
    }

    EXPECT_EQ(escCarStep(60, 3), 62);
    EXPECT_EQ(escCarStep(0, 4), 1);
    EXPECT_EQ(escCarStep(0, 8), 5); // -3 runs at 5
    EXPECT_EQ(escCarStep(0, 5), 5);
    EXPECT_EQ(escCarPace(CarRecord{}, DAY_1950, 0, 0), 0);

    EXPECT_EQ(escPoliceStep(1, 200, 7), 106); // 93 and 14 percent
    EXPECT_EQ(escPoliceStep(0, 128, 0), 95);
    EXPECT_EQ(escPoliceStep(3, 0, 9), 78); // 103 less 25 percent
}

TEST(EscapeArithmetic, TheChaseRacesToTheEndOfTheRoute) {
    const struct {
        int32_t timeLeft;
        uint8_t length;
        bool policeMove;
        int64_t start;
        uint32_t steps;
        int64_t car, police;
        bool caught;
    } cases[] = {
        // The police gain 44 a step on a lead of 1995: on the car's heels at 4790.
        {130, 10, true, 2000, 45, 4790, 4775, true},
        // Half the route ahead (t * I taken in 64 bits), the police never move.
        {INT32_MAX, 10, false, 5000, 81, 10022, 5, false},
        {1000, 10, true, 5000, 81, 10022, 8591, false},
        // Routes too short for the least head start, and none at all.
        {130, 2, true, 2000, 0, 2000, 5, false},
        {130, 0, true, 2000, 0, 2000, 5, false},
    };
    for (const auto &c : cases) {
        EscChase chase = escChaseStart(c.timeLeft, 62, 106, c.length, c.policeMove);
        EXPECT_EQ(chase.car, c.start);
        uint32_t steps = 0;
        while (!escChaseOver(chase) && steps < 10000) {
            escChaseStep(chase);
            steps++;
        }
        SCOPED_TRACE(c.timeLeft);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(chase.car, c.car);
        EXPECT_EQ(chase.police, c.police);
        EXPECT_EQ(escCaught(chase), c.caught);
    }
}

TEST(EscapeArithmetic, MarkersStayOnTheBar) {
    EXPECT_EQ(escMarker(5, 10000), 0);
    EXPECT_EQ(escMarker(4790, 10000), 91);
    EXPECT_EQ(escMarker(10000, 10000), 190);
    EXPECT_EQ(escMarker(10022, 10000), 190); // the last step overshoots
    EXPECT_EQ(escMarker(-40, 10000), 0);
    EXPECT_EQ(escMarker(2000, 0), 0);
}

class EscapeTest : public ScenesTest {
  protected:
    void SetUp() override {
        ScenesTest::SetUp();
        if (HasFatalFailure()) return;
        BuildingRecord *b = building(JOB);
        b->PoliceTime = 300;
        b->EscapeRoute = 1;
        b->EscapeRouteLength = 10;
        b->GRate = 200;
        Search.BuildingId = JOB;
        Organisation = {CAR, DRIVER, JOB, 2, 4};
    }
};

TEST_F(EscapeTest, SurroundedMeansCaughtAtThePoliceStation) {
    EXPECT_EQ(hxEscapeFromBuilding(Surrounded), 0);
    EXPECT_EQ(said, (std::vector<std::string>{"22 UMSTELLT"}));
    EXPECT_EQ(hxEscapeByCar(Surrounded, 0), PLAYER_CAUGHT);
    EXPECT_EQ(film->CurrentLocation, int32_t(LOC_POLICE_STATION));
    EXPECT_EQ(said, (std::vector<std::string>{"22 UMSTELLT", "22 HINWEIS_1", "33 HINWEIS_2"}));
    EXPECT_EQ(drawn, 0u); // no chase
}

TEST_F(EscapeTest, TheTimeLeftForTheDelayTheAlarmTheEndAndTheWay) {
    const BuildingRecord *b = building(JOB);
    // 60 + 40 pixels from the car: (100 + 20 percent) / 4 / 4 = 7 seconds.
    Search.EndX[0] = int16_t(b->CarXPos + 60);
    Search.EndY[0] = int16_t(b->CarYPos + 40);
    Search.AlarmTime = 100;
    Search.EndTime = 250;
    EXPECT_EQ(hxEscapeFromBuilding(AlarmRaised | AlarmTouch), 143);
    EXPECT_TRUE(said.empty());
    // The car driving off is on screen: the police's blue light far behind.
    EXPECT_EQ(at(screen(), 298, 92), 71);

    EXPECT_EQ(hxEscapeFromBuilding(CleanEnd), ESC_NO_POLICE);
    EXPECT_EQ(hxEscapeFromBuilding(PoliceCalled | PolicePatrol), 143);
    building(JOB)->PoliceTime = 150;
    EXPECT_EQ(hxEscapeFromBuilding(PoliceCalled | PolicePatrol), 0);
    EXPECT_EQ(said, (std::vector<std::string>{"22 UMSTELLT"}));
}

TEST_F(EscapeTest, WithoutAlarmThePoliceNeverMoveAndNobodyRemarks) {
    draws({3, 7}); // car step 62, police step 106
    EXPECT_EQ(hxEscapeByCar(CleanEnd, ESC_NO_POLICE), PLAYER_ESCAPED);
    EXPECT_EQ(said, (std::vector<std::string>{"125 I_ESCAPED"}));
    EXPECT_EQ(drawn, 2u);
    Shot s = screen();
    EXPECT_EQ(at(s, 60, 40), 21);  // the bar's edge
    EXPECT_EQ(at(s, 160, 50), 20); // the bar
    EXPECT_EQ(at(s, 64, 50), 20);  // the car's marker at the end of the route
    EXPECT_EQ(at(s, 65, 45), 11);
    EXPECT_EQ(at(s, 68, 55), 11);
    EXPECT_EQ(at(s, 69, 50), 20);
    EXPECT_EQ(at(s, 255, 45), 23); // the police's where they started
    EXPECT_EQ(at(s, 258, 55), 23);
}

TEST_F(EscapeTest, ThePoliceCatchUpOnTheRoute) {
    draws({3, 7});
    Search.AlarmTime = 120;
    uint32_t flags = PoliceCalled | PoliceRadio | PoliceNoise;
    EXPECT_EQ(hxEscapeByCar(flags, 130), PLAYER_CAUGHT);
    EXPECT_EQ(said, (std::vector<std::string>{"22 HINWEIS_1", "33 HINWEIS_2", "22 HINWEIS_5",
                                              "22 HINWEIS_3"}));
    // The car at 4790 (91), the police at 4775 (90) drawn over it.
    Shot s = screen();
    EXPECT_EQ(at(s, 163, 50), 20);
    EXPECT_EQ(at(s, 164, 50), 11);
    for (int x = 165; x <= 168; x++)
        EXPECT_EQ(at(s, x, 50), 23) << x;
    EXPECT_EQ(at(s, 169, 50), 20);
}

TEST_F(EscapeTest, StoryJobsAndRoutesOfNoLengthEscapeWithoutAChase) {
    const struct {
        uint32_t building;
        uint8_t length;
        uint32_t flags;
        std::vector<std::string> said;
    } cases[] = {
        {DB_LAST_BUILDING,
         10,
         AlarmRaised | AlarmTouch | PoliceCountdown | AlarmGuard,
         {"22 HINWEIS_0", "33 HINWEIS_2", "22 HINWEIS_6", "22 HINWEIS_6", "22 HINWEIS_10"}},
        // Every alarm in order; the police's own reasons are not remarked.
        {DB_BUILDING_STORY_JOB,
         10,
         AlarmRaised | AlarmTouch | AlarmPower | PoliceCountdown | AlarmMicro | AlarmTimeClock |
             AlarmGuard | PoliceCalled | PoliceRadio,
         {"22 HINWEIS_0", "33 HINWEIS_2", "22 HINWEIS_6", "22 HINWEIS_8", "22 HINWEIS_6",
          "22 HINWEIS_9", "22 HINWEIS_7", "22 HINWEIS_10"}},
        {DB_LAST_BUILDING,
         10,
         PoliceCalled | PoliceRadio | PolicePatrol | PoliceNoise,
         {"22 HINWEIS_0", "33 HINWEIS_2", "22 HINWEIS_5", "22 HINWEIS_4", "22 HINWEIS_3"}},
        {DB_LAST_BUILDING, 10, CleanEnd, {"125 I_ESCAPED"}},
        {JOB, 0, AlarmRaised | AlarmMicro, {"22 HINWEIS_0", "33 HINWEIS_2", "22 HINWEIS_9"}},
    };
    Search.AlarmTime = 10;
    for (const auto &c : cases) {
        said.clear();
        Organisation.BuildingID = c.building;
        building(JOB)->EscapeRouteLength = c.length;
        EXPECT_EQ(hxEscapeByCar(c.flags, 1), PLAYER_ESCAPED) << c.building;
        EXPECT_EQ(said, c.said) << c.building;
    }
    EXPECT_EQ(drawn, 0u);
}

} // namespace
