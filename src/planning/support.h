// What planner, player and the synchronisation ask about the persons of a
// plan on the landscape: the objects and guards in front of a person, his
// work and walking animations, the kinds of objects that switch or lead
// upstairs, doors drawn open or shut, the loot bags a plan puts down, and
// whether the team stands at the escape car. A person is an index into
// PersonsList.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "data/dataids.h"

struct LSObject;

// The kinds of switchable systems (plIgnoreLock): they have no lock, a use
// switches them (state bit 0x40: switched off).
enum : uint32_t {
    PLAN_SWITCH_NONE = 0,
    PLAN_SWITCH_POWER = 1,
    PLAN_SWITCH_ALARM_9210 = 3,
    PLAN_SWITCH_ALARM_9211 = 8,
    PLAN_SWITCH_ALARM_9212 = 15,
};

// How near a burglar must stand to the car, in pixels either way.
constexpr uint32_t PLAN_CAR_REACH = 16;

// The objects in the 12 x 14 (or 14 x 12) rectangle in front of the person,
// present or not, bags too with withBags; none for a living that faces no
// known direction. The caller frees the list.
List *plGetObjectsList(uint32_t person, uint8_t withBags);
// Adds guard (a person index) when he stands in the square in front of
// person and in one of his rooms; 1 for a view direction it does not know.
uint32_t plInsertGuard(List *list, uint32_t person, uint32_t guard);
bool plObjectInReach(uint32_t person, uint32_t object);
void plWork(uint32_t person);
// One walking step in direction 1, 2, 4 or 8: 0; any other does nothing: 2.
uint32_t plMove(uint32_t person, uint32_t direction);
uint32_t plIgnoreLock(uint32_t object);
bool plIsStair(uint32_t object);
// Whether a container (or a bag) still holds loot of the area's loot relation.
bool plHoldsLoot(void *container, RelationId lootRelation);
// A door drawn open (not present) or shut; other objects are left alone.
void plCorrectOpened(LSObject *object, uint8_t open);
// Puts the first free loot bag at the current person's feet: its number, or
// 0 when all eight lie on the floor.
uint32_t plGetNextLoot();
// Where plGetNextLoot and the plan put a bag: below the person's position.
constexpr uint16_t PLAN_BAG_DY = 5;

// Loot bags on the floor of an area, the one shown or another. Every bag
// put down remembers where it lay before, so that winding a plan back puts
// each bag exactly where it was at that time:
// a bag put down (1..8 is bag 9701..9708, in slot order of Planing_Loot),
void plPlaceBag(uint32_t bag, uint32_t area, uint16_t x, uint16_t y);
// the same taken back (it goes off the floor and gets its earlier place),
void plUnplaceBag(uint32_t bag, uint32_t area);
// a bag emptied and taken up (it keeps its place),
void plLiftBag(uint32_t bag, uint32_t area);
// and the same taken back (down again where it lay).
void plRelayBag(uint32_t bag, uint32_t area);
// Forgets the earlier places (a new plan run).
void plForgetBagPlaces();
// Whether the bag lies on the floor of the area.
bool plBagLiesIn(uint32_t bag, uint32_t area);
bool plLivingsPosAtCar(uint32_t building);
// Whether the team stands at the car when the longest plan ends; the plan
// is wound there and back to the current person's time.
bool plAllInCar(uint32_t building);
