// The standard scene handlers: the place on screen, the place menu and its
// commands, the scene music, and the helpers that move Niko, let time and
// days pass and move the other persons about the city.
#pragma once

#include <cstdint>

// The standard pair every place scene runs with.
void StdInit();
void StdDone();
// One command of the place menu (a MenuChoice bit): the next scene id, or
// 0 to stay.
uint32_t StdHandle(uint32_t bit);

// Plays the planned job of a building: SCENE_PRISON_ID, SCENE_POLICE_SEARCH_ID
// or 0 when nothing was played.
uint32_t hxBurglary(uint32_t building);

// Status line, scene animation and menu drawn again (after the requester).
void RefreshCurrScene();

// The music of the running scene, and the street tunes.
void hxPlaySound();
void hxPlayStreetSound();

void hxNikoGoesTo(int32_t location);
void hxAsTimeGoesBy(uint32_t minute);
// step must be at least 30.
void hxAsDaysGoBy(uint32_t day, uint32_t step);
void hxMoveAPerson(uint32_t person, uint32_t place);
bool hxPersonIsHere();

// The time hook of AddVTime: lets the persons of the city move.
void hxTheAlmighty(uint32_t minute);

// The greeting and street-tune counters (tests set them back).
extern int32_t gpGreetingOdds;
extern uint8_t gpStreetTunesLeft;
