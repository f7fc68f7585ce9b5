// Files and paths under the data root. Opening, short reads and short
// writes are fatal, so callers never check for them. Whole files the game
// saves go through the atomic writer (base/atomic.h) instead.
#pragma once

#include <cstdint>
#include <cstdio>

typedef FILE DiskFile;

// Room every path buffer handed to dskBuildPathName must have.
constexpr uint32_t DSK_PATH_MAX = 512;

void dskSetRootPath(const char *path);
void dskGetRootPath(char *buffer);
uint32_t dskBuildPathName(uint32_t mode, const char *folder, const char *file, char *out);
DiskFile *dskOpen(const char *path, const char *mode);
void dskClose(DiskFile *file);
uint32_t dskRead(DiskFile *file, void *buffer, uint32_t length);
uint32_t dskWrite(DiskFile *file, const void *data, uint32_t length);

void dskRead_S32LE(DiskFile *file, int32_t *value);
void dskRead_U32LE(DiskFile *file, uint32_t *value);
void dskRead_S16LE(DiskFile *file, int16_t *value);
void dskRead_U16LE(DiskFile *file, uint16_t *value);
void dskRead_S8(DiskFile *file, int8_t *value);
void dskRead_U8(DiskFile *file, uint8_t *value);
void dskWrite_S32LE(DiskFile *file, int32_t *value);
void dskWrite_U32LE(DiskFile *file, uint32_t *value);
void dskWrite_S16LE(DiskFile *file, int16_t *value);
void dskWrite_U16LE(DiskFile *file, uint16_t *value);
void dskWrite_S8(DiskFile *file, int8_t *value);
void dskWrite_U8(DiskFile *file, uint8_t *value);

uint32_t dskGetLine(char *buffer, uint32_t length, DiskFile *file);
uint32_t dskFileLength(const char *path);
bool dskFileExists(const char *path);
void *dskLoad(const char *path);
// As dskLoad, and also hands back the number of bytes read.
void *dskLoadSized(const char *path, uint32_t *length);
// As dskLoadSized, but NULL when the path is not a file that can be read,
// for callers that check a file before they rely on it.
void *dskTryLoad(const char *path, uint32_t *length);
// Writes the block as the whole file, through the atomic writer (its
// failure policy, not this module's: false when it was not written).
bool dskSave(const char *path, const void *data, uint32_t length);
