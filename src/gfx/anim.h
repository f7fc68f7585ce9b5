// Scene animations: the one small looping animation of a place or a story
// scene, described by a line of the scene-animation text and stepped once
// after every frame wait.
#pragma once

#include <cstdint>

constexpr uint32_t ANIM_NAME_MAX = 256; // RunningAnimLine, NUL included

// Show flag that keeps PlayAnim from showing the background picture.
constexpr uint8_t ANIM_NO_BACKGROUND = 0x40;

struct AnimControl {
    char *name; // RunningAnimLine; empty: none runs
    uint16_t x, y;
    uint16_t frameWidth, frameHeight;
    uint16_t spacing;
    uint16_t frameCount;
    uint16_t framesPerRow; // 0xFFFF when frame width + spacing is 0
    uint16_t collectionWidth;
    uint16_t collection;
    uint16_t picture; // background picture, 0 for none
    uint16_t delay;
    uint16_t cycleLimit;
    uint16_t cycleCount;
    int32_t countdown;
    uint16_t currentFrame;
    int16_t direction;
    uint8_t loop;
    uint8_t suspended; // bit 0
};

// The state of the running animation (tests look at it).
const AnimControl &animControl();

// The text-8 key of a name: every "," becomes "_", at most 255 characters.
void animKeyOfName(const char *name, char *key);
// Entry 0 of the name's key in text 8 into out (ANIM_NAME_MAX bytes).
void GetAnimDescription(const char *name, char *out);

void InitAnimHandler();
void CloseAnimHandler();
void PlayAnim(const char *name, uint16_t cycles, uint8_t flags);
void StopAnim();
void SuspendAnim();
void ContinueAnim();
void animator();
