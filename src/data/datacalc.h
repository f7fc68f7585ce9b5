// The integer arithmetic of every game rule, and the rules of a running
// burglary: alarms, guards, noise, danger, look-outs, fights and the time a
// person needs for a piece of work.
#pragma once

#include <cstdint>

// value with its last `digits` decimal digits cleared; values smaller than
// the unit are left as they are.
int32_t Round(int32_t value, int32_t digits);
// value raised or lowered by up to `percentage` percent as the 0..255 factor
// lies above or below 128, then clamped to [min, max].
int32_t CalcValue(int32_t value, int32_t min, int32_t max, int32_t factor, int32_t percentage);
// value + delta clamped to [min, max].
int32_t ChangeAbs(int32_t value, int32_t delta, int32_t min, int32_t max);

struct BuildingRecord;
struct LSObject;
struct List;

// Noise and alarms.
bool hxAlarmByLoudness(const BuildingRecord *building, uint32_t noise);
uint32_t hxGetTotalLoudness(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
bool hxAlarmByMicro(uint16_t x, uint16_t y, uint32_t noise);
uint32_t hxGetWalkLoudness();
uint32_t hxGetToolLoudness(uint32_t person, uint32_t tool, uint32_t itemKind);
bool hxAlarmByRadio(const BuildingRecord *building);
bool hxAlarmByPatrol(uint16_t changed, uint16_t objects, uint8_t patrols);
bool hxAlarmByTouch(uint32_t object);
bool hxIsAlarmArmed(uint32_t object);
bool hxAlarmByPowerLoss(uint32_t object);

// Time clocks: one step of every clock of the building (true when one has
// run out), and the restart of one clock.
bool hxCheckTimeClocks(uint32_t building);
void hxRefreshTimeClock(uint32_t building, uint32_t object);

// Guards. Rooms are display lists whose records are LSRoom.
bool hxGuardChecksObject(const LSObject *object);
bool hxGuardDetectsGuy(List *rooms, uint16_t guardX, uint16_t guardY, uint8_t guardDirection,
                       const char *guardName, const char *burglarName);
void hxInsertGuard(List *list, List *rooms, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                   uint32_t guard, uint8_t guardIndex, uint32_t area);

// Risks of the work: injury, look-outs, fights.
uint32_t hxGetDanger(uint32_t person, uint32_t tool, uint32_t itemKind);
bool hxWatchDogWarning(uint32_t person);
bool hxWrongWatchDogWarning(uint32_t person);
uint32_t hxKillTheGuard(uint32_t person, uint32_t building);

// Working times in seconds.
uint32_t hxToolAbilityLevel(uint32_t person, uint32_t tool);
uint32_t hxGuyUsesTool(uint32_t person, const BuildingRecord *building, uint32_t tool,
                       uint32_t itemKind);
uint32_t hxGuyUsesToolInPlayer(uint32_t person, const BuildingRecord *building, uint32_t tool,
                               uint32_t itemKind, uint32_t planned);
