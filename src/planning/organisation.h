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

// Clears the whole record (a game was loaded).
void hxResetOrganisation();
