// The object and relation tables of world/ (the format of
// world/objects/hxmain.tbl and hxmain.rel.tbl), read into the object store
// by the objects stage and by the stages that build on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/dataappl.h"

struct WbObject {
    ObjectNumber nr;
    std::string name;
};

struct WbPair {
    ObjectNumber left, right;
    uint32_t parameter;
};

// Creates the table's objects (numbers in (offset, offset + size]) with
// load indices from 1; returns them in load order. Fails the build on a
// malformed row.
std::vector<WbObject> wbBuildObjects(const std::string &path, uint32_t offset, uint32_t size);
// Creates the table's relations and sets their pairs; returns the pairs per
// relation in the order given.
std::map<RelationId, std::vector<WbPair>> wbBuildRelations(const std::string &path);
