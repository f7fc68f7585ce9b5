// The story: a story file read and linked as a new game reads it, and every
// scene's conditions and successors looked up.
#include "fuzz.h"
#include "gameplay/gp.h"

static void setUp() {
    fuzzCopyWorld("texts");
}

static void run(const uint8_t *data, size_t size) {
    fuzzWrite("data/fuzz.pc", data, size);
    InitStory("fuzz.pc");
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        Scene *s = &film->Scenes[i];
        film->CurrentLocation = s->Location;
        gpConditionsHold(s);
        if (s->Successors)
            for (ListNode *n = LIST_HEAD(s->Successors); n->succ; n = n->succ)
                GetScene(reinterpret_cast<SceneIdNode *>(n)->Id);
        if (s->Location != -1) GetLocScene(s->Location);
    }
}

static void reset() {
    CloseStory();
}

const FuzzTarget fuzzTarget = {{"data/*.pc"}, nullptr, setUp, run, reset};
