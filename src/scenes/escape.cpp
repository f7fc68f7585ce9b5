/*
 * Works out and plays the getaway after a job in two stages, reached through two planning hooks.
 * The first turns the alarm and timing data in Search into the time left at the car, where 0 means
 * the gang never gets away. The second takes that number, ends at once in capture when it is used
 * up, and otherwise runs the chase on the building's route, except for two story buildings. The
 * chase draws its random values before the first frame, so the loop merely plays out a result that
 * is already fixed. The arithmetic touches neither screen nor globals, while the drawing code
 * reads Organisation, Search and film.
 */
#include "scenes/escape.h"

#include <algorithm>

#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "data/datasearch.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_load.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "planning/organisation.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/plhooks.h"
#include "scenes/cars.h"
#include "scenes/scdialog.h"
#include "sound/sound.h"

// In each row the first two weights add up to 100, so escCarPace can divide by 100 and get a
// weighted average. Changing one means changing the other.
const EscRoute escRoutes[ESC_ROUTES] = {
    {32, 68, 50, 90},
    {44, 56, 40, 95},
    {60, 40, 25, 103},
    {67, 33, 20, 107},
};

const EscRoute &escRoute(uint32_t routeType) {
    // The clamp keeps a route type from the data inside the table: type 7 reads row 3.
    return escRoutes[std::min(routeType, ESC_ROUTES - 1)];
}

int32_t escTimeLeft(uint32_t policeDelay, uint32_t alarmTime, uint32_t endTime,
                    int32_t escapeTime) {
    // The first operand is widened, so the unsigned times are added and subtracted in 64 bits and
    // a negative result does not wrap. With a delay of 120, alarm at 300, end at 350 and 40 for
    // the way, 30 is left.
    int64_t left = int64_t(policeDelay) + alarmTime - endTime - escapeTime;
    return int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

int32_t escCarPace(const CarRecord &car, uint32_t day, uint32_t ability, uint32_t routeType) {
    const EscRoute &route = escRoute(routeType);
    auto atLeast0 = [](int32_t v) { return std::max(v, 0); };
    int32_t speed = car.TopSpeed, power = car.Power;
    int32_t motor = car.MotorState, tyres = car.TyreState;
    int32_t level = int32_t(std::min<uint32_t>(ability, 255));

    int32_t speed0 = CalcValue(speed, 0, 65535, motor / 2, 50);
    int32_t power0 = CalcValue(power, 0, 65535, motor / 2, 50);
    // A car counts as at least new: one made after the story's year gains
    // nothing from its age.
    int32_t age = int32_t(day / 365) - int32_t(car.YearOfMake);
    // Each wear point costs 3 percent of the original value, not of the already reduced one. A car
    // of age 5 has wear 6, so a speed of 200 loses 36; ages up to 1 count as 2 and lose 6 percent.
    int32_t wear = age <= 1 ? 2 : age + 1;
    int32_t speed1 = atLeast0(speed0 - speed * 3 * wear / 100);
    int32_t power1 = atLeast0(power0 - power * 3 * wear / 100);
    // The power suffers from the speed and the power, not from the tyres:
    // the chase has always been weighed so.
    int32_t speed2 = atLeast0(speed1 - speed * 2 * (255 - tyres) / 2500);
    int32_t power2 = atLeast0(power1 - speed * 2 * (255 - power) / 2500);
    int32_t speed3 = CalcValue(speed2, 0, speed + speed / 4, level, route.driverWeight);
    int32_t power3 = CalcValue(power2, 0, power + power / 4, level, route.driverWeight);
    return (speed3 * route.kmhWeight + power3 * route.psWeight) / 100;
}

int32_t escCarStep(int32_t pace, uint32_t draw) {
    int32_t step = pace - int32_t(draw) + 5;
    // The step must stay positive, or a chase with standing police would never end. Pace 5 with
    // draw 9 gives 1, which is kept; pace 4 with draw 9 gives 0 and becomes 5.
    return step > 0 ? step : 5;
}

int32_t escPoliceStep(uint32_t routeType, uint8_t patrol, uint32_t draw) {
    // With draws of 0 to 9 the table gives 86 to 112, which fits the byte. A larger base speed in
    // the table has to respect that limit.
    uint8_t base = uint8_t(escRoute(routeType).policeSpeed - int32_t(draw) + 5);
    return uint8_t(CalcValue(base, 0, 255, patrol, 25));
}

EscChase escChaseStart(int32_t timeLeft, int32_t carStep, int32_t policeStep, uint8_t routeLength,
                       bool policeMoves) {
    EscChase c{};
    c.distance = int64_t(routeLength) * 1000;
    // The product is taken in 64 bits because the time left may be ESC_NO_POLICE. For length 20
    // and step 80, a time of 300 starts the car at 4800, a time of 100 gives 1600 and is lifted to
    // 2000, and no police gives the cap of 10000. The floor wins over the cap on short routes, so
    // lengths 1 and 2 are over before the first step.
    c.car = std::max<int64_t>(std::min<int64_t>(int64_t(timeLeft) * carStep / 5, routeLength * 500),
                              2000);
    c.police = 5;
    c.carStep = carStep;
    c.policeStep = policeStep;
    c.policeMoves = policeMoves;
    return c;
}

bool escChaseOver(const EscChase &c) {
    return c.car >= c.distance || escCaught(c);
}

void escChaseStep(EscChase &c) {
    c.car += c.carStep;
    if (c.policeMoves) c.police += c.policeStep;
}

bool escCaught(const EscChase &c) {
    // Also decides the outcome when the car reaches the end in the same step: a gap of 50 or less
    // still counts as caught.
    return c.car - c.police <= 50;
}

int32_t escMarker(int64_t position, int64_t distance) {
    if (distance <= 0) return 0;
    // Past the end (the last step overshoots) the marker stays on the bar.
    return int32_t(std::clamp<int64_t>(position, 0, distance) * 190 / distance);
}

namespace {

constexpr uint8_t PEN_BAR = 20;
constexpr uint8_t PEN_BAR_EDGE = 21;
constexpr uint8_t PEN_CAR = 11; // one of the car's own colours
constexpr uint8_t PEN_POLICE = 23;
constexpr uint32_t FLIGHT_TICKS = 80;
constexpr uint32_t DRIVE_OFF_TICKS = 120;
constexpr uint32_t MARKER_TICKS = 3;

bool alerted(uint32_t flags) {
    return flags & (AlarmRaised | PoliceCalled);
}

void showPicture(uint16_t picture, uint32_t ticks) {
    gfxShow(picture, GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN | GFX_SHOW_OPAQUE, 0, -1, -1);
    inpDelay(int32_t(ticks));
}

void surrounded() {
    scSay(DB_POLICE_OFFICER_1, "UMSTELLT");
}

void marker(int32_t m, uint8_t pen) {
    // The position is subtracted, so markers run from right to left: 0 starts at x 255 and 190 at
    // x 65, both inside the bar drawn from 60 to 259.
    gfxSetPens(l_gc, pen, pen, pen);
    gfxRectFill(l_gc, uint16_t(255 - m), 45, uint16_t(258 - m), 55);
}

// The driver's level in the driving ability, 0 without one.
uint32_t drivingLevel(uint32_t driver) {
    void *who = dbGetObject(driver);
    void *ability = dbGetObject(getKey(Key_Driving));
    if (!who || !ability) return 0;
    uint32_t level = GetP(who, REL_HAS, ability);
    // The value for a missing relation must not pass as a level, since escCarPace would take it as
    // a number.
    return level == NO_PARAMETER ? 0 : level;
}

// The chase on the route of the job's building; a route of no length is
// no chase at all.
int32_t chase(int32_t timeLeft) {
    const BuildingRecord *b = dbIs<BuildingRecord>(Organisation.BuildingID);
    if (!b || !b->EscapeRouteLength) return PLAYER_ESCAPED;
    CarRecord car{};
    // Without a car record the zeroed one stays, so the chase still runs, with no car picture and
    // with next to no pace.
    if (const CarRecord *c = dbIs<CarRecord>(Organisation.CarID)) car = *c;

    uint32_t day = film ? film->Day : 0;
    int32_t pace = escCarPace(car, day, drivingLevel(Organisation.DriverID), b->EscapeRoute);
    int32_t carStep = escCarStep(pace, CalcRandomNr(0, 10));
    int32_t policeStep = escPoliceStep(b->EscapeRoute, b->GRate, CalcRandomNr(0, 10));
    // Whether the police move depends on the alarm time, not on the search flags. If they stand
    // still, the gap starts at 1995 or more and only grows, so the car gets away.
    EscChase c =
        escChaseStart(timeLeft, carStep, policeStep, b->EscapeRouteLength, Search.AlarmTime != 0);

    char line[TXT_LINE_MAX];
    ShowMenuBackground();
    PrintStatus(txtGetNthString(TXT_REPLIES, "FLUCHT", 0, line));
    gfxChangeColors(l_gc, 0, GFX_FADE_OUT, nullptr);
    if (car.PictID) gfxShow(car.PictID, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    Palette palette;
    gfxPrepareColl(ESC_COLL_CHASE);
    gfxGetPalette(0, palette);
    gfxChangeColors(l_gc, 0, GFX_FADE_IN, palette);
    SetCarColors(car.ColorIndex);
    gfxSetPens(l_gc, PEN_BAR, 255, PEN_BAR_EDGE);
    gfxRectFill(l_gc, 60, 40, 259, 59);
    sndPrepareFX("flucht.voc");
    sndPlayFX();

    int32_t carAt = escMarker(c.car, c.distance);
    int32_t policeAt = escMarker(c.police, c.distance);
    marker(policeAt, PEN_POLICE);
    marker(carAt, PEN_CAR);
    // Both steps are constant. From 4800 on a route of 20000, a car step of 80 needs 190 turns;
    // police at 95 a turn are then at 18055, and the car escapes.
    while (!escChaseOver(c)) {
        escChaseStep(c);
        bool moved = false;
        int32_t m = escMarker(c.car, c.distance);
        // On a route of 20000 one pixel is about 105 units, so a step of 80 does not always shift
        // the marker. Only a visible move is redrawn and waited for, the old place being painted
        // over in the bar's colour first.
        if (m != carAt) {
            marker(carAt, PEN_BAR);
            marker(carAt = m, PEN_CAR);
            moved = true;
        }
        m = escMarker(c.police, c.distance);
        if (c.policeMoves && m != policeAt) {
            marker(policeAt, PEN_BAR);
            marker(policeAt = m, PEN_POLICE);
            moved = true;
        }
        if (moved) inpDelay(MARKER_TICKS);
    }
    return escCaught(c) ? PLAYER_CAUGHT : PLAYER_ESCAPED;
}

// What went wrong, in the order the police see it.
void remarks(uint32_t flags) {
    static const struct {
        uint32_t flag;
        const char *key;
    } alarms[] =
        {
            {AlarmTouch, "HINWEIS_6"},      {AlarmPower, "HINWEIS_8"},
            {PoliceCountdown, "HINWEIS_6"}, {AlarmMicro, "HINWEIS_9"},
            {AlarmTimeClock, "HINWEIS_7"},  {AlarmGuard, "HINWEIS_10"},
        },
      calls[] = {
          {PoliceRadio, "HINWEIS_5"},
          {PolicePatrol, "HINWEIS_4"},
          {PoliceNoise, "HINWEIS_3"},
      };
    // A raised alarm hides the reasons for a call: those are given only when no alarm was raised.
    // Several set flags give several remarks, in table order.
    if (flags & AlarmRaised) {
        for (const auto &r : alarms)
            if (flags & r.flag) scSay(DB_POLICE_OFFICER_1, r.key);
    } else if (flags & PoliceCalled) {
        for (const auto &r : calls)
            if (flags & r.flag) scSay(DB_POLICE_OFFICER_1, r.key);
    }
}

} // namespace

int32_t hxEscapeFromBuilding(uint32_t flags) {
    livSetAllInvisible();
    if (const LSArea *area = dbIs<LSArea>(lsGetActivAreaID())) lsSetDarkness(area->Darkness);
    if (flags & Flight) {
        showPicture(ESC_PICT_FLIGHT_1, FLIGHT_TICKS);
        showPicture(ESC_PICT_FLIGHT_2, FLIGHT_TICKS);
    }
    if (flags & Surrounded) {
        surrounded();
        return 0;
    }
    // Stays at the maximum unless the police were alerted, and hxEscapeByCar then sees ample time.
    int32_t left = ESC_NO_POLICE;
    if (alerted(flags)) {
        const BuildingRecord *b = dbIs<BuildingRecord>(Search.BuildingId);
        // Without its building the way to the car is not known: no time left.
        left = b ? escTimeLeft(b->PoliceTime, Search.AlarmTime, Search.EndTime, hxCalcEscapeTime())
                 : 0;
        // Overdue times are returned as plain 0, which hxEscapeByCar treats as capture without a
        // chase.
        if (left <= 0) {
            surrounded();
            return 0;
        }
    }
    showPicture(ESC_PICT_DRIVE_OFF, DRIVE_OFF_TICKS);
    return left;
}

int32_t hxEscapeByCar(uint32_t flags, int32_t timeLeft) {
    int32_t result;
    // Takes the 0 of hxEscapeFromBuilding. Niko is moved to the police station before the officers
    // speak, and no chase is shown.
    if (timeLeft <= 0) {
        hxNikoGoesTo(LOC_POLICE_STATION);
        scSay(DB_POLICE_OFFICER_1, "HINWEIS_1");
        scSay(DB_POLICE_OFFICER_2, "HINWEIS_2");
        result = PLAYER_CAUGHT;
    } else {
        // The story's own jobs end without a chase.
        uint32_t building = Organisation.BuildingID;
        bool storyJob = building == DB_BUILDING_STORY_JOB || building == DB_LAST_BUILDING;
        result = storyJob ? PLAYER_ESCAPED : chase(timeLeft);
        if (result == PLAYER_CAUGHT) {
            scSay(DB_POLICE_OFFICER_1, "HINWEIS_1");
            scSay(DB_POLICE_OFFICER_2, "HINWEIS_2");
        } else if (alerted(flags)) {
            scSay(DB_POLICE_OFFICER_1, "HINWEIS_0");
            scSay(DB_POLICE_OFFICER_2, "HINWEIS_2");
        } else {
            scDialog.Say(TXT_REPLIES, 0, SAY_NARRATOR, "I_ESCAPED");
        }
    }
    remarks(flags);
    if (result == PLAYER_CAUGHT) StopAnim();
    return result;
}

void escRegister() {
    // The planning side reaches both stages through these slots, so they must be filled before a
    // job is carried out.
    plHooks.hxEscapeFromBuilding = hxEscapeFromBuilding;
    plHooks.hxEscapeByCar = hxEscapeByCar;
}
