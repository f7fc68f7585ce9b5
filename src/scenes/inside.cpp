// The inside of a building: the floor plan, the floors, the look at single
// objects and the guards' rounds.
#include "scenes/inside.h"

#include <cstdio>

#include "base/list.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datahooks.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_load.h"
#include "gameplay/gp_present.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/grdroute.h"
#include "landscap/init.h"
#include "landscap/raster.h"
#include "scenes/scdialog.h"

uint32_t CurrAreaId;
LSObject *CurrLSO;

namespace {

// The entries of "LookMenu".
enum : uint32_t {
    LOOK_NEXT = 0,
    LOOK_PREVIOUS = 1,
    LOOK_INSPECT = 2,
    LOOK_GUARDS = 3,
    LOOK_BACK = 4,
};
constexpr uint32_t LOOK_ENTRIES = 0x1F;
constexpr uint32_t LOOK_BLINK_TICKS = 10;
constexpr uint32_t LOOK_MINUTES = 19;
constexpr uint32_t PLAN_FADE_STEPS = 5;
constexpr uint8_t GUARD_ROUTE_PEN = 4;

// Counts the look menu's time-outs for the whole run; the current object
// shows its colour on odd counts and the unknown colour on even ones.
uint8_t blinkCounter;

void blink() {
    blinkCounter++;
    if (CurrLSO) lsFadeRasterObject(CurrAreaId, CurrLSO, blinkCounter & 1);
}

ObjectListNode *entryOf(ListNode *n) {
    return reinterpret_cast<ObjectListNode *>(n);
}

// The building's areas (relation 500002), as a private list.
List *areasOf(uint32_t building) {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSArea);
    AskAll(dbGetObject(building), REL_BUILDING_AREAS, BuildObjectList);
    return list;
}

uint32_t firstOf(uint32_t building, RelationId relation) {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSArea);
    AskAll(dbGetObject(building), relation, BuildObjectList);
    ListNode *first = LIST_HEAD(list);
    uint32_t nr = first->succ ? entryOf(first)->nr : 0;
    RemoveList(list);
    return nr;
}

uint8_t knownLevel(uint32_t building) {
    return dbGet<BuildingRecord>(building)->Exactlyness;
}

// The areas' objects and relations in the store for as long as the scene
// shows them; dropped on leaving, also when a quit unwinds through a wait.
class LoadedHouse {
  public:
    explicit LoadedHouse(uint32_t building) : building_(building) {}
    ~LoadedHouse() { drop(); }
    LoadedHouse(const LoadedHouse &) = delete;
    LoadedHouse &operator=(const LoadedHouse &) = delete;

    // The start area, whose relations become the current ones.
    uint32_t load() {
        List *areas = areasOf(building_);
        ListGuard guard(areas);
        for (ListNode *n = LIST_HEAD(areas); n->succ; n = n->succ) {
            lsInitRelations(entryOf(n)->nr);
            lsInitObjectDB(building_, entryOf(n)->nr);
        }
        loaded_ = true;
        uint32_t start = firstOf(building_, REL_BUILDING_START_AREA);
        if (!start) start = entryOf(LIST_HEAD(areas))->nr;
        lsLoadGlobalData(building_, start);
        lsSetRelations(start);
        return start;
    }
    void drop() {
        if (!loaded_) return;
        loaded_ = false;
        List *areas = areasOf(building_);
        for (ListNode *n = LIST_HEAD(areas); n->succ; n = n->succ)
            lsDoneObjectDB(entryOf(n)->nr);
        RemoveList(areas);
        ConsistOfRelationID = hasLockRelationID = hasLootRelationID = hasRoomRelationID = 0;
        hasAlarmRelationID = hasPowerRelationID = 0;
    }

  private:
    uint32_t building_;
    bool loaded_ = false;
};

// Whatever ends the look, the blink goes and the input is as it was.
struct LookGuard {
    ~LookGuard() {
        SetMenuTimeOutFunc(nullptr);
        inpSetWaitTicks(0);
        inpTurnESC(1);
        inpTurnFunctionKey(1);
        CurrLSO = nullptr;
    }
};

// The plan of an area as the player knows it, with the clock over its
// corner. The place's animation would run over the plan: it goes first.
void showPlan(uint32_t area, uint8_t level) {
    StopAnim();
    lsShowRaster(area, level);
    ShowTime(0);
}

void showTitle() {
    hxRefreshLocationInTitle(film->CurrentLocation);
}

SceneId firstSuccessor() {
    Scene *s = GetCurrentScene();
    if (!s || !s->Successors || !LIST_HEAD(s->Successors)->succ) return 0;
    return reinterpret_cast<SceneIdNode *>(LIST_HEAD(s->Successors))->Id;
}

uint32_t menuMask(List *menu) {
    uint32_t count = GetNrOfNodes(menu);
    return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
}

uint32_t menuWithoutKeys(List *menu, uint32_t enabled, uint32_t start, uint32_t waitTicks) {
    inpTurnFunctionKey(0);
    inpTurnESC(0);
    uint32_t choice = Menu(menu, enabled, start, nullptr, waitTicks);
    inpTurnFunctionKey(1);
    inpTurnESC(1);
    return choice;
}

// The object's presentation, then each piece of its loot with its value:
// the piece's presentation reads the value from a pair with itself, which
// lives only while it is shown.
void inspect(uint32_t area, ObjectListNode *entry, uint8_t level) {
    scDialog.Present(entry->nr, "RasterObject", InitObjectPresent);
    void *object = entry->data;
    List *loot = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Loot);
    AskAll(object, hasLootRelationID, BuildObjectList);
    ListGuard lootGuard(loot);
    for (ListNode *n = LIST_HEAD(loot); n->succ; n = n->succ) {
        void *piece = entryOf(n)->data;
        SetP(piece, hasLootRelationID, piece, GetP(object, hasLootRelationID, piece));
        scDialog.Present(entryOf(n)->nr, "RasterObject", InitOneLootPresent);
        UnSet(piece, hasLootRelationID, piece);
    }
    lsShowAllConnections(area, entry, level);
}

void showGuards(uint32_t building, uint32_t area) {
    List *guards = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Guard);
    AskAll(dbGetObject(building), REL_BUILDING_GUARDS, BuildObjectList);
    bool any = LIST_HEAD(guards)->succ != nullptr;
    RemoveList(guards);
    if (!any) {
        scDialog.Say(TXT_REPLIES, 0, SAY_PLAYER, "NO_GUARD");
        return;
    }
    gfxSetPens(l_gc, GUARD_ROUTE_PEN, 255, 255);
    grdDraw(l_gc, building, area);
}

} // namespace

void hxInsideObjectLine(const LSObject *object, const char *protectedText, const char *suppliedText,
                        char *out, uint32_t size) {
    // The kind's name as its presentation shows it.
    const ItemRecord *item = lsGetItem(object);
    char name[TXT_LINE_MAX];
    txtGetNthString(TXT_ENUMS, "enum_ItemE", item->Name, name);
    bool isProtected = object->Flags & LS_FLAG_PROTECTED;
    bool isSupplied = object->Flags & LS_FLAG_POWERED;
    // The other bits of the byte have no meaning: no brackets for them.
    if (isProtected && isSupplied)
        snprintf(out, size, "%s (%s, %s)", name, protectedText, suppliedText);
    else if (isProtected || isSupplied)
        snprintf(out, size, "%s (%s)", name, isProtected ? protectedText : suppliedText);
    else
        snprintf(out, size, "%s", name);
}

uint32_t hxGoInsideOfHouse(uint32_t building) {
    List *areas = areasOf(building);
    dbSortObjectList(&areas, dbStdCompareObjects);
    ListGuard areasGuard(areas);
    uint32_t n = GetNrOfNodes(areas);
    if (n < 2) return 0;

    // Entry 0 leaves, entry k goes to the k-th floor; the floors the
    // building does not have go.
    List *menu = txtGoKey(TXT_MENU, "INSIDE_MENU");
    ListGuard menuGuard(menu);
    while (GetNrOfNodes(menu) > n + 1)
        FreeNode(RemTailNode(menu));
    uint32_t choice = menuWithoutKeys(menu, menuMask(menu), 0, 0);
    ShowMenuBackground();
    ShowTime(0);
    if (choice == 0 || choice > n || choice >= GetNrOfNodes(menu)) return 0;
    return entryOf(static_cast<ListNode *>(GetNthNode(areas, choice - 1)))->nr;
}

void hxInsideOfHouse(uint32_t building, uint32_t area, uint8_t level) {
    List *menu = txtGoKey(TXT_MENU, "LookMenu");
    ListGuard menuGuard(menu);
    char protectedText[TXT_LINE_MAX], suppliedText[TXT_LINE_MAX];
    txtGetNthString(TXT_REPLIES, "PROTECTED", 0, protectedText);
    txtGetNthString(TXT_REPLIES, "SUPPLIED", 0, suppliedText);
    LookGuard lookGuard;
    inpTurnESC(0);
    inpTurnFunctionKey(0);

    List *objects = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSObject);
    AskAll(dbGetObject(area), dbGet<LSArea>(area)->ObjectBase + REL_AREA_CONSIST_OF,
           BuildObjectList);
    ListGuard objectsGuard(objects);
    CurrAreaId = area;
    uint32_t n = GetNrOfNodes(objects);
    if (!n) {
        // Nothing to step through: the empty plan says so, and the look ends.
        showPlan(area, level);
        return;
    }
    // Signed: with nothing known, "below m - 1" holds for no position.
    int32_t known = int32_t(uint64_t(n) * level / 255);
    ObjectListNode *current = lsGetSuccObject(entryOf(LIST_HEAD(objects)));
    auto position = [&](ObjectListNode *e) { return int32_t(GetNodeNrByAddr(objects, e)); };
    if (position(current) > known) {
        SetBubbleType(BUBBLE_THINK);
        scDialog.Say(TXT_REPLIES, 0, SAY_PLAYER, "CANT_LOOK");
        return;
    }

    uint32_t start = LOOK_NEXT;
    for (;;) {
        LSObject *object = dbAs<LSObject>(current->data);
        char line[TXT_LINE_MAX * 3];
        hxInsideObjectLine(object, protectedText, suppliedText, line, sizeof(line));
        ShowMenuBackground();
        PrintStatus(line);

        CurrLSO = object;
        SetMenuTimeOutFunc(blink);
        uint32_t choice = menuWithoutKeys(menu, LOOK_ENTRIES, start, LOOK_BLINK_TICKS);
        lsFadeRasterObject(area, object, 1);
        if (choice == LOOK_BACK) break;

        switch (choice) {
        case LOOK_NEXT: {
            ObjectListNode *next = lsGetSuccObject(current);
            if (position(next) < known - 1) current = next;
            break;
        }
        case LOOK_PREVIOUS:
            current = lsGetPredObject(current);
            break;
        case LOOK_INSPECT:
            inspect(area, current, level);
            break;
        case LOOK_GUARDS:
            showGuards(building, area);
            break;
        default:
            choice = LOOK_NEXT; // no choice: the menu starts at its first entry
            break;
        }
        lsFadeRasterObject(area, dbAs<LSObject>(current->data), 1);
        start = choice;
    }
}

void DoneInsideHouse() {
    // The building at the player's place; a building scene of a place
    // without one (or with no floors) is a place like any other.
    uint32_t building = film && film->CurrentLocation >= 0
                            ? GetObjNrOfBuilding(uint32_t(film->CurrentLocation))
                            : 0;
    if (!building || !firstOf(building, REL_BUILDING_AREAS)) {
        StdDone();
        return;
    }

    List *menu = txtGoKey(TXT_MENU, "Mainmenu");
    ListGuard menuGuard(menu);
    SceneArgs.SkipFadeOut = 1;
    SceneArgs.NextSceneId = 0;
    ShowMenuBackground();

    LoadedHouse house(building);
    uint32_t area = house.load();
    showPlan(area, knownLevel(building));
    gfxShow(LS_PLAN_PICTURE, GFX_SHOW_FADE_OUT | GFX_SHOW_FADE_IN, PLAN_FADE_STEPS, -1, -1);
    showTitle();

    uint32_t last = 0;
    while (!SceneArgs.NextSceneId) {
        uint32_t choice = menuWithoutKeys(menu, SceneArgs.Choices, last, 0);
        // A cancel or a time-out chooses nothing.
        if (choice >= 32) continue;
        last = choice;
        uint32_t bit = 1u << choice;
        if (bit == CHOICE_GO) {
            if (uint32_t chosen = hxGoInsideOfHouse(building)) {
                area = chosen;
                lsSetRelations(area);
                showPlan(area, knownLevel(building));
            } else {
                SceneArgs.NextSceneId = firstSuccessor();
            }
            showTitle();
        } else if (bit == CHOICE_LOOK) {
            hxInsideOfHouse(building, area, knownLevel(building));
            AddVTime(LOOK_MINUTES);
            showTitle();
            ShowTime(0);
        } else {
            // The planner loads the building for itself: ours leaves the
            // store first and comes back when the player stays.
            bool plan = bit == CHOICE_PLAN;
            if (plan) house.drop();
            SceneArgs.NextSceneId = StdHandle(bit);
            if (!SceneArgs.NextSceneId) {
                if (plan) {
                    house.load();
                    lsSetRelations(area);
                }
                // Another screen may have covered the plan, and what the
                // player learnt shows at once.
                showPlan(area, knownLevel(building));
                showTitle();
            }
        }
    }

    house.drop();
    StopAnim();
    gfxChangeColors(l_gc, 5, GFX_FADE_OUT, nullptr);
}

void scRegisterInside() {
    gpHandlers.DoneInsideHouse = DoneInsideHouse;
}
