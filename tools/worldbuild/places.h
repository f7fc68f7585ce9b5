// The places of the city, read from world/story/locations.txt: one a line,
// "<number> <name> | <backdrop>", numbered from 0 without gaps. The story
// stage writes their names to texts/location.lst; the backdrop is the kind
// of place whose picture the place's scene shows.
#pragma once

#include <string>
#include <vector>

#include "worldbuild.h"

struct WbPlace {
    std::string name, backdrop;
    size_t line; // in locations.txt
};

// The places in the order of their numbers; a malformed line, a name
// given twice or a kind of backdrop that is not drawn ends the build.
std::vector<WbPlace> wbReadPlaces(const WorldContext &ctx);
