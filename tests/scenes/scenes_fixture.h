// A new game of the sample world for the escape and the police: the story
// loaded, the clock's own hook off (it moves persons at random), what is
// said, bubbled and presented recorded instead of waiting for the player,
// and a random source that plays a script of values and then repeats a
// constant. A value v makes CalcRandomNr(lo, hi) give lo + v % (hi - lo).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/random.h"
#include "data/dataappl_rules.h"
#include "data/datasearch.h"
#include "gameplay/gp.h"
#include "gameplay/gp_handlers.h"
#include "gfx/anim.h"
#include "planning/organisation.h"
#include "scenes/scdialog.h"
#include "std_fixture.h"

struct Presented {
    uint32_t object;
    std::string key;
    PresentFillFn fill;
    EvidenceRecord evidence; // as it stood when shown
};

class ScenesTest : public GameTest {
  protected:
    static ScenesTest *self;

    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        self = this;
        savedHook = gpTimeHook;
        gpTimeHook = nullptr;
        scDialog = {recordSay, recordBubble, recordPresent};
        rndSetSource(scripted);
        hxResetTeamMood();
        Search = SearchRecord{};
        for (uint32_t i = 0; i < SEARCH_BURGLARS; i++)
            Search.EndX[i] = Search.EndY[i] = -1;
        Organisation = OrganisationRecord{};
        film->Day = 711900; // 1950
    }
    void TearDown() override {
        StopAnim();
        scResetDialog();
        gpTimeHook = savedHook;
        self = nullptr;
        GameTest::TearDown();
    }

    // Draws: the script first, then the constant.
    void draws(const std::vector<uint32_t> &values, uint32_t then = 0) {
        script.assign(values.begin(), values.end());
        constant = then;
    }
    static uint32_t scripted() {
        self->drawn++;
        if (self->script.empty()) return self->constant;
        uint32_t v = self->script.front();
        self->script.pop_front();
        return v;
    }

    static uint32_t recordSay(uint32_t, uint32_t, uint32_t portrait, const char *key) {
        self->said.push_back(std::to_string(portrait) + " " + key);
        return 0;
    }
    // A bubble as "portrait: line|line|...".
    static uint32_t recordBubble(List *lines, uint32_t, BubbleCallback, uint32_t) {
        std::string s = std::to_string(GetPictID()) + ":";
        for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ)
            s += std::string(n->name ? n->name : "") + "|";
        self->said.push_back(s);
        SetPictID(BUBBLE_PORTRAIT_PLAYER);
        return 0;
    }
    static uint32_t recordPresent(uint32_t object, const char *key, PresentFillFn fill) {
        Presented p{object, key, fill, {}};
        if (auto *e = dbIs<EvidenceRecord>(object)) p.evidence = *e;
        self->presented.push_back(p);
        return 1;
    }

    void *obj(uint32_t nr) { return dbGetObject(nr); }
    PersonRecord *person(uint32_t nr) { return dbGet<PersonRecord>(nr); }
    BuildingRecord *building(uint32_t nr) { return dbGet<BuildingRecord>(nr); }
    bool related(uint32_t left, RelationId id, uint32_t right) {
        return AskP(obj(left), id, obj(right), NO_PARAMETER, 0) != 0;
    }

    std::deque<uint32_t> script;
    uint32_t constant = 0, drawn = 0;
    std::vector<std::string> said;
    std::vector<Presented> presented;
    void (*savedHook)(uint32_t) = nullptr;
};

inline ScenesTest *ScenesTest::self = nullptr;
