// The YM3812 (OPL2) chip as the music player sees it. The calls go through
// a driver table: by default the emulator of the adplug library; tests put a
// register-write recorder in its place.
#pragma once

#include <cstdint>

int YM3812Init(int num, int clock, int rate);    // 0 on success
void YM3812Write(int chip, int port, int value); // even port: register, odd: data
void YM3812UpdateOne(int chip, int16_t *buffer, int length);
void YM3812ResetChip(int chip);
void YM3812Shutdown();

struct YM3812Driver {
    int (*init)(int num, int clock, int rate);
    void (*write)(int chip, int port, int value);
    void (*update)(int chip, int16_t *buffer, int length);
    void (*reset)(int chip);
    void (*shutdown)();
};

// The emulator's own table, so a recorder can pass the calls on.
const YM3812Driver &ym3812Emulator();
// Installs a driver (NULL: the emulator again); returns the one it replaces.
const YM3812Driver *ym3812SetDriver(const YM3812Driver *driver);
