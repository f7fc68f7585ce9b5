// Floor maps: the 160 squares of an area from the bytes of its .lfd file.
#include <cstring>

#include "fuzz.h"
#include "landscap/init.h"

static void run(const uint8_t *data, size_t size) {
    FloorMap map;
    memset(&map, 0xA5, sizeof(map));
    uint32_t ok = lsReadFloorMap(data, size, &map);
    if (ok != (size >= LS_SQUARES ? 1u : 0u))
        fuzzFail("%zu bytes read as %s floor map", size, ok ? "a" : "no");
    if (ok && memcmp(map.Square, data, LS_SQUARES) != 0)
        fuzzFail("the map is not the file's first squares");
}

const FuzzTarget fuzzTarget = {{"data/*.lfd"}, nullptr, nullptr, run, nullptr};
