// The intro of the sample world, drawn here frame by frame: a city at
// night whose windows light up while the church bell rings, the title,
// a getaway car crossing the lit city, and the title again with its line.
// Five ANIM files in intropix/, each with the frames the player shows plus
// the one delta it decodes after the last frame.
#include <cstdint>
#include <string>
#include <vector>

#include "anim_writer.h"
#include "worldbuild.h"

namespace {

constexpr int W = 320, H = 200;
constexpr int GROUND = 168; // street level; rows 192.. stay black

// Colours of the intro palette.
enum : uint8_t {
    SKY = 1, // 1..32, top to horizon
    STAR = 33,
    STAR_DIM = 34,
    MOON = 35,
    FAR_HOUSE = 40,
    HOUSE = 41,
    CHURCH = 42,
    WINDOW_DARK = 43,
    WINDOW_LIT = 44,
    WINDOW_WARM = 45,
    BELL = 46,
    STREET = 47,
    KERB = 48,
    LAMP_POST = 49,
    LAMP_LIGHT = 50,
    CAR = 51,
    CAR_GLASS = 52,
    HEADLIGHT = 53,
    BEAM = 54,
    WHEEL = 55,
    TITLE = 60,    // 60..75 gold, dark to light
    SUBTITLE = 80, // grey white
};

struct Rng {
    uint32_t s;
    uint32_t next() {
        s = s * 1103515245u + 12345u;
        return s >> 16 & 0x7FFF;
    }
};

// A 5 x 7 font of the letters the intro writes.
const uint8_t *glyph(char c) {
    static const uint8_t letters[26][7] = {
        {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
        {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
        {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
        {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
        {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
        {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
        {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
        {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
        {17, 17, 17, 10, 4, 4, 4},    {31, 1, 2, 4, 8, 16, 31},
    };
    static const uint8_t bang[7] = {4, 4, 4, 4, 4, 0, 4};
    static const uint8_t dot[7] = {0, 0, 0, 0, 0, 12, 12};
    static const uint8_t dash[7] = {0, 0, 0, 31, 0, 0, 0};
    static const uint8_t blank[7] = {0, 0, 0, 0, 0, 0, 0};
    if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
    if (c == '!') return bang;
    if (c == '.') return dot;
    if (c == '-') return dash;
    return blank;
}

struct Frame {
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H, 0);

    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < W && y < 192) px[size_t(y) * W + x] = c;
    }
    void rect(int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                set(i, j, c);
    }
    void disc(int cx, int cy, int r, uint8_t c) {
        for (int j = -r; j <= r; j++)
            for (int i = -r; i <= r; i++)
                if (i * i + j * j <= r * r) set(cx + i, cy + j, c);
    }
    // Text of scale s; only the first count characters, and columns left
    // of reveal (in pixels from x) are drawn.
    static int textWidth(const std::string &t, int s) { return int(t.size()) * 6 * s - s; }
    void text(const std::string &t, int x, int y, int s, uint8_t c,
              size_t count = std::string::npos, int reveal = 1 << 20, int shine = -100) {
        for (size_t k = 0; k < t.size() && k < count; k++) {
            const uint8_t *g = glyph(t[k]);
            for (int row = 0; row < 7; row++)
                for (int col = 0; col < 5; col++) {
                    if (!(g[row] >> (4 - col) & 1)) continue;
                    int gx = x + int(k) * 6 * s + col * s, gy = y + row * s;
                    if (gx - x >= reveal) continue;
                    // A gold gradient from top to bottom, brighter where the shine passes.
                    uint8_t shade = uint8_t(c == TITLE ? TITLE + 15 - row * 2 : c);
                    int d = gx - x - shine;
                    if (c == TITLE && d > -6 * s && d < 6 * s) shade = TITLE + 15;
                    rect(gx, gy, s, s, shade);
                }
        }
    }
};

uint8_t palette[768];

void setColor(int i, int r, int g, int b) {
    palette[3 * i] = uint8_t(r);
    palette[3 * i + 1] = uint8_t(g);
    palette[3 * i + 2] = uint8_t(b);
}

void makePalette() {
    for (int i = 0; i < 32; i++)
        setColor(SKY + i, 4 + i, 6 + i / 2, 30 + i * 2);
    setColor(STAR, 240, 240, 255);
    setColor(STAR_DIM, 130, 130, 170);
    setColor(MOON, 245, 238, 200);
    setColor(FAR_HOUSE, 22, 22, 40);
    setColor(HOUSE, 14, 14, 26);
    setColor(CHURCH, 30, 28, 44);
    setColor(WINDOW_DARK, 26, 26, 40);
    setColor(WINDOW_LIT, 250, 220, 110);
    setColor(WINDOW_WARM, 240, 150, 60);
    setColor(BELL, 190, 150, 60);
    setColor(STREET, 36, 36, 44);
    setColor(KERB, 90, 90, 100);
    setColor(LAMP_POST, 60, 60, 70);
    setColor(LAMP_LIGHT, 255, 240, 170);
    setColor(CAR, 150, 20, 30);
    setColor(CAR_GLASS, 80, 110, 140);
    setColor(HEADLIGHT, 255, 255, 220);
    setColor(BEAM, 120, 110, 80);
    setColor(WHEEL, 10, 10, 10);
    for (int i = 0; i < 16; i++)
        setColor(TITLE + i, 90 + i * 10, 60 + i * 11, 10 + i * 6);
    setColor(SUBTITLE, 210, 210, 220);
}

// The skyline: far houses, the church with its tower, near houses with
// their windows. Window w of the city is lit when lit(w) says so.
struct City {
    struct House {
        int x, w, h;
    };
    std::vector<House> far, near;
    std::vector<int> windowX, windowY;
    std::vector<int> stars; // x, y, bright

    City() {
        Rng r{11};
        for (int x = 0; x < W;) {
            int w = 18 + int(r.next() % 22);
            far.push_back({x, w, 40 + int(r.next() % 40)});
            x += w;
        }
        for (int x = 0; x < W;) {
            int w = 30 + int(r.next() % 26);
            if (x > 130 && x < 190) {
                x = 190; // the church stands here
                continue;
            }
            near.push_back({x, w, 34 + int(r.next() % 46)});
            x += w + 2 + int(r.next() % 6);
        }
        for (const House &h : near)
            for (int y = GROUND - h.h + 6; y < GROUND - 8; y += 10)
                for (int x = h.x + 4; x + 5 < h.x + h.w - 2; x += 8) {
                    windowX.push_back(x);
                    windowY.push_back(y);
                }
        for (int i = 0; i < 70; i++) {
            stars.push_back(int(r.next() % W));
            stars.push_back(int(r.next() % 90));
            stars.push_back(int(r.next() % 3));
        }
    }

    size_t windows() const { return windowX.size(); }

    // Sky with count stars, the moon at height moonY.
    void sky(Frame &f, int starCount, int moonY) const {
        for (int y = 0; y < GROUND; y++)
            f.rect(0, y, W, 1, uint8_t(SKY + y * 31 / GROUND));
        for (int i = 0; i < starCount && i < int(stars.size() / 3); i++)
            f.set(stars[3 * i], stars[3 * i + 1], stars[3 * i + 2] ? STAR_DIM : STAR);
        if (moonY < 200) {
            f.disc(262, moonY, 11, MOON);
            f.disc(267, moonY - 3, 9, uint8_t(SKY + (moonY - 3) * 31 / GROUND)); // a crescent
        }
    }

    // Houses, church (bell swung by swing: -1, 0, 1), street.
    template <typename Lit> void town(Frame &f, int swing, Lit lit, bool lamps) const {
        for (const House &h : far)
            f.rect(h.x, GROUND - h.h - 20, h.w, h.h + 20, FAR_HOUSE);
        // The church: nave, tower, belfry and spire.
        f.rect(140, GROUND - 50, 46, 50, CHURCH);
        f.rect(152, GROUND - 96, 22, 46, CHURCH);
        for (int i = 0; i < 26; i++)
            f.rect(163 - i / 3, GROUND - 122 + i, 1 + 2 * (i / 3), 1, CHURCH);
        f.rect(157, GROUND - 90, 12, 14, SKY + 10);
        f.rect(161 + swing * 2, GROUND - 88, 4, 2, BELL);
        f.rect(160 + swing * 2, GROUND - 86, 6, 6, BELL);
        f.rect(159 + swing * 3, GROUND - 80, 8, 2, BELL);
        for (const House &h : near)
            f.rect(h.x, GROUND - h.h, h.w, h.h, HOUSE);
        for (size_t w = 0; w < windows(); w++) {
            int state = lit(w); // 0 dark, 1 lit, 2 warm
            f.rect(windowX[w], windowY[w], 5, 6,
                   state == 0   ? WINDOW_DARK
                   : state == 1 ? WINDOW_LIT
                                : WINDOW_WARM);
        }
        f.rect(0, GROUND, W, 24, STREET);
        f.rect(0, GROUND, W, 2, KERB);
        for (int x = 30; x < W; x += 90) {
            f.rect(x, GROUND - 30, 2, 30, LAMP_POST);
            f.rect(x - 2, GROUND - 33, 6, 3, lamps ? LAMP_LIGHT : LAMP_POST);
        }
    }
};

// A car at x on the street, driving right (dir 1) or left (-1).
void car(Frame &f, int x, int dir) {
    int y = GROUND + 6;
    f.rect(x, y, 40, 9, CAR);
    f.rect(x + 8, y - 7, 22, 8, CAR);
    f.rect(x + 11, y - 5, 7, 5, CAR_GLASS);
    f.rect(x + 20, y - 5, 7, 5, CAR_GLASS);
    f.disc(x + 9, y + 9, 3, WHEEL);
    f.disc(x + 31, y + 9, 3, WHEEL);
    int front = dir > 0 ? x + 40 : x - 1;
    f.rect(front, y + 1, 1, 3, HEADLIGHT);
    for (int i = 1; i < 30; i++)
        f.rect(front + dir * i, y + 2 - i / 10, 1, 1 + i / 5, BEAM);
}

// How much the bell swings at a frame: it starts at each ring and dies away.
int swingAt(int frame, const std::vector<int> &rings) {
    for (int r : rings) {
        int d = frame - r;
        if (d >= 1 && d <= 4) return d % 2 ? 1 : -1;
    }
    return 0;
}

void write(const WorldContext &ctx, const char *name, AnimWriter &w) {
    wbWriteFile(ctx.out + "/intropix/" + name, w.finish());
}

void buildIntro(const WorldContext &ctx) {
    makePalette();
    City city;
    const std::string title = "ZAR BRAK!";
    const int titleScale = 5;
    const int titleX = (W - Frame::textWidth(title, titleScale)) / 2, titleY = 10;

    { // 9 frames: stars come out, the moon rises, the bell rings twice.
        AnimWriter w(W, H, palette);
        for (int j = 0; j <= 9; j++) {
            Frame f;
            city.sky(f, 8 + j * 7, 70 - j * 4);
            city.town(
                f, swingAt(j, {1, 5}), [](size_t) { return 0; }, false);
            w.addFrame(f.px);
        }
        write(ctx, "an1_1.anm", w);
    }
    { // 67 frames: the city lights up window by window; the lamps at 40.
        AnimWriter w(W, H, palette);
        Rng r{5};
        std::vector<int> order(city.windows());
        for (size_t i = 0; i < order.size(); i++)
            order[i] = int(r.next() % 60);
        for (int j = 0; j <= 67; j++) {
            Frame f;
            city.sky(f, 70, 34);
            city.town(
                f, swingAt(j, {2, 27, 39, 53}),
                [&](size_t k) { return order[k] < j ? (k % 5 == 0 ? 2 : 1) : 0; }, j >= 40);
            w.addFrame(f.px);
        }
        write(ctx, "an2_4.anm", w);
    }
    // From the title on the moon stands lower, out of the title's way.
    const int moonLow = 64;
    auto litCity = [&](Frame &f, int j, uint32_t seed) {
        city.sky(f, 70, moonLow);
        city.town(
            f, 0,
            [&](size_t k) {
                // Now and then a window goes dark for a while.
                uint32_t h = uint32_t(k) * 2654435761u ^ seed;
                return (h >> 7) % 97 < 6 && (j / 24 + (h >> 3)) % 5 == 0 ? 0 : (k % 5 == 0 ? 2 : 1);
            },
            true);
    };
    { // 196 frames: the title is written across the sky, then a shine runs over it.
        AnimWriter w(W, H, palette);
        const int width = Frame::textWidth(title, titleScale);
        for (int j = 0; j <= 196; j++) {
            Frame f;
            litCity(f, j, 1);
            int reveal = j < 120 ? j * width / 120 : width;
            int shine = j < 130 ? -100 : (j - 130) * (width + 60) / 60 - 30;
            f.text(title, titleX, titleY, titleScale, TITLE, std::string::npos, reveal, shine);
            w.addFrame(f.px);
        }
        write(ctx, "an3_11.anm", w);
    }
    { // 500 frames: a getaway car crosses the city, and once more the other way.
        AnimWriter w(W, H, palette);
        for (int j = 0; j <= 500; j++) {
            Frame f;
            litCity(f, j, 2);
            f.text(title, titleX, titleY, titleScale, TITLE);
            if (j < 200)
                car(f, -60 + j * 2, 1);
            else if (j >= 250 && j < 450)
                car(f, W + 20 - (j - 250) * 2, -1);
            w.addFrame(f.px);
        }
        write(ctx, "an4_11.anm", w);
    }
    { // 180 frames: the line under the title, typed letter by letter; then the city sleeps.
        AnimWriter w(W, H, palette);
        const std::string line = "A GAME OF PLANS AND BURGLARIES";
        const int lineX = (W - Frame::textWidth(line, 1)) / 2;
        for (int j = 0; j <= 180; j++) {
            Frame f;
            city.sky(f, 70, moonLow);
            city.town(
                f, 0,
                [&](size_t k) { return int(k % 120) * 3 / 2 + 20 < j ? 0 : (k % 5 == 0 ? 2 : 1); },
                true);
            f.text(title, titleX, titleY, titleScale, TITLE);
            f.text(line, lineX, titleY + 48, 1, SUBTITLE, size_t(j / 3));
            w.addFrame(f.px);
        }
        write(ctx, "an5_11.anm", w);
    }
}

} // namespace

static WorldStage introStage(50, "intro", buildIntro);
