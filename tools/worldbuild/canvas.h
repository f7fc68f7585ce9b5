// A picture the world builder draws into: colour indices, a palette, and
// the few shapes its pictures are made of. Writes itself as an ILBM.
#pragma once

#include <string>

#include "ilbm_writer.h"
#include "worldbuild.h"

struct WbCanvas {
    IlbmPicture pic;

    WbCanvas(int w, int h) {
        pic.width = uint16_t(w);
        pic.height = uint16_t(h);
        pic.pixels.assign(size_t(w) * h, 0);
        pic.palette.assign(768, 0);
    }
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < pic.width && y < pic.height)
            pic.pixels[size_t(y) * pic.width + x] = c;
    }
    void rect(int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                set(i, j, c);
    }
    void ellipse(int cx, int cy, int rx, int ry, uint8_t c) {
        for (int j = -ry; j <= ry; j++)
            for (int i = -rx; i <= rx; i++)
                if (i * i * ry * ry + j * j * rx * rx <= rx * rx * ry * ry) set(cx + i, cy + j, c);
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
