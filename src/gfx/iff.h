// IFF ILBM pictures: palette and planar pixels, plain or ByteRun1. Every
// read goes through a bounded view of the file image.
#pragma once

#include <cstdint>

// Copies the CMAP colours into the palette; colours the chunk does not
// hold are set to black. Returns false when there is no CMAP.
bool gfxReadCMAP(const uint8_t *image, uint32_t size, uint8_t *palette);
// Clears the destination and decodes the BODY into it, rows 320 bytes apart.
// A file that is no ILBM leaves the destination cleared.
void gfxDecodeILBMBody(const uint8_t *image, uint32_t size, uint8_t *dest, uint32_t length);
// The same with a row stride of one's own; pixels right of the stride are not
// drawn. Returns the number of rows whose every plane the BODY held.
uint32_t iffDecodeBody(const uint8_t *image, uint32_t size, uint8_t *dest, uint32_t length,
                       uint32_t stride);
// Width and height from BMHD; false when the file is no ILBM.
bool iffGetSize(const uint8_t *image, uint32_t size, uint16_t *width, uint16_t *height);
// Reads the file at a full path into ScratchRP (palette and pixels). What
// the file does not hold is black: nothing of the last picture shows through.
void gfxLoadILBM(const char *path);
void gfxPlaneToChunky(uint8_t *pixels, uint8_t planeByte, uint8_t planeBit);
