// The three fences and the loot list. Each fence buys loot at his own
// place and his own rate per loot kind; his mood (attribute 7) drifts with
// every sale, up for the fence who bought and down for the other two.
#pragma once

#include <cstdint>

#include "data/dataids.h"

struct List;

constexpr uint32_t FENCE_COUNT = 3;

// The place handler of the fences.
void DoneDealer();
// The fence dialogue at the current place; nothing at any other place.
void hxDealerDlg();
void hxSellAllLoot(uint32_t fence, uint32_t row);
void hxSellLootKind(uint32_t fence, uint32_t kind, uint32_t rate);

// Totals the loot that object links by the relation into the loot summary
// and lists it: four lines a piece (name, value, volume, weight). A new
// list the caller removes.
List *hxMakeLootList(uint32_t object, RelationId relation);

// The fence of a place and his row of the rate table; 0 when the place is
// none of theirs.
uint32_t dlrFenceAt(uint32_t place, uint32_t *row);
// What a fence of that row pays for a loot kind before his mood; 0 he does
// not buy it.
uint32_t dlrRate(uint32_t row, uint32_t kind);
// The rate after the fence's mood, at most 255.
uint32_t dlrEffectiveRate(uint32_t rate, uint8_t mood);
// The offer for a piece of that value, at least 1.
uint32_t dlrOffer(uint32_t value, uint32_t effectiveRate);
// What Niko keeps of an offer with his share in percent, at least 1.
uint32_t dlrPayment(uint32_t offer, uint8_t share);

// Fills the fences' slot of gameplay's handler table and the presentations'
// loot list.
void scRegisterDealer();
