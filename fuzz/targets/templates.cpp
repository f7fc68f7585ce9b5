// Living templates: texts/template.lst read into the living system, the
// world's livings placed on them, and a few frames of them all walking each
// way on the screen (a frame is the block of the sprite sheet that the
// template's sizes pick).
#include "fuzz.h"
#include "landscap/living.h"
#include "world.h"

static std::string livings;

static void setUp() {
    fuzzStartScreen(false);
    livings = fuzzReadFile(fuzzRoot() + "/texts/livings.lst");
    if (livings.empty()) fuzzFail("the world has no texts/livings.lst");
}

static void run(const uint8_t *data, size_t size) {
    livReadTemplates(data, size);
    livReadLivings(reinterpret_cast<const uint8_t *>(livings.data()), livings.size());
    livSetActivAreaId(7);
    livSetPlayMode(LIV_FORWARD);
    uint16_t k = 0;
    for (ListNode *n = LIST_HEAD(livSys->Livings); n->succ; n = n->succ, k++)
        livSetPos(NODE_NAME(n), uint16_t(40 * k), uint16_t(16 * k));
    for (uint8_t action :
         {uint8_t(LIV_UP), uint8_t(LIV_DOWN), uint8_t(LIV_RIGHT), uint8_t(LIV_LEFT), LIV_STAND}) {
        for (ListNode *n = LIST_HEAD(livSys->Livings); n->succ; n = n->succ)
            livAnimate(NODE_NAME(n), action, 1, -1);
        livDoAnims(1, 1);
        livDoAnims(1, 1);
    }
    livSetPlayMode(LIV_BACKWARD);
    livDoAnims(1, 0);
}

static void reset() {
    livDone();
    BobReset();
    fuzzForgetScreen();
}

const FuzzTarget fuzzTarget = {{"texts/template.lst"}, nullptr, setUp, run, reset};
