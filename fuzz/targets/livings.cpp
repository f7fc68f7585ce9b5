// Livings: texts/livings.lst read over the world's templates, then every
// living walked about on the screen with the steps its line gives. A living
// that names a missing template is the game's fatal message.
#include "fuzz.h"
#include "landscap/living.h"
#include "world.h"

static std::string templates;

static void setUp() {
    fuzzStartScreen(false);
    templates = fuzzReadFile(fuzzRoot() + "/texts/template.lst");
    if (templates.empty()) fuzzFail("the world has no texts/template.lst");
}

static void run(const uint8_t *data, size_t size) {
    livReadTemplates(reinterpret_cast<const uint8_t *>(templates.data()), templates.size());
    livReadLivings(data, size);
    livSetActivAreaId(7);
    uint16_t k = 0;
    for (ListNode *n = LIST_HEAD(livSys->Livings); n->succ; n = n->succ, k++) {
        Living *l = reinterpret_cast<Living *>(n);
        livLivesInArea(NODE_NAME(n), 7);
        livSetPos(NODE_NAME(n), uint16_t(30 * k), uint16_t(12 * k));
        livAnimate(NODE_NAME(n), uint8_t(k % 4), l->StepX, l->StepY);
    }
    for (int f = 0; f < 4; f++)
        livDoAnims(1, 1);
}

static void reset() {
    livDone();
    BobReset();
    fuzzForgetScreen();
}

const FuzzTarget fuzzTarget = {{"texts/livings.lst"}, nullptr, setUp, run, reset};
