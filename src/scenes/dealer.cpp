// The fences and the loot list.
#include "scenes/dealer.h"

#include <algorithm>
#include <cstdio>

#include "base/list.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_present.h"
#include "planning/plhooks.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "scenes/scdialog.h"
#include "scenes/sctext.h"
#include "scenes/sctrade.h"

namespace {

struct Fence {
    ObjectNumber person;
    uint32_t placeKey;
    const char *answer; // what he says when asked about himself
};

// In the order of their rows of the rate table.
const Fence fences[FENCE_COUNT] = {
    {DB_FENCE_MALOYA, Key_FenceMaloyaPlace, "DEALER_MALOYA"},
    {DB_FENCE_RUDGE, Key_FenceRudgePlace, "DEALER_RUDGE"},
    {DB_FENCE_PARKER, Key_FenceParkerPlace, "DEALER_PARKER"},
};

// What each fence pays per loot kind, out of 255; 0 he does not buy it.
const uint8_t fenceRates[FENCE_COUNT][LOOT_KINDS] = {
    {70, 150, 220, 90, 210, 110, 200, 0, 190, 80},
    {120, 200, 180, 220, 79, 110, 0, 0, 110, 200},
    {220, 66, 0, 110, 0, 220, 0, 212, 20, 130},
};

// The lines of "DEALER_OFFER".
enum : uint32_t {
    OFFER_KIND_HEADING = 0,    // the kind's name
    OFFER_KIND_PRICE = 1,      // the piece's value and the offer
    OFFER_NAMED_HEADING = 2,   // the piece's own name
    OFFER_NAMED_PRICE = 3,     // the offer
    OFFER_REFUSAL_HEADING = 4, // the kind's name
    OFFER_REFUSAL = 5,
};

// How far a sale moves the fences' moods: a named piece is remembered.
constexpr int32_t MOOD_STEP_NAMED = 10;
constexpr int32_t MOOD_STEP_PLAIN = 1;
constexpr uint32_t MOOD_ATTRIBUTE = 7;

// The names of the loot: the kinds, and the pieces that have names of their
// own. Entry 0 of the piece names is no piece's name (index 0 means "the
// kind's name"), so it names whatever has no name of its own either.
struct LootNames {
    List *kinds = txtGoKey(TXT_ENUMS, "enum_LootE");
    List *names = txtGoKey(TXT_ENUMS, "enum_LootNameE");
    ListGuard kindsGuard{kinds};
    ListGuard namesGuard{names};

    const char *generic() const {
        void *n = GetNthNode(names, 0);
        return n && NODE_NAME(n) ? NODE_NAME(n) : "";
    }
    const char *kind(uint32_t k) const {
        void *n = k < LOOT_KINDS ? GetNthNode(kinds, k) : nullptr;
        return n && NODE_NAME(n) ? NODE_NAME(n) : generic();
    }
    const char *own(uint32_t name) const {
        void *n = name ? GetNthNode(names, name) : nullptr;
        return n && NODE_NAME(n) ? NODE_NAME(n) : generic();
    }
    const char *of(const LootRecord *loot) const {
        return loot->Name ? own(loot->Name) : kind(loot->Type);
    }
};

// The value of a piece is the parameter of its pair; a pair stored without
// one is worth nothing.
uint32_t pieceValue(void *owner, RelationId relation, void *piece) {
    uint32_t v = GetP(owner, relation, piece);
    return v == NO_PARAMETER ? 0 : v;
}

// The loot pieces an object links by a relation, as a private list.
List *piecesOf(void *owner, RelationId relation) {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Loot);
    if (owner) AskAll(owner, relation, BuildObjectList);
    return list;
}

void addNumberLine(List *list, uint32_t value) {
    char text[16];
    snprintf(text, sizeof(text), "%u", value);
    CreateNode(list, 0, text);
}

// The loot list with the twelve totals, which also go into the summary.
List *lootList(uint32_t object, RelationId relation, uint32_t totals[LOOT_KINDS + 2]) {
    LootNames names;
    void *owner = dbGetObject(object);
    List *pieces = piecesOf(owner, relation);
    ListGuard piecesGuard(pieces);
    uint64_t sums[LOOT_KINDS + 2] = {};
    List *out = CreateList();
    for (ListNode *n = LIST_HEAD(pieces); n->succ; n = n->succ) {
        auto *node = reinterpret_cast<ObjectListNode *>(n);
        LootRecord *loot = dbAs<LootRecord>(node->data);
        uint32_t value = pieceValue(owner, relation, loot);
        if (loot->Type < LOOT_KINDS) sums[loot->Type] += value;
        sums[LOOT_KINDS] += loot->Weight;
        sums[LOOT_KINDS + 1] += loot->Volume;
        CreateNode(out, 0, names.of(loot));
        addNumberLine(out, value);
        addNumberLine(out, loot->Volume);
        addNumberLine(out, loot->Weight);
    }
    for (uint32_t i = 0; i < LOOT_KINDS + 2; i++)
        totals[i] = scSaturated(sums[i]);
    if (auto *summary = dbGet<LootSummaryRecord>(getKey(Key_LootSummary))) {
        std::copy(totals, totals + LOOT_KINDS, summary->Value);
        summary->TotalWeight = totals[LOOT_KINDS];
        summary->TotalVolume = totals[LOOT_KINDS + 1];
    }
    return out;
}

HXString offerLine(uint32_t n) {
    char line[TXT_LINE_MAX];
    return txtGetNthString(TXT_REPLIES, "DEALER_OFFER", n, line);
}

void addWordLine(List *list, uint32_t n, const char *word) {
    char text[TXT_LINE_MAX * 2];
    dlgFormatWord(text, sizeof(text), offerLine(n).c_str(), word);
    CreateNode(list, 0, text);
}

void addNumbersLine(List *list, uint32_t n, uint32_t a, uint32_t b) {
    char text[TXT_LINE_MAX * 2];
    scFormatTwo(text, sizeof(text), offerLine(n).c_str(), int32_t(a), int32_t(b));
    CreateNode(list, 0, text);
}

bool nikoHoldsLoot() {
    List *pieces = piecesOf(dbGetObject(DB_NIKO), REL_HAS);
    bool any = LIST_HEAD(pieces)->succ != nullptr;
    RemoveList(pieces);
    return any;
}

// A sale moves the buyer's mood up and the other two fences' down.
void moveMoods(uint32_t buyer, int32_t step) {
    for (const Fence &f : fences) {
        PersonRecord *p = dbGet<PersonRecord>(f.person);
        if (!p) continue;
        int32_t delta = f.person == buyer ? step : -step;
        p->Attr[MOOD_ATTRIBUTE] = uint8_t(ChangeAbs(p->Attr[MOOD_ATTRIBUTE], delta, 0, 255));
    }
}

void sell(uint32_t fence, void *piece, uint32_t offer, int32_t step) {
    UnSet(dbGetObject(DB_NIKO), REL_HAS, piece);
    PlayerRecord *player = dbGet<PlayerRecord>(getKey(Key_Player));
    uint32_t pay = dlrPayment(offer, player ? player->Share : 0);
    moveMoods(fence, step);
    if (player) {
        player->Money = scAddSaturated(player->Money, pay);
        player->JobsValue = scAddSaturated(player->JobsValue, offer);
        player->OwnEarnings = scAddSaturated(player->OwnEarnings, pay);
    }
}

// The fences stay at their places while Niko is at one of them: the
// passing time moves only the persons at large.
void fencesStay(bool stay) {
    void *atLarge = dbGetObject(getKey(Key_AtLarge));
    for (const Fence &f : fences) {
        void *person = dbGetObject(f.person);
        if (!person) continue;
        if (stay) {
            hxMoveAPerson(f.person, getKey(f.placeKey));
            UnSet(atLarge, REL_GROUP, person);
        } else {
            SetP(atLarge, REL_GROUP, person, NO_PARAMETER);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Rates

uint32_t dlrFenceAt(uint32_t place, uint32_t *row) {
    if (!place) return 0;
    for (uint32_t r = 0; r < FENCE_COUNT; r++)
        if (getKey(fences[r].placeKey) == place) {
            if (row) *row = r;
            return fences[r].person;
        }
    return 0;
}

uint32_t dlrRate(uint32_t row, uint32_t kind) {
    return row < FENCE_COUNT && kind < LOOT_KINDS ? fenceRates[row][kind] : 0;
}

uint32_t dlrEffectiveRate(uint32_t rate, uint8_t mood) {
    // The product first, the division truncating toward zero: a fence in a
    // mood above 127 pays less, below it more.
    int32_t r = int32_t(rate) + (127 - int32_t(mood)) * int32_t(rate) / 1270;
    return uint32_t(std::clamp(r, 0, 255));
}

uint32_t dlrOffer(uint32_t value, uint32_t effectiveRate) {
    uint64_t offer = uint64_t(value) * effectiveRate / 255;
    return offer == 0 ? 1 : uint32_t(std::min<uint64_t>(offer, UINT32_MAX));
}

uint32_t dlrPayment(uint32_t offer, uint8_t share) {
    uint64_t pay = uint64_t(offer) * share / 100;
    return pay < 2 ? 1 : uint32_t(std::min<uint64_t>(pay, UINT32_MAX));
}

// ---------------------------------------------------------------------------
// The loot list

List *hxMakeLootList(uint32_t object, RelationId relation) {
    uint32_t totals[LOOT_KINDS + 2];
    return lootList(object, relation, totals);
}

// ---------------------------------------------------------------------------
// The fences

void DoneDealer() {
    scRunTradePlace({.ownChoice = CHOICE_INVESTIGATE,
                     .own = hxDealerDlg,
                     .enter = [] { fencesStay(true); },
                     .leave = [] { fencesStay(false); }});
}

void hxDealerDlg() {
    if (!film || film->CurrentLocation < 0) return;
    uint32_t row = 0;
    uint32_t fence = dlrFenceAt(GetObjNrOfLocation(uint32_t(film->CurrentLocation)), &row);
    PersonRecord *person = fence ? dbGet<PersonRecord>(fence) : nullptr;
    if (!person) return;
    SetP(dbGetObject(DB_NIKO), REL_KNOWS, person, NO_PARAMETER);
    for (;;) {
        switch (Say(TXT_REPLIES, 0, SAY_PLAYER, "DEALER_QUEST")) {
        case 0:
            Say(TXT_REPLIES, 0, person->PictID, fences[row].answer);
            break;
        case 1:
            if (nikoHoldsLoot()) {
                hxSellAllLoot(fence, row);
            } else {
                Say(TXT_REPLIES, 0, person->PictID, "NO_LOOT");
                AddVTime(17);
            }
            break;
        case 2:
        case GP_CANCELLED:
            AddVTime(11);
            ShowTime(2);
            return;
        default:
            break;
        }
    }
}

void hxSellAllLoot(uint32_t fence, uint32_t row) {
    uint32_t totals[LOOT_KINDS + 2];
    RemoveList(lootList(DB_NIKO, REL_HAS, totals));
    for (uint32_t kind = 0; kind < LOOT_KINDS; kind++)
        if (totals[kind]) hxSellLootKind(fence, kind, dlrRate(row, kind));
}

void hxSellLootKind(uint32_t fence, uint32_t kind, uint32_t rate) {
    PersonRecord *person = dbGet<PersonRecord>(fence);
    if (!person) return;
    LootNames names;
    if (rate == 0) {
        List *refusal = CreateList();
        ListGuard guard(refusal);
        addWordLine(refusal, OFFER_REFUSAL_HEADING, names.kind(kind));
        CreateNode(refusal, 0, offerLine(OFFER_REFUSAL).c_str());
        scShow(fence, refusal);
        return;
    }
    uint32_t effective = dlrEffectiveRate(rate, person->Attr[MOOD_ATTRIBUTE]);
    void *niko = dbGetObject(DB_NIKO);
    // Our own list: the dialogues below may build the shared one anew.
    List *pieces = piecesOf(niko, REL_HAS);
    ListGuard piecesGuard(pieces);
    for (ListNode *n = LIST_HEAD(pieces); n->succ; n = n->succ) {
        auto *node = reinterpret_cast<ObjectListNode *>(n);
        LootRecord *loot = dbAs<LootRecord>(node->data);
        if (loot->Type != kind) continue;
        uint32_t value = pieceValue(niko, REL_HAS, loot);
        uint32_t offer = dlrOffer(value, effective);
        List *bubble = CreateList();
        ListGuard bubbleGuard(bubble);
        int32_t step;
        if (loot->Name) {
            addWordLine(bubble, OFFER_NAMED_HEADING, names.own(loot->Name));
            addNumbersLine(bubble, OFFER_NAMED_PRICE, offer, 0);
            step = MOOD_STEP_NAMED;
        } else {
            addWordLine(bubble, OFFER_KIND_HEADING, names.kind(kind));
            addNumbersLine(bubble, OFFER_KIND_PRICE, value, offer);
            step = MOOD_STEP_PLAIN;
        }
        scShow(fence, bubble);
        if (Say(TXT_REPLIES, 0, SAY_PLAYER, "DEALER_ANSWER") == 0) sell(fence, loot, offer, step);
    }
}

void scRegisterDealer() {
    gpHandlers.DoneDealer = DoneDealer;
    prHooks.MakeLootList = hxMakeLootList;
    plHooks.hxMakeLootList = hxMakeLootList;
}
