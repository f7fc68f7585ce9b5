// Portraits of the world's persons and the frame of the presentation
// screens, drawn here before the picture lists are written. Every person of
// world/objects/hxmain.tbl gets a portrait under its PictID; the player's
// own (7), the narrator's and the telephone's are standard pictures.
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

// The persons and their picture numbers, from the [Person] section.
std::vector<Person> readPersons(const std::string &path) {
    std::vector<Person> persons;
    int nameColumn = -1, pictColumn = -1;
    bool inPersons = false;
    for (const std::string &line : wbReadLines(path)) {
        if (!line.empty() && line[0] == '[') {
            inPersons = line.compare(0, 8, "[Person]") == 0;
            if (inPersons) {
                std::vector<std::string> head = split(line.substr(8));
                for (size_t i = 0; i < head.size(); i++) {
                    if (head[i] == "name") nameColumn = int(i);
                    if (head[i] == "PictID") pictColumn = int(i);
                }
                if (nameColumn < 0 || pictColumn < 0)
                    wbFail("%s: [Person] without PictID", path.c_str());
            }
            continue;
        }
        if (!inPersons || line.empty() || line[0] == ';') continue;
        std::vector<std::string> cells = split(line);
        if (int(cells.size()) <= pictColumn) continue;
        persons.push_back({cells[nameColumn], atoi(cells[pictColumn].c_str())});
    }
    return persons;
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
const int takenPictures[] = {3, 5, 7, 9, 10, 12, 13, 21, 23, 25, 125, 144, 145, 146};

std::map<int, int> portraitCells; // picture number -> cell of the portraits sheet

void buildPortraits(const WorldContext &ctx) {
    portraitCells.clear();
    WbCanvas faces(320, 240);
    portraitColours(faces);
    for (const Person &p : readPersons(ctx.src + "/objects/hxmain.tbl")) {
        if (p.picture == 7 || portraitCells.count(p.picture)) continue;
        if (std::find(std::begin(takenPictures), std::end(takenPictures), p.picture) !=
                std::end(takenPictures) ||
            p.picture <= 0) {
            fprintf(stderr, "worldbuild: portraits: picture %d of %s is another picture\n",
                    p.picture, p.name.c_str());
            continue;
        }
        int cell = int(portraitCells.size());
        if (cell >= 3 * PER_ROW) wbFail("portraits: more persons than the sheet holds");
        drawFace(faces, (cell % PER_ROW) * PORTRAIT, (cell / PER_ROW) * PORTRAIT, cell);
        portraitCells[p.picture] = cell;
    }
    faces.write(ctx, "portraits.ilbm");

    WbCanvas frame(320, 60);
    frame.color(224, 236, 232, 214); // the bubble fill of the menu palette
    frame.color(254, 250, 250, 250);
    drawPresentFrame(frame);
    frame.write(ctx, "present.ilbm");
}

} // namespace

bool wbDialogPicture(int n, WbPicturePlace *place) {
    if (n == 3) { // the bubble before any type is set: the speech bubble
        *place = {128, 0, 64, 212, 54, 106, 0};
        return true;
    }
    if (n == 5) { // the frame of a presentation
        *place = {WB_PRESENT_COLL, 86, 1, 234, 52, 86, 1};
        return true;
    }
    auto it = portraitCells.find(n);
    if (it == portraitCells.end()) return false;
    int cell = it->second;
    *place = {WB_PORTRAITS_COLL,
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
