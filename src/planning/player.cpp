/*
 * Runs one play of a saved plan, from the choice of the plan to the getaway. plPlayer prepares the
 * planner, opens and loads the plan, then calls plPlayerStart, runMenu and plPlayerEnd in that
 * order. plPlayerStart clears plPlayState, resets the play's results in Search and installs
 * plPlayerTick as the menu's time-out function, so plan time passes while runMenu waits in Menu.
 * The tick sets AllOut once no burglar is active, and that ends the menu loop. Menu and tick share
 * plPlayState for the running play and Search for the outcome the escape is judged by.
 */
#include "planning/player.h"

#include <bit>
#include <cstring>

#include "base/base.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datasearch.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gfx/input.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/organisation.h"
#include "planning/plans.h"
#include "planning/plhooks.h"
#include "planning/status.h"
#include "planning/support.h"
#include "sound/sound.h"

// Cleared by plPlayerStart, not at the end of a play, so the last play's values stay readable
// until the next start.
PlayState plPlayState;

namespace {

// The entries of "PLAYER_MENU".
enum : uint32_t {
    // The values serve twice: as bit positions in the mask runMenu builds and as the choices Menu
    // hands back.
    MENU_CHANGE_PERSON = 0,
    MENU_RADIO_ALL = 1,
    MENU_RADIO_ONE = 2,
    MENU_BREAK_OFF = 3,
};
constexpr uint32_t MENU_ENTRIES = 4;

void everybodyOut() {
    // A state takes one byte, so memset can write the state value itself. Slots beyond the team
    // must hold OUT too: the tick ends the play only when no slot is active.
    memset(plPlayState.Burglar, PLAY_BURGLAR_OUT, sizeof(plPlayState.Burglar));
}

bool nikoOwns(uint32_t thing) {
    return AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(thing), NO_PARAMETER, 0) != 0;
}

// Escape and the function keys off while the player menu waits: the
// requester cannot open in the middle of a job.
uint32_t playerMenu(List *menu, uint32_t mask, uint32_t start) {
    inpTurnFunctionKey(0);
    inpTurnESC(0);
    uint32_t choice;
    try {
        choice = Menu(menu, mask, start, nullptr, 1);
    } catch (...) {
        // An exception out of Menu must turn the keys back on as well, or they would stay off
        // after the play is unwound.
        inpTurnFunctionKey(1);
        inpTurnESC(1);
        throw;
    }
    inpTurnFunctionKey(1);
    inpTurnESC(1);
    return choice;
}

// Person 0 is the speaker. The choice comes back unchecked, so each caller compares it with its
// own last entry.
uint32_t radioBubble(const char *key) {
    List *lines = txtGoKey(TXT_PLANNER, key);
    ListGuard guard(lines);
    SetPictID(plPortrait(0));
    SetBubbleType(BUBBLE_SPEAK);
    return Bubble(lines, 0, nullptr, 0);
}

// With two candidates the view simply toggles, 0 to 1 or 1 to 0. A bubble opens only for three or
// more, and a cancel leaves the view as it is.
void changePerson() {
    plMessage("CHANGE_PERSON_2", PLAN_MSG_BACKGROUND);
    List *candidates = (GamePlayMode & PlayModeGuardEdit) ? PersonsList : BurglarsList;
    uint32_t count = GetNrOfNodes(candidates);
    uint32_t chosen;
    if (count > 2) {
        chosen = Bubble(candidates, CurrentPerson, nullptr, 0);
        if (chosen == GP_CANCELLED || chosen >= count) return;
    } else if (count == 2) {
        chosen = CurrentPerson == 0 ? 1 : 0;
    } else {
        return;
    }
    const char *name = Planing_Name[chosen];
    uint32_t area = livWhereIs(name);
    // The shown floor is torn down and built again only when the chosen person stands on another
    // one. The escape car belongs to the start area, so it is drawn again only there.
    if (area != lsGetActivAreaID()) {
        lsDoneActivArea(lsGetActivAreaID());
        lsInitActivArea(area, livGetXPos(name), livGetYPos(name), name);
        if (area == plStartArea(plPlayState.Building)) lsShowEscapeCar();
    }
    // Must come before the next line, which reads CurrentPerson and not the local choice.
    plPrepareSys(chosen, 0, PLAN_PREP_ACTIVATE);
    lsSetActivLiving(Planing_Name[CurrentPerson], LS_NO_POS, LS_NO_POS);
}

void radioToAll() {
    plMessage("PLAYER_RADIO_ALL", PLAN_MSG_BACKGROUND);
    uint32_t k = radioBubble("PLAYER_RADIO_1");
    // Two calls are offered, 0 and 1; anything above, a cancel included, makes no call and is not
    // counted.
    if (k > 1) return;
    hxCalcCallValue(k, plPlayState.Seconds, 0);
    Search.RadioCalls++;
}

// The burglar the player calls: with more than two, one of those after the
// first (the one who speaks); with two, the one the view does not follow.
uint32_t calledBurglar() {
    if (BurglarsNr == 2) return plPersonId(CurrentPerson == 0 ? 1 : 0);
    plMessage("RADIO_1", PLAN_MSG_BACKGROUND);
    SetPictID(plPortrait(0));
    // The speaker cannot call himself, so his node is taken out while the bubble shows the list.
    ListNode *first = static_cast<ListNode *>(RemHeadNode(BurglarsList));
    char back[TXT_LINE_MAX];
    ExpandObjectList(BurglarsList, txtGetNthString(TXT_PLANNER, "EXPAND_RADIO", 0, back));
    // The list is the plan's own: it is whole again however the choice ends.
    struct Restore {
        ListNode *first;
        ~Restore() {
            dbRemObjectNode(BurglarsList, 0);
            AddHeadNode(BurglarsList, first);
        }
    } restore{first};
    uint32_t choice = Bubble(BurglarsList, 0, nullptr, 0);
    if (!ChoiceOk(choice, GP_CANCELLED, BurglarsList)) return 0;
    auto *node = static_cast<ObjectListNode *>(GetNthNode(BurglarsList, choice));
    // The node's nr is the person's id. 0 stands for nobody, and radioToOne then makes no call.
    return node ? node->nr : 0;
}

void radioToOne() {
    if (BurglarsNr < 2) return;
    uint32_t called = calledBurglar();
    if (!called) return;
    uint32_t k = radioBubble("PLAYER_RADIO_2");
    if (k > 2) return;
    // Both kinds of call share one numbering: 0 and 1 go to everybody, 2 to 4 to one burglar.
    // Choice 1 here is therefore passed on as 3.
    hxCalcCallValue(k + 2, plPlayState.Seconds, called);
    Search.RadioCalls++;
}

void runMenu(List *menu) {
    uint32_t last = 0;
    while (!plPlayState.AllOut) {
        // The mask is built anew on each pass because the person in view may have changed.
        // Breaking off is always offered, so the mask is never zero.
        uint32_t mask = 1u << MENU_BREAK_OFF;
        bool burglar = CurrentPerson < BurglarsNr;
        // Behind a burglar only the team counts: with one burglar and two guards the entry stays
        // off, although PersonsNr is 3.
        if (burglar ? BurglarsNr > 1 : PersonsNr > 1) mask |= 1u << MENU_CHANGE_PERSON;
        if (nikoOwns(DB_TOOL_RADIO)) {
            mask |= 1u << MENU_RADIO_ALL;
            // Nobody to call alone in a team of one.
            if (BurglarsNr > 1) mask |= 1u << MENU_RADIO_ONE;
        }
        // The background first: drawn after them it would cover the clock
        // and the name of the status line.
        ShowMenuBackground();
        plDisplayTimer(plPlayState.Seconds, 1);
        // For a team of one without a radio the mask is binary 1000. The first highlight, 0, is
        // not in it, so the lowest set bit, 3, is used instead.
        plDisplayInfo();
        // The highlight starts on an entry that can be chosen.
        if (!(mask >> last & 1)) last = uint32_t(std::countr_zero(mask));
        uint32_t choice = playerMenu(menu, mask, last);
        // A time-out after the play ended or a cancel chooses nothing.
        if (choice >= MENU_ENTRIES) continue;
        last = choice;
        switch (choice) {
        case MENU_CHANGE_PERSON:
            changePerson();
            break;
        case MENU_RADIO_ALL:
            radioToAll();
            break;
        case MENU_RADIO_ONE:
            radioToOne();
            break;
        case MENU_BREAK_OFF:
            // The loop does not end here: the next tick finds no active burglar and sets AllOut.
            // Flight also keeps plPlayerEnd from adding its remark about an unfinished job and
            // from granting CleanEnd.
            Search.Flags |= Flight;
            everybodyOut();
            break;
        }
    }
}

// What a plan to play needs: its file whole, its people in the team and
// its tools in Niko's hands. 1 when every burglar's plan is loaded.
uint32_t loadPlan(PlanFile *file) {
    List *persons = nullptr, *tools = nullptr;
    uint32_t ok = plReadPlan(file, plSys, PersonsList, BurglarsNr, &persons, &tools);
    // The guards free both lists on every way out, also when the bubble throws.
    ListGuard personsGuard(persons), toolsGuard(tools);
    if (ok) return 1;
    // Only one reason is told: damage first, then missing persons, and missing tools only when no
    // person is missing.
    if (file->Damaged) {
        plMessage(PLAN_DAMAGED_KEY, PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
    } else if (List *missing = persons ? persons : tools) {
        // The earlier state is kept and put back, because Escape may already have been off here.
        uint8_t escape = IHandler.escapeOn;
        inpTurnESC(0);
        try {
            Bubble(missing, 255, nullptr, 0);
        } catch (...) {
            inpTurnESC(escape);
            throw;
        }
        inpTurnESC(escape);
    }
    return 0;
}

// The player's loot list of relation 4, for the choice of what to leave.
List *nikosLoot() {
    // The caller owns the list. It is filled through the shared ObjectListPrivate, which is reset
    // afterwards so that later queries do not find it.
    List *list = SetObjectListAttr(OLF_NORMAL | OLF_INCLUDE_NAME | OLF_PRIVATE_LIST, Object_Loot);
    AskAll(dbGetObject(DB_NIKO), REL_HAS, BuildObjectList);
    ObjectListPrivate = nullptr;
    return list;
}

void leaveWhatDoesNotFit() {
    if (!plTooMuchLoot()) return;
    plSay("PLAYER_LEAVE_LOOTS_1", 0);
    // The fit is measured again after each item. With a capacity of 100 and loot of 130, leaving
    // 20 makes 110 and asks again; leaving another 15 makes 95 and ends it. A cancel only brings a
    // remark and the same question.
    while (plTooMuchLoot()) {
        // Built anew on each pass, since the choice is an index into the list and the last item
        // left is gone from it.
        List *loot = nikosLoot();
        ListGuard guard(loot);
        uint32_t choice = Bubble(loot, 0, nullptr, 0);
        auto *item = choice == GP_CANCELLED
                         ? nullptr
                         : static_cast<ObjectListNode *>(GetNthNode(loot, choice));
        if (!item) {
            plSay("PLAYER_LEAVE_LOOTS_2", 0);
            continue;
        }
        // It stays in the building.
        UnSet(dbGetObject(DB_NIKO), REL_HAS, item->data);
    }
}

// The loot each burglar carries, to Niko.
void handOverLoot() {
    // Amounts of the same loot add up: if one burglar carries 300 and another 200, Niko ends with
    // 500. A missing amount counts as 0.
    void *niko = dbGetObject(DB_NIKO);
    for (uint32_t i = 0; i < BurglarsNr; i++) {
        void *burglar = dbGetObject(plPersonId(i));
        List *carried = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Loot);
        AskAll(burglar, REL_PLAN_CARRIES, BuildObjectList);
        ObjectListPrivate = nullptr;
        ListGuard guard(carried);
        for (ListNode *n = LIST_HEAD(carried); n->succ; n = n->succ) {
            void *loot = reinterpret_cast<ObjectListNode *>(n)->data;
            uint32_t value = GetP(burglar, REL_PLAN_CARRIES, loot);
            if (value == NO_PARAMETER) value = 0;
            uint32_t held = GetP(niko, REL_HAS, loot);
            SetP(niko, REL_HAS, loot, held == NO_PARAMETER ? value : held + value);
        }
    }
}

// Whatever a play set up, taken down again, also when a quit unwinds it.
struct Prepared {
    bool active = true;
    PlanSlotFile file{};
    ~Prepared() {
        if (!active) return;
        // The tick goes first so that it cannot run on data being taken down. The rest is undone
        // in the reverse order of plPlayer's preparations.
        SetMenuTimeOutFunc(nullptr);
        plCloseFile(&file);
        plUnprepareRel();
        plUnprepareGfx();
        plUnprepareSys();
    }
};

} // namespace

uint8_t plTeamMood(uint32_t second) {
    uint32_t persons[4] = {0, 0, 0, 0};
    // The mood is asked for four ids; places without a burglar stay 0.
    for (uint32_t i = 0; i < BurglarsNr && i < 4; i++)
        persons[i] = plPersonId(i);
    return uint8_t(hxGetTeamMood(persons, second));
}

bool plTooMuchLoot() {
    // The list itself is not wanted and is freed at once; the call is made to bring the loot
    // summary read below up to date.
    RemoveList(plHooks.hxMakeLootList(DB_NIKO, REL_HAS));
    const LootSummaryRecord *summary = dbGet<LootSummaryRecord>(getKey(Key_LootSummary));
    const CarRecord *car = dbIs<CarRecord>(Organisation.CarID);
    // Without a car the capacity is 0, so loot of any volume is too much. Loot that fills the car
    // exactly still fits.
    uint32_t capacity = car ? car->Capacity : 0;
    return summary && capacity < summary->TotalVolume;
}

void plPlayerStart(uint32_t building, uint32_t second, PlayerActionFunc fn) {
    PlayState &p = plPlayState;
    memset(&p, 0, sizeof(p));
    // Must follow the memset, because 0 means ACTIVE: slots without a burglar would otherwise
    // count as playing. The loop further down sets the real burglars active.
    everybodyOut();
    p.Building = building;
    p.BuildingRec = dbGet<BuildingRecord>(building);
    p.ObjectCount = uint16_t(lsGetObjectCount());
    if (const LSArea *area = dbIs<LSArea>(lsGetActivAreaID())) p.SpotCheck = area->Darkness;
    p.ActionSecond = second;
    p.ActionFunc = fn;
    p.MusicPending = 1;

    // Search outlives a play, so the last play's figures are cleared. An end position of -1 means
    // none has been recorded yet.
    for (uint32_t i = 0; i < SEARCH_BURGLARS; i++) {
        Search.Exhaustion[i] = 0;
        Search.WalkTicks[i] = Search.WaitTicks[i] = Search.WorkTicks[i] = 0;
        Search.FightTime[i] = 0;
        Search.SpotHits[i] = 0;
        Search.EndX[i] = Search.EndY[i] = -1;
    }
    for (uint32_t i = 0; i < BurglarsNr && i < PLAN_MAX_BURGLARS; i++) {
        p.Burglar[i] = PLAY_BURGLAR_ACTIVE;
        SetActivHandler(plSys, plPersonId(i));
        // Each burglar's plan is rewound and the longest one kept: plans of 900 and 1500 ticks
        // give 1500, and the tick's change of music is timed by it.
        GoFirstAction(plSys);
        uint32_t length = GetMaxTimer(plSys);
        if (length > p.PlanLength) p.PlanLength = length;
    }
    SetActivHandler(plSys, plPersonId(CurrentPerson));
    Search.BuildingId = building;
    Search.EndTime = Search.AlarmTime = 0;
    Search.TroubleTime = 0;
    Search.Flags = 0;
    Search.CallValue = 0;
    Search.RadioCalls = Search.WatchDogWarnings = 0;
    // Judged on this play's record, not on the last one's.
    p.TeamMood = plTeamMood(0);

    sndPlaySound(building == DB_LAST_BUILDING ? "final.bk" : "bruch1.bk", 0);
    if (setup.addOn && building == DB_BUILDING_TRAIN)
        if (auto *flags = dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))) flags->Flag[7] = 1;
    // Installed last, since from here on a waiting menu may run a tick, which needs everything
    // above in place.
    SetMenuTimeOutFunc(plPlayerTick);
}

int32_t plPlayerEnd() {
    PlayState &p = plPlayState;
    SetMenuTimeOutFunc(nullptr);
    inpSetWaitTicks(0);
    Search.EndAreaId = lsGetActivAreaID();
    Search.EndTime = p.Seconds;
    // A job neither broken off nor surrounded still counts as flight when somebody is not at the
    // car.
    if (!(Search.Flags & (Surrounded | Flight)) && !plLivingsPosAtCar(p.Building)) {
        plSay("PLAYER_NOT_FINISHED", 0);
        Search.Flags |= Flight;
    }
    for (uint32_t i = 0; i < PersonsNr && i < PLAN_MAX_PERSONS; i++)
        livTurn(Planing_Name[i], 0);
    for (uint32_t i = 0; i < BurglarsNr && i < SEARCH_BURGLARS; i++) {
        Search.EndX[i] = int16_t(livGetXPos(Planing_Name[i]));
        Search.EndY[i] = int16_t(livGetYPos(Planing_Name[i]));
    }
    // The order matters: the car is measured against Niko's loot, so the burglars' loot must have
    // reached him first.
    handOverLoot();
    leaveWhatDoesNotFit();
    // Tested after the check at the car, so a team that left somebody behind gets no clean end.
    if (!(Search.Flags & (AlarmRaised | Flight | PoliceCalled))) Search.Flags |= CleanEnd;
    lsSetViewPort(0, 0);
    return plHooks.hxEscapeFromBuilding(Search.Flags);
}

int32_t plPlayer(uint32_t building, uint32_t second, PlayerActionFunc fn) {
    List *menu = txtGoKey(TXT_PLANNER, "PLAYER_MENU");
    ListGuard menuGuard(menu);
    bool played = false;
    int32_t left = 0;
    {
        // Made before the first preparation, so a throw in any of them is cleaned up too. Its
        // block closes before the getaway by car, which runs with the planner already taken down.
        Prepared prepared;
        plPrepareSys(0, building, PLAN_PREP_ALL);
        plPrepareGfx(building, 2, PLAN_GFX_LANDSCAPE | PLAN_GFX_PLACE | PLAN_GFX_BACKGROUND);
        plPrepareRel();
        plPrepareData();
        AnimCounter = 0;

        // Without burglars no choice is opened and the play counts as cancelled. Of the failures
        // only the missing plan is told here; plOpen has already told the player about unusable
        // files.
        uint32_t opened = BurglarsNr ? plOpen(building, PLAN_MODE_PLAY, &prepared.file)
                                     : uint32_t(PLAN_CANCELLED);
        if (opened == PLAN_NO_PLAN) plMessage("NO_PLAN", PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
        if (opened == PLAN_OPENED && loadPlan(prepared.file.File)) {
            plPlayerStart(building, second, fn);
            runMenu(menu);
            left = plPlayerEnd();
            played = true;
        }
        // Only a play of the last job says whether it reached its goal;
        // what an earlier play left in Search is not this job's.
        if (building == DB_LAST_BUILDING)
            Search.LastJobOk = played ? uint8_t(plHooks.hxIsLastBurglaryOk() ? 1 : 0) : 0;
    }
    // Leaves before the getaway, because Search.Flags would still be those of an earlier play.
    if (!played) return PLAYER_NOT_PLAYED;
    return plHooks.hxEscapeByCar(Search.Flags, left);
}
