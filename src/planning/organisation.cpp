// The organisation of a job: one screen on which the player picks the
// building, his team, the car and its driver, opens the planner, and starts
// the job or gives it up. What he picked stays in his relations (the
// selection in REL_ORGANISATION, the team in REL_TEAM) for the next visit.
#include "planning/organisation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_load.h"
#include "gameplay/gp_present.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "planning/planer.h"
#include "planning/prepare.h"

OrganisationRecord Organisation;

void hxResetOrganisation() {
    Organisation = OrganisationRecord{};
}

namespace {

// The entries of the menu "ORGANISATION" and of the team menu.
enum : uint32_t {
    ORG_BUILDING,
    ORG_TEAM,
    ORG_CAR,
    ORG_DRIVER,
    ORG_INFORMATION,
    ORG_PLAN,
    ORG_START,
    ORG_CANCEL,
    ORG_ENTRIES,
};
enum : uint32_t { TEAM_ADD, TEAM_REMOVE, TEAM_BACK, TEAM_ENTRIES };

constexpr uint32_t allEntries(uint32_t n) {
    return (1u << n) - 1;
}

// With eight investigations behind him, only the story's car will do.
constexpr uint8_t INVESTIGATIONS_STORY_CAR_ONLY = 8;

// The screen's layout in the lower context.
constexpr uint16_t TITLE_Y = 9;
constexpr uint16_t DATA_Y1 = 25, DATA_Y2 = 35;
constexpr uint16_t DATA_COLUMN = 106; // three columns of the job data
constexpr uint16_t DATA_RIGHT = 212;
constexpr uint16_t MEMBER_X0 = 5, MEMBER_STEP = 80, MEMBER_WIDTH = 75;
constexpr uint16_t MEMBER_NAME_Y = 60;
constexpr uint32_t MEMBER_NAME_MAX = 15; // a longer name shows the last name
constexpr uint16_t BAR_Y0 = 75, BAR_STEP = 14, BAR_HEIGHT = 11;
constexpr uint16_t NO_ABILITY_Y = 85;
constexpr uint8_t ABILITY_MAX = 255;

constexpr uint32_t LINE_MAX = 2 * TXT_LINE_MAX;

void *niko() {
    return dbGetObject(DB_NIKO);
}

void *object(uint32_t nr) {
    return dbGetObject(nr);
}

bool related(void *left, RelationId id, void *right) {
    return left && right && AskP(left, id, right, NO_PARAMETER, 0) != 0;
}

// A private display list of the objects of one type the left object is
// related to; the caller removes it.
List *relatedList(void *left, RelationId id, ObjectTypeId type, uint32_t flags) {
    List *list = SetObjectListAttr(flags | OLF_PRIVATE_LIST, type);
    if (left) AskAll(left, id, BuildObjectList);
    return list;
}

// The same as lines of a bubble to choose from.
List *choiceList(RelationId id, ObjectTypeId type) {
    return relatedList(niko(), id, type, OLF_NORMAL | OLF_INCLUDE_NAME);
}

ObjectListNode *firstEntry(List *list) {
    ListNode *n = LIST_HEAD(list);
    return n->succ ? reinterpret_cast<ObjectListNode *>(n) : nullptr;
}

uint32_t teamCount() {
    List *team = relatedList(niko(), REL_TEAM, Object_Person, 0);
    uint32_t n = GetNrOfNodes(team);
    RemoveList(team);
    return n;
}

bool inTeam(uint32_t person) {
    return related(niko(), REL_TEAM, object(person));
}

// How many the car takes along. A plan holds no more burglars than
// PLAN_MAX_BURGLARS, however large the car.
uint32_t teamRoom() {
    return std::min<uint32_t>(Organisation.PlacesInCar, PLAN_MAX_BURGLARS);
}

// The object of one kind in the selection, 0 when there is none.
uint32_t selected(ObjectTypeId type) {
    List *list = relatedList(niko(), REL_ORGANISATION, type, 0);
    ObjectListNode *first = firstEntry(list);
    uint32_t nr = first ? first->nr : 0;
    RemoveList(list);
    return nr;
}

// Puts nr in the selection in place of every other object of its kind.
void setSelection(ObjectTypeId type, uint32_t nr) {
    List *list = relatedList(niko(), REL_ORGANISATION, type, 0);
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
        UnSet(niko(), REL_ORGANISATION, reinterpret_cast<ObjectListNode *>(n)->data);
    RemoveList(list);
    if (nr) SetP(niko(), REL_ORGANISATION, object(nr), NO_PARAMETER);
}

// The selected object of a kind while the player still owns it, else the
// first one he owns (0 for none); recorded as the selection.
uint32_t ownedChoice(ObjectTypeId type) {
    uint32_t nr = selected(type);
    if (!nr || !related(niko(), REL_HAS, object(nr))) {
        List *owned = relatedList(niko(), REL_HAS, type, 0);
        ObjectListNode *first = firstEntry(owned);
        nr = first ? first->nr : 0;
        RemoveList(owned);
    }
    setSelection(type, nr);
    return nr;
}

void setCar(uint32_t nr) {
    const CarRecord *car = nr ? dbGet<CarRecord>(nr) : nullptr;
    Organisation.CarID = car ? nr : 0;
    Organisation.PlacesInCar = car ? car->PlacesInCar : 0;
}

void clearDriver() {
    Organisation.DriverID = 0;
    setSelection(Object_Person, 0);
}

void joinTeam(uint32_t person) {
    SetP(niko(), REL_TEAM, object(person), NO_PARAMETER);
    Organisation.GuyCount = uint8_t(teamCount());
}

// A driver who is no longer along cannot drive.
void leaveTeam(uint32_t person) {
    UnSet(niko(), REL_TEAM, object(person));
    Organisation.GuyCount = uint8_t(teamCount());
    if (person == Organisation.DriverID) clearDriver();
}

uint32_t think(const char *key) {
    SetBubbleType(BUBBLE_THINK);
    return Say(TXT_REPLIES, 0, SAY_PLAYER, key);
}

void say(const char *key) {
    SetBubbleType(BUBBLE_SPEAK);
    Say(TXT_REPLIES, 0, SAY_PLAYER, key);
}

// The lines of a list in a bubble, "never mind" last; the chosen object,
// or 0 when the player chose none.
uint32_t choose(List *list, uint8_t escape) {
    char line[TXT_LINE_MAX];
    ExpandObjectList(list, txtGetNthString(TXT_REPLIES, "NO_CHOICE", 0, line));
    inpTurnESC(escape);
    uint32_t choice = Bubble(list, 0, nullptr, 0);
    inpTurnESC(0);
    if (!ChoiceOk(choice, GP_CANCELLED, list)) return 0;
    auto *node = static_cast<ObjectListNode *>(GetNthNode(list, choice));
    return node ? node->nr : 0;
}

// The team without Niko, as lines to choose from.
List *accomplices(RelationId id) {
    List *list = choiceList(id, Object_Person);
    dbRemObjectNode(list, DB_NIKO);
    return list;
}

void printIn(uint16_t x, uint16_t width, const char *text, uint16_t y, uint32_t flags) {
    gfxSetRect(x, width);
    gfxPrint(l_gc, text, y, flags);
}

// Label and value of the job data; " ? " stands for what is missing.
void printData(List *labels, uint32_t line, const char *value, uint16_t x, uint16_t y,
               uint32_t flags) {
    auto *label = static_cast<ListNode *>(GetNthNode(labels, line));
    char text[LINE_MAX];
    snprintf(text, sizeof(text), "%s%s", label && label->name ? label->name : "",
             value ? value : " ? ");
    printIn(x, DATA_COLUMN, text, y, flags);
}

void drawJobData() {
    GC *gc = l_gc;
    const BuildingRecord *building =
        Organisation.BuildingID ? dbGet<BuildingRecord>(Organisation.BuildingID) : nullptr;
    const CarRecord *car = Organisation.CarID ? dbGet<CarRecord>(Organisation.CarID) : nullptr;
    char name[LIST_LINE_MAX];

    if (building && dbGetObjectName(Organisation.BuildingID, name)) {
        gfxSetFont(gc, menuFont);
        gfxSetPens(gc, 249, 254, 255);
        printIn(0, SCREEN_WIDTH, name, TITLE_Y, GFX_PRINT_CENTER | GFX_PRINT_SHADOW);
    }

    List *labels = txtGoKey(TXT_REPLIES, "PLAN_COMMON_DATA");
    gfxSetFont(gc, bubbleFont);
    gfxSetPens(gc, 249, 255, 255);
    char value[LINE_MAX];

    const char *carName = nullptr;
    if (car && dbGetObjectName(Organisation.CarID, name)) {
        hxCutName(name, ' ', 12);
        carName = name;
    }
    printData(labels, 0, car ? (carName ? carName : "") : nullptr, 0, DATA_Y1, 0);
    snprintf(value, sizeof(value), "%d", car ? int(car->PlacesInCar) : 0);
    printData(labels, 1, car ? value : nullptr, DATA_COLUMN, DATA_Y1, GFX_PRINT_CENTER);
    char driver[LIST_LINE_MAX];
    const char *driverName =
        Organisation.DriverID ? dbGetObjectName(Organisation.DriverID, driver) : nullptr;
    printData(labels, 2, driverName, DATA_RIGHT, DATA_Y1, GFX_PRINT_RIGHT);

    char route[TXT_LINE_MAX];
    if (building) txtGetNthString(TXT_ENUMS, "enum_RouteE", building->EscapeRoute, route);
    printData(labels, 3, building ? route : nullptr, 0, DATA_Y2, 0);
    snprintf(value, sizeof(value), "%d (km)", building ? int(building->EscapeRouteLength) : 0);
    printData(labels, 4, building ? value : nullptr, DATA_COLUMN, DATA_Y2, GFX_PRINT_CENTER);
    snprintf(value, sizeof(value), " %u%%", hxCalcNikosPart());
    printData(labels, 5, value, DATA_RIGHT, DATA_Y2, GFX_PRINT_RIGHT);
    RemoveList(labels);
}

// One member's column: his name, then a bar for each ability he has, as
// many as the lower area holds.
void drawMember(ObjectListNode *member, uint16_t x) {
    GC *gc = l_gc;
    const char *full = member->Link.name ? member->Link.name : "";
    char shown[LIST_LINE_MAX];
    if (strlen(full) > MEMBER_NAME_MAX)
        hxGetLastName(full, shown, MEMBER_NAME_MAX);
    else
        snprintf(shown, sizeof(shown), "%s", full);
    gfxSetFont(gc, menuFont);
    gfxSetPens(gc, 248, 255, 255);
    printIn(x, MEMBER_WIDTH, shown, MEMBER_NAME_Y, GFX_PRINT_CENTER);

    gfxSetFont(gc, bubbleFont);
    List *abilities = relatedList(member->data, REL_HAS, Object_Ability, 0);
    uint32_t drawn = 0;
    for (ListNode *n = LIST_HEAD(abilities); n->succ; n = n->succ) {
        uint32_t y = BAR_Y0 + BAR_STEP * drawn;
        if (y + BAR_HEIGHT > gc->height) break;
        auto *entry = reinterpret_cast<ObjectListNode *>(n);
        uint32_t level = GetP(member->data, REL_HAS, entry->data);
        if (level == NO_PARAMETER) level = 0;
        level = std::min<uint32_t>(level, ABILITY_MAX);
        char ability[TXT_LINE_MAX], text[LINE_MAX];
        txtGetNthString(TXT_ENUMS, "enum_AbilityE", dbAs<AbilityRecord>(entry->data)->Name,
                        ability);
        snprintf(text, sizeof(text), "%s %u%%", ability, level * 100 / ABILITY_MAX);
        prDrawTextBar(text, level, ABILITY_MAX, x, uint16_t(y));
        drawn++;
    }
    if (!LIST_HEAD(abilities)->succ) {
        char line[TXT_LINE_MAX];
        gfxSetPens(gc, 249, 255, 255);
        printIn(x, MEMBER_WIDTH, txtGetNthString(TXT_REPLIES, "PLAN_NO_CAPABILITY", 0, line),
                NO_ABILITY_Y, 0);
    }
    RemoveList(abilities);
}

void drawTeam() {
    List *team = relatedList(niko(), REL_TEAM, Object_Person, OLF_NORMAL);
    dbSortObjectList(&team, dbStdCompareObjects);
    prSetBarPrefs(l_gc, MEMBER_WIDTH, BAR_HEIGHT, 251, 250, 249);
    uint32_t column = 0;
    for (ListNode *n = LIST_HEAD(team); n->succ && column < PLAN_MAX_BURGLARS; n = n->succ)
        drawMember(reinterpret_cast<ObjectListNode *>(n),
                   uint16_t(MEMBER_X0 + MEMBER_STEP * column++));
    RemoveList(team);
}

// The job data and the team over the screen's own picture, presented at once.
void drawJob(uint32_t pictureFlags = 0) {
    gfxScreenFreeze();
    gfxShow(ORG_PICT_SCREEN, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE | pictureFlags, 0, -1, -1);
    gfxSetDrMd(l_gc, 0);
    drawJobData();
    drawTeam();
    gfxSetFont(l_gc, bubbleFont);
    gfxScreenThaw(l_gc, 0, 0, SCREEN_WIDTH, l_gc->height);
}

void showScreen() {
    CurrentBackground = GP_PICT_PLANNER_BAR;
    ShowMenuBackground();
    drawJob(GFX_SHOW_FADE_IN);
}

void showMenu(List *menu, const char *status, uint32_t entries, uint32_t *last, uint32_t *choice) {
    char line[TXT_LINE_MAX];
    ShowMenuBackground();
    PrintStatus(txtGetNthString(TXT_STATUS, status, 0, line));
    inpTurnESC(0);
    inpTurnFunctionKey(0);
    *choice = Menu(menu, allEntries(entries), *last, nullptr, 0);
    if (*choice < entries) *last = *choice;
}

void chooseBuilding() {
    List *list = choiceList(REL_HAS, Object_Building);
    ListGuard guard(list);
    if (uint32_t nr = choose(list, 1)) {
        Organisation.BuildingID = nr;
        setSelection(Object_Building, nr);
    }
}

void chooseCar() {
    List *list = choiceList(REL_HAS, Object_Car);
    ListGuard guard(list);
    if (!LIST_HEAD(list)->succ) {
        think("PLAN_WITHOUT_CAR");
        return;
    }
    uint32_t nr = choose(list, 1);
    if (!nr) return;
    if (dbGet<CarRecord>(nr)->PlacesInCar < teamCount()) {
        think("PLAN_NO_PLACE");
        return;
    }
    setCar(nr);
    setSelection(Object_Car, nr);
}

void chooseDriver() {
    List *list = choiceList(REL_TEAM, Object_Person);
    ListGuard guard(list);
    if (!LIST_HEAD(list)->succ) {
        think("PLAN_TO_FEW_GUYS");
        return;
    }
    uint32_t nr = choose(list, 1);
    if (!nr) return;
    if (related(object(nr), REL_HAS, object(getKey(Key_Driving)))) {
        Organisation.DriverID = nr;
        setSelection(Object_Person, nr);
    } else {
        SetBubbleType(BUBBLE_SPEAK);
        Say(TXT_REPLIES, 0, dbGet<PersonRecord>(nr)->PictID, "PLAN_CANT_DRIVE");
    }
}

void addToTeam() {
    if (teamCount() >= teamRoom()) {
        think("PLAN_CAR_FULL");
        return;
    }
    List *list = accomplices(REL_GANG);
    ListGuard guard(list);
    for (ListNode *n = LIST_HEAD(list); n->succ;) {
        auto *entry = reinterpret_cast<ObjectListNode *>(n);
        n = n->succ;
        if (inTeam(entry->nr)) FreeNode(RemNode(entry));
    }
    if (!LIST_HEAD(list)->succ) {
        think("PLAN_DO_NOT_KNOW_ANYBODY");
        return;
    }
    if (uint32_t nr = choose(list, 1)) {
        joinTeam(nr);
        drawJob();
    }
}

void removeFromTeam() {
    List *list = accomplices(REL_TEAM);
    ListGuard guard(list);
    if (!LIST_HEAD(list)->succ) {
        think("PLAN_TO_FEW_GUYS");
        return;
    }
    if (uint32_t nr = choose(list, 1)) {
        leaveTeam(nr);
        drawJob();
    }
}

void teamMenu() {
    {
        List *gang = accomplices(REL_GANG);
        bool nobody = !LIST_HEAD(gang)->succ;
        RemoveList(gang);
        if (nobody) {
            think("PLAN_WITHOUT_GUYS");
            return;
        }
    }
    List *menu = txtGoKey(TXT_MENU, "ORG_KOMPLIZEN");
    ListGuard guard(menu);
    uint32_t last = TEAM_ADD, choice;
    for (;;) {
        showMenu(menu, "KOMPLIZEN", TEAM_ENTRIES, &last, &choice);
        if (choice == TEAM_ADD)
            addToTeam();
        else if (choice == TEAM_REMOVE)
            removeFromTeam();
        else if (choice == TEAM_BACK)
            return;
    }
}

// What keeps the job from starting, first come first said; nullptr when
// nothing does.
const char *refusal() {
    const BuildingRecord *building =
        Organisation.BuildingID ? dbGet<BuildingRecord>(Organisation.BuildingID) : nullptr;
    if (!building) return "PLAN_NO_BUILDING";
    if (building->Exactlyness < ORG_KNOWLEDGE_NEEDED) return "PLAN_NO_KNOWL";
    // The driver must come along: one who left the team drives nobody.
    if (!Organisation.DriverID || !inTeam(Organisation.DriverID)) return "PLAN_NO_DRIVER";
    const PlayerRecord *player = dbGet<PlayerRecord>(getKey(Key_Player));
    if (player && player->Investigations == INVESTIGATIONS_STORY_CAR_ONLY)
        return Organisation.CarID == DB_CAR_STORY ? nullptr : "PLAN_NO_JAGUAR";
    if (setup.addOn && Organisation.BuildingID == DB_BUILDING_SMALL_CARS_ONLY &&
        Organisation.CarID != DB_CAR_SMALL_1 && Organisation.CarID != DB_CAR_SMALL_2)
        return "PLAN_NO_FIAT";
    return nullptr;
}

bool jobReady() {
    const char *key = refusal();
    if (key) say(key);
    return !key;
}

// Escape and the function keys stay off while the screen waits; the place
// menu gets them back as it had them, however the screen is left.
struct InputSwitches {
    uint8_t escape = IHandler.escapeOn, functionKeys = IHandler.functionKeysOn;
    ~InputSwitches() {
        inpTurnESC(escape);
        inpTurnFunctionKey(functionKeys);
    }
};

// The opening: the last visit's choices while they still hold, and a team
// the car can take.
bool opening() {
    Organisation.CarID = Organisation.DriverID = Organisation.BuildingID = 0;
    Organisation.BuildingID = ownedChoice(Object_Building);
    setCar(ownedChoice(Object_Car)); // no car has no places
    Organisation.DriverID = selected(Object_Person);
    // Counted, not carried over: a loaded game starts the count at 0.
    Organisation.GuyCount = uint8_t(teamCount());

    // Without a car nobody could leave for it, and the player cannot leave
    // his own team.
    if (!Organisation.CarID || teamCount() <= teamRoom()) return true;
    inpTurnESC(0);
    if (think("PLAN_TO_MANY_GUYS") == GP_CANCELLED) return false;
    while (teamCount() > teamRoom()) {
        List *list = accomplices(REL_TEAM);
        ListGuard guard(list);
        if (!LIST_HEAD(list)->succ) break; // only Niko is left: nobody else can go
        if (uint32_t nr = choose(list, 0)) leaveTeam(nr);
    }
    return true;
}

void leave() {
    gfxChangeColors(l_gc, 5, GFX_FADE_OUT, nullptr);
    gfxSetPens(m_gc, 255, 255, 0);
}

} // namespace

uint32_t hxOrganisation() {
    InputSwitches switches;
    if (!opening()) return 0;
    showScreen();

    List *menu = txtGoKey(TXT_MENU, "ORGANISATION");
    ListGuard guard(menu);
    uint32_t last = ORG_BUILDING, choice;
    for (;;) {
        showMenu(menu, "ORGANISATION", ORG_ENTRIES, &last, &choice);
        switch (choice) {
        case ORG_BUILDING:
            chooseBuilding();
            drawJob();
            break;
        case ORG_TEAM:
            teamMenu();
            break;
        case ORG_CAR:
            chooseCar();
            drawJob();
            break;
        case ORG_DRIVER:
            chooseDriver();
            drawJob();
            break;
        case ORG_INFORMATION:
            gpHandlers.Information();
            drawJob();
            break;
        case ORG_PLAN:
            if (!Organisation.BuildingID) chooseBuilding();
            if (jobReady()) {
                gfxClearArea(l_gc);
                gfxChangeColors(l_gc, 0, GFX_FADE_OUT, nullptr);
                plPlaner(Organisation.BuildingID);
                showScreen();
            } else {
                drawJob();
            }
            break;
        case ORG_START:
            if (jobReady()) {
                leave();
                return Organisation.BuildingID;
            }
            break;
        case ORG_CANCEL:
            leave();
            return 0;
        default: // a cancelled menu waits again
            break;
        }
    }
}
