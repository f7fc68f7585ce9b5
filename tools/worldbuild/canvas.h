// A picture the world builder draws into: colour indices, a palette, and
// the few shapes its pictures are made of. Writes itself as an ILBM.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fonts.h"
#include "ilbm_writer.h"
#include "worldbuild.h"

struct WbPoint {
    int x, y;
};

// The 4 x 4 ordered-dither threshold of a pixel, 0..15: mixing two colours
// in a regular pattern gives the shades in between.
inline int wbBayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return m[y & 3][x & 3];
}

struct WbCanvas {
    IlbmPicture pic;

    WbCanvas(int w, int h) {
        pic.width = uint16_t(w);
        pic.height = uint16_t(h);
        pic.pixels.assign(size_t(w) * h, 0);
        pic.palette.assign(768, 0);
    }
    int width() const { return pic.width; }
    int height() const { return pic.height; }
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < pic.width && y < pic.height)
            pic.pixels[size_t(y) * pic.width + x] = c;
    }
    uint8_t get(int x, int y) const {
        if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return 0;
        return pic.pixels[size_t(y) * pic.width + x];
    }
    void rect(int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                set(i, j, c);
    }
    // The outline of a rectangle, one pixel wide.
    void frame(int x, int y, int w, int h, uint8_t c) {
        rect(x, y, w, 1, c);
        rect(x, y + h - 1, w, 1, c);
        rect(x, y, 1, h, c);
        rect(x + w - 1, y, 1, h, c);
    }
    void ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
        for (int j = -ry; j <= ry; j++)
            for (int i = -rx; i <= rx; i++)
                if (i * i * ry * ry + j * j * rx * rx <= rx * rx * ry * ry) set(cx + i, cy + j, c);
    }
    void line(int x0, int y0, int x1, int y1, uint8_t c) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        for (;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // A filled polygon (even-odd rule, pixel centres).
    void poly(const std::vector<WbPoint> &p, uint8_t c) {
        if (p.size() < 3) return;
        int top = p[0].y, bottom = p[0].y;
        for (const WbPoint &q : p) {
            top = std::min(top, q.y);
            bottom = std::max(bottom, q.y);
        }
        for (int y = top; y <= bottom; y++) {
            std::vector<int> xs;
            double cy = y + 0.5;
            for (size_t i = 0; i < p.size(); i++) {
                const WbPoint &a = p[i], &b = p[(i + 1) % p.size()];
                if ((a.y <= cy) == (b.y <= cy)) continue;
                xs.push_back(int(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y) + 0.5));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = xs[i]; x < xs[i + 1]; x++)
                    set(x, y, c);
        }
    }
    // Text in the letters of the game's fonts, each dot scale x scale pixels,
    // four dots a character; the top of the letters' body at y.
    void text(int x, int y, const std::string &s, uint8_t c, int scale = 1) {
        for (size_t i = 0; i < s.size(); i++)
            for (int r = 0; r < 7; r++) {
                uint8_t bits = wbGlyphRow(uint8_t(s[i]), r);
                for (int k = 0; k < 3; k++)
                    if (bits & (4 >> k))
                        rect(x + (int(i) * 4 + k) * scale, y + (r - 1) * scale, scale, scale, c);
            }
    }
    static int textWidth(const std::string &s, int scale = 1) {
        return (int(s.size()) * 4 - 1) * scale;
    }
    void color(int index, int r, int g, int b) {
        pic.palette[3 * index] = uint8_t(r);
        pic.palette[3 * index + 1] = uint8_t(g);
        pic.palette[3 * index + 2] = uint8_t(b);
    }
    void write(const WorldContext &ctx, const char *name) const {
        wbWriteFile(ctx.out + "/pictures/" + name, ilbmWrite(pic, 8, true));
    }
};

// The car colour set a picture shows until the game loads the one of the
// car on show: colours 8..11, brightest first, and 40..43 at half brightness.
inline void wbCarPaint(WbCanvas &c, const int rgb[4][3]) {
    for (int i = 0; i < 4; i++) {
        c.color(8 + i, rgb[i][0], rgb[i][1], rgb[i][2]);
        c.color(40 + i, rgb[i][0] / 2, rgb[i][1] / 2, rgb[i][2] / 2);
    }
}
