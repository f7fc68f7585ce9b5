// Spot files: the spots of a building read into a system of their own, then
// asked which burglars they catch.
#include <cstring>

#include "data/datasearch.h"
#include "fuzz.h"
#include "landscap/spot.h"

static void run(const uint8_t *data, size_t size) {
    uint32_t whole = lsReadSpots(data, size);
    if (!spotSys) fuzzFail("no spot system after a read");
    // A file that ends early is fatal to the game: its last spot may be cut.
    for (ListNode *n = LIST_HEAD(spotSys->Spots); n->succ; n = n->succ) {
        Spot *s = reinterpret_cast<Spot *>(n);
        if (s->PositionCount != GetNrOfNodes(s->Positions))
            fuzzFail("a spot counts %u of %u positions", s->PositionCount,
                     GetNrOfNodes(s->Positions));
        if (s->Speed == 0) fuzzFail("a spot of speed 0");
        if (whole && s->Current != static_cast<SpotPosition *>(GetNthNode(s->Positions, 0)))
            fuzzFail("a spot does not start at its first position");
    }
    // Burglars at the corners and in the middle of the landscape, in the
    // areas the spots of the world catch in.
    const uint16_t xs[4] = {0, 320, 639, 0xFFFF}, ys[4] = {0, 128, 255, 0xFFFF};
    const uint32_t areas[4] = {508016, 508031, 508032, 508033};
    lsGuyInsideSpot(xs, ys, areas);
}

static void reset() {
    lsDoneSpots();
    memset(&Search, 0, sizeof(Search));
}

const FuzzTarget fuzzTarget = {{"data/*.spo"}, nullptr, nullptr, run, reset};
