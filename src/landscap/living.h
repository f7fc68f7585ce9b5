// Livings: the animated figures of the burglary view, burglars and guards,
// each a sprite walking over the landscape with eight frames per direction.
// Every operation finds its living by name ("Person_1", "Police_5").
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/list.h"

constexpr uint16_t LIV_SHEET_ROW = 308; // pixels of a row of the sprite sheet
constexpr uint8_t LIV_STAND = 9;        // the action of a living that stands still
constexpr uint8_t LIV_FORWARD = 1;
constexpr uint8_t LIV_BACKWARD = 2;

// View directions, and the walking actions 0..3 in the same order.
enum : uint8_t {
    LIV_UP = 0,
    LIV_DOWN = 1,
    LIV_RIGHT = 2,
    LIV_LEFT = 3,
};

struct LivingTemplate {
    ListNode Link; // named by the template
    int16_t Width, Height;
    int16_t FirstFrame; // in frames of this width from the start of the sheet
};

struct Living {
    ListNode Link; // named by the living
    uint32_t AreaId;
    int16_t Bob;
    LivingTemplate *Template;
    uint8_t Width, Height; // the box of the visibility test
    int16_t StepX, StepY;
    uint16_t X, Y;
    uint8_t ViewDirection;
    uint8_t Action, OldAction;
    uint8_t Frame;
    uint8_t Status; // 1: the tick moves, animates and shows it; 0: left alone
};

struct LivingSystem {
    List *Livings;
    List *Templates;
    uint32_t PlayMode;
    uint32_t ActivAreaId;
    uint16_t VisibleX, VisibleY;
    uint16_t WindowWidth, WindowHeight;
    uint16_t TotalWidth, TotalHeight;
    uint8_t FirstFrame, EndFrame, FramesPerDirection;
    int8_t FrameStep;
};
extern LivingSystem *livSys;

void livInit(uint16_t visibleX, uint16_t visibleY, uint16_t windowWidth, uint16_t windowHeight,
             uint16_t totalWidth, uint16_t totalHeight, uint8_t framesPerDirection, uint32_t area);
void livDone();
void livSetPlayMode(uint32_t mode);
void livSetActivAreaId(uint32_t area);
void livSetVisLScape(uint16_t x, uint16_t y);
void livSetPos(const char *name, uint16_t x, uint16_t y);
uint16_t livGetXPos(const char *name);
uint16_t livGetYPos(const char *name);
uint8_t livGetViewDirection(const char *name);
void livLivesInArea(const char *name, uint32_t area);
uint32_t livWhereIs(const char *name);
void livTurn(const char *name, uint8_t status);
void livAnimate(const char *name, uint8_t action, int16_t stepX, int16_t stepY);
void livDoAnims(uint8_t animate, uint8_t move);
void livRefreshAll();
void livSetAllInvisible();
uint32_t livCanWalk(const char *name);
uint32_t livIsPositionInViewDirection(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                      uint8_t direction);
void livPrepareAnims();
// The living of that name, NULL when there is none.
Living *livFind(const char *name);

// The readers of texts/template.lst and texts/livings.lst, from the file's
// bytes, into the living system (one with the landscape's sizes is made
// when there is none): 1 when at least one record was read, else 0. Empty
// lines are skipped; a living that names no template is fatal.
uint32_t livReadTemplates(const uint8_t *data, size_t size);
uint32_t livReadLivings(const uint8_t *data, size_t size);
