// Scene animations. The frames lie side by side in a collection made
// resident in AnimRPInMem; each step copies one frame into the lower area.
#include "gfx/anim.h"

#include <cstring>

#include "base/random.h"
#include "base/text.h"
#include "gfx/gfx.h"
#include "gfx/input.h"

// Plays one named animation at a time over the lower area. PlayAnim reads the name's description,
// loads the frames, shows the background picture and arms Handler; animator, installed by
// InitAnimHandler, then advances it one tick per call. An empty Handler.name means nothing runs,
// and both animator and StopAnim test it first. Suspending only sets a bit, so a continued
// animation goes on from the same frame.
static char RunningAnimLine[ANIM_NAME_MAX];
static AnimControl Handler = [] {
    AnimControl c{};
    c.name = RunningAnimLine;
    return c;
}();

const AnimControl &animControl() {
    return Handler;
}

// A null name gives an empty key. Stopping at 255 characters leaves room for the terminator in a
// buffer of ANIM_NAME_MAX bytes.
void animKeyOfName(const char *name, char *key) {
    uint32_t i = 0;
    for (; name && name[i] && i < ANIM_NAME_MAX - 1; i++)
        key[i] = name[i] == ',' ? '_' : name[i];
    key[i] = 0;
}

void GetAnimDescription(const char *name, char *out) {
    char key[ANIM_NAME_MAX];
    animKeyOfName(name, key);
    txtGetNthString(TXT_ANIMS, key, 0, out, ANIM_NAME_MAX);
}

void InitAnimHandler() {
    RunningAnimLine[0] = 0;
    Handler.name = RunningAnimLine;
    inpSetAnimator(animator);
}

void CloseAnimHandler() {
    StopAnim();
    inpSetAnimator(nullptr);
}

// Emptying the name last makes a second call return at once, so the collections are not released
// twice.
void StopAnim() {
    if (!Handler.name || !Handler.name[0]) return;
    if (Handler.picture) {
        if (Picture *pic = gfxGetPicture(Handler.picture)) gfxUnPrepareColl(pic->collection);
    }
    gfxUnPrepareColl(Handler.collection);
    Handler.name[0] = 0;
}

void SuspendAnim() {
    Handler.suspended |= 1;
}

void ContinueAnim() {
    Handler.suspended &= uint8_t(~1u);
}

static uint16_t field(uint32_t n, const char *line) {
    return uint16_t(txtGetKeyAsULONG(n, line));
}

void PlayAnim(const char *name, uint16_t cycles, uint8_t flags) {
    char desc[ANIM_NAME_MAX];
    GetAnimDescription(name, desc);
    if (!desc[0]) {
        gfxClearArea(l_gc);
        return;
    }
    StopAnim();

    // Fields 1 to 3 are show flags, delay and picture; a line with no more than these is a still
    // picture.
    bool animated = txtCountKey(desc) > 3;
    if (animated) {
        Handler.collection = field(4, desc);
        Handler.frameCount = field(5, desc);
        Handler.frameWidth = field(6, desc);
        Handler.frameHeight = field(7, desc);
        Handler.spacing = field(8, desc);
        Handler.x = field(9, desc);
        Handler.y = field(10, desc);
        // A missing collection or one of width 0 has no frames to take.
        Collection *coll = gfxGetCollection(Handler.collection);
        if (!coll || coll->width == 0) {
            animated = false;
        } else {
            Handler.collectionWidth = coll->width;
            // The last frame of a row needs no gap after it, so one spacing is added to the width:
            // 320 wide with frames of 50 and gaps of 4 gives 324 / 54 = 6.
            uint32_t step = uint32_t(Handler.frameWidth) + Handler.spacing;
            Handler.framesPerRow =
                step ? uint16_t((uint32_t(Handler.collectionWidth) + Handler.spacing) / step)
                     : 0xFFFF;
            gfxCollToMem(Handler.collection, &AnimRPInMem);
        }
    }

    Handler.picture = field(3, desc);
    if (!(flags & ANIM_NO_BACKGROUND)) {
        // Flags from the caller replace those of the line; 0 takes the line's own.
        uint32_t showFlags = flags ? flags : field(1, desc);
        if (Handler.picture) gfxShow(Handler.picture, showFlags, 2, -1, -1);
    }

    if (!animated) {
        Handler.name[0] = 0;
        return;
    }
    Handler.loop = 1;
    // A delay of 0 would reload the countdown with 0 and stall the
    // animation for good; it is taken as 1.
    Handler.delay = field(2, desc);
    if (Handler.delay == 0) Handler.delay = 1;
    Handler.cycleLimit = cycles;
    Handler.direction = 1;
    // A countdown of 1 makes the next animator call draw frame 0 without waiting out the delay.
    Handler.countdown = 1;
    Handler.currentFrame = 0;
    Handler.cycleCount = 0;
    strncpy(Handler.name, name, ANIM_NAME_MAX - 1);
    Handler.name[ANIM_NAME_MAX - 1] = 0;
    Handler.suspended &= uint8_t(~1u);
}

void animator() {
    if ((Handler.suspended & 1) || !Handler.name || !Handler.name[0]) return;
    // Each pass through the frames counts one cycle, so a limit of 2 plays them twice and the last
    // drawn frame stays. The 16-bit count can't exceed a limit of 65535, which runs until stopped.
    if (Handler.cycleCount > Handler.cycleLimit) return;
    if (--Handler.countdown != 0) return;
    Handler.countdown = int32_t(Handler.delay) + int32_t(CalcRandomNr(0, 3));

    if (Handler.currentFrame == 0) {
        Handler.cycleCount++;
        Handler.direction = 1;
    }
    if (Handler.currentFrame == Handler.frameCount) {
        Handler.cycleCount++;
        if (Handler.loop)
            Handler.currentFrame = 0;
        else
            Handler.direction = -1;
    }
    if (Handler.cycleCount <= Handler.cycleLimit) {
        uint32_t frame = Handler.currentFrame;
        // Frames run left to right, then down: with 64 x 50 frames, no spacing and a width of 320,
        // frame 6 is at x = 384 % 320 = 64, y = 6 / 5 * 50 = 50.
        uint32_t sx =
            frame * (uint32_t(Handler.frameWidth) + Handler.spacing) % Handler.collectionWidth;
        uint32_t sy = Handler.framesPerRow ? frame / Handler.framesPerRow * Handler.frameHeight : 0;
        inpMousePtrOff();
        gfxBlit(l_gc, &AnimRPInMem, uint16_t(sx), uint16_t(sy), Handler.x, Handler.y,
                Handler.frameWidth, Handler.frameHeight, 0);
        inpMousePtrOn();
    }
    Handler.currentFrame = uint16_t(Handler.currentFrame + Handler.direction);
}
