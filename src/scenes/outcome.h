// What follows a job: the story's scenes after each of the first nine
// successful jobs (new taxi destinations, cars at the dealer, tools at the
// shop, new faces in the city), the two finds checked in the hotel room,
// the end of a player who can no longer afford a car, the goal of the last
// job and the one scripted event of a job.
#pragma once

#include <cstdint>

// Pictures of the outcomes.
constexpr uint16_t OUT_PICT_NEWSPAPER = 166; // the morning paper after the third job
constexpr uint16_t OUT_PICT_INSPECTOR = 124; // the inspector's photograph in it
constexpr uint16_t OUT_PICT_STREET = 150;    // back in the street
constexpr uint16_t OUT_PICT_MORNING = 174;   // the morning after the ninth job
constexpr uint16_t OUT_PICT_MONASTERY = 155; // the last of a player without a car
constexpr uint16_t OUT_PICT_KARATE = 217;    // the scripted event of a job

// Half the side of the box around the escape car that the last job's gang
// must reach.
constexpr int32_t OUT_GOAL_REACH = 40;

// The scenes after the jobs; each leaves the next scene in SceneArgs.
void hxDone1stBurglary();
void hxDone2ndBurglary();
void hxDone3rdBurglary();
void hxDone4thBurglary();
void hxDone5thBurglary();
void hxDone6thBurglary();
void hxDone7thBurglary();
void hxDone8thBurglary();
void hxDone9thBurglary();

// The hotel room: the two checks, then the place menu.
void DoneHotelRoom();
// The collector buys the bones, once.
void hxCheckForBones();
// Expert add-on edition: the plans found on a job give the player their
// building, once.
void hxCheckForDowning();

// 1 when the player has no car and cannot buy even the cheapest one the
// dealer has: the game ends in the monastery.
uint32_t hxIsDeadlock();
// 1 when the last job met its goal, read from the Search of the play just
// ended: both switches right, the plans taken, the three accomplices at the
// car and Niko not.
int32_t hxIsLastBurglaryOk();
// The scripted event of the job at DB_BUILDING_KARATE: ends the play.
int32_t hxKarateOpa(uint32_t second, uint32_t building);

// Fills the slots of the outcomes, the hotel room and the scripted event.
void outRegister();
