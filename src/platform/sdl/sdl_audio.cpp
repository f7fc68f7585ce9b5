/*
 * Passes the platform's audio calls to SDL's one global audio device, which is why no handle is
 * kept here.
 */
#include "platform/platform_audio.h"

#include <SDL.h>

bool platAudioInit() {
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void platAudioQuit() {
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool platAudioWasInit() {
    return SDL_WasInit(SDL_INIT_AUDIO) != 0;
}

// SDL opens the device paused, so the callback first runs after platAudioPause(false). From then
// on it runs on SDL's thread, and user must stay valid until platAudioClose.
bool platAudioOpen(int freq, int samples, PlatAudioCallback callback, void *user) {
    SDL_AudioSpec want = {};
    want.freq = freq;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = Uint16(samples);
    want.callback = callback;
    want.userdata = user;
    // No obtained spec: SDL converts our format to the hardware's.
    return SDL_OpenAudio(&want, nullptr) == 0;
}

void platAudioPause(bool pause) {
    SDL_PauseAudio(pause ? 1 : 0);
}

void platAudioLock() {
    SDL_LockAudio();
}

void platAudioUnlock() {
    SDL_UnlockAudio();
}

void platAudioClose() {
    SDL_CloseAudio();
}
