// Audio part of the platform layer: one output device, signed 16-bit
// little-endian mono, fed by a callback on the library's audio thread.
#pragma once

#include <cstdint>

typedef void (*PlatAudioCallback)(void *user, uint8_t *stream, int len);

bool platAudioInit(); // start the audio subsystem; false with platGetError()
void platAudioQuit(); // stop it; safe when it does not run
bool platAudioWasInit();
// Opens the device at freq samples a second, samples per callback; the
// library converts to what the hardware takes. False with platGetError().
bool platAudioOpen(int freq, int samples, PlatAudioCallback callback, void *user);
void platAudioPause(bool pause);
// The lock the callback runs under; harmless while no device is open.
void platAudioLock();
void platAudioUnlock();
void platAudioClose(); // waits for a running callback; safe when closed
