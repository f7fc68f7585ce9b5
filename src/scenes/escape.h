// The getaway after a job: how much time the gang has left when it reaches
// the car, and the chase on the escape route, a bar on which the car's and
// the police's markers race to its end. The arithmetic is kept in small
// pure functions; the screen only draws what they give.
#pragma once

#include <cstdint>

struct CarRecord;

// Pictures of the escape: the car driving off, and the two of a job broken
// off. They and the chase screen share the palette of one collection.
constexpr uint16_t ESC_PICT_DRIVE_OFF = 211;
constexpr uint16_t ESC_PICT_FLIGHT_1 = 213;
constexpr uint16_t ESC_PICT_FLIGHT_2 = 215;
constexpr uint16_t ESC_COLL_CHASE = 27;

// The time left when the police were never alerted.
constexpr int32_t ESC_NO_POLICE = INT32_MAX;

// The chase table, one row per route type (enum_RouteE).
struct EscRoute {
    int32_t kmhWeight;    // percent weight of the car's speed value
    int32_t psWeight;     // percent weight of its power value
    int32_t driverWeight; // weight given to the driver's ability
    int32_t policeSpeed;  // the police's base speed per step
};
constexpr uint32_t ESC_ROUTES = 4;
extern const EscRoute escRoutes[ESC_ROUTES];

// The row of a route type; a type past the table takes the last row.
const EscRoute &escRoute(uint32_t routeType);

// Plan seconds the gang has left before the police close in: the police
// delay after the first alarm, less what the play and the way to the car
// took. Kept within 32 bits.
int32_t escTimeLeft(uint32_t policeDelay, uint32_t alarmTime, uint32_t endTime, int32_t escapeTime);

// The car's pace on a route: its speed and power worn by the motor, its age
// and its tyres, and lifted or lowered by the driver's ability (0..255);
// day is the story's day count. The step per chase turn is the pace less a
// random 0..9 plus 5, and 5 when that is not above 0.
int32_t escCarPace(const CarRecord &car, uint32_t day, uint32_t ability, uint32_t routeType);
int32_t escCarStep(int32_t pace, uint32_t draw);
// The police's step: the route's base speed less a random 0..9 plus 5,
// raised or lowered by the building's patrol byte.
int32_t escPoliceStep(uint32_t routeType, uint8_t patrol, uint32_t draw);

// One chase, in route units (1000 a km).
struct EscChase {
    int64_t car;
    int64_t police;
    int64_t distance;
    int32_t carStep;
    int32_t policeStep;
    bool policeMoves; // only when they were alerted at all
};

// The car starts as far along as the time left lets it, at most half the
// route and at least 2000; the police start at 5.
EscChase escChaseStart(int32_t timeLeft, int32_t carStep, int32_t policeStep, uint8_t routeLength,
                       bool policeMoves);
// Over when the car has reached the end or the police are on its heels.
bool escChaseOver(const EscChase &chase);
void escChaseStep(EscChase &chase);
// The police came within 50 of the car.
bool escCaught(const EscChase &chase);
// A position on the bar, 0..190 (a route of length 0 has none).
int32_t escMarker(int64_t position, int64_t distance);

// SearchFlags in, the time left out: 0 when the gang is surrounded.
int32_t hxEscapeFromBuilding(uint32_t flags);
// PLAYER_CAUGHT or PLAYER_ESCAPED, with the police's remarks on the job.
int32_t hxEscapeByCar(uint32_t flags, int32_t timeLeft);

// Fills the burglary's escape slots.
void escRegister();
