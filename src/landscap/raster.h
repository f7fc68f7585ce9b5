// The floor plan: a small map of one area in the lower screen context,
// every object a rectangle in its plan colour, as many objects as the
// player knows of the building, and on request the wires of an alarm or
// power system and the guards' patrol routes. It works on the objects and
// relations of an area as the area loaders put them into the store.
#pragma once

#include <cstdint>

struct GC;
struct LSArea;
struct LSObject;
struct ObjectListNode;

constexpr uint16_t LS_PLAN_PICTURE = 154;

// The scale s of an area's plan: a landscape point x is drawn at (s * x) >> 2.
uint16_t lsPlanScale(const LSArea *area);
uint16_t lsPlanPoint(uint16_t scale, uint16_t v);

void lsShowRaster(uint32_t area, uint8_t level);
void lsFadeRasterObject(uint32_t area, LSObject *object, uint8_t useColour);
void lsShowAllConnections(uint32_t area, ObjectListNode *entry, uint8_t level);
ObjectListNode *lsGetSuccObject(ObjectListNode *entry);
ObjectListNode *lsGetPredObject(ObjectListNode *entry);
// Forgets that wiring was drawn (a new program run starts with none).
void lsResetRasterWiring();
