// Audio part of the platform layer: one device, signed 16-bit mono, fed by
// a callback on the library's audio thread.
#pragma once

#include <cstdint>

typedef void (*PlatAudioCallback)(void *user, uint8_t *stream, int len);

bool platAudioOpen(int freq, int samples, PlatAudioCallback callback, void *user);
void platAudioPause(bool pause);
void platAudioLock();
void platAudioUnlock();
void platAudioClose();
