/*
 * Moves spots of light over dark areas and counts how often burglars are caught in them.
 * lsInitSpots makes the system and its shapes, and lsLoadSpots then adds the spots of a file. The
 * place of a spot follows from the time alone; what is kept is the current position, for
 * lsGuyInsideSpot, and the last drawn one, for erasing. The functions share spotSys, which
 * lsDoneSpots takes down.
 */
#include "landscap/spot.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "data/dataappl.h"
#include "data/datasearch.h"
#include "gfx/iff.h"
#include "landscap/init.h"

SpotSystem *spotSys;

namespace {

// The area whose burglars a spot catches, by the thousands of its object.
struct SpotArea {
    // The object number divided by 1000: 170 covers objects 170000 to 170999.
    uint16_t thousands;
    uint32_t area;
};
const SpotArea
    spotAreaTable[] =
        {
            {170, 508016}, {320, 508031}, {330, 508032}, {340, 508033}, {360, 508035},
            {380, 508037}, {400, 508039}, {420, 508041}, {430, 508042}, {440, 508044},
            {450, 508043}, // not 508045: the building of 450xxx keeps the number it has
            {460, 508045}, {470, 508046}, {520, 508101}, {530, 508102}, {540, 508103},
            {560, 508105}, {580, 508107}, {600, 508109}, {610, 508110}, {620, 508111},
            {640, 508113}, {650, 508114}, {660, 508115}, {670, 508116},
};

constexpr uint32_t SPOT_LINE_MAX = 254;

// The lines of a spot file, each taken as its leading decimal number.
struct SpotLines {
    const uint8_t *data;
    size_t size, pos = 0;

    // Blank lines aren't skipped: a line without a number counts as the value 0. Since strtol
    // stops at the first character that is no digit, a CR before the LF does no harm.
    bool next(long *value) {
        if (pos >= size) return false;
        char line[SPOT_LINE_MAX + 1];
        size_t n = 0;
        while (pos < size && data[pos] != '\n') {
            if (n < SPOT_LINE_MAX) line[n++] = char(data[pos]);
            pos++;
        }
        if (pos < size) pos++;
        line[n] = 0;
        *value = strtol(line, nullptr, 10);
        return true;
    }
};

// The shapes lie side by side in the sheet: 48 wide at 0, 32 wide at 48, 16 wide at 80. Any other
// size takes the 48 shape, and shapeSize has to make the same choice.
uint16_t shapeX(uint16_t size) {
    return size == 32 ? 48 : size == 16 ? 80 : 0;
}

uint16_t shapeSize(uint16_t size) {
    return size == 32 || size == 16 ? size : 48;
}

// Spots change the light only where the area is dark; in a lit area every
// pixel is lit already, and erasing a spot there would leave a dark hole.
bool darkArea() {
    // Without a landscape or a known area the answer is dark, so spots are drawn.
    if (!ls) return true;
    LSArea *a = dbIf<LSArea>(dbGetObject(ls->ActivAreaId));
    return !a || a->Darkness != 0;
}

void erase(Spot *s) {
    // -1 means that the spot hasn't been drawn yet, so there is no light to take away.
    if (s->LastX == -1 || s->LastY == -1) return;
    uint16_t size = shapeSize(s->Size);
    gfxLSPutClr(&spotSys->Shapes, shapeX(s->Size), 0, uint16_t(s->LastX), uint16_t(s->LastY), size,
                size);
}

void move(Spot *s, uint32_t time) {
    // A spot steps at multiples of its speed. Speed can't be 0 here, because lsReadSpots turns 0
    // into 1.
    if (time % s->Speed) return;
    uint32_t n = s->PositionCount, index = 0;
    if (n >= 2) {
        // The spot runs to its last position and back without repeating the ends. Four positions
        // have a period of 6 and give 0, 1, 2, 3, 2, 1; at time 50 with speed 10, k is 5 and the
        // index 6 - 5 = 1. A single position would make the period 0, hence the test above.
        uint32_t k = (time / s->Speed) % (2 * (n - 1));
        index = k < n ? k : 2 * (n - 1) - k;
    }
    SpotPosition *p = static_cast<SpotPosition *>(GetNthNode(s->Positions, index));
    if (!p) return;
    // Set before the darkness test, so lsGuyInsideSpot goes on with the right place in a lit area,
    // where nothing is drawn.
    s->Current = p;
    if (!darkArea()) return;
    // The old light goes first; as the two places may overlap, erasing later would cut a hole into
    // the new one.
    erase(s);
    uint16_t size = shapeSize(s->Size);
    gfxLSPutSet(&spotSys->Shapes, shapeX(s->Size), 0, p->X, p->Y, size, size);
    s->LastX = int16_t(p->X);
    s->LastY = int16_t(p->Y);
}

bool inActivArea(const Spot *s) {
    LSObject *o = dbIf<LSObject>(dbGetObject(s->ObjectId));
    return o && lsIsLSObjectInActivArea(o);
}

template <class F> void eachSpot(F f) {
    if (!spotSys) return;
    for (ListNode *n = LIST_HEAD(spotSys->Spots); n->succ; n = n->succ)
        f(reinterpret_cast<Spot *>(n));
}

} // namespace

uint32_t lsSpotAreaOf(uint32_t object) {
    for (const SpotArea &row : spotAreaTable)
        if (row.thousands == object / 1000) return row.area;
    // 0 means no area, and lsGuyInsideSpot passes over such a spot.
    return 0;
}

void lsInitSpots() {
    if (spotSys) lsDoneSpots();
    spotSys = static_cast<SpotSystem *>(HXAllocMem(sizeof(SpotSystem), 1));
    spotSys->Spots = CreateList();
    if (!spotSys->Spots) ErrorMsg(ErrNoMemory, ModuleLand, 5);
    gfxInitMemRastPort(&spotSys->Shapes, SPOT_SHAPES_WIDTH, SPOT_SHAPES_HEIGHT);

    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "pictures", "Spot", path);
    gfxLoadILBM(path);
    // Copies the shapes out of the scratch picture, whose rows may be wider than the sheet, so
    // each side uses its own row length. On the way colour 63 becomes 64 and 255 becomes 0.
    for (uint16_t y = 0; y < SPOT_SHAPES_HEIGHT; y++)
        for (uint16_t x = 0; x < SPOT_SHAPES_WIDTH; x++) {
            uint8_t c = ScratchRP.pixels[size_t(y) * ScratchRP.width + x];
            c = c == 63 ? 64 : c == 255 ? 0 : c;
            spotSys->Shapes.pixels[size_t(y) * SPOT_SHAPES_WIDTH + x] = c;
        }
}

uint32_t lsReadSpots(const uint8_t *data, size_t size) {
    if (!spotSys) {
        // Without a system (the world builder, a reader test) one without
        // shapes holds what is read.
        spotSys = static_cast<SpotSystem *>(HXAllocMem(sizeof(SpotSystem), 1));
        spotSys->Spots = CreateList();
        if (!spotSys->Spots) ErrorMsg(ErrNoMemory, ModuleLand, 5);
    }
    // The file gives the number of spots, then for each its size, speed, object and number of
    // positions, followed by x and y of every position, one value a line. Data that ends early
    // gives 0, but the spots read so far stay in the list.
    SpotLines in{data, size};
    long count;
    if (!in.next(&count)) return 0;
    for (long i = 0; i < count; i++) {
        long spotSize, speed, object, positions;
        if (!in.next(&spotSize) || !in.next(&speed) || !in.next(&object) || !in.next(&positions))
            return 0;
        if (positions < 0) positions = 0;
        if (positions > 0xFFFF) return 0;
        char name[24];
        // Numbered by the length of the list, so a second file goes on counting where the first
        // stopped.
        snprintf(name, sizeof(name), "*s%u", GetNrOfNodes(spotSys->Spots));
        Spot *s = static_cast<Spot *>(CreateNode(spotSys->Spots, sizeof(Spot), name));
        if (!s) ErrorMsg(ErrNoMemory, ModuleLand, 5);
        s->Size = uint16_t(spotSize);
        // Tested after the cut to 16 bits, so 65536 also becomes 1 and move can't divide by zero.
        s->Speed = uint16_t(speed) ? uint16_t(speed) : 1; // a speed of 0 steps every second
        s->ObjectId = uint32_t(object);
        s->AreaId = lsSpotAreaOf(s->ObjectId);
        s->Status = SPOT_ON;
        s->LastX = s->LastY = -1;
        s->Positions = CreateList();
        if (!s->Positions) ErrorMsg(ErrNoMemory, ModuleLand, 5);
        for (long k = 0; k < positions; k++) {
            long x, y;
            if (!in.next(&x) || !in.next(&y)) return 0;
            SpotPosition *p = static_cast<SpotPosition *>(
                CreateNode(s->Positions, sizeof(SpotPosition), nullptr));
            if (!p) ErrorMsg(ErrNoMemory, ModuleLand, 5);
            // Positions are shifted 9 left and 19 down: (100, 50) becomes (91, 69). An x below 9
            // stops at 0, as it would wrap to a huge value otherwise.
            p->X = x < 9 ? 0 : uint16_t(x - 9);
            p->Y = uint16_t(uint16_t(y) + 19); // in 16 bits: a huge line must not overflow
            s->PositionCount++;
        }
        // Gives the spot a place before its first move, so lsGuyInsideSpot can already test it.
        s->Current = static_cast<SpotPosition *>(GetNthNode(s->Positions, 0));
    }
    return 1;
}

void lsLoadSpots(uint32_t, const char *fileName) {
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "data", fileName, path);
    uint32_t length = 0;
    uint8_t *bytes = static_cast<uint8_t *>(dskLoadSized(path, &length));
    uint32_t ok = lsReadSpots(bytes, length);
    free(bytes);
    // A short file is reported, and the spots read up to that point stay in use.
    if (!ok) DebugMsg(0, ModuleLand, "Spot file %s ends before its last spot", path);
}

void lsDoneSpots() {
    if (!spotSys) return;
    // The position lists hang on the spots, so they go before the list that holds the spots.
    eachSpot([](Spot *s) { RemoveList(s->Positions); });
    RemoveList(spotSys->Spots);
    gfxDoneMemRastPort(&spotSys->Shapes);
    HXFreeMem(spotSys, sizeof(SpotSystem));
    spotSys = nullptr;
}

List *lsGetSpotList() {
    return spotSys ? spotSys->Spots : nullptr;
}

void lsSetSpotStatus(uint32_t object, uint8_t status) {
    eachSpot([&](Spot *s) {
        // Changes every spot tied to the object. The picture follows later, when lsShowAllSpots
        // erases the spots that are off.
        if (s->ObjectId == object) s->Status = status;
    });
}

void lsShowAllSpots(uint32_t time, uint8_t what) {
    eachSpot([&](Spot *s) {
        if (!inActivArea(s)) return;
        // Bit 0 of what moves the spots that are on, bit 1 erases those that are off. Spots with a
        // single position are drawn here too, provided time is a multiple of their speed.
        if ((what & 1) && s->Status == SPOT_ON) move(s, time);
        if ((what & 2) && s->Status == SPOT_OFF && darkArea()) erase(s);
    });
}

void lsMoveAllSpots(uint32_t time) {
    eachSpot([&](Spot *s) {
        // A spot with one position stays where it is, so the regular tick leaves it out.
        if (s->PositionCount >= 2 && s->Status == SPOT_ON && inActivArea(s)) move(s, time);
    });
}

void lsGuyInsideSpot(const uint16_t xs[4], const uint16_t ys[4], const uint32_t areas[4]) {
    eachSpot([&](Spot *s) {
        if (s->Status != SPOT_ON || !s->Current || !s->AreaId) return;
        int32_t px = s->Current->X, py = s->Current->Y, size = s->Size;
        for (int i = 0; i < 4; i++) {
            // A coordinate of 0xFFFF marks a slot to pass over. The area is that of the spot, not
            // the active one, so burglars elsewhere in the building are caught too.
            if (xs[i] == 0xFFFF || ys[i] == 0xFFFF || areas[i] != s->AreaId) continue;
            int32_t x = xs[i], y = ys[i];
            // The catching box is smaller than the light: size 32 at x 100 catches x from 103 to
            // 125. Each spot adds one hit per call, so overlapping spots count separately, and the
            // counter stops at 255 instead of wrapping to 0.
            if (px + 2 < x && x < px + size - 6 && py + 2 < y && y < py + size - 6 &&
                Search.SpotHits[i] < 255)
                Search.SpotHits[i]++;
        }
    });
}
