/*
 * Holds the one table through which the rules call the layers above them, together with the two
 * relation ids the alarm rules follow.
 */
#include "data/datahooks.h"

uint32_t hasAlarmRelationID;
uint32_t hasPowerRelationID;

// Stand-ins: no microphone anywhere, every living nowhere, nobody in view.
static uint32_t noLoudness(uint16_t, uint16_t) {
    // A noise clamped to 255 cannot exceed this, so hxAlarmByMicro stays quiet.
    return 255;
}
static uint32_t noArea(const char *) {
    return 0;
}
static uint16_t noPos(const char *) {
    return 0;
}
static uint32_t noView(uint16_t, uint16_t, uint16_t, uint16_t, uint8_t) {
    return 0;
}
static uint32_t noBuilding() {
    return 0;
}
static void noAnim() {}
static void noBubbleType(uint8_t) {}
static uint32_t noSay(uint32_t, uint32_t, uint32_t, const char *) {
    return 0;
}

static const RuleHooks standIns = {
    noLoudness, noArea, noPos, noPos, noView, noBuilding, noAnim, noBubbleType, noSay,
};

RuleHooks hxRuleHooks = standIns;

void hxResetRuleHooks() {
    hxRuleHooks = standIns;
}
