// What the trading places (the car lot, the garage, the fences and the tool
// shop) share: the frame of their place handlers, the priced list of what a
// trader has, and the money that changes hands.
#pragma once

#include <cstdint>

#include "data/dataappl.h"

struct List;

// A trading place's menu "Mainmenu", shown until a next scene is chosen.
// The place's own entry runs own; every other entry is the common handling
// (StdHandle). A cancelled or timed-out menu chooses nothing.
struct ScTradePlace {
    uint32_t ownChoice = 0;  // the menu bit of the place's own entry
    void (*own)() = nullptr; // may choose the next scene itself
    // Each may be null: before the first menu (who stays at the place while
    // the player is there), before every menu, and after the last one.
    void (*enter)() = nullptr;
    void (*eachRound)() = nullptr;
    void (*leave)() = nullptr;
    bool functionKeysOffThroughout = false; // else they are off only while the menu is up
    bool escapeOffForCommon = false;        // Escape stays off while StdHandle runs
};
// Sets SceneArgs (no next scene yet, the fade-out done here), runs the menu,
// and ends with the animation stopped and the lower area faded out.
void scRunTradePlace(const ScTradePlace &place);

// What owner has of that kind, as a private list of selectable names, each
// followed by the price hook's text at the price column. A new list the
// caller removes.
List *scPricedList(ObjectNumber owner, ObjectTypeId type,
                   char *(*price)(uint32_t nr, uint32_t type, void *record));
// A price in the format of "PRICE_AND_MONEY", in a buffer that the next call
// overwrites.
char *scPriceText(int32_t price);
// Entry 0 of a key of the replies, appended as a line that cannot be chosen.
void scAppendLine(List *list, const char *key);

// v, or UINT32_MAX when it is more.
uint32_t scSaturated(uint64_t v);
uint32_t scAddSaturated(uint32_t a, uint64_t b);
// The player's money grows by amount, at most to UINT32_MAX; nothing when
// there is no player record.
void scPayPlayer(uint32_t amount);
