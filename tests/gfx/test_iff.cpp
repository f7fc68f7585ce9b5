// The ILBM reader on files of our builder, of an independent writer and on
// damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/iff.h"
#include "ilbm_writer.h"
#include "testutil.h"

namespace {

IlbmPicture makePicture(int w, int h, int colors, uint32_t seed) {
    IlbmPicture p;
    p.width = uint16_t(w);
    p.height = uint16_t(h);
    for (int i = 0; i < w * h; i++) {
        seed = seed * 1103515245u + 12345u;
        p.pixels.push_back(uint8_t((seed >> 16) % colors));
    }
    for (int c = 0; c < colors; c++) {
        p.palette.push_back(uint8_t(c));
        p.palette.push_back(uint8_t(255 - c));
        p.palette.push_back(uint8_t(c * 7));
    }
    return p;
}

// Decodes into a screen-sized buffer (rows 320 apart) of exactly that size.
std::vector<uint8_t> decode(const std::vector<uint8_t> &file, size_t length = 320 * 240) {
    std::vector<uint8_t> out(length, 0xEE);
    gfxDecodeILBMBody(file.data(), uint32_t(file.size()), out.data(), uint32_t(out.size()));
    return out;
}

void expectPixels(const std::vector<uint8_t> &decoded, const IlbmPicture &p, int rows, int cols) {
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < cols; x++)
            ASSERT_EQ(decoded[size_t(y) * 320 + x], p.pixels[size_t(y) * p.width + x])
                << x << "," << y;
}

// An ILBM of one plane whose BODY is given byte for byte.
std::vector<uint8_t> handMade(uint16_t w, uint16_t h, uint8_t compression,
                              const std::vector<uint8_t> &body) {
    IlbmPicture p;
    p.width = w;
    p.height = h;
    p.palette = {1, 2, 3};
    std::vector<uint8_t> file = ilbmWrite(p, 1, false);
    file[30] = compression;
    size_t at = std::string(file.begin(), file.end()).find("BODY");
    file.resize(at + 4);
    for (int s = 24; s >= 0; s -= 8)
        file.push_back(uint8_t(body.size() >> s));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace

TEST(Ilbm, ReadsWhatOurWriterWrites) {
    IlbmPicture p = makePicture(37, 23, 256, 1);
    for (bool compress : {true, false}) {
        std::vector<uint8_t> file = ilbmWrite(p, 8, compress);
        std::vector<uint8_t> out = decode(file);
        expectPixels(out, p, 23, 37);
        // Rows are padded to 48 pixels of zero bits; nothing lands below.
        EXPECT_EQ(out[40], 0);
        EXPECT_EQ(out[23 * 320], 0);
        uint8_t pal[768];
        ASSERT_TRUE(gfxReadCMAP(file.data(), uint32_t(file.size()), pal));
        EXPECT_EQ(std::vector<uint8_t>(pal, pal + 768), p.palette);
        uint16_t w = 0, h = 0;
        EXPECT_TRUE(iffGetSize(file.data(), uint32_t(file.size()), &w, &h));
        EXPECT_EQ(w, 37);
        EXPECT_EQ(h, 23);
    }
}

TEST(Ilbm, ReadsWhatNetpbmWrites) {
    if (runCommand("command -v ppmtoilbm").status != 0) GTEST_SKIP() << "netpbm is not installed";
    TempDir dir;
    const int w = 45, h = 17, colors = 200;
    IlbmPicture p = makePicture(w, h, colors, 7);
    std::string map = "P6\n" + std::to_string(colors) + " 1\n255\n";
    map.append(p.palette.begin(), p.palette.end());
    writeFile(dir / "map.ppm", map);
    std::string image = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (uint8_t i : p.pixels)
        image.append(reinterpret_cast<const char *>(&p.palette[3 * i]), 3);
    writeFile(dir / "in.ppm", image);
    for (const char *option : {"", "-nocompress"}) {
        std::string cmd = "(ppmtoilbm -maxplanes 8 -map " + (dir / "map.ppm") + " " + option + " " +
                          (dir / "in.ppm") + " > " + (dir / "out.ilbm") + ")";
        RunResult r = runCommand(cmd);
        ASSERT_EQ(r.status, 0) << r.output;
        std::string data = readFile(dir / "out.ilbm");
        std::vector<uint8_t> file(data.begin(), data.end());
        expectPixels(decode(file), p, h, w);
        uint8_t pal[768];
        ASSERT_TRUE(gfxReadCMAP(file.data(), uint32_t(file.size()), pal));
        for (int c = 0; c < 768; c++)
            ASSERT_EQ(pal[c], c < 3 * colors ? p.palette[c] : 0) << "palette byte " << c;
    }
}

TEST(Ilbm, TruncatedFilesDecodeAsFarAsTheyGo) {
    IlbmPicture p = makePicture(64, 20, 256, 3);
    for (bool compress : {true, false}) {
        std::vector<uint8_t> file = ilbmWrite(p, 8, compress);
        std::vector<uint8_t> full = decode(file);
        for (size_t n = 0; n <= file.size(); n++) {
            std::vector<uint8_t> part(file.begin(), file.begin() + n);
            std::vector<uint8_t> out = decode(part);
            uint8_t pal[768];
            gfxReadCMAP(part.data(), uint32_t(part.size()), pal);
            if (n == file.size()) {
                EXPECT_EQ(out, full);
            }
        }
        // A BODY cut after its first row still gives that row.
        size_t at = std::string(file.begin(), file.end()).find("BODY") + 8;
        size_t rowBytes = compress ? 0 : 8 * 8;
        if (!compress) {
            std::vector<uint8_t> part(file.begin(), file.begin() + at + rowBytes + 3);
            std::vector<uint8_t> out = decode(part);
            expectPixels(out, p, 1, 64);
            EXPECT_EQ(out[320 + 40], 0);
        }
    }
}

TEST(Ilbm, OversizedPicturesStayInsideTheDestination) {
    // Wider than 320: every row is cut at 320, none runs into the next.
    IlbmPicture wide = makePicture(400, 10, 256, 5);
    std::vector<uint8_t> out = decode(ilbmWrite(wide, 8, true), 320 * 10);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(out[y * 320 + x], wide.pixels[y * 400 + x]);

    // Taller than 192 rows: only the first 192 are read.
    IlbmPicture tall = makePicture(16, 400, 4, 9);
    out = decode(ilbmWrite(tall, 2, true));
    expectPixels(out, tall, 192, 16);
    for (int y = 192; y < 240; y++)
        EXPECT_EQ(out[y * 320], 0);

    // A picture taller than a small destination fills it and stops.
    IlbmPicture font = makePicture(320, 36, 2, 11);
    out = decode(ilbmWrite(font, 1, true), 320 * 24);
    expectPixels(out, font, 24, 320);
}

TEST(Ilbm, RowsArePaddedToSixteenPixels) {
    // Width 100: 14 bytes a plane row, all ink, so 112 pixels of each row are set.
    std::vector<uint8_t> body(14 * 2, 0xFF);
    std::vector<uint8_t> out = decode(handMade(100, 2, 0, body));
    for (int x = 0; x < 120; x++)
        EXPECT_EQ(out[320 + x], x < 112 ? 1 : 0) << x;
}

TEST(Ilbm, ByteRunPastTheRowEndIsConsumedWhole) {
    // Width 128 (16 bytes a row): 8 literal zeros, then a run of 20 that
    // needs only 8; the next row begins with the next control byte.
    std::vector<uint8_t> body = {7, 0, 0, 0, 0, 0, 0, 0, 0, 237, 0xFF, 15};
    for (int i = 0; i < 16; i++)
        body.push_back(0x0F);
    body.push_back(128); // a no-op control byte is allowed anywhere
    std::vector<uint8_t> out = decode(handMade(128, 2, 1, body));
    for (int x = 0; x < 128; x++) {
        EXPECT_EQ(out[x], x >= 64 ? 1 : 0) << x;
        EXPECT_EQ(out[320 + x], (x % 8) >= 4 ? 1 : 0) << x;
    }
}

TEST(Ilbm, DamagedHeadersAndChunks) {
    IlbmPicture p = makePicture(16, 4, 8, 13);
    std::vector<uint8_t> file = ilbmWrite(p, 3, true);

    // No "ILBM": the destination is cleared, nothing of what it held shows;
    // the palette is still read.
    std::vector<uint8_t> bad = file;
    memcpy(&bad[8], "PBM ", 4);
    std::vector<uint8_t> out = decode(bad);
    EXPECT_EQ(out, std::vector<uint8_t>(320 * 240, 0));
    EXPECT_EQ(decode({}), std::vector<uint8_t>(320 * 240, 0)); // an empty file
    uint8_t pal[768];
    EXPECT_TRUE(gfxReadCMAP(bad.data(), uint32_t(bad.size()), pal));
    EXPECT_EQ(pal[3], p.palette[3]);

    // A CMAP of 8 colours: the other 248 are black.
    memset(pal, 0x55, sizeof(pal));
    gfxReadCMAP(file.data(), uint32_t(file.size()), pal);
    EXPECT_EQ(pal[23], p.palette[23]);
    for (int i = 24; i < 768; i++)
        ASSERT_EQ(pal[i], 0);

    // No CMAP and no BODY: the palette is left alone, the pixels cleared.
    std::vector<uint8_t> bare = file;
    std::string s(bare.begin(), bare.end());
    memcpy(&bare[s.find("CMAP")], "XMAP", 4);
    memcpy(&bare[s.find("BODY")], "XODY", 4);
    memset(pal, 0x55, sizeof(pal));
    EXPECT_FALSE(gfxReadCMAP(bare.data(), uint32_t(bare.size()), pal));
    EXPECT_EQ(pal[0], 0x55);
    out = decode(bare);
    EXPECT_EQ(out[0], 0);
    gfxDecodeILBMBody(nullptr, 0, out.data(), 16);
    EXPECT_FALSE(iffGetSize(bare.data(), 20, nullptr, nullptr));
}

TEST(Ilbm, PlaneToChunkySetsAndClearsOneBit) {
    uint8_t px[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    gfxPlaneToChunky(px, 0xA0, 0x04);
    const uint8_t want[8] = {0xFF, 0, 0xFF, 0, 0xFB, 0, 0xFB, 0};
    EXPECT_EQ(std::vector<uint8_t>(px, px + 8), std::vector<uint8_t>(want, want + 8));
    EXPECT_EQ(px[1], 0);
}
