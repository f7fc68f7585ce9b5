// The tool shop: the tool seller's range to buy from, the player's own
// tools to sell back, and a look at a tool or a word about it.
#pragma once

#include <cstdint>

// The Done handler of the tool shop.
void DoneTools();
// The shop's own menu.
void hxToolsShop();
// The four actions. Buying, looking and asking start with the given line
// marked and return the line last chosen (or the one given).
uint32_t hxBuyTool(uint32_t position);
void hxSellTool();
uint32_t hxLookAtTool(uint32_t position);
uint32_t hxToolInfo(uint32_t position);
// The price column of the seller's list: a tool's price in the shop's
// price format, in a buffer that the next call overwrites.
char *hxToolPriceText(uint32_t number, uint32_t type, void *record);
// What the seller pays for a tool of that price, drawn anew every time.
uint32_t hxToolOffer(uint32_t price);

// The line last chosen in the seller's list, shared by buying, looking and
// asking; it lives as long as the program (tests put it back to 0).
extern uint8_t scToolListPosition;

// Fills gameplay's slot of the tool shop.
void scToolsRegister();
