// The buildings: every building of world/objects/hxbuild.tbl has a folder
// world/buildings/<stem>/ (the stem is its areas' name without the last
// character) with, per area,
//   <area>.map      the floor map: 8 lines of 20 squares, '#' no floor,
//                   a digit the floor tile;
//   <area>.tbl      the area's landscape objects (the format of hxmain.tbl,
//                   numbers above the area's ObjectBase); each object's size
//                   and box bytes are taken from its item kind, and the area
//                   consists of them in the order of the rows;
//   <area>.rel.tbl  the area's other relations (locks, alarm and power
//                   wiring, loot, rooms), ids above the ObjectBase;
// and, for the building,
//   <stem>.gre.tbl  the relations all its areas share (1 time clocks,
//                   2 their steps left, 3 stairs and the area they lead to);
//   <stem>.spo.txt  its spotlights: "spot <size> <seconds a step> <object>"
//                   and then one "<x> <y>" line a position, in landscape
//                   pixels;
//   <stem>.gua.txt  its guards' patrol routes: "guard <object>" and then
//                   "walk left|right|up|down <units>", "wait <units>" or
//                   "control <object> <units>" lines (a unit is a third of
//                   a second and two pixels of a walk).
// They become data/<area>.lfd, .dat and .rel and data/<stem>.gre, .spo and
// .gua; objects and relations go through the game's own savers, and every
// file is read back through the game's readers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/list.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "landscap/grdroute.h"
#include "landscap/init.h"
#include "landscap/spot.h"
#include "objects.h"
#include "worldbuild.h"

namespace {

constexpr uint32_t FLOOR_TILES = 8; // the floor tile sheet holds tiles 0..7

// One area of the building being built: nr is its record's number and base the ObjectBase above
// which its objects and relations are numbered. The objects keep the order of the table rows,
// which is also the order their consist-of pairs are set in.
struct Area {
    ObjectNumber nr;
    std::string name;
    uint32_t base;
    FloorMap map;
    std::vector<WbObject> objects;
};

struct Route {
    ObjectNumber guard;
    // type is 1 for walk, 2 for wait and 10 for control. direction counts for a walk and object
    // for a control; both are 0 elsewhere.
    struct Step {
        uint16_t type, duration, direction;
        uint32_t object;
    };
    std::vector<Step> steps;
};

// Positions are kept in landscape pixels; spotFile makes the shift to file coordinates.
struct SpotSource {
    uint16_t size, speed;
    uint32_t object;
    std::vector<std::pair<int, int>> positions;
};

std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Non-empty lines without their ";" comments, with their line numbers.
std::vector<std::pair<size_t, std::string>> contentLines(const std::string &path) {
    std::vector<std::pair<size_t, std::string>> out;
    std::vector<std::string> lines = wbReadLines(path);
    for (size_t i = 0; i < lines.size(); i++) {
        std::string l = lines[i];
        size_t c = l.find(';');
        // The comment is cut before the trim, so that a line with nothing but a comment becomes
        // empty and is dropped. The numbers kept are those of the source lines, for the messages.
        if (c != std::string::npos) l = l.substr(0, c);
        l = trim(l);
        if (!l.empty()) out.push_back({i + 1, l});
    }
    return out;
}

// Base 0 lets the sources write 0x10 for 16, but also makes 010 an 8. The empty text needs its own
// test: strtol stops at its end at once, which looks like a full parse of 0.
long number(const std::string &path, size_t line, const std::string &text) {
    char *end = nullptr;
    long v = strtol(text.c_str(), &end, 0);
    if (text.empty() || *end)
        wbFail("%s:%zu: '%s' is not a number", path.c_str(), line, text.c_str());
    return v;
}

// True for base + 1 up to base + size, both included; base itself is outside. With base 5000 and
// size 100 that is 5001..5100. The sum is made in 64 bits so that a high base does not wrap round.
bool inRange(uint32_t nr, uint32_t base, uint32_t size) {
    return nr > base && uint64_t(nr) <= uint64_t(base) + size;
}

// hallA and hallB both give hall. An empty name must not come here; buildBuilding checks for two
// characters first, which also keeps the stem from being empty.
std::string stemOf(const std::string &areaName) {
    return areaName.substr(0, areaName.size() - 1);
}

FloorMap readMap(const std::string &path) {
    FloorMap map{};
    auto lines = contentLines(path);
    // Blank and comment lines are gone by now and do not count as rows. The rows are stored one
    // behind another, so the square in column c of row r is at r * LS_COLUMNS + c.
    if (lines.size() != LS_ROWS) wbFail("%s: a floor map has %u rows", path.c_str(), LS_ROWS);
    for (uint32_t r = 0; r < LS_ROWS; r++) {
        const std::string &row = lines[r].second;
        if (row.size() != LS_COLUMNS)
            wbFail("%s:%zu: a row has %u squares", path.c_str(), lines[r].first, LS_COLUMNS);
        for (uint32_t c = 0; c < LS_COLUMNS; c++) {
            char ch = row[c];
            uint8_t &sq = map.Square[r * LS_COLUMNS + c];
            if (ch == '#')
                sq = LS_FLOOR_NONE;
            else if (ch >= '0' && ch < char('0' + FLOOR_TILES))
                sq = uint8_t(ch - '0');
            else
                wbFail("%s:%zu: square '%c' is neither '#' nor a tile 0..%u", path.c_str(),
                       lines[r].first, ch, FLOOR_TILES - 1);
        }
    }
    return map;
}

// Callers use the result without a test, so an unknown Type has to stop the build here. nr serves
// the message.
const ItemRecord *itemOf(const LSObject *o, ObjectNumber nr) {
    const ItemRecord *item = dbIf<ItemRecord>(dbGetObject(o->Type));
    if (!item) wbFail("object %u: its Type %u is no item kind", nr, o->Type);
    return item;
}

// Size and box bytes from the item kind: the tables give only what differs
// from one object of a kind to the next.
void completeObject(LSObject *o, ObjectNumber nr) {
    const ItemRecord *item = itemOf(o, nr);
    // Set before lsCalcExactSize, which is handed this object. What that call gives are landscape
    // positions; the record keeps them as offsets from X and Y: a left edge of 102 with X = 100 is
    // stored as 2.
    o->Size = item->Size;
    uint16_t l, t, r, b;
    lsCalcExactSize(o, &l, &t, &r, &b);
    o->BoxLeft = uint8_t(l - o->X);
    o->BoxTop = uint8_t(t - o->Y);
    o->BoxRight = uint8_t(r - o->X);
    o->BoxBottom = uint8_t(b - o->Y);
    // Tests the full graphic, not the tighter box: a 32-pixel object may stand at X = 608 but not
    // at 609.
    if (uint32_t(o->X) + o->Size > LS_WIDTH || uint32_t(o->Y) + o->Size > LS_HEIGHT)
        wbFail("object %u lies outside the 640 x 256 landscape", nr);
}

// A guard line opens a route, and the lines after it add steps to the latest one, so their order
// is that of the patrol. Whether the guards belong to the building and the walks are possible is
// tested later, in buildBuilding and checkRoute.
std::vector<Route> readRoutes(const std::string &path) {
    std::vector<Route> routes;
    for (auto &[line, text] : contentLines(path)) {
        std::vector<std::string> w = wbWords(text);
        if (w[0] == "guard" && w.size() == 2) {
            routes.push_back({ObjectNumber(number(path, line, w[1])), {}});
            continue;
        }
        if (routes.empty())
            wbFail("%s:%zu: a route starts with 'guard <object>'", path.c_str(), line);
        Route::Step s{};
        if (w[0] == "walk" && w.size() == 3) {
            // One bit a direction; checkRoute compares with the same values and guardFile writes
            // them as they are.
            static const std::map<std::string, uint16_t> dirs = {
                {"left", 1}, {"right", 2}, {"up", 4}, {"down", 8}};
            auto d = dirs.find(w[1]);
            if (d == dirs.end())
                wbFail("%s:%zu: no direction '%s'", path.c_str(), line, w[1].c_str());
            s = {1, uint16_t(number(path, line, w[2])), d->second, 0};
        } else if (w[0] == "wait" && w.size() == 2) {
            s = {2, uint16_t(number(path, line, w[1])), 0, 0};
        } else if (w[0] == "control" && w.size() == 3) {
            // The source names the object first and the units second, the other way round than
            // Step.
            s = {10, uint16_t(number(path, line, w[2])), 0, uint32_t(number(path, line, w[1]))};
        } else {
            wbFail("%s:%zu: expected walk, wait or control", path.c_str(), line);
        }
        if (s.duration == 0)
            wbFail("%s:%zu: an action lasts at least one unit", path.c_str(), line);
        routes.back().steps.push_back(s);
    }
    return routes;
}

// A spot line opens a spot and the pairs of numbers after it become its positions. The values are
// just parsed here; buildBuilding tests the size, the speed and the bounds.
std::vector<SpotSource> readSpots(const std::string &path) {
    std::vector<SpotSource> spots;
    for (auto &[line, text] : contentLines(path)) {
        std::vector<std::string> w = wbWords(text);
        if (w[0] == "spot" && w.size() == 4) {
            spots.push_back({uint16_t(number(path, line, w[1])),
                             uint16_t(number(path, line, w[2])),
                             uint32_t(number(path, line, w[3])),
                             {}});
            continue;
        }
        if (spots.empty() || w.size() != 2)
            wbFail("%s:%zu: expected 'spot <size> <speed> <object>' or '<x> <y>'", path.c_str(),
                   line);
        spots.back().positions.push_back(
            {int(number(path, line, w[0])), int(number(path, line, w[1]))});
    }
    return spots;
}

std::string crlf(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines)
        out += l + "\r\n";
    return out;
}

// The spot file as the game reads it: file x is 9 more and file y 19 less
// than the landscape position.
std::string spotFile(const std::vector<SpotSource> &spots) {
    // The number of spots comes first, then for each spot its size, speed, object, number of
    // positions and the positions, one value a line. lsReadSpots reads this back at the end of
    // buildBuilding.
    std::vector<std::string> lines = {std::to_string(spots.size())};
    for (const SpotSource &s : spots) {
        for (uint32_t v :
             {uint32_t(s.size), uint32_t(s.speed), s.object, uint32_t(s.positions.size())})
            lines.push_back(std::to_string(v));
        for (auto &p : s.positions) {
            // Landscape (100, 50) becomes 109 and 31; a y below 19 gives a negative number.
            lines.push_back(std::to_string(p.first + 9));
            lines.push_back(std::to_string(p.second - 19));
        }
    }
    return crlf(lines);
}

// The guard file's records, as the plan engine writes a handler's actions.
std::string guardFile(const std::vector<Route> &routes) {
    std::vector<std::string> lines;
    for (const Route &r : routes) {
        // A route is ACLI and the guard's number, then ACTI, type and duration for each step. A
        // walk adds its direction and a control its object, while a wait has nothing more: "walk
        // left 30" gives ACTI, 1, 30, 1.
        lines.push_back("ACLI");
        lines.push_back(std::to_string(r.guard));
        for (const Route::Step &s : r.steps) {
            lines.push_back("ACTI");
            lines.push_back(std::to_string(s.type));
            lines.push_back(std::to_string(s.duration));
            if (s.type == 1) lines.push_back(std::to_string(s.direction));
            if (s.type == 10) lines.push_back(std::to_string(s.object));
        }
    }
    return crlf(lines);
}

bool onFloor(const FloorMap &map, int x, int y) {
    // The bounds come first, because the casts below would turn -2 into 65534.
    if (x < 0 || y < 0 || x >= LS_WIDTH || y >= LS_HEIGHT) return false;
    return !(map.Square[lsGetFloorIndex(uint16_t(x), uint16_t(y))] & LS_FLOOR_NONE);
}

// A patrol comes back to where it started and never leaves the floor.
void checkRoute(const Route &r, const Area &a, uint32_t index) {
    const LSArea *rec = dbGet<LSArea>(a.nr);
    // index is the guard's place in the ascending order: even places start at entry 4 of the start
    // positions, odd ones at entry 5.
    uint32_t start = index % 2 ? 5 : 4;
    int x = rec->StartX[start], y = rec->StartY[start];
    for (const Route::Step &s : r.steps) {
        if (s.type == 10 && !dbIf<LSObject>(dbGetObject(s.object)))
            wbFail("guard %u controls %u, which is no landscape object", r.guard, s.object);
        if (s.type != 1) continue;
        // Walked unit by unit, so that a gap between the two ends of a walk is noticed.
        for (uint32_t k = 0; k < s.duration; k++) {
            x += s.direction == 1 ? -2 : s.direction == 2 ? 2 : 0;
            y += s.direction == 4 ? -2 : s.direction == 8 ? 2 : 0;
            // Four points of the figure are tested: x + 3 and x + 11, each at y and at y + 14. All
            // of them must be on floor.
            for (int dx : {3, 11})
                for (int dy : {0, 14})
                    if (!onFloor(a.map, x + dx, y + dy))
                        wbFail("guard %u leaves the floor of %s at (%d, %d)", r.guard,
                               a.name.c_str(), x, y);
        }
    }
    if (x != rec->StartX[start] || y != rec->StartY[start])
        wbFail("the route of guard %u ends at (%d, %d), not where it starts", r.guard, x, y);
}

// Copies the record, since the read-back check deletes the original before it compares. The object
// must exist.
std::vector<uint8_t> recordBytes(ObjectNumber nr) {
    uint8_t *r = static_cast<uint8_t *>(dbGetObject(nr));
    return std::vector<uint8_t>(r, r + dbMemSizeOfType(dbGetObjectType(r)));
}

// Gives the pairs as object numbers instead of pointers; an id without a table gives an empty
// list.
std::vector<WbPair> pairsOf(RelationId id) {
    std::vector<WbPair> got;
    for (RelationTable *t = RelationList; t; t = t->next)
        if (t->id == id)
            for (RelationPair *p = t->pairs; p; p = p->next)
                got.push_back({dbGetObjectNr(p->left), dbGetObjectNr(p->right), p->parameter});
    return got;
}

size_t pairCount(uint32_t offset, uint32_t size) {
    size_t n = 0;
    for (RelationTable *t = RelationList; t; t = t->next)
        if (inRange(t->id, offset, size))
            for (RelationPair *p = t->pairs; p; p = p->next)
                n++;
    return n;
}

std::string dataFile(const WorldContext &ctx, const std::string &name) {
    return ctx.out + "/data/" + name;
}

// Builds one building: its areas are read and checked, their files written, then the spots and
// routes, and at the end all is read back. The objects of all its areas must be in the database
// before stairs, spots and controls are tested, since these are looked up there by number. ranges
// grows with each call, so that later buildings are tested against earlier ones.
void buildBuilding(const WorldContext &ctx, ObjectNumber building,
                   const std::map<RelationId, std::vector<WbPair>> &buildRel,
                   std::vector<std::pair<uint32_t, std::string>> &ranges) {
    char buf[TXT_LINE_MAX];
    std::string bname = dbGetObjectName(building, buf) ? buf : "?";
    auto partners = [&](RelationId id) {
        std::vector<WbPair> v;
        auto t = buildRel.find(id);
        if (t != buildRel.end())
            for (const WbPair &p : t->second)
                if (p.left == building) v.push_back(p);
        return v;
    };
    std::vector<WbPair> areaPairs = partners(REL_BUILDING_AREAS);
    if (areaPairs.empty() || areaPairs.size() > LS_MAX_AREAS)
        wbFail("building %s has %zu areas; it needs one to three", bname.c_str(), areaPairs.size());
    std::vector<WbPair> startPairs = partners(REL_BUILDING_START_AREA);
    if (startPairs.size() != 1) wbFail("building %s needs one start area", bname.c_str());

    std::vector<Area> areas;
    std::string stem;
    for (const WbPair &p : areaPairs) {
        LSArea *rec = dbIf<LSArea>(dbGetObject(p.right));
        if (!rec) wbFail("building %s: %u is no area", bname.c_str(), p.right);
        Area a{p.right, dbGetObjectName(p.right, buf) ? buf : "", rec->ObjectBase, {}, {}};
        if (a.name.size() < 2) wbFail("area %u needs a name of two characters or more", a.nr);
        // The .gre, .spo, .gua and plan files go by the stem of different
        // areas, so all areas of a building share it.
        if (stem.empty()) stem = stemOf(a.name);
        if (stemOf(a.name) != stem)
            wbFail("building %s: area %s does not share the stem %s of its first area",
                   bname.c_str(), a.name.c_str(), stem.c_str());
        // Two ranges overlap when each begins before the other ends. The list holds the bases of
        // the main and building tables from the start, so an area is tested against those too.
        for (auto &[base, who] : ranges)
            if (a.base < base + LS_AREA_RANGE && base < a.base + LS_AREA_RANGE)
                wbFail("the objects of area %s overlap those of %s", a.name.c_str(), who.c_str());
        ranges.push_back({a.base, a.name});
        areas.push_back(a);
    }
    bool startFound = false;
    for (const Area &a : areas)
        startFound |= a.nr == startPairs[0].right;
    if (!startFound) wbFail("building %s starts in an area it does not have", bname.c_str());

    std::string src = ctx.src + "/buildings/" + stem + "/";
    for (Area &a : areas) {
        a.map = readMap(src + a.name + ".map");
        // Puts the area's objects into the database, which is why the loop below can fetch them by
        // number and complete them in place.
        a.objects = wbBuildObjects(src + a.name + ".tbl", a.base, LS_AREA_RANGE);
        for (const WbObject &o : a.objects) {
            LSObject *lo = dbIf<LSObject>(dbGetObject(o.nr));
            if (!lo) wbFail("%s: object %u is no landscape object", a.name.c_str(), o.nr);
            completeObject(lo, o.nr);
        }
        std::string relPath = src + a.name + ".rel.tbl";
        // Without the file the area has no relations of its own beyond those made below. A file
        // that defines the consist-of relation is refused, as the rows of the object table give
        // it.
        if (wbFileExists(relPath))
            for (auto &t : wbBuildRelations(relPath))
                if (!inRange(t.first, a.base, LS_AREA_RANGE) ||
                    t.first == a.base + REL_AREA_CONSIST_OF)
                    wbFail("%s: relation %u is not one of the area's own", relPath.c_str(),
                           t.first);
        // Asks for all six, so that those the file left out exist as well before pairs are set and
        // the tables saved.
        for (RelationId r : {REL_AREA_CONSIST_OF, REL_AREA_HAS_LOCK, REL_AREA_HAS_ALARM,
                             REL_AREA_HAS_POWER, REL_AREA_HAS_LOOT, REL_AREA_HAS_ROOM})
            AddRelation(a.base + r);
        void *areaRec = dbGetObject(a.nr);
        for (const WbObject &o : a.objects)
            SetP(areaRec, a.base + REL_AREA_CONSIST_OF, dbGetObject(o.nr), NO_PARAMETER);
        for (const WbPair &p : pairsOf(a.base + REL_AREA_HAS_LOOT))
            if (!dbIf<LootRecord>(dbGetObject(p.right)))
                wbFail("%s: %u holds %u, which is no loot", a.name.c_str(), p.left, p.right);
        for (const WbPair &p : pairsOf(a.base + REL_AREA_HAS_ROOM))
            if (p.left != a.nr || !dbIf<LSRoom>(dbGetObject(p.right)))
                wbFail("%s: a room pair must lead from the area to a room", a.name.c_str());
    }

    // Shared relations: made afresh for each building.
    RemRelations(0, 3);
    std::string grePath = src + stem + ".gre.tbl";
    if (wbFileExists(grePath))
        for (auto &t : wbBuildRelations(grePath))
            if (t.first < REL_LINKS || t.first > REL_STAIR_TARGET)
                wbFail("%s: relation %u is not shared by areas", grePath.c_str(), t.first);
    for (RelationId r : {REL_LINKS, REL_LINK_VALUE, REL_STAIR_TARGET})
        AddRelation(r);
    // Goes by number alone. The ranges do not overlap, so at most one area fits. The pointer leads
    // into areas, which does not grow any more at this point.
    auto areaOf = [&](ObjectNumber nr) -> const Area * {
        for (const Area &a : areas)
            if (inRange(nr, a.base, LS_AREA_RANGE)) return &a;
        return nullptr;
    };
    // A stair pair has the stair on both sides and the target area's number as its parameter.
    for (const WbPair &p : pairsOf(REL_STAIR_TARGET)) {
        const Area *from = areaOf(p.left), *to = nullptr;
        for (const Area &a : areas)
            if (a.nr == p.parameter) to = &a;
        LSObject *stair = dbIf<LSObject>(dbGetObject(p.left));
        if (!from || !to || p.left != p.right || !stair || stair->Type != ITEM_STAIR)
            wbFail("%s: a stair leads from itself to another area of the building",
                   grePath.c_str());
        // The target area needs a stair at the very same X and Y as this one.
        bool landing = false;
        for (const WbObject &o : to->objects) {
            LSObject *other = dbGet<LSObject>(o.nr);
            landing |= other->Type == ITEM_STAIR && other->X == stair->X && other->Y == stair->Y;
        }
        if (!landing)
            wbFail("stair %u arrives in %s where no stair stands", p.left, to->name.c_str());
    }

    // Floor maps, objects and relations of each area.
    for (const Area &a : areas) {
        wbWriteFile(dataFile(ctx, a.name + ".lfd"), a.map.Square, LS_SQUARES);
        std::string dat = dataFile(ctx, a.name + ".dat"), rel = dataFile(ctx, a.name + ".rel");
        // Objects and relations are picked by the same base and range, so both must have been
        // numbered above the area's base to reach its files.
        if (!dbSaveAllObjects(dat.c_str(), a.base, LS_AREA_RANGE) ||
            !SaveRelations(rel.c_str(), a.base, LS_AREA_RANGE))
            wbFail("cannot write the files of area %s", a.name.c_str());
    }
    std::string gre = dataFile(ctx, stem + ".gre");
    // Base 0 and size 3 stand for the ids 1..3, the shared relations.
    if (!SaveRelations(gre.c_str(), 0, 3)) wbFail("cannot write %s", gre.c_str());

    // Spotlights.
    std::vector<SpotSource> spots = readSpots(src + stem + ".spo.txt");
    for (const SpotSource &s : spots) {
        const Area *a = areaOf(s.object);
        if (!a || !dbIf<LSObject>(dbGetObject(s.object)))
            wbFail("%s: a spot belongs to %u, which is no object of the building", stem.c_str(),
                   s.object);
        if (lsSpotAreaOf(s.object) != a->nr)
            wbFail("%s: the spot of %u would catch nobody in %s (its area by number is %u)",
                   stem.c_str(), s.object, a->name.c_str(), lsSpotAreaOf(s.object));
        if ((s.size != 16 && s.size != 32 && s.size != 48) || !s.speed || s.positions.empty())
            wbFail("%s: a spot of size 16, 32 or 48, a speed and at least one position",
                   stem.c_str());
        // A position is the upper left corner of the spot's square, and the whole square must fit:
        // at a width of 640 a spot of size 48 may go up to x = 592.
        for (auto &p : s.positions)
            if (p.first < 0 || p.second < 0 || p.first + s.size > LS_WIDTH ||
                p.second + s.size > LS_HEIGHT)
                wbFail("%s: spot position (%d, %d) leaves the landscape", stem.c_str(), p.first,
                       p.second);
    }
    std::string spo = spotFile(spots);
    wbWriteFile(dataFile(ctx, stem + ".spo"), spo.data(), spo.size());

    // Guard routes, one per guard in ascending order, as plans are read.
    std::vector<WbPair> guardPairs = partners(REL_BUILDING_GUARDS);
    // The place in this order decides the start position in checkRoute. Adding a guard with a
    // lower number moves the later ones by one place and so swaps their starts between the two
    // entries.
    std::sort(guardPairs.begin(), guardPairs.end(),
              [](const WbPair &x, const WbPair &y) { return x.right < y.right; });
    std::vector<Route> routes = readRoutes(src + stem + ".gua.txt"), ordered;
    for (size_t i = 0; i < guardPairs.size(); i++) {
        const WbPair &g = guardPairs[i];
        const Area *patrol = nullptr;
        // The pair's parameter names the area the guard patrols, and the route is tested on that
        // area's floor.
        for (const Area &a : areas)
            if (a.nr == g.parameter) patrol = &a;
        if (!patrol) wbFail("guard %u patrols no area of building %s", g.right, bname.c_str());
        auto r = std::find_if(routes.begin(), routes.end(),
                              [&](const Route &x) { return x.guard == g.right; });
        if (r == routes.end())
            wbFail("guard %u of building %s has no route", g.right, bname.c_str());
        checkRoute(*r, *patrol, uint32_t(i));
        ordered.push_back(*r);
    }
    // Each guard has taken one route, so a difference means that one is left over: the route of a
    // guard unknown to the building, or a second one for the same guard.
    if (ordered.size() != routes.size())
        wbFail("%s.gua.txt holds a route of a guard the building does not have", stem.c_str());
    std::string gua = guardFile(ordered);
    wbWriteFile(dataFile(ctx, stem + ".gua"), gua.data(), gua.size());

    // Everything back through the game's readers.
    for (const Area &a : areas) {
        std::vector<std::vector<uint8_t>> before;
        for (const WbObject &o : a.objects)
            before.push_back(recordBytes(o.nr));
        size_t pairsBefore = pairCount(a.base, LS_AREA_RANGE);
        // Relations go first, since their pairs hold pointers to the objects deleted next. Loading
        // runs the other way round: the objects, then the relations that refer to them.
        RemRelations(a.base, LS_AREA_RANGE);
        dbDeleteAllObjects(a.base, LS_AREA_RANGE);
        dbSetLoadObjectsMode(0);
        uint32_t ok = dbLoadAllObjects(dataFile(ctx, a.name + ".dat").c_str());
        dbSetLoadObjectsMode(1);
        if (!ok || !LoadRelations(dataFile(ctx, a.name + ".rel").c_str()))
            wbFail("the files of area %s do not load", a.name.c_str());
        for (size_t i = 0; i < a.objects.size(); i++)
            if (recordBytes(a.objects[i].nr) != before[i])
                wbFail("object %u does not survive its file", a.objects[i].nr);
        // Relations are compared by the number of their pairs, where the objects above are
        // compared byte by byte.
        if (pairCount(a.base, LS_AREA_RANGE) != pairsBefore)
            wbFail("the relations of area %s do not come back", a.name.c_str());
        std::string lfd = wbReadFile(dataFile(ctx, a.name + ".lfd"));
        FloorMap back{};
        if (!lsReadFloorMap(reinterpret_cast<const uint8_t *>(lfd.data()), lfd.size(), &back) ||
            memcmp(back.Square, a.map.Square, LS_SQUARES) != 0)
            wbFail("the floor map of %s does not come back", a.name.c_str());
    }
    std::string spoBack = wbReadFile(dataFile(ctx, stem + ".spo"));
    // Reading fills spotSys, which lsDoneSpots clears again before the next building.
    if (!lsReadSpots(reinterpret_cast<const uint8_t *>(spoBack.data()), spoBack.size()) ||
        GetNrOfNodes(spotSys->Spots) != spots.size())
        wbFail("the spot file of %s does not come back", stem.c_str());
    lsDoneSpots();
    std::string guaBack = wbReadFile(dataFile(ctx, stem + ".gua"));
    // The file holds the routes of all guards; grdReadRoute fetches that of the given guard into a
    // new list, which is removed again after the count.
    for (const Route &r : ordered) {
        List *steps = CreateList();
        if (!grdReadRoute(reinterpret_cast<const uint8_t *>(guaBack.data()), guaBack.size(),
                          r.guard, steps) ||
            GetNrOfNodes(steps) != r.steps.size())
            wbFail("the route of guard %u does not come back", r.guard);
        RemoveList(steps);
    }
}

// Sets up the object database, reads the main and building tables into it and runs buildBuilding
// for each building record. Both tables must be in before the first building, as its area records
// and the kinds of its objects are looked up in the database.
void buildBuildings(const WorldContext &ctx) {
    setup.addOn = 0;
    dbInit();
    std::string objects = ctx.src + "/objects/";
    std::vector<WbObject> main =
        wbBuildObjects(objects + "hxmain.tbl", DB_MAIN_OFFSET, DB_RANGE_SIZE);
    std::vector<WbObject> build =
        wbBuildObjects(objects + "hxbuild.tbl", DB_BUILD_OFFSET, DB_RANGE_SIZE);
    auto buildRel = wbBuildRelations(objects + "hxbuild.rel.tbl");

    std::vector<std::pair<uint32_t, std::string>> ranges = {{DB_MAIN_OFFSET, "hxmain"},
                                                            {DB_BUILD_OFFSET, "hxbuild"}};
    for (const WbObject &o : build)
        if (dbIf<BuildingRecord>(dbGetObject(o.nr))) buildBuilding(ctx, o.nr, buildRel, ranges);

    // Loot is kept out of every area's numbers, so that dropping an area
    // never deletes loot a burglar carries away.
    for (const auto *table : {&main, &build})
        for (const WbObject &o : *table) {
            if (!dbIf<LootRecord>(dbGetObject(o.nr))) continue;
            // Checked after the last building, when ranges holds all areas. The two tables' own
            // entries are passed over, since the loot tested here was numbered in them.
            for (auto &[base, who] : ranges)
                if (base != DB_MAIN_OFFSET && base != DB_BUILD_OFFSET &&
                    inRange(o.nr, base, LS_AREA_RANGE))
                    wbFail("loot %u (%s) lies in the numbers of area %s", o.nr, o.name.c_str(),
                           who.c_str());
        }
    RemRelations(0, 0);
    dbDone();
}

} // namespace

static WorldStage buildingsStage(16, "buildings", buildBuildings);
