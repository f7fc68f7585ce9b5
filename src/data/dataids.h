// The numbers the game code addresses the world by: relation ids and the
// fixed objects, named once here. Every module takes them from this header;
// a number the code needs and this header lacks is added here, not in the
// module that needs it.
#pragma once

#include <cstdint>

typedef uint32_t RelationId;
typedef uint32_t ObjectNumber;

// ---------------------------------------------------------------------------
// Relations of the main database (1..10000)

constexpr RelationId REL_LINKS = 1;        // building -> its landscape objects; time clock period
constexpr RelationId REL_LINK_VALUE = 2;   // object -> object; time clock steps left
constexpr RelationId REL_STAIR_TARGET = 3; // stair -> itself, parameter the area it leads to
constexpr RelationId REL_HAS = 4; // has (ability, tool, car, building, loot); is at (person, place)
constexpr RelationId REL_KNOWS = 5;         // the player knows a person
constexpr RelationId REL_HAUNTS = 6;        // a person's regular places
constexpr RelationId REL_GANG = 7;          // the player's gang
constexpr RelationId REL_TEAM = 8;          // the burglars of the planned job
constexpr RelationId REL_GROUP = 10;        // group object -> person (at large, arrested, escaped)
constexpr RelationId REL_TOOL_WORKS = 11;   // tool -> item kind it works on, parameter seconds
constexpr RelationId REL_TOOL_DANGER = 12;  // tool -> item kind, danger
constexpr RelationId REL_TOOL_NOISE = 13;   // tool -> item kind, loudness
constexpr RelationId REL_TOOL_NEEDS = 15;   // tool -> tool it needs
constexpr RelationId REL_TAXI = 16;         // the player's taxi destinations
constexpr RelationId REL_LEARNING = 17;     // person -> ability, learning marks
constexpr RelationId REL_ORGANISATION = 18; // the organisation's choices
constexpr RelationId REL_BAG_IN_AREA = 19;  // area -> loot bag lying in it
constexpr RelationId REL_WORKS_AT = 20;     // person -> the place he works at

// The time clocks use relations 1 and 2 for their period and steps left.
constexpr RelationId REL_CLOCK_PERIOD = REL_LINKS;
constexpr RelationId REL_CLOCK_LEFT = REL_LINK_VALUE;

// ---------------------------------------------------------------------------
// Relations of the building database (500001..510000)

constexpr RelationId REL_BUILDING_START_AREA = 500001; // building -> its start area
constexpr RelationId REL_BUILDING_AREAS = 500002;      // building -> its areas, in order
constexpr RelationId REL_BUILDING_GUARDS = 500003;     // building -> its guards

// Offsets from an area's relation base (the ObjectBase of its LSArea).
constexpr RelationId REL_AREA_CONSIST_OF = 3;
constexpr RelationId REL_AREA_HAS_LOCK = 4;
constexpr RelationId REL_AREA_HAS_ALARM = 5;
constexpr RelationId REL_AREA_HAS_POWER = 6;
constexpr RelationId REL_AREA_HAS_LOOT = 7;
constexpr RelationId REL_AREA_HAS_ROOM = 10;

// The planner's working relations, above every saved range.
constexpr RelationId REL_PLAN_CARRIES = 1300001; // burglar -> loot he carries, parameter value
constexpr RelationId REL_PLAN_LOOT = 1300002;    // copy of the loot of the building's areas

// ---------------------------------------------------------------------------
// Fixed objects

constexpr ObjectNumber DB_NIKO = 9801;         // the player's own person
constexpr ObjectNumber DB_CAR_DEALER = 9832;   // the car lot's owner
constexpr ObjectNumber DB_TOOL_SELLER = 9824;  // the tool shop's owner
constexpr ObjectNumber DB_FENCE_MALOYA = 9814; // the three fences
constexpr ObjectNumber DB_FENCE_RUDGE = 9825;
constexpr ObjectNumber DB_FENCE_PARKER = 9820;
constexpr ObjectNumber DB_POLICE_OFFICER_1 = 9822; // the officers who speak after a job
constexpr ObjectNumber DB_POLICE_OFFICER_2 = 9823;
constexpr ObjectNumber DB_RECEPTIONIST = 9844; // puts the player's telephone calls through
constexpr ObjectNumber DB_TAXI_DRIVER = 9821;  // whom the player knows after his first ride

constexpr ObjectNumber DB_FIRST_PERSON = 9801;
constexpr ObjectNumber DB_FIRST_TOOL = 9501;
constexpr ObjectNumber DB_LAST_TOOL = 9527;
// The player's bare hands (DB_FIRST_TOOL) and this keepsake of the story are
// his for good: the tool seller never buys them.
constexpr ObjectNumber DB_TOOL_KEEPSAKE = 9525;
constexpr ObjectNumber DB_FIRST_BAG = 9701; // loot bags 9701..9708, bag n is 9700 + n
constexpr ObjectNumber DB_LAST_BAG = 9708;

constexpr ObjectNumber DB_LAST_BUILDING = 509019;      // the game's last job
constexpr ObjectNumber DB_BUILDING_UNWATCHED = 509107; // add-on: a building no one can watch
