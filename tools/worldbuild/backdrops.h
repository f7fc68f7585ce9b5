// The backdrops of the places: one picture of the scene area (320 x 140)
// for every kind of place, drawn here. A place of world/story/locations.txt
// names its kind; the scene animations stage binds each place's scene to
// its kind's picture. A new kind is one line of the table in backdrops.cpp
// and one drawing function.
//
// Every backdrop keeps to one palette layout, since the code and the other
// pictures rely on it: the collection's range is colours 0..63, so showing
// a backdrop sets only those; colour 0 is never drawn (transparent copies
// skip it); 8..11 and 40..43 are car paint (the car trade sets them from a
// car's colour: painted there, a car takes the colour of the one on sale);
// 15 and 16 stay white (the outer loop sets them itself when it starts);
// 60..62 are the running-lights sign that a place may show over its
// backdrop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "worldbuild.h"

constexpr int WB_BACKDROP_WIDTH = 320, WB_BACKDROP_HEIGHT = 140;
constexpr int WB_BACKDROP_FIRST_COLOUR = 0, WB_BACKDROP_LAST_COLOUR = 63;
constexpr uint8_t WB_SIGN_BOARD = 60, WB_SIGN_LIT = 61, WB_SIGN_DARK = 62;
constexpr int WB_SIGN_WIDTH = 36, WB_SIGN_HEIGHT = 8;

struct WbBackdrop {
    const char *kind; // the name the places give
    std::string file; // in pictures/
    int collection;   // its line of texts/coll.lst
    int picture;      // its line of texts/pict.lst
    int signX, signY; // where the running-lights sign hangs; -1: no sign
};

// The kinds in the order of the table; the first is the default picture
// (collection 1, picture 1) that every unused line of the lists shows.
const std::vector<WbBackdrop> &wbBackdrops();
// The kind of that name, or nullptr.
const WbBackdrop *wbFindBackdrop(const std::string &kind);
// The names of all kinds, for messages.
std::string wbBackdropKinds();
// Draws every backdrop into pictures/.
void wbDrawBackdrops(const WorldContext &ctx);
