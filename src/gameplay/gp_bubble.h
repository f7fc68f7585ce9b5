// The two ways the game asks the player something: the speech or thought
// bubble in the upper area, with its portrait and lines that can be chosen,
// and the two-row menu bar of the menu area. Both are modal loops that
// return small numbers; 255 means cancelled.
#pragma once

#include <cstdint>

#include "base/list.h"

// Picture numbers of the two bubbles, of their tails towards a portrait,
// and of the marks that more lines stand above or below the window (the
// presentation screens show those too).
constexpr uint8_t BUBBLE_SPEAK = 12;
constexpr uint8_t BUBBLE_THINK = 13;
constexpr uint16_t BUBBLE_PICT_SPEAK_TAIL = 9;
constexpr uint16_t BUBBLE_PICT_THINK_TAIL = 10;
constexpr uint16_t BUBBLE_PICT_MORE_ABOVE = 145;
constexpr uint16_t BUBBLE_PICT_MORE_BELOW = 146;
// The player's own portrait, which every bubble falls back to.
constexpr int16_t BUBBLE_PORTRAIT_PLAYER = 7;
constexpr int16_t BUBBLE_NO_PORTRAIT = -1;

// Results.
constexpr uint32_t GP_CANCELLED = 255; // cancelled
constexpr uint32_t GP_TIMED_OUT = 254; // a menu time-out without a time-out function

// The text window of a bubble in the upper area: five lines from x
// BUBBLE_X1, BUBBLE_TEXT_WIDTH pixels of each presented. The world builder
// measures its lines against the same numbers.
constexpr uint16_t BUBBLE_X1 = 112, BUBBLE_Y1 = 3, BUBBLE_X2 = 312, BUBBLE_Y2 = 49;
constexpr uint16_t BUBBLE_TEXT_WIDTH = 200;
constexpr uint32_t BUBBLE_LINES = 5;

// The bar has eight columns of two entries, the first at MENU_X0, each
// MENU_COLUMN_GAP pixels after the longer text of the one before.
constexpr uint32_t MENU_COLUMNS = 8;
constexpr uint32_t MENU_ENTRIES_MAX = 2 * MENU_COLUMNS;
constexpr uint16_t MENU_X0 = 8, MENU_COLUMN_GAP = 16;

extern uint8_t BubbleType;
extern uint16_t MenuCoords[MENU_COLUMNS];

// Called with the highlighted line or entry at the start and after every change.
typedef void (*BubbleCallback)(uint32_t highlighted);
typedef void (*MenuTimeOutFn)();

// One-shot settings for the next Bubble.
void SetBubbleType(uint8_t type);
void SetPictID(int16_t picture);
int16_t GetPictID();
// The low byte of the input that ended the last bubble.
uint8_t GetExtBubbleActionInfo();

void SetMenuTimeOutFunc(MenuTimeOutFn function);
uint32_t ChoiceOk(uint32_t choice, uint32_t excluded, List *list);

uint32_t Bubble(List *list, uint32_t start, BubbleCallback callback, uint32_t waitTicks);
uint32_t Menu(List *menu, uint32_t enabled, uint32_t start, BubbleCallback callback,
              uint32_t waitTicks);
void RefreshMenu();

// Drops the remembered menu (shutdown, and the tests).
void gpForgetMenu();
