// Frame collections of the scene animations named in text 8 (anims.txt):
// the sleeper's "Zzz", the explosion and the fire after it, drawn in the
// permanent colours 248..254 that every scene has, and the chasing lights
// of a sign that places of some kinds show over their backdrop. They take
// fixed collection numbers behind the pictures' own lines of coll.lst.
// Every place of texts/location.lst without a line of its own in
// anims.txt gets one here, so that each place's scene finds its key and
// shows the backdrop of its kind.
#include <cmath>
#include <string>
#include <vector>

#include "anim_writer.h"
#include "backdrops.h"
#include "base/list.h"
#include "places.h"
#include "worldbuild.h"

namespace {

constexpr int FIRST_COLL = 150; // the collections of this stage: 150 .. 153
constexpr int SIGN_COLL = 153;

enum : uint8_t {
    GREEN = 248,
    LIGHT = 249,
    DARK_WINE = 250,
    WINE = 251,
    GREY = 252,
    DARK_GREY = 253,
    BLACK = 254,
};

struct Sheet {
    int w, h;
    std::vector<uint8_t> px;
    Sheet(int width, int height) : w(width), h(height), px(size_t(width) * height, BLACK) {}
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    void rect(int x, int y, int rw, int rh, uint8_t c) {
        for (int j = y; j < y + rh; j++)
            for (int i = x; i < x + rw; i++)
                set(i, j, c);
    }
    // A ring (or disc with inner 0) clipped to the frame at (fx, fy, fw, fh).
    void ring(int fx, int fy, int fw, int fh, int cx, int cy, int outer, int inner, uint8_t c,
              uint32_t holes = 0) {
        for (int j = -outer; j <= outer; j++)
            for (int i = -outer; i <= outer; i++) {
                int d = i * i + j * j;
                if (d > outer * outer || d < inner * inner) continue;
                if (holes && ((i * 7 + j * 13 + int(holes)) & 7) == 0) continue; // ragged
                int x = cx + i, y = cy + j;
                if (x >= fx && y >= fy && x < fx + fw && y < fy + fh) set(x, y, c);
            }
    }
    void write(const WorldContext &ctx, const char *name) const {
        uint8_t palette[768] = {};
        const uint8_t colours[7][3] = {{116, 224, 142}, {224, 224, 224}, {55, 12, 32},
                                       {128, 29, 75},   {170, 170, 170}, {104, 104, 104},
                                       {0, 0, 0}};
        for (int i = 0; i < 7; i++)
            for (int k = 0; k < 3; k++)
                palette[3 * (248 + i) + k] = colours[i][k];
        wbWriteFile(ctx.out + "/pictures/" + name, wbEncodeIlbm(px.data(), w, h, palette, true));
    }
};

// A "Z" of size s (at least 3) with its top left at (x, y).
void zee(Sheet &s, int x, int y, int size, uint8_t c) {
    s.rect(x, y, size, 1, c);
    s.rect(x, y + size - 1, size, 1, c);
    for (int i = 0; i < size; i++)
        s.set(x + size - 1 - i, y + i, c);
}

// Six frames of 48 x 32, 2 pixels apart: three Zs rise and grow.
void drawSleep(const WorldContext &ctx) {
    Sheet s(320, 32);
    for (int f = 0; f < 6; f++) {
        int fx = f * 50;
        s.rect(fx, 0, 48, 32, BLACK);
        for (int z = 0; z < 3; z++) {
            int age = (f + z * 2) % 6;
            zee(s, fx + 6 + z * 12 + age, 24 - age * 4, 3 + age, age < 5 ? LIGHT : GREY);
        }
    }
    s.write(ctx, "animsleep.ilbm");
}

// Eight frames of 64 x 64, five to a row: a flash, a growing fireball and
// its smoke.
void drawExplosion(const WorldContext &ctx) {
    Sheet s(320, 128);
    for (int f = 0; f < 8; f++) {
        int fx = f % 5 * 64, fy = f / 5 * 64, cx = fx + 32, cy = fy + 40;
        int r = 4 + f * 4;
        if (f < 6) {
            s.ring(fx, fy, 64, 64, cx, cy, r + 3, 0, f < 3 ? WINE : DARK_WINE, uint32_t(f + 1));
            s.ring(fx, fy, 64, 64, cx, cy, r, 0, f < 4 ? LIGHT : WINE, uint32_t(f + 2));
            if (f < 3) s.ring(fx, fy, 64, 64, cx, cy, r / 2, 0, LIGHT);
        }
        if (f >= 3) { // smoke rising above
            int rise = (f - 3) * 2;
            s.ring(fx, fy, 64, 64, cx - 6, cy - 14 - rise, 6 + f, 0, f < 6 ? DARK_GREY : GREY,
                   uint32_t(f));
            s.ring(fx, fy, 64, 64, cx + 8, cy - 20 - rise, 5 + f, 0, DARK_GREY, uint32_t(f + 3));
        }
    }
    s.write(ctx, "animexplo.ilbm");
}

// Four frames of 64 x 40: the fire left burning, flames flickering.
void drawFire(const WorldContext &ctx) {
    Sheet s(320, 40);
    for (int f = 0; f < 4; f++) {
        int fx = f * 64;
        s.rect(fx + 8, 34, 48, 6, DARK_GREY); // rubble
        for (int k = 0; k < 6; k++) {
            int x = fx + 12 + k * 8;
            int hgt = 10 + int(8 * std::fabs(std::sin((f + 1) * 1.7 + k * 2.3)));
            for (int j = 0; j < hgt; j++) {
                int half = (hgt - j) / 4 + 1;
                s.rect(x - half, 34 - j, 2 * half, 1,
                       j < hgt / 2 ? WINE : (j < hgt - 3 ? DARK_WINE : GREY));
            }
            s.rect(x - 1, 30, 2, 4, LIGHT);
        }
    }
    s.write(ctx, "animfire.ilbm");
}

// Four frames of 36 x 8: a board of bulbs whose light runs along it, in
// the sign's colours that every backdrop holds.
void drawSign(const WorldContext &ctx) {
    Sheet s(320, WB_SIGN_HEIGHT);
    for (int f = 0; f < 4; f++) {
        int fx = f * 40;
        s.rect(fx, 0, WB_SIGN_WIDTH, WB_SIGN_HEIGHT, WB_SIGN_BOARD);
        for (int k = 0; k < 8; k++) {
            uint8_t c = (k + 4 - f) % 4 == 0 ? WB_SIGN_LIT : WB_SIGN_DARK;
            s.rect(fx + 2 + k * 4, 2, 3, 2, c);
            s.rect(fx + 2 + ((k + 2) % 8) * 4, 5, 3, 1,
                   c == WB_SIGN_LIT ? WB_SIGN_DARK : WB_SIGN_LIT);
        }
    }
    s.write(ctx, "animsign.ilbm");
}

// Text 8 with a line for every place that has none: its kind's backdrop
// faded in (0x23), and the running lights where the kind has a sign.
void addPlaceKeys(const WorldContext &ctx) {
    std::vector<std::string> lines = wbReadLines(ctx.src + "/texts/anims.txt");
    std::vector<std::string> keys;
    for (const std::string &l : lines)
        if (!l.empty() && l[0] == '#') keys.push_back(l.substr(1));
    int i = 0;
    for (const WbPlace &place : wbReadPlaces(ctx)) {
        std::string key = place.name;
        for (char &c : key)
            if (c == ',') c = '_';
        bool known = false;
        for (const std::string &k : keys)
            known = known || k == key;
        if (known) continue;
        const WbBackdrop &b = *wbFindBackdrop(place.backdrop);
        std::string line = "35," + std::to_string(3 + i++ % 3) + "," + std::to_string(b.picture);
        if (b.signX >= 0)
            line += "," + std::to_string(SIGN_COLL) + ",4," + std::to_string(WB_SIGN_WIDTH) + "," +
                    std::to_string(WB_SIGN_HEIGHT) + ",4," + std::to_string(b.signX) + "," +
                    std::to_string(b.signY);
        lines.push_back("#" + key);
        lines.push_back(line);
    }
    // The texts stage wrote the file of the one language the world has.
    wbWriteFile(ctx.out + "/texts/animse.txt", wbScrambleText(lines, "anims.txt with the places"));
}

void buildSceneAnims(const WorldContext &ctx) {
    drawSleep(ctx);
    drawExplosion(ctx);
    drawFire(ctx);
    drawSign(ctx);
    addPlaceKeys(ctx);

    int n = FIRST_COLL;
    for (WbCollection c : {WbCollection{"animsleep.ilbm", 320, 32, 248, 254},
                           WbCollection{"animexplo.ilbm", 320, 128, 248, 254},
                           WbCollection{"animfire.ilbm", 320, 40, 248, 254},
                           WbCollection{"animsign.ilbm", 320, 8, 0, 63}})
        wbClaimCollection(n++, c);
}

} // namespace

// After the pictures (coll.lst) and the story (location.lst).
static WorldStage sceneAnimsStage(35, "scene animations", buildSceneAnims);
