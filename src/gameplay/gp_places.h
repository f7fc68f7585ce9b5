// What the place menu calls in the layers above the story engine: the
// common place actions, the taxi destinations, the organisation of a job
// and the player that plays it out. Their own modules replace the stand-ins
// in gp_places_standin.cpp; these declarations stay.
#pragma once

#include <cstdint>

#include "base/list.h"

// Common place actions.
uint32_t Go(List *successors);
void hxWait();
void Look(int32_t location);
void Information();
uint32_t hxTelefon();
void Investigate(const char *name);
uint32_t RemTaxiLocation(uint32_t location);

// The organisation of a job: the building to rob, or 0.
uint32_t hxOrganisation();
void hxResetOrganisation();

// The player of a planned job: 0 nothing was played, 1 caught, 2 escaped.
typedef int32_t (*PlayerActionFunc)(uint32_t second, uint32_t building);
int32_t plPlayer(uint32_t building, uint32_t second, PlayerActionFunc fn);
int32_t hxKarateOpa(uint32_t second, uint32_t building);

// The plan system, created once at start-up and closed at shutdown.
void plInit();
void plDone();
