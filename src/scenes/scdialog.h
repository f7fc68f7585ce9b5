// The bubbles, spoken lines and presentation screens of the escape, the
// police and what follows a job, through one table: the adventure engine's
// own calls, which the tests replace by recorders that follow what is said
// without answering every bubble.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_present.h"

struct ScDialog {
    uint32_t (*Say)(uint32_t textId, uint32_t start, uint32_t portrait, const char *key);
    // The portrait set with SetPictID goes with the next bubble.
    uint32_t (*Bubble)(List *list, uint32_t start, BubbleCallback callback, uint32_t waitTicks);
    uint32_t (*Present)(uint32_t object, const char *key, PresentFillFn fill);
};
extern ScDialog scDialog;

// The engine's calls again.
void scResetDialog();

// The portrait of a person (the first u16 of its record); the player's own
// when the object is no person.
uint32_t scPortrait(uint32_t person);
// Person says a key of the common replies with his portrait.
uint32_t scSay(uint32_t person, const char *key);
// A bubble of lines made by the code, with the person's portrait.
uint32_t scShow(uint32_t person, List *lines);
