/*
 * Builds and tears down the state a burglary plan works on: the person lists, their plan handlers,
 * the guards' routes, the figures on the map and the plan's loot relations. plInit has to create
 * plSys before plPrepareSys runs its flagged steps, and the drawing and relation code then relies
 * on the lists, names and building number it left behind. A person is addressed by his index in
 * PersonsList, with burglars below BurglarsNr and guards from there up to PersonsNr. Teardown goes
 * the other way: handlers are closed while the lists still exist, and the system goes last.
 */
#include "planning/prepare.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp.h"
#include "gameplay/gp_handlers.h"
#include "gfx/gfx.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/guards.h"
#include "planning/organisation.h"
#include "planning/planer.h"
#include "planning/player.h"
#include "planning/plans.h"
#include "planning/status.h"
#include "planning/support.h"

PlanSystem *plSys;

char txtTooLoud[PLAN_TEXT_MAX];
char txtTimer[PLAN_TEXT_MAX];
char txtWeight[PLAN_TEXT_MAX];
char txtSeconds[PLAN_TEXT_MAX];

// PersonsList starts as the team and may gain guards; BurglarsList stays the team alone. They are
// separate lists, and each is released on its own.
List *PersonsList;
List *BurglarsList;
uint8_t PersonsNr;
uint8_t BurglarsNr;
// An index into PersonsList, not an object number; plPersonId translates it.
uint32_t CurrentPerson;
uint32_t Planing_BldId;
char Planing_Name[PLAN_MAX_PERSONS][PLAN_NAME_MAX];
// Owned here, one list of rooms per guard, counted from the first guard and not from the first
// person.
List *Planing_GuardRoomList[PLAN_MAX_GUARDS];
uint8_t Planing_Guard[PLAN_MAX_GUARDS];
uint8_t Planing_Loot[PLAN_BAGS];
uint32_t Planing_Weight[PLAN_MAX_BURGLARS];
uint32_t Planing_Volume[PLAN_MAX_BURGLARS];
uint8_t PlanChanged;
uint32_t AnimCounter;

namespace {

// Carries the result out of the takeFirst callback, so it must be null before each query.
void *firstFound;
void takeFirst(void *record) {
    if (!firstFound) firstFound = record;
}

// The sign is the reverse of a qsort comparison: numbers 7 and 3 give -1. Equal numbers give 1,
// never 0.
int32_t ascending(ObjectListNode *a, ObjectListNode *b) {
    return b->nr < a->nr ? -1 : 1;
}

ObjectListNode *nth(List *list, uint32_t n) {
    return list ? static_cast<ObjectListNode *>(GetNthNode(list, n)) : nullptr;
}

// Pointers and counts are reset together, so no index passes a range check against a list that is
// gone.
void freeLists() {
    RemoveList(PersonsList);
    RemoveList(BurglarsList);
    PersonsList = BurglarsList = nullptr;
    PersonsNr = BurglarsNr = 0;
}

// The team of the planned job: a private list of the persons the player's
// relation 8 names, by ascending number.
List *teamList() {
    List *team = SetObjectListAttr(OLF_NORMAL | OLF_INCLUDE_NAME | OLF_PRIVATE_LIST, Object_Person);
    AskAll(dbGetObject(DB_NIKO), REL_TEAM, BuildObjectList);
    ObjectListPrivate = nullptr; // the list is ours now
    dbSortObjectList(&team, ascending);
    return team;
}

// Names follow list positions, so this must run again whenever the list grows or is sorted. Guards
// count from 5 whatever the team size: with two burglars, index 2 gives 2 - 2 + 5, "Police_5",
// while index 0 is "Person_1".
void writeNames() {
    memset(Planing_Name, 0, sizeof(Planing_Name));
    uint32_t i = 0;
    for (ListNode *n = LIST_HEAD(PersonsList); n->succ && i < PLAN_MAX_PERSONS; n = n->succ, i++) {
        auto *entry = reinterpret_cast<ObjectListNode *>(n);
        if (GuardRecord *guard = dbIf<GuardRecord>(entry->data)) {
            snprintf(Planing_Name[i], PLAN_NAME_MAX, "Police_%u", i - BurglarsNr + 5);
            guard->Position = uint8_t(i);
        } else {
            snprintf(Planing_Name[i], PLAN_NAME_MAX, "Person_%u", i + 1);
        }
    }
}

// Covers from up to but not including to, and skips positions without a node. fn is a plain
// function pointer, so a lambda passed here cannot capture anything.
void forEachPerson(uint32_t from, uint32_t to, void (*fn)(uint32_t id, bool guard)) {
    for (uint32_t i = from; i < to; i++)
        if (ObjectListNode *p = nth(PersonsList, i))
            fn(p->nr, dbIf<GuardRecord>(p->data) != nullptr);
}

void loadRoutes() {
    uint32_t area = plStartArea(Planing_BldId);
    PlanFile *file = nullptr;
    char stem[PLAN_STEM_MAX];
    if (!plGetStem(area, stem) || !grdInit(&file, "r", Planing_BldId, area))
        DebugMsg(0, ModulePlan, "Building %u has guards but no guard file", Planing_BldId);
    uint32_t ok = grdDo(file, plSys, PersonsList, BurglarsNr, PersonsNr, GRD_LOAD);
    grdDone(file);
    // The routes come with the world: without them no plan can be made.
    if (!ok) DebugMsg(0, ModulePlan, "data/%s.gua does not give every guard his route", stem);
}

} // namespace

void plInit() {
    txtGetNthString(TXT_PLANNER, "TXT_TOO_LOUD", 0, txtTooLoud, PLAN_TEXT_MAX);
    txtGetNthString(TXT_PLANNER, "TXT_TIMER", 0, txtTimer, PLAN_TEXT_MAX);
    txtGetNthString(TXT_PLANNER, "TXT_WEIGHT", 0, txtWeight, PLAN_TEXT_MAX);
    txtGetNthString(TXT_PLANNER, "TXT_SECONDS", 0, txtSeconds, PLAN_TEXT_MAX);
    // An existing system is kept, so a second call only reloads the texts.
    if (!plSys) plSys = InitSystem();
    if (!plSys) ErrorMsg(ErrNoMemory, ModulePlan, 0);
}

void plDone() {
    // Closing the handlers needs plSys, so this comes before CloseSystem.
    plUnprepareSys();
    CloseSystem(plSys);
    plSys = nullptr;
}

// Turns a list index into an object number; 0 means the index is out of range.
uint32_t plPersonId(uint32_t person) {
    ObjectListNode *p = person < PersonsNr ? nth(PersonsList, person) : nullptr;
    return p ? p->nr : 0;
}

bool plIsGuard(uint32_t person) {
    ObjectListNode *p = person < PersonsNr ? nth(PersonsList, person) : nullptr;
    return p && dbIf<GuardRecord>(p->data);
}

// Takes the first area the relation reports and ignores further ones. The result is 0 when the
// building is unknown or has no start area.
uint32_t plStartArea(uint32_t building) {
    void *record = dbGetObject(building);
    if (!record) return 0;
    firstFound = nullptr;
    AskAll(record, REL_BUILDING_START_AREA, takeFirst);
    void *area = firstFound;
    firstFound = nullptr;
    return area ? dbGetObjectNr(area) : 0;
}

// The steps run in this fixed order, whatever the flags: lists, guards, clear, close, open,
// routes, activate. Returns 0 only when the team is too big, and then none of the later steps run.
uint32_t plPrepareSys(uint32_t person, uint32_t building, uint32_t flags) {
    CurrentPerson = person;
    // Building 0 keeps the building of the previous call, which plUnprepareSys relies on.
    if (building) Planing_BldId = building;

    if (flags & PLAN_PREP_LISTS) {
        freeLists();
        PersonsList = teamList();
        BurglarsList = teamList();
        uint32_t team = GetNrOfNodes(PersonsList);
        if (team > PLAN_MAX_BURGLARS) {
            // The organisation lets no more into a team; a save game that
            // has more is refused here rather than overrun the plan.
            DebugMsg(1, ModulePlan, "a team of %u, a plan holds %u burglars", team,
                     PLAN_MAX_BURGLARS);
            freeLists();
            // Empty lists rather than null ones, so code that walks them still finds a valid head.
            PersonsList = CreateList();
            BurglarsList = CreateList();
            plMessage("PLAN_TEAM_TOO_BIG", PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
            return 0;
        }
        PersonsNr = BurglarsNr = uint8_t(team);
        writeNames();
    }
    if ((flags & PLAN_PREP_GUARDS) && PersonsList) {
        if (grdAddToList(Planing_BldId, PersonsList)) {
            // Sorting may move entries, so the count and names are renewed afterwards. BurglarsNr
            // stays as it was, which works only while guards have higher numbers than the team.
            dbSortObjectList(&PersonsList, ascending);
            PersonsNr = uint8_t(GetNrOfNodes(PersonsList));
            writeNames();
        }
    }
    // Stops at BurglarsNr, so the guards' handlers are not cleared.
    if (flags & PLAN_PREP_CLEAR)
        forEachPerson(0, BurglarsNr, [](uint32_t id, bool) { ClearHandler(plSys, id); });
    if (flags & PLAN_PREP_CLOSE)
        forEachPerson(0, PersonsNr, [](uint32_t id, bool) { CloseHandler(plSys, id); });
    if (flags & PLAN_PREP_HANDLERS)
        forEachPerson(0, PersonsNr, [](uint32_t id, bool guard) {
            InitHandler(plSys, id, guard ? PLAN_HANDLER_LOOP : 0);
        });
    // Comes after the handlers are opened, as the routes are loaded into plSys. A team of three
    // with PersonsNr also 3 has no guards and needs no file.
    if ((flags & PLAN_PREP_ROUTES) && PersonsNr > BurglarsNr && !(GamePlayMode & PlayModeDesign))
        loadRoutes();
    if (flags & PLAN_PREP_ACTIVATE) SetActivHandler(plSys, plPersonId(CurrentPerson));
    return 1;
}

void plUnprepareSys() {
    // Also sets CurrentPerson back to 0. It must precede freeLists, because closing walks
    // PersonsList.
    plPrepareSys(0, 0, PLAN_PREP_CLOSE);
    freeLists();
}

// Placing figures needs the lists and names from plPrepareSys, and burglars also need an active
// area.
void plPrepareGfx(uint32_t building, uint8_t mode, uint32_t flags) {
    if (flags & PLAN_GFX_LANDSCAPE) lsInitLandScape(building, mode, flags);
    if (flags & PLAN_GFX_BACKGROUND) {
        CurrentBackground = PLAN_PICT_STATUS;
        ShowMenuBackground();
    }
    if (!(flags & PLAN_GFX_PLACE)) return;
    for (uint32_t i = 0; i < PersonsNr && i < PLAN_MAX_PERSONS; i++) {
        ObjectListNode *p = nth(PersonsList, i);
        const char *name = Planing_Name[i];
        if (GuardRecord *guard = dbIf<GuardRecord>(p->data)) {
            guard->Position = uint8_t(i);
            uint32_t g = i - BurglarsNr;
            uint32_t area = GetP(dbGetObject(building), REL_BUILDING_GUARDS, p->data);
            LSArea *a = dbIs<LSArea>(area);
            if (!a)
                DebugMsg(0, ModulePlan, "Guard %u patrols no area of building %u", p->nr, building);
            livLivesInArea(name, area);
            // Guards beyond the table still belong to their area but get no position or room list.
            if (g >= PLAN_MAX_GUARDS) continue;
            // Guards take start points 4 and 5 in turn: g 0 gets 4, g 1 gets 5, g 2 gets 4 again.
            uint32_t start = g % 2 ? 5 : 4;
            livSetPos(name, uint16_t(a->StartX[start] + 5), uint16_t(a->StartY[start] - 7));
            livAnimate(name, LIV_DOWN, 0, 0);
            // Frees the list from an earlier call before the slot is overwritten.
            RemoveList(Planing_GuardRoomList[g]);
            Planing_GuardRoomList[g] = lsGetRoomsOfArea(area);
        } else {
            uint32_t area = lsGetActivAreaID();
            livLivesInArea(name, area);
            if (i >= PLAN_MAX_BURGLARS) continue;
            LSArea *a = dbGet<LSArea>(area);
            // Each burglar has the start point of his own index, shifted by 9 and -18: a point at
            // 100, 80 puts him at 109, 62.
            livSetPos(name, uint16_t(a->StartX[i] + 9), uint16_t(a->StartY[i] - 18));
            livAnimate(name, LIV_STAND, 0, 0);
        }
    }
    // An index outside the list falls back to the first person; with no persons nothing is
    // activated.
    if (PersonsNr)
        lsSetActivLiving(Planing_Name[CurrentPerson < PersonsNr ? CurrentPerson : 0], LS_NO_POS,
                         LS_NO_POS);
}

void plUnprepareGfx() {
    ShowMenuBackground();
    gfxClearArea(u_gc);
    for (List *&rooms : Planing_GuardRoomList) {
        RemoveList(rooms);
        rooms = nullptr;
    }
    lsDoneLandScape();
    ShowMenuBackground();
}

namespace {

// The caller owns the list. Clearing ObjectListPrivate detaches it from the list builder.
List *buildingAreas() {
    List *areas = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSArea);
    AskAll(dbGetObject(Planing_BldId), REL_BUILDING_AREAS, BuildObjectList);
    ObjectListPrivate = nullptr;
    return areas;
}

} // namespace

// Works on Planing_BldId, so plPrepareSys must have been given the building first.
void plPrepareRel() {
    List *areas = buildingAreas();
    ListGuard guard(areas);
    // The loot of every area as it lies before the plan: what a container
    // gets back when loot is put into it again. A run that was not released
    // leaves nothing behind.
    plUnprepareRel();
    if (!AddRelation(REL_PLAN_LOOT)) ErrorMsg(ErrNoMemory, ModulePlan, 0);
    for (ListNode *n = LIST_HEAD(areas); n->succ; n = n->succ) {
        auto *a = reinterpret_cast<ObjectListNode *>(n);
        // Each area has its own loot relation, numbered from its ObjectBase; all of them are
        // cloned into the single REL_PLAN_LOOT.
        RelationId loot = dbAs<LSArea>(a->data)->ObjectBase + REL_AREA_HAS_LOOT;
        if (!CloneRelation(loot, REL_PLAN_LOOT)) ErrorMsg(ErrNoMemory, ModulePlan, 0);
    }
    if (!AddRelation(REL_PLAN_CARRIES)) ErrorMsg(ErrNoMemory, ModulePlan, 0);
}

void plUnprepareRel() {
    RemRelation(REL_PLAN_CARRIES);
    RemRelation(REL_PLAN_LOOT);
}

// Zeroes the per-plan tallies only; lists, names and handlers stay as they are.
void plPrepareData() {
    memset(Planing_Loot, 0, sizeof(Planing_Loot));
    memset(Planing_Weight, 0, sizeof(Planing_Weight));
    memset(Planing_Volume, 0, sizeof(Planing_Volume));
    memset(Planing_Guard, 0, sizeof(Planing_Guard));
    plForgetBagPlaces();
}

// Fills only the planning slots of the shared table and leaves the others alone.
void plRegister() {
    gpHandlers.plInit = plInit;
    gpHandlers.plDone = plDone;
    gpHandlers.hxResetOrganisation = hxResetOrganisation;
    gpHandlers.hxOrganisation = hxOrganisation;
    gpHandlers.plPlayer = plPlayer;
    gpHandlers.plPlaner = plPlaner;
}
