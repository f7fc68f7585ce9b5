// The inside of a building the player has investigated: its floor plan,
// floor by floor, with as many of its objects as he knows of; a look at
// single objects with their protection, power supply, loot and wiring; and
// the guards' rounds. The building's objects and relations are loaded for
// the scene and dropped again when it is left.
#pragma once

#include <cstdint>

struct LSObject;

// The area on the plan, and the object that blinks on it while the look
// menu waits.
extern uint32_t CurrAreaId;
extern LSObject *CurrLSO;

// The Done handler of the scenes of the buildings (and of the last
// chapter's look inside).
void DoneInsideHouse();
// The floor to look at: the k-th of the building's areas by ascending
// number, 0 for none (the player leaves); 0 at once for fewer than two.
uint32_t hxGoInsideOfHouse(uint32_t building);
// The look at the single objects of an area, as far as the level (the
// building's known level, 0..255) lets the player see them.
void hxInsideOfHouse(uint32_t building, uint32_t area, uint8_t level);

// The status line of the look: the name of the object's item kind and, in
// brackets, the protected and supplied texts where its flags say so.
void hxInsideObjectLine(const LSObject *object, const char *protectedText, const char *suppliedText,
                        char *out, uint32_t size);

// Binds DoneInsideHouse into gameplay's handler table.
void scRegisterInside();
