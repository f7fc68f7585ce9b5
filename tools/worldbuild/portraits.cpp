// Portraits of the world's persons and the frame of the presentation
// screens, drawn here before the picture lists are written. Every person of
// world/objects/hxmain.tbl gets a portrait under its PictID, every guard of
// hxbuild.tbl one on the guards' sheet; the player's own (7), the
// narrator's and the telephone's are standard pictures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "ilbm_writer.h"
#include "portraits.h"
#include "worldbuild.h"

namespace {

constexpr int PORTRAIT = 64; // square
constexpr int PER_ROW = 5;   // 3 rows: the picture decoder reads 192 rows
constexpr int SHEET_CELLS = 3 * PER_ROW;

struct Person {
    std::string name;
    int picture;
};

std::vector<std::string> split(const std::string &line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find('|', start);
        std::string cell =
            line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        size_t a = cell.find_first_not_of(" \t"), b = cell.find_last_not_of(" \t");
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return cells;
}

// The objects of one section of a table ("[Person]", "[Car]", "[Tool]")
// with their picture numbers.
std::vector<Person> readPictured(const std::string &path, const std::string &section) {
    std::vector<Person> found;
    int nameColumn = -1, pictColumn = -1;
    bool inSection = false;
    for (const std::string &line : wbReadLines(path)) {
        if (!line.empty() && line[0] == '[') {
            inSection = line.compare(0, section.size(), section) == 0;
            if (inSection) {
                std::vector<std::string> head = split(line.substr(section.size()));
                for (size_t i = 0; i < head.size(); i++) {
                    if (head[i] == "name") nameColumn = int(i);
                    if (head[i] == "PictID") pictColumn = int(i);
                }
                if (nameColumn < 0 || pictColumn < 0)
                    wbFail("%s: %s without PictID", path.c_str(), section.c_str());
            }
            continue;
        }
        if (!inSection || line.empty() || line[0] == ';') continue;
        std::vector<std::string> cells = split(line);
        if (int(cells.size()) <= pictColumn) continue;
        found.push_back({cells[nameColumn], atoi(cells[pictColumn].c_str())});
    }
    return found;
}

// One face: hair, skin, coat and an extra (hat, glasses, beard) vary.
void drawFace(WbCanvas &s, int x0, int y0, int n) {
    const uint8_t hair[] = {170, 171, 172, 173};
    const uint8_t coat[] = {174, 175, 176, 177};
    s.rect(x0, y0, PORTRAIT, PORTRAIT, uint8_t(178 + n % 3)); // background
    s.rect(x0 + 12, y0 + 46, 40, 18, coat[n % 4]);
    s.rect(x0 + 28, y0 + 42, 8, 6, 167);                                     // neck
    s.ellipse(x0 + 32, y0 + 28, 13 + n % 3, 16, uint8_t(167 + (n / 4) % 3)); // face
    s.rect(x0 + 18, y0 + 8, 28, 7 + n % 4, hair[(n / 2) % 4]);
    s.rect(x0 + 25, y0 + 24, 3, 3, 181);
    s.rect(x0 + 37, y0 + 24, 3, 3, 181);
    s.rect(x0 + 27, y0 + 37, 11, 2, 181);
    switch (n % 5) {
    case 1: // a hat
        s.rect(x0 + 14, y0 + 6, 36, 3, 182);
        s.rect(x0 + 20, y0 + 0, 24, 7, 182);
        break;
    case 2: // glasses
        s.rect(x0 + 23, y0 + 22, 7, 1, 181);
        s.rect(x0 + 35, y0 + 22, 7, 1, 181);
        s.rect(x0 + 30, y0 + 23, 5, 1, 181);
        break;
    case 3: // a beard
        s.ellipse(x0 + 32, y0 + 38, 10, 6, hair[(n / 2) % 4]);
        s.rect(x0 + 27, y0 + 36, 11, 2, 181);
        break;
    case 4: // a cap with a badge
        s.rect(x0 + 17, y0 + 4, 30, 6, 176);
        s.rect(x0 + 30, y0 + 5, 4, 3, 183);
        break;
    default:
        break;
    }
}

} // namespace

namespace {

// The frame of a presentation: a panel right of the object's picture, in
// the bubble's colours, around the lines at (88, 3)..(319, 49).
void drawPresentFrame(WbCanvas &s) {
    s.rect(86, 1, 234, 52, 254);
    s.rect(88, 3, 232, 48, 224);
}

void portraitColours(WbCanvas &s) {
    s.color(167, 226, 180, 150); // skin
    s.color(168, 200, 150, 120);
    s.color(169, 150, 110, 80);
    s.color(170, 60, 40, 30); // hair
    s.color(171, 200, 170, 90);
    s.color(172, 120, 120, 120);
    s.color(173, 150, 60, 30);
    s.color(174, 30, 30, 60); // coats
    s.color(175, 70, 50, 40);
    s.color(176, 40, 60, 40);
    s.color(177, 90, 30, 30);
    s.color(178, 40, 30, 30); // backgrounds
    s.color(179, 30, 40, 50);
    s.color(180, 50, 45, 30);
    s.color(181, 20, 20, 20);  // eyes, mouth
    s.color(182, 110, 90, 70); // hats
    s.color(183, 220, 200, 80);
}

} // namespace

namespace {

// Picture numbers the game gives other pictures: they cannot be portraits.
std::map<int, int> portraitCells; // picture number -> cell of the portraits sheet
std::map<int, int> guardCells;    // picture number -> cell of the guards' sheet
std::map<int, int> thingCells;    // picture number -> cell of the cars and tools sheets

// A car from the side: body and roof in the paint colours that the car's
// own colour set fills (8..11, and 40..43 for the shaded lower panel),
// windows, wheels.
void drawCar(WbCanvas &s, int x0, int y0, int n) {
    s.rect(x0, y0, PORTRAIT, PORTRAIT, 100);
    s.rect(x0 + 4, y0 + 30, 56, 14, 9);
    s.rect(x0 + 4, y0 + 30, 56, 1, 11);
    s.rect(x0 + 4, y0 + 39, 56, 5, 42);
    s.rect(x0 + 14 - n % 3 * 2, y0 + 20, 30 + n % 3 * 4, 11, 8);
    s.rect(x0 + 17 - n % 3 * 2, y0 + 22, 11, 8, 114);
    s.rect(x0 + 31, y0 + 22, 10 + n % 3 * 4, 8, 114);
    s.rect(x0 + 56, y0 + 33, 4, 3, 115); // lamp
    for (int wx : {x0 + 15, x0 + 48}) {
        s.ellipse(wx, y0 + 45, 6, 6, 109);
        s.ellipse(wx, y0 + 45, 2, 2, 105);
    }
    s.rect(x0 + 2, y0 + 51, 60, 2, 111); // the road
}

// A tool: a handle and a head, each tool its own shape.
void drawTool(WbCanvas &s, int x0, int y0, int n) {
    s.rect(x0, y0, PORTRAIT, PORTRAIT, 100);
    switch (n % 5) {
    case 0: // a pick or a drill: a long shaft
        s.rect(x0 + 30, y0 + 8, 4, 46, 105);
        s.rect(x0 + 26, y0 + 40, 12, 14, 108);
        break;
    case 1: // a saw: blade and grip
        s.rect(x0 + 10, y0 + 26, 40, 10, 106);
        for (int i = 0; i < 10; i++)
            s.rect(x0 + 10 + i * 4, y0 + 36, 2, 2, 106);
        s.rect(x0 + 48, y0 + 22, 8, 18, 107);
        break;
    case 2: // a stethoscope or a cosh: a ring on a cord
        s.ellipse(x0 + 32, y0 + 24, 12, 12, 111);
        s.ellipse(x0 + 32, y0 + 24, 8, 8, 100);
        s.rect(x0 + 31, y0 + 34, 3, 20, 111);
        s.ellipse(x0 + 32, y0 + 54, 4, 4, 105);
        break;
    case 3: // gloves or shoes: a soft shape
        s.ellipse(x0 + 32, y0 + 34, 16, 12, 112);
        s.rect(x0 + 18, y0 + 16, 6, 18, 112);
        break;
    default: // a torch or a cutter: body and lens
        s.rect(x0 + 14, y0 + 28, 30, 10, 113);
        s.rect(x0 + 44, y0 + 24, 6, 18, 105);
        s.rect(x0 + 50, y0 + 26, 4, 14, 115);
        break;
    }
}

void buildPortraits(const WorldContext &ctx) {
    portraitCells.clear();
    std::vector<WbCanvas> faces;
    for (int i = 0; i < WB_PORTRAIT_SHEETS; i++) {
        faces.emplace_back(320, 240);
        portraitColours(faces.back());
    }
    for (const Person &p : readPictured(ctx.src + "/objects/hxmain.tbl", "[Person]")) {
        if (p.picture == 7 || portraitCells.count(p.picture)) continue;
        // A portrait under a number another picture has is refused when the
        // pictures are claimed.
        if (p.picture <= 0) wbFail("portraits: %s has no picture", p.name.c_str());
        int cell = int(portraitCells.size());
        if (cell >= WB_PORTRAIT_SHEETS * SHEET_CELLS)
            wbFail("portraits: more persons than the sheets hold");
        int at = cell % SHEET_CELLS;
        drawFace(faces[size_t(cell / SHEET_CELLS)], (at % PER_ROW) * PORTRAIT,
                 (at / PER_ROW) * PORTRAIT, cell);
        portraitCells[p.picture] = cell;
    }
    for (int i = 0; i < WB_PORTRAIT_SHEETS; i++)
        faces[size_t(i)].write(ctx, wbPortraitSheet(i).file);

    // The guards, in caps with a badge, on a sheet of their own.
    guardCells.clear();
    WbCanvas guards(320, PORTRAIT);
    portraitColours(guards);
    for (const Person &g : readPictured(ctx.src + "/objects/hxbuild.tbl", "[Guard]")) {
        if (g.picture <= 0 || guardCells.count(g.picture)) continue;
        if (portraitCells.count(g.picture) || g.picture == 7)
            wbFail("portraits: guard picture %d is a person's", g.picture);
        int cell = int(guardCells.size());
        if (cell >= PER_ROW) wbFail("portraits: more guards' faces than the sheet holds");
        drawFace(guards, cell * PORTRAIT, 0, 4 + 5 * cell);
        guardCells[g.picture] = cell;
    }
    guards.write(ctx, "guards.ilbm");

    // Cars and tools, for their presentation screens: a sheet holds 15, the
    // next ones follow on the sheets after it.
    thingCells.clear();
    std::vector<WbCanvas> sheets;
    for (int i = 0; i < WB_THINGS_SHEETS; i++) {
        sheets.emplace_back(320, 192);
        wbThingColours(sheets.back());
    }
    std::string table = ctx.src + "/objects/hxmain.tbl";
    int carCount = 0, toolCount = 0;
    for (const char *section : {"[Car]", "[Tool]"})
        for (const Person &o : readPictured(table, section)) {
            // A face under a thing's number would show in its presentation.
            if (portraitCells.count(o.picture))
                wbFail("portraits: %s has picture %d, which is a person's portrait", o.name.c_str(),
                       o.picture);
            if (o.picture <= 0 || thingCells.count(o.picture)) continue;
            int cell = int(thingCells.size());
            if (cell >= WB_THINGS_SHEETS * 3 * PER_ROW)
                wbFail("portraits: more cars and tools than the sheets hold");
            WbCanvas &sheet = sheets[size_t(cell / (3 * PER_ROW))];
            int x0 = (cell % PER_ROW) * PORTRAIT, y0 = (cell / PER_ROW % 3) * PORTRAIT;
            if (section[1] == 'C')
                drawCar(sheet, x0, y0, carCount++);
            else
                drawTool(sheet, x0, y0, toolCount++);
            thingCells[o.picture] = cell;
        }
    for (int i = 0; i < WB_THINGS_SHEETS; i++)
        sheets[size_t(i)].write(ctx, wbThingsSheet(i));

    WbCanvas frame(320, 60);
    frame.color(224, 236, 232, 214); // the bubble fill of the menu palette
    frame.color(254, 250, 250, 250);
    drawPresentFrame(frame);
    frame.write(ctx, "present.ilbm");
}

} // namespace

// Colours 100..115 of the cars and tools: a range no city scene shows.
void wbThingColours(WbCanvas &s) {
    const uint8_t rgb[16][3] = {
        {24, 26, 34},   {150, 30, 30},   {30, 70, 140},   {40, 110, 60},
        {190, 170, 60}, {120, 120, 130}, {200, 210, 220}, {60, 50, 40},
        {150, 110, 60}, {20, 20, 20},    {230, 230, 200}, {90, 90, 100},
        {170, 90, 40},  {60, 60, 70},    {110, 160, 200}, {200, 200, 90},
    };
    for (int i = 0; i < 16; i++)
        s.color(100 + i, rgb[i][0], rgb[i][1], rgb[i][2]);
}

WbSheet wbPortraitSheet(int sheet) {
    // The first sheet has its old number; the others take the free numbers
    // below the standard collections.
    static const WbSheet sheets[WB_PORTRAIT_SHEETS] = {
        {WB_PORTRAITS_COLL, "portraits.ilbm"},
        {130, "portraits2.ilbm"},
        {131, "portraits3.ilbm"},
        {132, "portraits4.ilbm"},
        {133, "portraits5.ilbm"},
    };
    return sheets[sheet];
}

const char *wbThingsSheet(int sheet) {
    static const char *const files[WB_THINGS_SHEETS] = {"things.ilbm", "things2.ilbm",
                                                        "things3.ilbm"};
    return files[sheet];
}

bool wbDialogPicture(int n, WbPicturePlace *place) {
    if (n == 5) { // the frame of a presentation
        *place = {WB_PRESENT_COLL, 86, 1, 234, 52, 86, 1};
        return true;
    }
    auto thing = thingCells.find(n);
    if (thing != thingCells.end()) {
        int cell = thing->second;
        *place = {WB_THINGS_COLL + cell / (3 * PER_ROW),
                  (cell % PER_ROW) * PORTRAIT,
                  (cell / PER_ROW % 3) * PORTRAIT,
                  PORTRAIT,
                  PORTRAIT,
                  24,
                  2};
        return true;
    }
    auto guard = guardCells.find(n);
    if (guard != guardCells.end()) {
        *place = {WB_GUARDS_COLL, guard->second * PORTRAIT, 0, PORTRAIT, PORTRAIT, 24, 2};
        return true;
    }
    auto it = portraitCells.find(n);
    if (it == portraitCells.end()) return false;
    int cell = it->second % SHEET_CELLS;
    *place = {wbPortraitSheet(it->second / SHEET_CELLS).collection,
              (cell % PER_ROW) * PORTRAIT,
              (cell / PER_ROW) * PORTRAIT,
              PORTRAIT,
              PORTRAIT,
              24,
              2};
    return true;
}

// Before the picture lists (stage 21) and after the objects' sources exist.
static WorldStage portraitsStage(19, "portraits", buildPortraits);
