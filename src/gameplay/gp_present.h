// Presentation screens: the fact sheet of one object (its picture and up to
// five visible lines of texts, numbers and bars, scrollable) in the upper
// area, the fill functions for every kind of object, and the labelled bars
// that other screens draw.
#pragma once

#include <cstdint>

#include "base/list.h"

struct GC;

constexpr uint32_t PRESENT_TEXT_MAX = 72; // value text of a line, NUL included
constexpr uint32_t PRESENT_LINES = 5;     // lines the window shows
constexpr uint32_t PRESENT_NO_LABEL = 0xFFFF;
constexpr uint16_t PRESENT_PICT_FRAME = 5; // the frame over the object's picture

enum : uint8_t {
    PRESENT_AS_TEXT = 1,
    PRESENT_AS_BAR = 2,
    PRESENT_AS_NUMBER = 3, // stored as a text line
};

struct PresentLine {
    ListNode Link; // name: the label, or none
    char Text[PRESENT_TEXT_MAX];
    uint32_t Value;
    uint32_t Max;
    uint8_t Kind;
};

typedef void (*PresentFillFn)(uint32_t object, List *lines, List *labels);

void AddPresentLine(List *lines, uint8_t kind, uint32_t value, uint32_t max, List *labels,
                    uint32_t labelIndex);
void AddPresentTextLine(List *lines, const char *text, uint32_t value, List *labels,
                        uint32_t labelIndex);

uint32_t Present(uint32_t object, const char *key, PresentFillFn fill);
void DrawPresent(List *lines, uint32_t first, GC *gc, uint32_t count);

void InitPlayerPresent(uint32_t object, List *lines, List *labels);
void InitPersonPresent(uint32_t object, List *lines, List *labels);
void InitCarPresent(uint32_t object, List *lines, List *labels);
void InitToolPresent(uint32_t object, List *lines, List *labels);
void InitBuildingPresent(uint32_t object, List *lines, List *labels);
void InitEvidencePresent(uint32_t object, List *lines, List *labels);
void InitLootPresent(uint32_t object, List *lines, List *labels);
void InitOneLootPresent(uint32_t object, List *lines, List *labels);
void InitObjectPresent(uint32_t object, List *lines, List *labels);

void prSetBarPrefs(GC *gc, uint16_t width, uint16_t height, uint8_t barPen, uint8_t bgPen,
                   uint8_t textPen);
void prDrawTextBar(const char *text, uint32_t value, uint32_t max, uint16_t x, uint16_t y);

// What the presentations need from the fence and the landscape: the loot
// list of an object (which also refills the loot summary; the caller frees
// it) and the loot relation of the active area. Those modules plug their
// functions in; until then an object holds no loot and no area is active.
struct PresentHooks {
    List *(*MakeLootList)(uint32_t object, uint32_t relation);
    uint32_t (*LootRelationID)();
};
extern PresentHooks prHooks;
