// The backdrops of the kinds of place, drawn shape by shape. Each drawing
// takes its colours from a palette that hands out the free indices of the
// backdrops' range, so a new drawing never needs to count them.
#include "backdrops.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "canvas.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {int(a.r + (b.r - a.r) * t + 0.5), int(a.g + (b.g - a.g) * t + 0.5),
            int(a.b + (b.b - a.b) * t + 0.5)};
}

// Shades of one colour; a value of 0..1 is dithered between neighbours.
struct Ramp {
    std::vector<uint8_t> index;
    uint8_t operator[](int i) const {
        return index[size_t(std::clamp(i, 0, int(index.size()) - 1))];
    }
    uint8_t at(double v, int x, int y) const {
        double f = std::clamp(v, 0.0, 1.0) * double(index.size() - 1);
        int i = int(f);
        if ((f - i) * 16 > wbBayer(x, y)) i++;
        return (*this)[i];
    }
};

// The colours of one backdrop: the fixed ones every backdrop shares, and
// the free indices of 1..63 handed out in turn.
class Palette {
  public:
    explicit Palette(WbCanvas &c) : c(c) {
        for (int i : {15, 16})
            c.color(i, 255, 255, 255);
        c.color(WB_SIGN_BOARD, 38, 24, 30);
        c.color(WB_SIGN_LIT, 255, 214, 90);
        c.color(WB_SIGN_DARK, 96, 58, 40);
        // Car paint of a red car until the game sets the one on show.
        const int paint[4][3] = {{224, 0, 48}, {208, 0, 48}, {176, 0, 32}, {144, 0, 32}};
        wbCarPaint(c, paint);
    }
    uint8_t add(Rgb rgb) {
        while (reserved(next))
            next++;
        if (next > WB_BACKDROP_LAST_COLOUR) wbFail("a backdrop uses more colours than its range");
        c.color(next, rgb.r, rgb.g, rgb.b);
        return uint8_t(next++);
    }
    Ramp ramp(int n, Rgb from, Rgb to) {
        Ramp r;
        for (int i = 0; i < n; i++)
            r.index.push_back(add(mix(from, to, n > 1 ? double(i) / (n - 1) : 0)));
        return r;
    }
    static bool reserved(int i) {
        return (i >= 8 && i <= 11) || (i >= 40 && i <= 43) || i == 15 || i == 16 ||
               (i >= WB_SIGN_BOARD && i <= WB_SIGN_DARK);
    }

  private:
    WbCanvas &c;
    int next = 1;
};

constexpr uint8_t WHITE = 15;
constexpr uint8_t PAINT = 8, PAINT_HALF = 40; // car paint, brightest first

struct Rng {
    uint32_t s;
    int next(int n) {
        s = s * 1103515245u + 12345u;
        return int((s >> 16) % uint32_t(n));
    }
};

// Fills a rectangle with a value per pixel from a ramp.
void shade(WbCanvas &c, int x, int y, int w, int h, const Ramp &r,
           const std::function<double(int, int)> &value) {
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            c.set(i, j, r.at(value(i, j), i, j));
}

// Light falling off from a point, 1 there, 0 at the radius; ry squashes it.
double glow(int x, int y, int cx, int cy, double rx, double ry) {
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    double d = std::sqrt(dx * dx + dy * dy);
    return d >= 1 ? 0 : (1 - d) * (1 - d);
}

// The light of a row of lamps at one height, no brighter than 1.
template <size_t N>
double lamplight(int x, int y, const int (&xs)[N], int cy, double rx, double ry) {
    double v = 0;
    for (int lx : xs)
        v += glow(x, y, lx, cy, rx, ry);
    return std::min(1.0, v);
}

void sky(WbCanvas &c, const Ramp &r, int y0, int y1) {
    shade(c, 0, y0, c.width(), y1 - y0, r,
          [&](int, int y) { return double(y - y0) / std::max(1, y1 - y0 - 1); });
}

void stars(WbCanvas &c, uint8_t colour, uint8_t faint, int count, int yMax, uint32_t seed) {
    Rng rng{seed};
    for (int i = 0; i < count; i++) {
        int x = rng.next(c.width()), y = rng.next(yMax);
        c.set(x, y, i % 3 ? faint : colour);
    }
}

// A 1950s saloon from the side, facing left, its body in one of four
// shades (brightest first), 120 x 34 at scale 1 with its wheels on baseY.
void car(WbCanvas &c, int x, int baseY, const uint8_t body[4], uint8_t glass, uint8_t tyre,
         uint8_t chrome, uint8_t light, double s = 1) {
    auto X = [&](double v) { return x + int(v * s + 0.5); };
    auto Y = [&](double v) { return baseY - int(v * s + 0.5); };
    // Cabin, then the body over it.
    c.poly({{X(30), Y(20)}, {X(42), Y(33)}, {X(82), Y(33)}, {X(96), Y(20)}}, body[1]);
    c.poly({{X(35), Y(21)}, {X(45), Y(31)}, {X(61), Y(31)}, {X(61), Y(21)}}, glass);
    c.poly({{X(65), Y(21)}, {X(65), Y(31)}, {X(80), Y(31)}, {X(91), Y(21)}}, glass);
    c.poly({{X(0), Y(8)},
            {X(4), Y(19)},
            {X(28), Y(22)},
            {X(100), Y(22)},
            {X(118), Y(17)},
            {X(120), Y(8)},
            {X(116), Y(4)},
            {X(3), Y(4)}},
           body[2]);
    c.rect(X(4), Y(20), int(94 * s), std::max(1, int(2 * s)), body[0]); // highlight
    c.rect(X(3), Y(8), int(114 * s), std::max(1, int(3 * s)), body[3]); // lower shadow
    c.rect(X(2), Y(11), int(116 * s), std::max(1, int(s)), chrome);     // trim
    for (double wx : {22.0, 96.0}) {
        c.ellipse(X(wx), Y(7), int(10 * s), int(10 * s), tyre);
        c.ellipse(X(wx), Y(7), int(5 * s), int(5 * s), chrome);
    }
    c.rect(X(0), Y(15), std::max(2, int(4 * s)), std::max(2, int(3 * s)), light);
    c.rect(X(0), Y(7), std::max(2, int(6 * s)), std::max(1, int(2 * s)), chrome); // bumper
    c.rect(X(114), Y(7), std::max(2, int(6 * s)), std::max(1, int(2 * s)), chrome);
}

// A lamp post: pole from the ground up, a lantern on top.
void lampPost(WbCanvas &c, int x, int groundY, int topY, uint8_t pole, uint8_t lit) {
    c.rect(x - 1, topY + 6, 3, groundY - topY - 6, pole);
    c.rect(x - 3, groundY - 3, 7, 3, pole);
    c.poly({{x - 4, topY}, {x + 5, topY}, {x + 3, topY + 7}, {x - 2, topY + 7}}, lit);
    c.rect(x - 5, topY - 1, 11, 2, pole);
    c.rect(x - 1, topY - 3, 3, 2, pole);
}

void window(WbCanvas &c, int x, int y, int w, int h, uint8_t frame, uint8_t glass) {
    c.rect(x, y, w, h, frame);
    c.rect(x + 1, y + 1, w - 2, h - 2, glass);
    c.rect(x + w / 2, y + 1, 1, h - 2, frame);
    c.rect(x + 1, y + h / 2, w - 2, 1, frame);
}

// --------------------------------------------------------------------------
// The kinds

// A street of terraced houses under the night sky, two lamps lighting the
// pavement and a shop at the corner.
void drawStreets(WbCanvas &c, Palette &p) {
    Ramp skyR = p.ramp(8, {8, 10, 34}, {64, 46, 86});
    uint8_t star = p.add({220, 220, 235}), faint = p.add({120, 120, 150});
    uint8_t moon = p.add({244, 238, 208}), moonShade = p.add({200, 196, 172});
    uint8_t far = p.add({30, 26, 46}), farLit = p.add({110, 92, 60});
    Ramp wall[3] = {p.ramp(3, {70, 30, 28}, {128, 60, 46}), p.ramp(3, {72, 60, 44}, {134, 112, 78}),
                    p.ramp(3, {44, 48, 64}, {84, 92, 114})};
    uint8_t roof = p.add({36, 30, 40}), frame = p.add({26, 22, 26});
    Ramp lit = p.ramp(3, {170, 120, 50}, {255, 222, 120});
    uint8_t dark = p.add({22, 26, 44}), curtain = p.add({150, 44, 40}), door = p.add({58, 34, 26});
    Ramp pave = p.ramp(5, {46, 44, 54}, {150, 140, 120});
    Ramp road = p.ramp(5, {26, 26, 34}, {104, 98, 90});
    uint8_t kerb = p.add({160, 156, 150}), pole = p.add({20, 20, 24});

    sky(c, skyR, 0, 96);
    stars(c, star, faint, 60, 60, 11);
    c.ellipse(254, 24, 11, 11, moon);
    c.ellipse(258, 21, 3, 2, moonShade);
    c.ellipse(250, 28, 2, 2, moonShade);

    // The far roofs, a few windows still lit.
    Rng rng{7};
    for (int x = 0; x < 320;) {
        int w = 18 + rng.next(16), h = 30 + rng.next(26);
        c.rect(x, 96 - h, w, h + 4, far);
        if (rng.next(2)) c.poly({{x, 96 - h}, {x + w / 2, 88 - h}, {x + w, 96 - h}}, far);
        for (int k = 0; k < 3; k++)
            if (rng.next(3) == 0)
                c.rect(x + 3 + rng.next(w - 6), 100 - h + rng.next(h - 8), 2, 3, farLit);
        x += w;
    }

    // The terrace: five houses, each lit from the lamps in front.
    const int lamps[2] = {70, 234};
    auto light = [&](int x, int y) { return lamplight(x, y, lamps, 46, 70, 90); };
    const int xs[6] = {0, 58, 124, 186, 252, 320}, tops[5] = {44, 36, 52, 30, 46};
    for (int h = 0; h < 5; h++) {
        int x0 = xs[h], w = xs[h + 1] - xs[h], top = tops[h];
        const Ramp &r = wall[h % 3];
        shade(c, x0, top, w, 106 - top, r, [&](int x, int y) { return 0.25 + 0.75 * light(x, y); });
        c.poly({{x0 - 2, top}, {x0 + w / 2, top - 14}, {x0 + w + 2, top}}, roof);
        c.rect(x0 + w - 14, top - 16, 6, 10, roof); // chimney
        c.rect(x0, top, w, 2, frame);
        int cols = w / 20;
        for (int row = 0; row < 2; row++)
            for (int k = 0; k < cols; k++) {
                int wx = x0 + 6 + k * (w - 12) / cols, wy = top + 8 + row * 22;
                bool on = (h + row + k) % 3 != 0;
                window(c, wx, wy, 12, 15, frame, on ? lit[1 + (k + h) % 2] : dark);
                if (on && (h + k) % 2) c.rect(wx + 1, wy + 1, 3, 13, curtain);
            }
        if (h == 2) { // the corner shop, its window bright
            c.rect(x0 + 6, 78, 34, 26, frame);
            shade(c, x0 + 7, 79, 32, 24, lit, [](int, int y) { return 1.0 - (y - 79) / 40.0; });
            c.rect(x0 + 46, 80, 12, 26, door);
        } else {
            c.rect(x0 + w / 2 - 6, 84, 12, 22, door);
            c.rect(x0 + w / 2 - 8, 82, 16, 2, frame);
        }
    }

    // Pavement, kerb and road, brighter under the lamps.
    shade(c, 0, 106, 320, 10, pave, [&](int x, int y) { return 0.15 + light(x, y + 40); });
    c.rect(0, 116, 320, 2, kerb);
    shade(c, 0, 118, 320, 22, road, [&](int x, int y) { return 0.1 + 0.8 * light(x, y + 30); });
    for (int x = 8; x < 320; x += 40)
        c.rect(x, 130, 18, 2, road[3]); // the middle line
    for (int lx : lamps)
        lampPost(c, lx, 114, 40, pole, lit[2]);
}

// The hall of the central station: glass and iron overhead, a train in
// by the platform, the clock at the end of the hall.
void drawStation(WbCanvas &c, Palette &p) {
    const double vx = 160, vy = 62; // where the hall's lines meet
    auto P = [&](double x, double y, double z) {
        return WbPoint{int(vx + x / z + 0.5), int(vy + y / z + 0.5)};
    };
    Ramp glass = p.ramp(5, {12, 16, 40}, {46, 56, 84});
    Ramp iron = p.ramp(3, {24, 26, 32}, {84, 84, 92});
    Ramp stone = p.ramp(5, {60, 54, 50}, {170, 156, 134});
    Ramp wallR = p.ramp(3, {86, 50, 40}, {140, 90, 64});
    uint8_t bed = p.add({34, 28, 26}), sleeper = p.add({58, 44, 34}), rail = p.add({150, 150, 160});
    Ramp green = p.ramp(3, {20, 52, 36}, {46, 104, 70});
    Ramp lit = p.ramp(3, {180, 130, 50}, {255, 230, 150});
    uint8_t face = p.add({236, 228, 200}), hand = p.add({20, 20, 20}),
            stripe = p.add({150, 40, 30});
    uint8_t nightSky = p.add({20, 26, 60}), cityLight = p.add({200, 160, 80});

    // Overhead glass, lighter towards the far end.
    shade(c, 0, 0, 320, 140, glass, [&](int x, int y) {
        double d = std::hypot((x - vx) / 160.0, (y - vy) / 100.0);
        return 1.0 - std::min(1.0, d);
    });
    // The end wall with its great window onto the night, and the clock.
    c.rect(110, 26, 101, 58, wallR[1]);
    c.rect(110, 26, 101, 3, wallR[2]);
    c.ellipse(160, 60, 30, 24, nightSky);
    c.rect(130, 60, 61, 24, nightSky);
    for (int i = 0; i < 9; i++)
        c.set(136 + i * 6, 76 + (i * 5) % 6, cityLight);
    for (int k = 0; k < 5; k++)
        c.rect(136 + k * 12, 38, 1, 46, iron[0]);
    c.rect(130, 36, 61, 2, iron[0]);

    // The iron arches, near to far, and the ribs between them.
    const double zs[] = {1.0, 1.3, 1.7, 2.2, 2.8, 3.6};
    for (double z : zs) {
        uint8_t col = iron[z < 2 ? 2 : 1];
        for (int a = 0; a <= 180; a += 2) {
            double t = a * M_PI / 180;
            WbPoint q = P(-200 * std::cos(t), -42 - 100 * std::sin(t), z);
            WbPoint r = P(-200 * std::cos(t + M_PI / 90), -42 - 100 * std::sin(t + M_PI / 90), z);
            c.line(q.x, q.y, r.x, r.y, col);
            if (z < 1.5) c.line(q.x, q.y + 1, r.x, r.y + 1, col);
        }
        // The columns the arches stand on.
        for (double side : {-200.0, 200.0}) {
            WbPoint top = P(side, -42, z), foot = P(side, 78, z);
            int w = std::max(1, int(6 / z));
            c.rect(top.x - w / 2, top.y, w, foot.y - top.y, iron[0]);
        }
    }
    for (int a = 20; a < 180; a += 20) {
        double t = a * M_PI / 180;
        WbPoint n = P(-200 * std::cos(t), -42 - 100 * std::sin(t), 1.0);
        WbPoint f = P(-200 * std::cos(t), -42 - 100 * std::sin(t), 3.6);
        c.line(n.x, n.y, f.x, f.y, iron[1]);
    }

    // Floor: a platform in the middle, the train's track on the left and an
    // empty one on the right, the far end under the wall.
    auto floorQuad = [&](double x0, double x1, uint8_t col) {
        c.poly({P(x0, 78, 1), P(x1, 78, 1), P(x1, 78, 3.6), P(x0, 78, 3.6)}, col);
    };
    floorQuad(-400, 400, bed);
    for (double z = 1.0; z < 3.6; z *= 1.08) {
        WbPoint a = P(40, 78, z), b = P(150, 78, z);
        c.rect(a.x, a.y, b.x - a.x, 1, sleeper);
    }
    for (double rx : {62.0, 128.0}) {
        WbPoint a = P(rx, 78, 1), b = P(rx, 78, 3.6);
        c.line(a.x, a.y, b.x, b.y, rail);
    }
    WbPoint n0 = P(-90, 78, 1), n1 = P(40, 78, 1), f0 = P(-90, 78, 3.6), f1 = P(40, 78, 3.6);
    for (int y = f0.y; y <= 140; y++) {
        double t = double(y - f0.y) / (140 - f0.y);
        int xa = int(f0.x + (n0.x - f0.x) * t), xb = int(f1.x + (n1.x - f1.x) * t);
        for (int x = xa; x < xb; x++)
            c.set(x, y, stone.at(0.2 + 0.6 * t + 0.2 * glow(x, y, 160, 120, 90, 40), x, y));
    }
    c.line(n1.x, n1.y, f1.x, f1.y, stone[4]); // the platform's edge
    c.line(n1.x + 1, n1.y, f1.x + 1, f1.y, stone[4]);

    // The train along the left of the platform: its side, windows, roof.
    auto side = [&](double y0, double y1, double z0, double z1, uint8_t col) {
        c.poly({P(-90, y0, z0), P(-90, y0, z1), P(-90, y1, z1), P(-90, y1, z0)}, col);
    };
    side(-30, 70, 1.0, 3.6, green[1]);
    side(-30, -24, 1.0, 3.6, green[2]);
    side(40, 46, 1.0, 3.6, stripe);
    side(62, 70, 1.0, 3.6, green[0]);
    c.poly({P(-90, -30, 1), P(-90, -30, 3.6), P(-200, -38, 3.6), P(-200, -38, 1)}, green[0]);
    // Its lit windows, shorter with the distance.
    for (double z = 1.05; z < 3.4;) {
        double z1 = z * 1.12;
        side(-14, 30, z, z1, lit[1]);
        side(-14, -8, z, z1, lit[2]);
        z = z1 * 1.06;
    }
    // The clock hanging from the arch.
    WbPoint clock = P(30, -60, 1.5);
    c.rect(clock.x, 0, 1, clock.y - 8, iron[0]);
    c.ellipse(clock.x, clock.y, 9, 9, iron[0]);
    c.ellipse(clock.x, clock.y, 7, 7, face);
    c.line(clock.x, clock.y, clock.x, clock.y - 5, hand);
    c.line(clock.x, clock.y, clock.x - 4, clock.y + 2, hand);
    // A bench on the platform, and the wires of the departure board that
    // the place's sign of running lights makes.
    c.rect(140, 122, 36, 3, sleeper);
    c.rect(142, 125, 3, 7, iron[0]);
    c.rect(171, 125, 3, 7, iron[0]);
    c.rect(140, 112, 36, 2, sleeper);
    c.rect(140, 116, 36, 2, sleeper);
    c.rect(198, 0, 1, 40, iron[0]);
    c.rect(225, 0, 1, 40, iron[0]);
}

// The market square at dusk: the town hall and its clock tower, a
// fountain, market stalls and cobbles.
void drawSquare(WbCanvas &c, Palette &p) {
    Ramp skyR = p.ramp(8, {16, 20, 64}, {232, 130, 70});
    Ramp sand = p.ramp(4, {96, 72, 56}, {196, 160, 112});
    uint8_t copper = p.add({58, 108, 96}), copperDark = p.add({34, 70, 64});
    uint8_t face = p.add({236, 226, 184}), hand = p.add({28, 22, 20});
    Ramp lit = p.ramp(2, {200, 140, 60}, {255, 220, 130});
    uint8_t dark = p.add({40, 34, 52}), houseA = p.add({116, 82, 92}),
            houseB = p.add({88, 96, 112});
    uint8_t roof = p.add({60, 36, 40});
    Ramp cobble = p.ramp(4, {54, 50, 56}, {150, 132, 118});
    uint8_t mortar = p.add({34, 30, 36});
    Ramp water = p.ramp(3, {40, 80, 130}, {170, 210, 235});
    uint8_t awningA = p.add({190, 40, 40}), awningB = p.add({40, 120, 70}),
            cloth = p.add({230, 222, 200});
    uint8_t wood = p.add({92, 60, 36});
    uint8_t fruit[3] = {p.add({220, 60, 40}), p.add({240, 160, 40}), p.add({110, 170, 50})};
    uint8_t tree = p.add({26, 50, 36}), treeLight = p.add({44, 76, 50}), pole = p.add({22, 20, 26});

    sky(c, skyR, 0, 96);
    // Houses round the square, the town hall in the middle.
    for (int k = 0; k < 4; k++) {
        int x0 = k < 2 ? k * 48 : 224 + (k - 2) * 48, top = 40 + (k % 2) * 8;
        c.rect(x0, top, 48, 62, k % 2 ? houseB : houseA);
        c.poly({{x0, top}, {x0 + 24, top - 16}, {x0 + 48, top}}, roof);
        for (int r = 0; r < 3; r++)
            for (int i = 0; i < 3; i++)
                window(c, x0 + 6 + i * 14, top + 6 + r * 16, 8, 11, dark,
                       (k + r + i) % 3 ? lit[(r + i) % 2] : dark);
    }
    shade(c, 96, 44, 128, 58, sand, [](int x, int) { return 0.65 + 0.12 * std::sin(x * 0.05); });
    c.rect(96, 44, 128, 3, sand[3]);
    for (int i = 0; i < 7; i++) {
        int wx = 102 + i * 17;
        c.rect(wx, 54, 10, 16, dark);
        c.ellipse(wx + 5, 54, 5, 4, dark);
        if (i % 2) c.rect(wx + 1, 55, 8, 14, lit[0]);
        c.rect(wx, 78, 10, 14, i == 3 ? hand : dark);
    }
    // The tower and its clock.
    c.rect(142, 12, 36, 34, sand[2]);
    c.rect(142, 12, 3, 34, sand[1]);
    c.poly({{138, 14}, {160, -6}, {182, 14}}, copper);
    c.poly({{160, -6}, {182, 14}, {170, 14}}, copperDark);
    c.ellipse(160, 28, 11, 11, sand[0]);
    c.ellipse(160, 28, 9, 9, face);
    c.line(160, 28, 160, 21, hand);
    c.line(160, 28, 165, 31, hand);
    // Trees at the sides.
    for (int k = 0; k < 5; k++) {
        int tx = k < 3 ? 6 + k * 22 : 270 + (k - 3) * 26;
        c.ellipse(tx, 70, 16, 20, tree);
        c.ellipse(tx - 4, 64, 8, 9, treeLight);
        c.rect(tx - 1, 86, 3, 14, pole);
    }

    // Cobbles in rows that widen towards the front.
    c.rect(0, 100, 320, 40, mortar);
    for (int row = 0, y = 100; y < 140; row++) {
        int h = 2 + row / 2, w = 6 + row * 2;
        for (int x = -(row % 2) * w / 2; x < 320; x += w + 1) {
            double v = 0.3 + 0.5 * double(y - 100) / 40 + glow(x, y, 160, 118, 120, 30) * 0.3;
            c.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, cobble.at(v, x, y));
        }
        y += h + 1;
    }
    // The fountain.
    c.ellipse(160, 118, 50, 12, sand[1]);
    c.ellipse(160, 116, 46, 9, water[0]);
    c.ellipse(160, 115, 40, 6, water[1]);
    c.rect(156, 92, 9, 24, sand[2]);
    c.ellipse(160, 92, 14, 4, sand[3]);
    // Jets from the bowl falling into the basin, and the spout on top.
    for (int side : {-1, 1})
        for (int j = 0; j < 3; j++)
            for (int t = 0; t <= 40; t++) {
                double u = t / 40.0;
                c.set(int(160 + side * (10 + j * 9) * u), int(90 - 8 * u + 30 * u * u), water[2]);
            }
    c.rect(159, 80, 3, 10, water[2]);
    c.ellipse(160, 80, 3, 2, water[1]);

    // Two stalls: an awning of stripes over a table of fruit.
    for (int s = 0; s < 2; s++) {
        int x0 = s == 0 ? 14 : 236;
        uint8_t stripe = s == 0 ? awningA : awningB;
        for (int i = 0; i < 7; i++)
            c.poly({{x0 + i * 10, 84},
                    {x0 + i * 10 + 10, 84},
                    {x0 + i * 10 + 12, 96},
                    {x0 + i * 10 + 2, 96}},
                   i % 2 ? cloth : stripe);
        for (int i = 0; i < 7; i++)
            c.ellipse(x0 + 7 + i * 10, 96, 5, 2, i % 2 ? cloth : stripe);
        c.rect(x0 + 2, 96, 2, 30, wood);
        c.rect(x0 + 68, 96, 2, 30, wood);
        c.rect(x0, 110, 72, 4, wood);
        c.rect(x0 + 2, 114, 68, 10, cloth);
        for (int i = 0; i < 22; i++)
            c.ellipse(x0 + 5 + (i * 3) % 64, 107 + (i % 3), 2, 2, fruit[(i + s) % 3]);
    }
    lampPost(c, 94, 136, 70, pole, lit[1]);
    lampPost(c, 226, 136, 70, pole, lit[1]);
}

// The hotel's lobby: the reception desk with the key board behind it, the
// stairs, a palm and the chandelier.
void drawHotel(WbCanvas &c, Palette &p) {
    Ramp paper = p.ramp(3, {80, 18, 30}, {136, 36, 48});
    uint8_t gold = p.add({196, 160, 80}), goldDark = p.add({130, 100, 46});
    Ramp wood = p.ramp(4, {52, 30, 20}, {156, 100, 58});
    Ramp marble = p.ramp(3, {190, 180, 164}, {236, 230, 214});
    uint8_t tile = p.add({70, 60, 66});
    uint8_t carpet = p.add({150, 28, 40}), carpetDark = p.add({100, 18, 28});
    Ramp leaf = p.ramp(3, {24, 64, 36}, {70, 140, 70});
    uint8_t pot = p.add({150, 84, 50}), brass = p.add({220, 190, 100}),
            shadeG = p.add({40, 110, 70});
    uint8_t book = p.add({230, 226, 210}), key = p.add({250, 220, 120}), hole = p.add({34, 20, 16});

    // Wallpaper: stripes, lighter round the chandelier.
    shade(c, 0, 0, 320, 86, paper, [](int x, int y) {
        double l = glow(x, y, 56, 10, 130, 100) + glow(x, y, 244, 10, 130, 100);
        return 0.3 + 0.7 * l + (x % 12 < 2 ? 0.25 : 0);
    });
    for (int x = 0; x < 320; x += 12)
        c.rect(x + 5, 0, 1, 86, goldDark);
    c.rect(0, 84, 320, 2, gold);
    shade(c, 0, 86, 320, 16, wood, [](int x, int) { return x % 40 < 2 ? 0.0 : 0.35; });

    // Marble floor in squares that run towards the back.
    const double vx = 160, vy = 30;
    for (int y = 102; y < 140; y++) {
        double depth = 300.0 / (y - vy);
        for (int x = 0; x < 320; x++) {
            double fx = (x - vx) * depth / 36.0, fz = depth * 2.2;
            bool dark = (int(std::floor(fx)) + int(std::floor(fz))) % 2 == 0;
            c.set(x, y, dark ? tile : marble.at(0.3 + 0.7 * glow(x, y, 160, 140, 220, 60), x, y));
        }
    }

    // The key board: pigeonholes with their keys.
    c.rect(108, 22, 104, 46, wood[1]);
    c.frame(108, 22, 104, 46, gold);
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 9; k++) {
            int x = 112 + k * 11, y = 26 + r * 10;
            c.rect(x, y, 9, 8, hole);
            if ((r * 9 + k) % 4) {
                c.rect(x + 4, y + 1, 1, 4, key);
                c.rect(x + 3, y + 5, 3, 2, key);
            }
        }
    c.rect(124, 8, 72, 11, wood[0]);
    c.frame(124, 8, 72, 11, gold);
    c.text(160 - WbCanvas::textWidth("RECEPTION") / 2, 11, "RECEPTION", gold);

    // The desk.
    c.rect(64, 76, 192, 6, wood[3]);
    c.rect(64, 82, 192, 34, wood[2]);
    for (int k = 0; k < 6; k++) {
        c.frame(70 + k * 31, 86, 26, 26, wood[0]);
        c.rect(71 + k * 31, 87, 24, 1, wood[3]);
    }
    c.rect(64, 116, 192, 3, wood[0]);
    c.ellipse(200, 74, 5, 3, brass); // the bell
    c.rect(199, 70, 2, 2, brass);
    c.rect(100, 72, 22, 4, book);
    c.rect(110, 72, 1, 4, goldDark);
    c.rect(232, 56, 2, 20, brass); // the lamp
    c.poly({{224, 56}, {242, 56}, {238, 48}, {228, 48}}, shadeG);

    // Stairs up to the right, a red carpet on them.
    for (int s = 0; s < 9; s++) {
        int x = 262 + s * 6, y = 118 - s * 9;
        c.rect(x, y, 320 - x, 9, wood[1 + s % 2]);
        c.rect(x + 4, y, 320 - x - 4, 7, s % 2 ? carpet : carpetDark);
    }
    c.line(262, 96, 320, 24, brass);
    c.line(262, 97, 320, 25, goldDark);
    for (int k = 0; k < 6; k++)
        c.rect(266 + k * 10, 92 - k * 12, 1, 22, brass);

    // A palm in its pot.
    c.poly({{18, 104}, {46, 104}, {42, 126}, {22, 126}}, pot);
    c.rect(16, 102, 32, 3, goldDark);
    c.rect(31, 76, 3, 26, wood[1]);
    for (int f = 0; f < 9; f++) {
        double a = -2.9 + f * 0.33;
        for (int t = 0; t < 30; t++) {
            double x = 32 + std::cos(a) * t, y = 76 + std::sin(a) * t + t * t * 0.022;
            c.set(int(x), int(y), leaf[t % 3]);
            c.set(int(x), int(y) + 1, leaf[(t + 1) % 3]);
        }
    }

    // Two chandeliers, the right one clear of the clock's corner.
    for (int cx : {56, 244}) {
        c.rect(cx - 1, 0, 2, 6, gold);
        c.ellipse(cx, 8, 18, 3, gold);
        c.ellipse(cx, 8, 14, 2, goldDark);
        for (int k = -2; k <= 2; k++) {
            c.rect(cx + k * 8, 3, 1, 5, goldDark);
            c.rect(cx + k * 8, 1, 1, 2, WHITE);
        }
    }
}

// A warm pub: the bar with its taps and stools, bottles on the shelves
// behind, the dart board on the wall.
void drawPub(WbCanvas &c, Palette &p) {
    Ramp panel = p.ramp(4, {40, 22, 14}, {132, 84, 46});
    Ramp plaster = p.ramp(3, {92, 64, 44}, {178, 132, 88});
    Ramp mirror = p.ramp(3, {50, 54, 58}, {130, 134, 136});
    uint8_t bottles[5] = {p.add({40, 110, 50}), p.add({176, 104, 30}), p.add({170, 196, 200}),
                          p.add({110, 22, 34}), p.add({60, 60, 120})};
    uint8_t brass = p.add({224, 184, 90}), tapHandle = p.add({232, 228, 214});
    uint8_t leather = p.add({140, 34, 30}), chrome = p.add({170, 170, 180});
    uint8_t cream = p.add({224, 210, 170}), black = p.add({24, 20, 18}),
            dartRed = p.add({180, 30, 30}), dartGreen = p.add({30, 110, 50});
    uint8_t lampShade = p.add({200, 120, 40}), frameC = p.add({90, 60, 30});
    uint8_t nightC = p.add({18, 24, 54}), glassC = p.add({240, 220, 150});
    Ramp floorR = p.ramp(3, {40, 26, 16}, {112, 74, 42});

    // The wall, warm round the two lamps, panelled below.
    auto light = [](int x, int y) { return lamplight(x, y, {100, 220}, 10, 120, 90); };
    shade(c, 0, 0, 320, 74, plaster, [&](int x, int y) { return 0.2 + 0.8 * light(x, y); });
    for (int y = 0; y < 74; y++)
        for (int x = 0; x < 320; x += 16)
            c.set(x, y, plaster[0]);
    // A window onto the night at the left.
    c.rect(4, 10, 26, 40, frameC);
    c.rect(6, 12, 22, 36, nightC);
    c.rect(16, 12, 2, 36, frameC);
    c.rect(6, 28, 22, 2, frameC);
    c.set(10, 18, glassC);
    c.set(22, 40, glassC);

    // The back bar: the mirror and shelves of bottles.
    c.rect(42, 8, 236, 64, panel[0]);
    shade(c, 124, 10, 72, 20, mirror, [](int x, int y) { return 0.3 + 0.5 * ((x + y) % 23 < 6); });
    c.frame(122, 8, 76, 24, brass);
    Rng rng{5};
    for (int shelf = 0; shelf < 3; shelf++) {
        int y = 28 + shelf * 20;
        c.rect(44, y, 232, 2, panel[3]);
        for (int x = 48; x < 272;) {
            if (shelf == 0 && x > 118 && x < 200) {
                x = 200;
                continue;
            }
            if (shelf == 1 && x > 118 && x < 200) { // glasses under the mirror
                c.rect(x, y - 6, 4, 6, bottles[2]);
                c.rect(x + 1, y - 5, 2, 4, mirror[1]);
                x += 6;
                continue;
            }
            int h = 8 + rng.next(8), w = 3 + rng.next(2);
            uint8_t col = bottles[rng.next(5)];
            c.rect(x, y - h, w, h, col);
            c.rect(x + w / 2, y - h - 3, 1, 3, col);
            c.set(x, y - h + 2, WHITE);
            x += w + 1 + rng.next(3);
        }
    }

    // The bar: its top, front panels and the taps.
    c.rect(0, 74, 320, 6, panel[3]);
    c.rect(0, 80, 320, 2, panel[2]);
    shade(c, 0, 82, 320, 30, panel, [](int x, int) { return x % 40 < 3 ? 0.0 : 0.45; });
    for (int k = 0; k < 8; k++)
        c.frame(6 + k * 40, 86, 30, 22, panel[0]);
    for (int t = 0; t < 4; t++) {
        int x = 128 + t * 18;
        c.rect(x, 64, 4, 10, brass);
        c.rect(x - 1, 54, 6, 10, t % 2 ? tapHandle : black);
        c.rect(x + 4, 70, 4, 2, brass);
    }
    c.rect(88, 68, 6, 6, glassC); // a pint
    c.rect(89, 66, 4, 2, WHITE);

    // Floorboards, then the stools in front of the bar.
    shade(c, 0, 112, 320, 28, floorR,
          [&](int x, int y) { return (y - 112) % 7 == 6 ? 0.0 : 0.3 + 0.6 * light(x, y - 90); });
    for (int s = 0; s < 5; s++) {
        int x = 36 + s * 62;
        c.rect(x - 1, 116, 3, 22, chrome);
        c.rect(x - 8, 136, 17, 2, chrome);
        c.ellipse(x, 114, 11, 4, leather);
        c.ellipse(x, 113, 9, 2, dartRed);
    }

    // The dart board.
    const uint8_t rings[6] = {black, cream, dartGreen, black, dartRed, cream};
    for (int r = 0; r < 6; r++)
        c.ellipse(298, 40, 16 - r * 3, 16 - r * 3, rings[r]);
    c.ellipse(298, 40, 1, 1, dartRed);
    // Two lamps hanging from the ceiling.
    for (int lx : {100, 220}) {
        c.rect(lx, 0, 1, 4, black);
        c.poly({{lx - 9, 9}, {lx + 10, 9}, {lx + 5, 3}, {lx - 4, 3}}, lampShade);
        c.rect(lx - 3, 9, 7, 1, WHITE);
    }
}

// A row of shop fronts at night: signs, awnings and lit windows with their
// goods, the pawnbroker's three balls.
void drawShops(WbCanvas &c, Palette &p) {
    Ramp skyR = p.ramp(4, {10, 12, 36}, {40, 34, 70});
    uint8_t star = p.add({210, 210, 230});
    Ramp fronts[4] = {
        p.ramp(2, {70, 40, 36}, {110, 64, 52}), p.ramp(2, {50, 60, 70}, {84, 98, 110}),
        p.ramp(2, {92, 80, 56}, {136, 120, 84}), p.ramp(2, {56, 44, 66}, {90, 72, 104})};
    uint8_t frame = p.add({24, 20, 22}), board = p.add({30, 34, 40}),
            letters = p.add({236, 210, 140});
    Ramp shine = p.ramp(3, {150, 110, 50}, {255, 236, 170});
    uint8_t dark = p.add({20, 22, 40}), awnA = p.add({170, 40, 40}), awnB = p.add({40, 90, 150}),
            awnC = p.add({50, 120, 60}), cloth = p.add({220, 214, 196});
    uint8_t goods = p.add({60, 50, 46}), bread = p.add({196, 140, 70}),
            golden = p.add({230, 190, 70});
    uint8_t face = p.add({240, 236, 220});
    Ramp pave = p.ramp(4, {40, 38, 46}, {140, 126, 100});
    uint8_t kerb = p.add({150, 146, 140}), road = p.add({28, 28, 34});

    sky(c, skyR, 0, 40);
    stars(c, star, skyR[2], 30, 30, 3);
    const char *signs[4] = {"TOOLS", "PAWN", "BAKERY", "CLOCKS"};
    const uint8_t awnings[4] = {awnA, awnB, awnC, awnA};
    const int tops[4] = {14, 8, 20, 10};
    for (int s = 0; s < 4; s++) {
        int x0 = s * 80, top = tops[s];
        c.rect(x0, top, 80, 110 - top, fronts[s][1]);
        c.rect(x0, top, 80, 2, frame);
        c.rect(x0 + 76, top, 4, 110 - top, fronts[s][0]);
        for (int k = 0; k < 3; k++) // the floor above
            window(c, x0 + 8 + k * 24, top + 6, 14, 16, frame, (s + k) % 2 ? shine[1] : dark);
        // The sign board.
        c.rect(x0 + 6, 44, 68, 14, board);
        c.frame(x0 + 6, 44, 68, 14, frame);
        c.text(x0 + 40 - WbCanvas::textWidth(signs[s], 2) / 2, 47, signs[s], letters, 2);
        // The shop window, lit from inside, and the door.
        c.rect(x0 + 4, 66, 50, 40, frame);
        shade(c, x0 + 5, 67, 48, 38, shine, [&](int x, int y) {
            return 1.0 - (y - 67) / 60.0; // brightest under the lamps at the top
        });
        c.rect(x0 + 58, 68, 16, 38, frame);
        c.rect(x0 + 60, 70, 12, 16, shine[0]);
        c.set(x0 + 70, 90, golden);
        // The awning.
        for (int i = 0; i < 6; i++)
            c.poly({{x0 + 2 + i * 13, 58},
                    {x0 + 15 + i * 13, 58},
                    {x0 + 17 + i * 13, 66},
                    {x0 + 4 + i * 13, 66}},
                   i % 2 ? cloth : awnings[s]);
        // The goods in the window.
        if (s == 0) { // a saw, a hammer, spanners
            c.poly({{x0 + 10, 96}, {x0 + 34, 90}, {x0 + 34, 94}, {x0 + 10, 99}}, goods);
            c.rect(x0 + 34, 88, 6, 8, golden);
            c.rect(x0 + 42, 78, 2, 20, golden);
            c.rect(x0 + 38, 76, 10, 4, goods);
            for (int k = 0; k < 4; k++)
                c.rect(x0 + 12 + k * 6, 76 + k, 2, 10 - k, goods);
        } else if (s == 1) { // rings, a watch, a trumpet
            for (int k = 0; k < 4; k++) {
                c.ellipse(x0 + 12 + k * 9, 98, 3, 3, golden);
                c.ellipse(x0 + 12 + k * 9, 98, 1, 1, shine[2]);
            }
            c.poly({{x0 + 14, 82},
                    {x0 + 40, 80},
                    {x0 + 46, 74},
                    {x0 + 46, 90},
                    {x0 + 40, 84},
                    {x0 + 14, 86}},
                   golden);
        } else if (s == 2) { // loaves and rolls
            for (int k = 0; k < 3; k++)
                c.ellipse(x0 + 16 + k * 14, 96, 6, 4, bread);
            for (int k = 0; k < 4; k++)
                c.ellipse(x0 + 12 + k * 11, 84, 4, 3, bread);
            c.rect(x0 + 6, 100, 46, 2, goods);
        } else { // clocks
            for (int k = 0; k < 3; k++) {
                int cx = x0 + 14 + k * 15, cy = 80 + (k % 2) * 12;
                c.ellipse(cx, cy, 6, 6, goods);
                c.ellipse(cx, cy, 5, 5, face);
                c.line(cx, cy, cx, cy - 4, goods);
                c.line(cx, cy, cx + 2 + k, cy + 1, goods);
            }
        }
    }
    // The pawnbroker's three golden balls on their bracket.
    c.rect(150, 30, 20, 2, frame);
    c.rect(159, 30, 2, 6, frame);
    for (WbPoint b : {WbPoint{154, 38}, WbPoint{166, 38}, WbPoint{160, 44}})
        c.ellipse(b.x, b.y, 4, 4, golden);

    shade(c, 0, 110, 320, 12, pave, [&](int x, int y) {
        double v = 0;
        for (int s = 0; s < 4; s++)
            v += glow(x, y, s * 80 + 29, 106, 46, 18);
        return 0.1 + v;
    });
    c.rect(0, 122, 320, 2, kerb);
    c.rect(0, 124, 320, 16, road);
    for (int x = 12; x < 320; x += 40)
        c.rect(x, 132, 16, 1, pave[1]);
}

// The car lot under its floodlights: the cars on sale in a row, the
// dealer's hut with its sign, bunting overhead.
void drawCarLot(WbCanvas &c, Palette &p) {
    Ramp skyR = p.ramp(4, {8, 10, 30}, {36, 34, 62});
    uint8_t city = p.add({26, 24, 40}), cityLit = p.add({130, 110, 60});
    uint8_t fence = p.add({70, 74, 80});
    Ramp asphalt = p.ramp(5, {30, 30, 36}, {140, 136, 124});
    uint8_t line = p.add({200, 196, 170});
    Ramp hut = p.ramp(3, {80, 60, 40}, {150, 116, 76});
    uint8_t roof = p.add({60, 40, 36}), window = p.add({250, 220, 130}),
            letter = p.add({250, 240, 200});
    uint8_t flags[4] = {p.add({220, 50, 40}), p.add({240, 200, 50}), p.add({50, 100, 200}),
                        p.add({60, 170, 80})};
    uint8_t string = p.add({200, 200, 200}), pole = p.add({40, 40, 46}),
            lamp = p.add({255, 250, 220});
    uint8_t blue[4] = {p.add({90, 130, 200}), p.add({60, 96, 170}), p.add({40, 70, 130}),
                       p.add({26, 46, 90})};
    uint8_t cream[4] = {p.add({236, 226, 190}), p.add({214, 204, 168}), p.add({184, 174, 140}),
                        p.add({150, 140, 110})};
    uint8_t glass = p.add({60, 80, 100}), tyre = p.add({18, 18, 20}),
            chrome = p.add({210, 210, 220});
    uint8_t tag = p.add({250, 250, 240}), tagInk = p.add({150, 20, 20});

    sky(c, skyR, 0, 60);
    Rng rng{9};
    for (int x = 0; x < 320;) { // the city beyond
        int w = 12 + rng.next(20), h = 10 + rng.next(30);
        c.rect(x, 62 - h, w, h, city);
        if (rng.next(2)) c.set(x + 2 + rng.next(w - 4), 64 - h + rng.next(h - 4), cityLit);
        x += w;
    }
    // The fence along the back, waste ground behind it, then the lot.
    c.rect(0, 62, 320, 18, asphalt[0]);
    for (int x = 0; x < 320; x++)
        for (int y = 56; y < 80; y++)
            if ((x + y) % 6 == 0 || (x - y + 600) % 6 == 0) c.set(x, y, fence);
    c.rect(0, 56, 320, 1, fence);
    const int lights[2] = {60, 190};
    auto light = [&](int x, int y) { return lamplight(x, y, lights, 108, 90, 36); };
    shade(c, 0, 80, 320, 60, asphalt, [&](int x, int y) { return 0.1 + 0.9 * light(x, y); });
    for (int k = 0; k < 9; k++) { // the bays, running back
        int xb = -120 + k * 70;
        c.line(xb, 140, 160 + (xb - 160) * 44 / 100, 84, line);
    }

    // The dealer's hut, its sign with the running lights under it.
    c.rect(226, 44, 90, 56, hut[1]);
    for (int y = 46; y < 100; y += 4)
        c.rect(226, y, 90, 1, hut[0]);
    c.poly({{220, 46}, {320, 46}, {320, 38}, {226, 38}}, roof);
    c.rect(236, 60, 34, 20, hut[2]);
    c.rect(238, 62, 30, 16, window);
    c.rect(253, 62, 1, 16, hut[0]);
    c.rect(284, 60, 20, 40, hut[0]);
    c.rect(300, 80, 2, 2, chrome);
    // Its sign stands below the clock's corner of the screen.
    c.rect(228, 17, 88, 20, roof);
    c.frame(228, 17, 88, 20, flags[1]);
    c.text(272 - WbCanvas::textWidth("USED CARS", 2) / 2, 22, "USED CARS", letter, 2);

    // Bunting from the pole to the hut.
    c.rect(6, 20, 3, 120, pole);
    for (int x = 8; x < 228; x++) {
        double t = (x - 8) / 220.0;
        int y = int(24 + 22 * 4 * t * (1 - t));
        c.set(x, y, string);
        if ((x - 8) % 12 == 0)
            c.poly({{x, y}, {x + 8, y + int(2 - 4 * t)}, {x + 4, y + 9}},
                   flags[((x - 8) / 12) % 4]);
    }
    // Floodlights.
    for (int lx : lights) {
        c.rect(lx - 1, 30, 3, 54, pole);
        c.rect(lx - 7, 26, 15, 5, pole);
        c.rect(lx - 6, 30, 13, 2, lamp);
    }

    // The cars: two behind, the one on offer in front in the paint the game
    // gives it.
    car(c, 110, 92, blue, glass, tyre, chrome, lamp, 0.7);
    car(c, 20, 94, cream, glass, tyre, chrome, lamp, 0.7);
    const uint8_t paint[4] = {PAINT, PAINT + 1, PAINT + 2, PAINT + 3};
    car(c, 60, 134, paint, glass, tyre, chrome, lamp, 1.1);
    c.rect(108, 100, 18, 10, tag);
    c.text(110, 103, "SALE", tagInk);
}

// The garage's workshop: a car over the pit, tools on the wall, tyres and
// the roller door open onto the night.
void drawGarage(WbCanvas &c, Palette &p) {
    Ramp brick = p.ramp(4, {70, 30, 24}, {150, 74, 52});
    uint8_t mortar = p.add({60, 52, 48});
    Ramp concrete = p.ramp(4, {50, 50, 52}, {150, 146, 136});
    uint8_t oil = p.add({30, 30, 32}), night = p.add({14, 18, 46}),
            nightLamp = p.add({230, 200, 110});
    uint8_t slat = p.add({110, 112, 118}), slatDark = p.add({70, 72, 78});
    uint8_t board = p.add({150, 120, 80}), boardDot = p.add({110, 86, 56}),
            tool = p.add({40, 44, 50});
    uint8_t toolRed = p.add({170, 40, 30}), bench = p.add({90, 60, 34}),
            vice = p.add({60, 90, 120});
    uint8_t tyre = p.add({22, 22, 24}), tyreHi = p.add({60, 60, 64}), drum = p.add({160, 40, 30}),
            drumHi = p.add({210, 80, 60});
    uint8_t glass = p.add({70, 90, 110}), chrome = p.add({200, 200, 210}),
            lamp = p.add({255, 244, 200});
    uint8_t stripeY = p.add({230, 190, 30}), sign = p.add({30, 60, 110}),
            signInk = p.add({240, 230, 200});

    // Brick wall, lit under the lamp.
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 320; x++) {
            int row = y / 6, off = row % 2 ? 10 : 0;
            bool joint = y % 6 == 5 || (x + off) % 20 == 19;
            double v = 0.2 + 0.8 * glow(x, y, 176, 20, 170, 110) + ((x / 20 + row) % 3) * 0.06;
            c.set(x, y, joint ? mortar : brick.at(v, x, y));
        }
    // The roller door, open: the night outside, the door rolled up.
    c.rect(4, 16, 84, 84, night);
    c.rect(4, 88, 84, 12, concrete[0]); // the yard outside
    for (int i = 0; i < 20; i++)
        c.set(8 + (i * 37) % 76, 20 + (i * 23) % 40, nightLamp);
    c.rect(40, 60, 2, 40, slatDark);
    c.rect(37, 56, 8, 4, nightLamp);
    for (int y = 8; y < 20; y += 3) {
        c.rect(0, y, 92, 2, slat);
        c.rect(0, y + 2, 92, 1, slatDark);
    }
    c.rect(0, 16, 4, 84, slatDark);
    c.rect(88, 16, 4, 84, slatDark);

    // Floor with oil stains, and the pit's yellow edge.
    shade(c, 0, 100, 320, 40, concrete, [](int x, int y) {
        return 0.2 + 0.7 * glow(x, y, 176, 110, 170, 50) + (y - 100) / 200.0;
    });
    c.ellipse(150, 132, 16, 3, oil);
    c.ellipse(60, 120, 9, 2, oil);
    for (int x = 104; x < 260; x++)
        c.set(x, 126, ((x / 6) % 2) ? stripeY : oil);

    // The car over the pit, in the paint of the car in for repair.
    const uint8_t paint[4] = {PAINT, PAINT + 1, PAINT + 2, PAINT + 3};
    car(c, 116, 124, paint, glass, tyre, chrome, lamp, 1.1);
    c.rect(124, 112, 110, 2, PAINT_HALF + 2); // the shade under the body
    // The lamp over it.
    c.rect(176, 0, 1, 14, tool);
    c.poly({{166, 20}, {187, 20}, {181, 13}, {172, 13}}, tool);
    c.rect(170, 20, 13, 1, lamp);

    // Pegboard with tools, the bench and its vice.
    c.rect(252, 26, 64, 48, board);
    for (int y = 30; y < 72; y += 4)
        for (int x = 256; x < 314; x += 4)
            c.set(x, y, boardDot);
    for (int k = 0; k < 4; k++) // spanners
        c.rect(258 + k * 6, 32, 2, 14 + k * 3, tool);
    c.rect(286, 32, 2, 18, tool); // a hammer
    c.rect(282, 32, 10, 4, tool);
    c.poly({{296, 34}, {312, 34}, {312, 38}, {296, 44}}, tool); // a saw
    c.rect(294, 32, 4, 8, toolRed);
    c.rect(258, 56, 20, 3, toolRed); // screwdrivers
    c.rect(258, 62, 24, 3, vice);
    c.rect(248, 80, 72, 5, bench);
    c.rect(250, 85, 4, 25, bench);
    c.rect(312, 85, 4, 25, bench);
    c.rect(262, 72, 14, 8, vice);
    c.rect(266, 70, 6, 2, chrome);

    // Tyres stacked in front, an oil drum by the door.
    for (int t = 0; t < 3; t++) {
        c.ellipse(296, 132 - t * 8, 16, 5, tyre);
        c.ellipse(296, 131 - t * 8, 13, 3, tyreHi);
        c.ellipse(296, 131 - t * 8, 8, 2, tyre);
    }
    c.rect(96, 96, 18, 28, drum);
    c.rect(96, 96, 4, 28, drumHi);
    c.rect(96, 104, 18, 1, oil);
    c.rect(96, 116, 18, 1, oil);
    c.ellipse(105, 96, 9, 2, drumHi);
    // The tin sign on the wall.
    c.rect(112, 30, 44, 12, sign);
    c.frame(112, 30, 44, 12, signInk);
    c.text(134 - WbCanvas::textWidth("GARAGE") / 2, 34, "GARAGE", signInk);
}

// The police station: a stone front with steps and columns, the blue lamp
// over the door, barred windows below and lit ones above.
void drawPolice(WbCanvas &c, Palette &p) {
    Ramp skyR = p.ramp(3, {8, 10, 30}, {30, 30, 58});
    Ramp stone = p.ramp(6, {46, 52, 66}, {150, 162, 196});
    uint8_t joint = p.add({36, 40, 50});
    Ramp blueLight = p.ramp(3, {40, 60, 140}, {150, 190, 255});
    uint8_t door = p.add({24, 34, 70}), doorGlass = p.add({200, 180, 110});
    Ramp lit = p.ramp(2, {190, 150, 70}, {250, 220, 130});
    uint8_t dark = p.add({20, 22, 36}), bar = p.add({16, 16, 20}), carved = p.add({40, 44, 56});
    uint8_t board = p.add({100, 70, 40}), paper = p.add({230, 226, 210});
    Ramp pave = p.ramp(4, {36, 38, 46}, {130, 130, 140});
    uint8_t kerb = p.add({150, 150, 156}), road = p.add({26, 26, 32});
    uint8_t carBody[4] = {p.add({70, 70, 80}), p.add({34, 34, 40}), p.add({24, 24, 30}),
                          p.add({14, 14, 18})};
    uint8_t glass = p.add({60, 70, 90}), tyre = p.add({10, 10, 12}),
            chrome = p.add({190, 190, 200}), white = p.add({240, 240, 240});

    sky(c, skyR, 0, 12);
    // Stone blocks, the lamp's blue light on them.
    auto light = [](int x, int y) { return glow(x, y, 160, 54, 110, 70); };
    for (int y = 8; y < 116; y++)
        for (int x = 0; x < 320; x++) {
            int row = (y - 8) / 10, off = row % 2 ? 16 : 0;
            bool j = (y - 8) % 10 == 9 || (x + off) % 32 == 31;
            double v = 0.25 + 0.08 * ((x / 32 + row * 3) % 3) + 0.6 * light(x, y);
            c.set(x, y, j ? joint : stone.at(v, x, y));
        }
    c.rect(0, 8, 320, 4, stone[4]); // cornice
    c.rect(0, 12, 320, 2, joint);

    // Windows: lit above, barred below.
    for (int k = 0; k < 8; k++) {
        int x = 12 + k * 38;
        if (x > 110 && x < 200) continue;
        window(c, x, 20, 18, 24, joint, (k % 3) ? lit[k % 2] : dark);
        c.rect(x, 64, 18, 26, joint);
        c.rect(x + 1, 65, 16, 24, dark);
        for (int b = 0; b < 4; b++)
            c.rect(x + 2 + b * 4, 65, 1, 24, bar);
        c.rect(x - 2, 90, 22, 2, stone[3]);
    }

    // The entrance: portico, columns, carved name, doors and steps.
    c.rect(112, 38, 96, 6, stone[4]);
    c.poly({{108, 38}, {160, 18}, {212, 38}}, stone[3]);
    c.poly({{120, 36}, {160, 22}, {200, 36}}, stone[2]);
    c.text(160 - WbCanvas::textWidth("POLICE") / 2, 30, "POLICE", carved);
    for (int cx : {118, 192}) {
        c.rect(cx, 44, 10, 60, stone[4]);
        c.rect(cx + 7, 44, 3, 60, stone[2]);
        c.rect(cx - 2, 44, 14, 3, stone[3]);
    }
    c.rect(136, 62, 48, 42, joint);
    c.rect(138, 64, 21, 40, door);
    c.rect(161, 64, 21, 40, door);
    c.rect(142, 68, 13, 14, doorGlass);
    c.rect(165, 68, 13, 14, doorGlass);
    c.rect(157, 84, 2, 3, chrome);
    c.rect(161, 84, 2, 3, chrome);
    for (int s = 0; s < 3; s++)
        c.rect(120 - s * 6, 104 + s * 4, 80 + s * 12, 4, stone[4 - s]);
    // The blue lamp hanging under the beam.
    c.rect(159, 44, 2, 3, bar);
    c.rect(148, 46, 24, 2, bar);
    c.rect(149, 48, 22, 12, blueLight[0]);
    c.rect(150, 49, 20, 10, blueLight[2]);
    c.text(160 - WbCanvas::textWidth("POLICE") / 2, 52, "POLICE", blueLight[0]);
    // A notice board by the door.
    c.rect(212, 66, 22, 26, board);
    c.rect(214, 68, 8, 10, paper);
    c.rect(224, 70, 8, 8, paper);
    c.rect(215, 80, 14, 9, paper);

    shade(c, 0, 116, 320, 8, pave, [&](int x, int y) { return 0.2 + light(x, y - 60); });
    c.rect(0, 124, 320, 2, kerb);
    c.rect(0, 126, 320, 14, road);
    car(c, 14, 138, carBody, glass, tyre, chrome, white, 0.9);
    c.rect(62, 103, 15, 6, blueLight[1]); // its sign on the roof
    c.text(64, 105, "POL", white);
}

// The kinds of place; each draws its own picture. The sign stands where
// the place has a spot for a board of running lights.
struct Kind {
    const char *name;
    void (*draw)(WbCanvas &, Palette &);
    int picture; // 0: the next free number of the backdrops' block
    int signX, signY;
};

const Kind kinds[] = {
    {"streets", drawStreets, 1, 140, 70}, // the default: collection and picture 1
    {"station", drawStation, 0, 194, 40}, // the departure board
    {"square", drawSquare, 0, -1, -1},    // no sign
    {"hotel", drawHotel, 0, -1, -1},      // no sign
    {"pub", drawPub, 0, 142, 0},          // over the back bar
    {"shops", drawShops, 0, 262, 35},     // over the clockmaker's sign
    {"carlot", drawCarLot, 27, 236, 49},  // the car trade's own picture; over the hut's window
    {"garage", drawGarage, 26, -1, -1},   // the garage's own picture
    {"police", drawPolice, 0, -1, -1},    // no sign
};

// Pictures of the backdrops that take no number of their own.
constexpr int FIRST_FREE_PICTURE = 230;

} // namespace

const std::vector<WbBackdrop> &wbBackdrops() {
    static const std::vector<WbBackdrop> list = [] {
        std::vector<WbBackdrop> out;
        int picture = FIRST_FREE_PICTURE;
        for (size_t i = 0; i < sizeof(kinds) / sizeof(kinds[0]); i++) {
            const Kind &k = kinds[i];
            out.push_back({k.name, std::string("place_") + k.name + ".ilbm", int(i) + 1,
                           k.picture ? k.picture : picture++, k.signX, k.signY});
        }
        return out;
    }();
    return list;
}

const WbBackdrop *wbFindBackdrop(const std::string &kind) {
    for (const WbBackdrop &b : wbBackdrops())
        if (kind == b.kind) return &b;
    return nullptr;
}

std::string wbBackdropKinds() {
    std::string names;
    for (const WbBackdrop &b : wbBackdrops())
        names += (names.empty() ? "" : ", ") + std::string(b.kind);
    return names;
}

void wbDrawBackdrops(const WorldContext &ctx) {
    for (size_t i = 0; i < sizeof(kinds) / sizeof(kinds[0]); i++) {
        const Kind &k = kinds[i];
        WbCanvas c(WB_BACKDROP_WIDTH, WB_BACKDROP_HEIGHT);
        Palette p(c);
        k.draw(c, p);
        // What the range leaves out shows another picture's colours.
        for (size_t at = 0; at < c.pic.pixels.size(); at++) {
            uint8_t px = c.pic.pixels[at];
            if (px == 0 || px > WB_BACKDROP_LAST_COLOUR)
                wbFail("backdrop %s: colour %d at (%zu, %zu), outside 1..%d", k.name, px,
                       at % WB_BACKDROP_WIDTH, at / WB_BACKDROP_WIDTH, WB_BACKDROP_LAST_COLOUR);
        }
        c.write(ctx, wbBackdrops()[i].file.c_str());
    }
}
