// The commands every place shares: going on, waiting, looking around, the
// information screens, the telephone and the watch on a building, and the
// taxi with its destinations.
#pragma once

#include <cstdint>

#include "base/list.h"

struct BuildingRecord;

// The choice of one of a scene's successors: its id, or 0.
uint32_t Go(List *successors);
// Waiting hour by hour, at most 16 hours.
void hxWait();
// The look-around bubble of a place (a location index).
void Look(int32_t location);
// The presentation of a person the player has, else a short description;
// the presentation's result (255 when it was left with Escape) or 0.
uint32_t ShowPersonInfo(uint32_t person);
void Information();
// The telephone; returns 0.
uint32_t hxTelefon();
// Watches the building at the current place; name is its location's name,
// the key of its observation log.
void Investigate(const char *name);
// Appends "time  text" to the shown lines, shows them with the new line at
// index highlighted and raises how well the player knows the building by
// step; the input flags that ended the bubble.
uint32_t AddObservationLine(List *shown, const char *time, const char *text, uint32_t index,
                            BuildingRecord *building, uint32_t step);

// The taxi scene's Done handler and its destinations by location index;
// both of these give the place's location object, 0 when there is none.
void DoneTaxi();
uint32_t AddTaxiLocation(uint32_t location);
uint32_t RemTaxiLocation(uint32_t location);

// A watch: how often a patrol line comes (minutes, from the building's
// patrol byte) and how much each line teaches for a log of that many lines.
uint32_t scPatrolInterval(uint8_t patrols);
uint32_t scKnowledgeStep(uint32_t interval, uint32_t logLines);

constexpr uint32_t SC_WAIT_HOURS = 16;        // the longest wait
constexpr uint32_t SC_WATCH_MINUTES = 1440;   // the longest watch, a day
constexpr uint32_t SC_GO_WAYS_MAX = 16;       // ways the Go menu offers at most
constexpr uint32_t SC_WATCH_TICKS = 50;       // input ticks a watched minute lasts
constexpr uint32_t SC_WATCH_LINE_TICKS = 140; // how long a new line of the watch stays

// The line of the taxi bubble last chosen; it lives as long as the program
// (tests put it back to 0).
extern uint8_t scTaxiLastChoice;

// Fills gameplay's slots of these commands.
void scPlacesRegister();
