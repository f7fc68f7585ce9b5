/*
 * Turns the end of a job into changes of the world and a choice of what comes next. The first
 * eight jobs share one routine, afterJob, driven by a table row each; the ninth has its own
 * sequence. Their lasting effects are relations between database objects, which other scenes read
 * later, and the next scene goes into SceneArgs. The hotel room check, the deadlock test and the
 * goal of the last job read the same relations to see what Niko owns. outRegister puts most of
 * these functions into gpHandlers and plHooks, and addTaxi in turn calls through a gpHandlers
 * slot, so that slot must be filled before a job ends.
 */
#include "scenes/outcome.h"

#include <algorithm>
#include <initializer_list>

#include "base/base.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/datacalc.h"
#include "data/datasearch.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_present.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/plhooks.h"
#include "scenes/dealer.h"
#include "scenes/scdialog.h"
#include "scenes/story.h"
#include "sound/sound.h"

namespace {

constexpr uint32_t PICT_FLAGS = GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE;
// What a car costs at the least, and the product of value and state below
// which it costs just that.
constexpr int64_t CHEAPEST_CAR = 100;
// This is 101 * 255, so a product below it would give a quotient of at most 100 in carPrice.
constexpr int64_t CHEAPEST_CAR_BELOW = 25755;
// A fence pays about a fifteenth of what loot is worth.
constexpr int64_t LOOT_SHARE = 15;

void *object(uint32_t nr) {
    return dbGetObject(nr);
}

// An object the world lacks counts as not owned, so callers need no check of their own.
bool nikoOwns(uint32_t thing) {
    void *t = object(thing);
    return t && AskP(object(DB_NIKO), REL_HAS, t, NO_PARAMETER, 0) != 0;
}

// Links two objects without a value; an object the world lacks (an add-on
// object in the standard edition's data) is passed over.
void link(uint32_t left, RelationId id, uint32_t right) {
    void *l = object(left), *r = object(right);
    if (!l || !r) {
        DebugMsg(2, ModuleGP, "outcome: no object %u", l ? right : left);
        return;
    }
    // The relation must already exist here; hxDone9thBurglary therefore adds REL_TAXI back before
    // it links anything to it.
    SetP(l, id, r, NO_PARAMETER);
}

// Out of the city: to where the arrested are taken.
void takenAway(uint32_t person) {
    // The telephone reaches only persons in the Key_AtLarge group, so leaving it also makes this
    // one answer as not at home.
    if (void *p = object(person)) UnSet(object(getKey(Key_AtLarge)), REL_GROUP, p);
    hxMoveAPerson(person, getKey(Key_PrisonPlace));
}

// Adds in 64 bits and stops at the 32-bit limit instead of wrapping: 4294967290 plus 10 gives
// 4294967295. The second amount must leave room for the first within 64 bits.
uint32_t addSaturated(uint32_t a, uint64_t b) {
    uint64_t sum = uint64_t(a) + b;
    return sum > UINT32_MAX ? UINT32_MAX : uint32_t(sum);
}

uint32_t say(TextId text, uint32_t portrait, const char *key) {
    return scDialog.Say(text, 0, portrait, key);
}

void fadeOut() {
    gfxChangeColors(l_gc, 0, GFX_FADE_OUT, nullptr);
}

// What is told after the jobs.

void praised() {
    say(TXT_DIALOGUES, SAY_NARRATOR, "LOBHUDEL");
}

void hunted() {
    say(TXT_DIALOGUES, SAY_NARRATOR, "FAHNDUNG");
}

void inThePapers() {
    // Whoever Niko knows is listed under his acquaintances and can be picked at the telephone.
    link(DB_NIKO, REL_KNOWS, DB_POLICE_OFFICER_1);
    stShowPicture(OUT_PICT_NEWSPAPER, PICT_FLAGS);
    say(TXT_DIALOGUES, SAY_NARRATOR, "READ_TIMES_0");
    sndPlaySound("vance.bk");
    say(TXT_DIALOGUES, OUT_PICT_INSPECTOR, "READ_TIMES_VANCE");
    say(TXT_DIALOGUES, SAY_NARRATOR, "READ_TIMES_1");
    sndPlaySound("street1.bk");
    stShowPicture(OUT_PICT_STREET, PICT_FLAGS);
}

void fetched() {
    uint32_t inspector = scPortrait(DB_POLICE_OFFICER_1);
    hxDoorKnock();
    sndPlaySound("vance.bk");
    say(TXT_DIALOGUES, SAY_NARRATOR, "ARREST_OLD_NIKO_0");
    say(TXT_DIALOGUES, inspector, "ARREST_VANCE_0");
    say(TXT_DIALOGUES, SAY_PLAYER, "ARREST_NIKO_0");
    say(TXT_DIALOGUES, SAY_NARRATOR, "ARREST_OLD_NIKO_1");
    say(TXT_DIALOGUES, inspector, "ARREST_VANCE_1");
}

void known() {
    say(TXT_DIALOGUES, SAY_NARRATOR, "5TH_OLD_0");
}

// One row for each of the first eight jobs. The taxi destinations come
// first, then what is told before the cars, the cars at the dealer, the
// tools at the shop, the persons who come to the city, and what is told
// last.
struct OutcomeRow {
    // Taxi entries are location indexes, while cars, tools and persons are object numbers. The
    // lists with AddOn in their names are used on top of the plain ones, and only when setup.addOn
    // is set. An initializer_list does not own its elements: they last here because the table is a
    // brace-initialized static object, and lists assigned to a row later would dangle.
    std::initializer_list<uint32_t> taxi, taxiAddOn;
    std::initializer_list<uint32_t> cars, carsAddOn;
    std::initializer_list<uint32_t> tools;
    std::initializer_list<uint32_t> persons, personsAddOn;
    void (*before)();
    void (*after)();
    int32_t next; // the location whose scene follows; -1 where the player is
};

// The index is the job number less one. Values are matched to fields by position, so an empty {}
// has to stay where a job brings nothing.
const OutcomeRow outcomes[8] = {
    {{22, 16},
     {75},
     {18, 16, 2, 12},
     {23},
     {9502, 9512, 9526, 9514, 9511, 9521},
     {9832, 9818, 9819, 9831, 9829, 9842},
     {9849, 9856},
     nullptr,
     praised,
     -1},
    {{14},
     {72},
     {11, 9},
     {21, 24},
     {9527, 9524, 9513, 9520},
     {9828, 9802, 9806},
     {},
     hunted,
     nullptr,
     -1},
    {{35, 33},
     {74},
     {},
     {},
     {9515, 9517, 9519, 9508},
     {9809, 9841, 9830},
     {},
     nullptr,
     inThePapers,
     -1},
    {{31, 29},
     {70},
     {7, 5},
     {27},
     {9522, 9505, 9516, 9509},
     {9834, 9833, 9826},
     {9853, 9850},
     fetched,
     fadeOut,
     int32_t(LOC_POLICE_STATION)},
    {{27, 39},
     {77},
     {8},
     {22, 25},
     {9507, 9523},
     {9843, 9811, 9804, 9838, 9816, 9839, 9815, 9813, 9810, 9808},
     {9852, 9858},
     known,
     nullptr,
     -1},
    {{43, 37}, {79}, {13, 4}, {}, {}, {9837, 9835}, {9857, 9855}, nullptr, nullptr, -1},
    {{41, 45}, {81}, {10}, {}, {}, {9812}, {}, nullptr, nullptr, -1},
    {{25}, {}, {}, {}, {}, {}, {}, nullptr, nullptr, -1},
};

void addTaxi(std::initializer_list<uint32_t> locations) {
    // A destination that is refused is only logged, and the rest are still added.
    for (uint32_t l : locations)
        if (!gpHandlers.AddTaxiLocation(l))
            DebugMsg(2, ModuleGP, "outcome: location %u is no taxi destination", l);
}

// The police search that follows the next job may run again; the scene of
// the place goes on.
void sceneGoesOn(int32_t location) {
    // Clearing Occurred is what lets the scene be chosen again.
    if (Scene *search = GetScene(SCENE_POLICE_SEARCH_ID)) search->Occurred = 0;
    // A location of 0 or more must have a scene, since GetLocScene treats a lack of one as fatal;
    // a negative one leads to the hotel room.
    SceneArgs.NextSceneId = location >= 0 ? GetLocScene(location)->Id : SCENE_HOTEL_ROOM_ID;
}

void afterJob(uint32_t job) {
    // There is no range check: job must be 0 to 7.
    const OutcomeRow &row = outcomes[job];
    bool addOn = setup.addOn != 0;
    addTaxi(row.taxi);
    if (addOn) addTaxi(row.taxiAddOn);
    // Runs before the cars, tools and persons are linked, so its dialogue plays while the city is
    // still as it was, apart from the taxi.
    if (row.before) row.before();
    for (uint32_t car : row.cars)
        link(DB_CAR_DEALER, REL_HAS, car);
    if (addOn)
        for (uint32_t car : row.carsAddOn)
            link(DB_CAR_DEALER, REL_HAS, car);
    for (uint32_t tool : row.tools)
        link(DB_TOOL_SELLER, REL_HAS, tool);
    for (uint32_t person : row.persons)
        link(getKey(Key_AtLarge), REL_GROUP, person);
    if (addOn)
        for (uint32_t person : row.personsAddOn)
            link(getKey(Key_AtLarge), REL_GROUP, person);
    if (row.after) row.after();
    // A row with -1 keeps the player at the current location, which is read only after the closing
    // dialogue has run.
    sceneGoesOn(row.next >= 0 ? row.next : film->CurrentLocation);
}

// A car's price at the dealer, at least the cheapest.
int64_t carPrice(const CarRecord &car) {
    // State works as a fraction of 255: a value of 1000 at state 128 gives 128000, and 128000 /
    // 255 is 501 before Round. The product is taken in 64 bits, and the quotient is capped before
    // it is narrowed to the 32 bits that Round is given.
    int64_t worth = int64_t(car.Value) * car.State;
    if (worth < CHEAPEST_CAR_BELOW) return CHEAPEST_CAR;
    return Round(int32_t(std::min<int64_t>(worth / 255, INT32_MAX)), 1);
}

} // namespace

// The handler slots take functions without arguments, so each job has a small wrapper that
// supplies its row.
void hxDone1stBurglary() {
    afterJob(0);
}
void hxDone2ndBurglary() {
    afterJob(1);
}
void hxDone3rdBurglary() {
    afterJob(2);
}
void hxDone4thBurglary() {
    afterJob(3);
}
void hxDone5thBurglary() {
    afterJob(4);
}
void hxDone6thBurglary() {
    afterJob(5);
}
void hxDone7thBurglary() {
    afterJob(6);
}
void hxDone8thBurglary() {
    afterJob(7);
}

void hxDone9thBurglary() {
    // The clock counts minutes of the day, so 540 is 9:00.
    film->Minute = 540;
    // Only the telling depends on the ledger; everything from the morning picture on happens
    // either way.
    if (nikoOwns(DB_ITEM_LEDGER)) {
        say(TXT_STORY, SAY_NARRATOR, "ST_15_OLD_0");
    } else {
        say(TXT_STORY, SAY_NARRATOR, "ST_15_OLD_NOT_0");
        SetBubbleType(BUBBLE_THINK);
        say(TXT_STORY, SAY_PLAYER, "ST_15_NIKO_NOT_0");
        say(TXT_STORY, SAY_NARRATOR, "ST_15_OLD_NOT_1");
    }
    stShowPicture(OUT_PICT_MORNING, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT);
    inpDelay(150);
    stShowPicture(GP_PICT_RETURN, PICT_FLAGS);
    say(TXT_STORY, SAY_NARRATOR, "ST_15_OLD_1");
    hxPhoneRing();
    say(TXT_STORY, SAY_TELEPHONE, "ST_15_ALLEN_0");

    for (uint32_t officer : {DB_POLICE_OFFICER_1, DB_POLICE_OFFICER_2, DB_CONSTABLE})
        takenAway(officer);

    // The taxi knows two ways from now on: back to the hotel, and out to
    // the lake once the walk there has been taken.
    RemRelation(REL_TAXI);
    // Dropping the relation and adding it anew discards every destination gathered so far, so the
    // addTaxi calls have to come after this.
    AddRelation(REL_TAXI);
    addTaxi({1});
    const StoryFlagsRecord *story = dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags));
    if (story && story->Flag[3]) addTaxi({61});
    // Narrows the place menu to going and waiting.
    SetEnabledChoices(CHOICE_GO | CHOICE_WAIT);
    sceneGoesOn(film->CurrentLocation);
}

void hxCheckForBones() {
    // Both conditions must hold: Niko has the bones and already knows the collector. Otherwise
    // nothing changes, and the next visit to the room checks again.
    if (!nikoOwns(DB_ITEM_BONES)) return;
    void *collector = object(DB_COLLECTOR);
    if (!collector || !AskP(object(DB_NIKO), REL_KNOWS, collector, NO_PARAMETER, 0)) return;
    hxDoorKnock();
    say(TXT_DIALOGUES, scPortrait(DB_COLLECTOR), "COLLECTOR_BUYS_BONES");
    if (PlayerRecord *player = dbGet<PlayerRecord>(getKey(Key_Player))) {
        // A share of 50 pays 1000. The same pay goes to Money and OwnEarnings, while JobsValue
        // rises by a fixed 2000.
        uint64_t pay = uint64_t(player->Share) * 20;
        player->Money = addSaturated(player->Money, pay);
        player->JobsValue = addSaturated(player->JobsValue, 2000);
        player->OwnEarnings = addSaturated(player->OwnEarnings, pay);
    }
    takenAway(DB_COLLECTOR);
    // Taking the bones away is what makes the sale happen once, as the first check then fails.
    UnSet(object(DB_NIKO), REL_HAS, object(DB_ITEM_BONES));
}

void hxCheckForDowning() {
    if (!nikoOwns(DB_ITEM_PLANS)) return;
    // Without the building the plans lead nowhere: they stay with him.
    BuildingRecord *b = dbIs<BuildingRecord>(DB_BUILDING_PLANS);
    if (!b) return;
    // The same link that watching a building sets up: it makes the building one to plan a job on.
    SetP(object(DB_NIKO), REL_HAS, b, NO_PARAMETER);
    // 255 is the top of the scale that watching raises step by step, so nothing is left to learn.
    b->Exactlyness = 255;
    // A higher GRate shortens the patrol interval: from 100 to 105 it drops from 43 minutes to 42.
    b->GRate = uint8_t(ChangeAbs(b->GRate, 5, 0, 255));
    SetBubbleType(BUBBLE_THINK);
    say(TXT_OBSERVE, SAY_NARRATOR, "BuckinghamPlansFound");
    scDialog.Present(DB_BUILDING_PLANS, "Building", InitBuildingPresent);
    // Removed last, and only once the building is known to exist, so the find is not lost without
    // its reward.
    UnSet(object(DB_NIKO), REL_HAS, object(DB_ITEM_PLANS));
}

void DoneHotelRoom() {
    hxCheckForBones();
    if (setup.addOn) hxCheckForDowning();
    StdDone();
}

uint32_t hxIsDeadlock() {
    void *niko = object(DB_NIKO);
    {
        // BuildObjectList is given no list; it fills the one set up last, so this call must come
        // directly before AskAll. The guard frees the list on the early return too.
        List *cars = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Car);
        ListGuard guard(cars);
        AskAll(niko, REL_HAS, BuildObjectList);
        if (GetNrOfNodes(cars)) return 0;
    }

    // The list itself is not needed. It is built for the totals it leaves in the Key_LootSummary
    // record, which is read below, so this must come first.
    RemoveList(hxMakeLootList(DB_NIKO, REL_HAS));
    int64_t means = 0;
    if (const PlayerRecord *player = dbGet<PlayerRecord>(getKey(Key_Player))) means = player->Money;
    if (const LootSummaryRecord *loot = dbGet<LootSummaryRecord>(getKey(Key_LootSummary))) {
        int64_t total = 0;
        for (uint32_t v : loot->Value)
            total += v;
        // Divides the sum and not each kind, so small amounts are not rounded away one by one:
        // 3000 of loot adds 200.
        means += total / LOOT_SHARE;
    }

    {
        List *offers = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Car);
        ListGuard guard(offers);
        // Without a dealer the offers stay empty, and the game ends whatever money there is.
        if (void *dealer = object(DB_CAR_DEALER)) AskAll(dealer, REL_HAS, BuildObjectList);
        for (ListNode *n = LIST_HEAD(offers); n->succ; n = n->succ) {
            auto *car = dbAs<CarRecord>(reinterpret_cast<ObjectListNode *>(n)->data);
            // The means must exceed the price: 101 is enough for a car at 100, but exactly 100 is
            // not.
            if (carPrice(*car) < means) return 0;
        }
    }

    say(TXT_STORY, SAY_NARRATOR, "DEADLOCK");
    sndPlaySound("end.bk");
    hxNikoGoesTo(int32_t(LOC_MONASTERY));
    inpDelay(190);
    say(TXT_STORY, OUT_PICT_MONASTERY, "THE_END_MONASTERY");
    StopAnim();
    fadeOut();
    return 1;
}

int32_t hxIsLastBurglaryOk() {
    const BuildingRecord *b = dbIs<BuildingRecord>(DB_LAST_BUILDING);
    const LSObject *off = dbIs<LSObject>(DB_LAST_JOB_SWITCH);
    const LSObject *on = dbIs<LSObject>(DB_STARTS_SWITCHED_OFF);
    // What is not there cannot have been done.
    if (!b || !off || !on) return 0;
    // The first switch must be off and the second must not be, and the plans must be with Niko at
    // this moment.
    bool ok =
        (off->Status & LS_STATE_OFF) && !(on->Status & LS_STATE_OFF) && nikoOwns(DB_ITEM_PLANS);

    int32_t x = b->CarXPos, y = b->CarYPos;
    auto atTheCar = [&](uint32_t slot) {
        int32_t ex = Search.EndX[slot], ey = Search.EndY[slot];
        // An empty slot (-1) is nobody, even with the car near the corner.
        if (ex < 0 || ey < 0) return false;
        // The edges count: with the car at x 200, any x from 160 to 240 is near enough.
        return ex >= x - OUT_GOAL_REACH && ex <= x + OUT_GOAL_REACH && ey >= y - OUT_GOAL_REACH &&
               ey <= y + OUT_GOAL_REACH;
    };
    // Each of these slots must be at the car, so a gang with an empty slot fails the goal.
    for (uint32_t slot = 1; slot < SEARCH_BURGLARS; slot++)
        if (!atTheCar(slot)) ok = false;
    // Slot 0 is Niko and must be elsewhere; an empty slot 0 also passes.
    if (atTheCar(0)) ok = false;
    return ok ? 1 : 0;
}

int32_t hxKarateOpa(uint32_t, uint32_t) {
    // The living figures are hidden and the view goes back to the origin before the full picture
    // is shown.
    livSetAllInvisible();
    lsSetViewPort(0, 0);
    stShowPicture(OUT_PICT_KARATE, PICT_FLAGS);
    return 1;
}

void outRegister() {
    gpHandlers.hxDone1stBurglary = hxDone1stBurglary;
    gpHandlers.hxDone2ndBurglary = hxDone2ndBurglary;
    gpHandlers.hxDone3rdBurglary = hxDone3rdBurglary;
    gpHandlers.hxDone4thBurglary = hxDone4thBurglary;
    gpHandlers.hxDone5thBurglary = hxDone5thBurglary;
    gpHandlers.hxDone6thBurglary = hxDone6thBurglary;
    gpHandlers.hxDone7thBurglary = hxDone7thBurglary;
    gpHandlers.hxDone8thBurglary = hxDone8thBurglary;
    gpHandlers.hxDone9thBurglary = hxDone9thBurglary;
    gpHandlers.DoneHotelRoom = DoneHotelRoom;
    gpHandlers.hxKarateOpa = hxKarateOpa;
    // The goal test belongs to the planning hooks, unlike the other slots. hxIsDeadlock has no
    // slot here and is called by name.
    plHooks.hxIsLastBurglaryOk = hxIsLastBurglaryOk;
}
