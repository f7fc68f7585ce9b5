// The job being organised: building, car, driver and team size, chosen on
// the organisation screen (or filled in by the story chapters) and read by
// the planner, the player, the escape and the police afterwards.
#pragma once

#include <cstdint>

struct OrganisationRecord {
    uint32_t CarID;      // the chosen CarRecord, 0 none
    uint32_t DriverID;   // the chosen driver (a person), 0 none
    uint32_t BuildingID; // the chosen BuildingRecord, 0 none
    uint8_t GuyCount;    // members of the team
    uint8_t PlacesInCar; // places of the chosen car
};
extern OrganisationRecord Organisation;

// The organisation screen's own picture of the lower area; its menu has
// the planner's bar (GP_PICT_PLANNER_BAR) behind it.
constexpr uint16_t ORG_PICT_SCREEN = 3;

// A building the player knows less than this well cannot be planned.
constexpr uint8_t ORG_KNOWLEDGE_NEEDED = 128;

// Clears the whole record (a game was loaded).
void hxResetOrganisation();

// The organisation screen: the player picks building, team, car and driver,
// may open the planner, and starts the job (the building to rob comes
// back) or cancels (0). The choices stay in the player's relations for the
// next visit.
uint32_t hxOrganisation();
