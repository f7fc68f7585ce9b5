// What the rules ask of layers above the object world: the floor map, the
// livings, the scene animation and the speech bubbles. Those layers plug
// their functions in here when they start (derbrak's start-up does it for
// the whole program); until then every slot answers as an empty landscape
// and a silent screen would, so that the rules link and can be tested alone.
#pragma once

#include <cstdint>

struct RuleHooks {
    // The microphone threshold of the floor square under (x, y).
    uint32_t (*GetLoudness)(uint16_t x, uint16_t y);
    // A living's area and position, by its living name.
    uint32_t (*WhereIs)(const char *name);
    uint16_t (*GetXPos)(const char *name);
    uint16_t (*GetYPos)(const char *name);
    // Whether (x2, y2) lies in the view direction seen from (x1, y1).
    uint32_t (*IsPositionInViewDirection)(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                          uint8_t direction);
    // The building the landscape holds.
    uint32_t (*GetCurrBuildingID)();
    // The scene animation and the bubbles, for the player's "no money" thought.
    void (*StopAnim)();
    void (*SetBubbleType)(uint8_t type);
    uint32_t (*Say)(uint32_t textId, uint32_t start, uint32_t portrait, const char *key);
};
extern RuleHooks hxRuleHooks;

// Puts every slot back to its stand-in.
void hxResetRuleHooks();

// Relation ids of the active building area that the alarm rules follow; the
// landscape sets them whenever it makes an area current, 0 while none is.
extern uint32_t hasAlarmRelationID;
extern uint32_t hasPowerRelationID;
