/*
 * Lets the player plan the current person's deeds: a menu loop hands each command to a function
 * that offers what is in reach, refuses what the building's state does not allow, and adds an
 * action to his plan. Apart from walking, the commands add their action through appendAction,
 * which also plays it by plSync, so the next command finds the building as the plan has left it.
 * Walking writes its actions step by step and can take the last action back. The work rests on
 * shared state: CurrentPerson, plSys with its active handler, and PlanChanged. Checks come before
 * the action is added, drawing after it.
 */
#include "planning/commands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "data/datacalc.h"
#include "data/dataappl.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_present.h"
#include "gfx/input.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/prepare.h"
#include "planning/status.h"
#include "planning/support.h"
#include "planning/sync.h"
#include "planning/system.h"

// ---------------------------------------------------------------------------
// Input switched off while a menu or a dialogue of the planner waits

PlInputOff::PlInputOff(uint32_t what) : what_(what) {
    // Each bit of what stands for one kind of input. The bits are kept in what_, so the destructor
    // touches just the kinds switched off here and leaves the others as they are.
    if (what & PL_INPUT_ESCAPE) inpTurnESC(0);
    if (what & PL_INPUT_FKEYS) inpTurnFunctionKey(0);
    if (what & PL_INPUT_MOUSE) inpTurnMouse(0);
    if (what & PL_INPUT_REPEAT) inpSetKeyRepeat(0);
}

// Switches on in the reverse order of the constructor. The earlier state is not remembered: input
// comes on and key repeat goes to PL_KEY_REPEAT whatever they were before, so the lifetimes of two
// objects naming the same bit should not overlap.
PlInputOff::~PlInputOff() {
    if (what_ & PL_INPUT_REPEAT) inpSetKeyRepeat(PL_KEY_REPEAT);
    if (what_ & PL_INPUT_MOUSE) inpTurnMouse(1);
    if (what_ & PL_INPUT_FKEYS) inpTurnFunctionKey(1);
    if (what_ & PL_INPUT_ESCAPE) inpTurnESC(1);
}

// Testing last against 32 first keeps the shift defined for a 32-bit mask. With mask 5 (entries 0
// and 2) and last 1, the bit is clear and the menu opens on entry 0. The input stays off until
// Menu has returned, then the destructor of input brings it back, so the chosen command starts
// with input on.
uint32_t plMenu(List *menu, uint32_t mask, uint32_t last, uint32_t off) {
    // A remembered entry the menu no longer offers would be drawn chosen.
    if (last >= 32 || !(mask >> last & 1)) last = 0;
    PlInputOff input(off);
    return Menu(menu, mask, last, nullptr, 0);
}

namespace {

// A number past the table falls back to entry 0, so the table is not read out of bounds.
const char *nameOf(uint32_t person) {
    return Planing_Name[person < PLAN_MAX_PERSONS ? person : 0];
}
const char *currentName() {
    return nameOf(CurrentPerson);
}
uint32_t currentId() {
    return plPersonId(CurrentPerson);
}
bool guardEdit() {
    return GamePlayMode & PlayModeGuardEdit;
}
const BuildingRecord *building() {
    return dbGet<BuildingRecord>(Planing_BldId);
}

// A null on either side counts as not related, so callers can pass what dbGetObject returns
// without testing it first.
bool related(void *left, RelationId id, void *right) {
    return left && right && AskP(left, id, right, NO_PARAMETER, 0);
}
// Tools are asked of DB_NIKO whoever the current person is: one tool of the player's serves
// whichever burglar is being planned.
bool owns(uint32_t tool) {
    return related(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(tool));
}
bool isBag(uint32_t nr) {
    return nr >= DB_FIRST_BAG && nr <= DB_LAST_BAG;
}
// A list ends in a node whose succ is null, so a head that is already that node means there are no
// entries. The loops over lists in this code stop by the same test.
bool empty(List *list) {
    return !list || !LIST_HEAD(list)->succ;
}
// Whatever is planned takes at least a tick: an action of no time would
// never be played, and the building would not take it.
uint32_t atLeastATick(uint32_t ticks) {
    return ticks ? ticks : 1;
}

void say(const char *key) {
    plMessage(key, PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
}

// The objects of a relation from left, of one kind (0: any), as a list of
// the caller's.
List *relatedList(void *left, RelationId id, ObjectTypeId type, uint32_t flags) {
    // AskAll hands the matches to BuildObjectList, which works through global settings rather than
    // arguments. ObjectListPrivate is cleared before returning, so the list, now the caller's to
    // free, does not stay hooked there. A null left gives an empty list.
    List *list = SetObjectListAttr(flags | OLF_PRIVATE_LIST, type);
    if (left) AskAll(left, id, BuildObjectList);
    ObjectListPrivate = nullptr;
    return list;
}

List *playerTools(uint32_t flags) {
    return relatedList(dbGetObject(DB_NIKO), REL_HAS, Object_Tool, flags);
}

// The objects in front of the current person, and the guards he can reach.
List *objectsInReach(uint8_t withBags, bool guards) {
    // A missing list is replaced by an empty one, so guards can be inserted and callers can test
    // and free the result in one way. Guards are numbered after the burglars: with 3 burglars and
    // 5 persons the loop tries persons 3 and 4.
    List *list = plGetObjectsList(CurrentPerson, withBags);
    if (!list) list = CreateList();
    if (guards)
        for (uint32_t g = BurglarsNr; g < PersonsNr; g++)
            plInsertGuard(list, CurrentPerson, g);
    return list;
}

// The lines of a list in a bubble with the current person's portrait and
// the first line of extra as the way out: the line chosen, or -1.
int32_t chooseLine(List *list, const char *extra, uint32_t start = 0) {
    char line[TXT_LINE_MAX];
    ExpandObjectList(list, txtGetNthString(TXT_PLANNER, extra, 0, line));
    SetPictID(plPortrait(CurrentPerson));
    uint32_t choice = Bubble(list, start, nullptr, 0);
    return ChoiceOk(choice, GP_CANCELLED, list) ? int32_t(choice) : -1;
}

// Turns the chosen line back into its node, or null for the way out. The node still belongs to the
// list, so the list must stay alive for as long as the caller reads the node.
ObjectListNode *choose(List *list, const char *extra) {
    int32_t n = chooseLine(list, extra);
    return n < 0 ? nullptr : static_cast<ObjectListNode *>(GetNthNode(list, uint32_t(n)));
}

// Appends an action to the current person's plan, whose end he stands at,
// and lets the synchronisation play it for him with everybody else's
// plans: the building takes it as a played plan would, and a step back
// undoes it exactly. false when the plan memory is full (he says so).
bool appendAction(uint16_t type, uint32_t data1, uint32_t data2, uint32_t ticks) {
    // False means that nothing was added, be it for want of an active handler or of plan memory;
    // callers must then leave without drawing the deed.
    PlanHandler *h = plSys ? plSys->ActivHandler : nullptr;
    if (!h) return false;
    // Taken before InitAction, because the new action changes where the handler stands and the old
    // place is needed below.
    PlanHandlerMark mark = plMarkHandler(h);
    PlanAction *a = InitAction(plSys, type, data1, data2, ticks);
    if (!a) {
        plSay("PLANING_END", CurrentPerson);
        return false;
    }
    PlanChanged = 1;
    // The handler is put back to where it stood before the new action, so that plSync finds the
    // action still to be played. In a plan that was empty there is no earlier action to return to,
    // and the new one is set to its own beginning instead.
    if (mark.Current) {
        h->CurrentAction = mark.Current;
        mark.Current->Progress = mark.Progress;
    } else {
        a->Progress = 0;
    }
    h->Timer = mark.Timer;
    // Plays exactly the new action: with the handler at tick 30 and a duration of 6, the sync runs
    // 6 ticks forward to tick 36.
    plSync(PLAN_SYNC_POSE, mark.Timer + a->Duration, a->Duration, 1);
    return true;
}

void stand() {
    livAnimate(currentName(), LIV_STAND, 0, 0);
    livRefreshAll();
}

} // namespace

// ---------------------------------------------------------------------------
// The view

void plShowArea(uint32_t area) {
    // The person's position is read first, the old area is ended, and the new one is then set up
    // around that position. Area 0 stands for none and is ignored. Calling this with the area
    // already on show is allowed; placeObject does so for a full redraw.
    if (!ls || !area) return;
    const char *name = currentName();
    uint16_t x = livGetXPos(name), y = livGetYPos(name);
    lsDoneActivArea(lsGetActivAreaID());
    lsInitActivArea(area, x, y, name);
    lsSetActivLiving(name, x, y);
    if (plStartArea(Planing_BldId) == area) lsShowEscapeCar();
    livRefreshAll();
}

// The area is set up anew only when the person is in another one than is shown. He is made the
// active living in either case, since the person may have changed while the area did not.
void plFollowCurrent() {
    if (!ls || CurrentPerson >= PersonsNr) return;
    uint32_t area = livWhereIs(currentName());
    if (area != lsGetActivAreaID()) plShowArea(area);
    lsSetActivLiving(currentName(), LS_NO_POS, LS_NO_POS);
}

// The time reached must be read before plPrepareSys activates the other person's plan. The
// building is then brought to the end of that plan: from 120 to a length of 150 it plays 30 ticks
// on, to a length of 90 it goes 30 back, and equal times need no sync. The view follows twice,
// because the sync can take the person into another area.
void plMakeCurrent(uint32_t person) {
    uint32_t reached = CurrentTimer(plSys);
    plMessage("PERSON_NOTES", PLAN_MSG_BACKGROUND);
    plPrepareSys(person, 0, PLAN_PREP_ACTIVATE);
    plFollowCurrent();
    uint32_t length = GetMaxTimer(plSys);
    if (length > reached)
        plSync(PLAN_SYNC_POSE, length, length - reached, 1);
    else if (length < reached)
        plSync(PLAN_SYNC_POSE, length, reached - length, 0);
    plFollowCurrent();
}

// ---------------------------------------------------------------------------
// The menus

uint32_t plActionMenuMask() {
    // A guard's menu has no taking, dropping or radio, and changing the person makes sense from
    // two persons on.
    if (plIsGuard(CurrentPerson)) {
        uint32_t mask = 1u << PL_CMD_WALK | 1u << PL_CMD_USE | 1u << PL_CMD_OPEN |
                        1u << PL_CMD_CLOSE | 1u << PL_CMD_WAIT | 1u << PL_CMD_BACK;
        if (PersonsNr >= 2) mask |= 1u << PL_CMD_CHANGE;
        return mask;
    }
    // Sets the bits from entry 0 up to and including PL_CMD_WAIT; were that entry 6, this would
    // give 0x7f. It relies on the commands open to every burglar standing at or before PL_CMD_WAIT
    // in the enumeration, so a new entry placed there is offered at once.
    uint32_t mask = ((1u << (PL_CMD_WAIT + 1)) - 1) | 1u << PL_CMD_BACK;
    // What acts on another burglar needs one: radio to him, planning him.
    if (BurglarsNr >= 2) mask |= 1u << PL_CMD_RADIO;
    // While guards are edited they count as persons to change to: one burglar and one guard give a
    // change entry but no radio entry.
    bool another = guardEdit() ? PersonsNr >= 2 : BurglarsNr >= 2;
    // The last job's plan is made: its burglars are not planned one by one.
    if (another && (guardEdit() || Planing_BldId != DB_LAST_BUILDING)) mask |= 1u << PL_CMD_CHANGE;
    return mask;
}

// Whether the player owns a radio is not tested here. The entry stays on offer, and waitForSignal
// answers with a message when the radio is missing.
uint32_t plWaitMenuMask() {
    uint32_t mask = 1u << PL_WAIT_TIME | 1u << PL_WAIT_BACK;
    if (!plIsGuard(CurrentPerson) && BurglarsNr > 1) mask |= 1u << PL_WAIT_SIGNAL;
    return mask;
}

void plActionMenu() {
    bool guard = plIsGuard(CurrentPerson);
    List *menu = txtGoKey(TXT_PLANNER, guard ? "MENU_5" : "MENU_2");
    ListGuard held(menu);
    uint32_t last = PL_CMD_WALK;
    for (;;) {
        // Computed anew in each round, because a change of person can alter what is on offer. If
        // the remembered entry is then missing, plMenu falls back to the first.
        uint32_t mask = plActionMenuMask();
        plDisplayTimer(0, 1);
        plDisplayInfo();
        ShowMenuBackground();
        uint32_t choice =
            plMenu(menu, mask, last, PL_INPUT_ESCAPE | PL_INPUT_FKEYS | PL_INPUT_MOUSE);
        // The range test comes first, so that a result that is no entry cannot reach the shift.
        if (choice >= PL_CMD_ENTRIES || !(mask >> choice & 1)) continue; // no entry: again
        last = choice;
        switch (choice) {
        case PL_CMD_WALK:
            plActionGo();
            break;
        case PL_CMD_USE:
            if (guard)
                plActionControl();
            else
                plActionUse();
            break;
        case PL_CMD_OPEN:
            plActionOpenClose(ACTION_OPEN);
            break;
        case PL_CMD_CLOSE:
            plActionOpenClose(ACTION_CLOSE);
            break;
        case PL_CMD_TAKE:
            plActionTake();
            break;
        case PL_CMD_DROP:
            plActionDrop();
            break;
        case PL_CMD_WAIT:
            plActionWait();
            break;
        case PL_CMD_RADIO:
            plActionRadio();
            break;
        case PL_CMD_CHANGE:
            plActionChangePerson();
            // Burglars and guards have different menu texts, so the list is exchanged only when
            // the kind changes. The flag must turn along with it, as it also decides between
            // plActionControl and plActionUse, and held must take over the new list.
            if (plIsGuard(CurrentPerson) != guard) {
                guard = !guard;
                menu = txtGoKey(TXT_PLANNER, guard ? "MENU_5" : "MENU_2");
                held.reset(menu);
            }
            break;
        default: // back
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Walking

namespace {

// Takes back the last action of the current person, whatever it was: the
// building goes back with everybody's plans to before it.
void takeBack() {
    // The action is played backwards while it is still in the plan, and removed only afterwards;
    // without it the sync would have nothing to undo. With a length of 40 and a last action of 10
    // ticks, the building returns to tick 30. Steps joined into one walk go together, and an empty
    // plan is left alone.
    if (IsHandlerCleared(plSys)) return;
    PlanAction *last = GoLastAction(plSys);
    uint32_t length = GetMaxTimer(plSys), duration = last->Duration;
    plSync(PLAN_SYNC_POSE, length - duration, duration, 0);
    lsSetActivLiving(currentName(), LS_NO_POS, LS_NO_POS);
    RemLastAction(plSys);
    PlanChanged = 1;
    plDisplayTimer(0, 1);
    plDisplayInfo();
}

// One step of two pixels: false when the plan memory is full.
bool walkStep(uint8_t direction) {
    // Being blocked returns true, since false would end the walking in plActionGo.
    if (lsInitScrollLandScape(direction, 1)) return true; // into a wall: nothing
    PlanAction *a = CurrentAction(plSys);
    // Steps on in one direction make one walk; a full one starts another.
    bool onward = a && a->Type == ACTION_GO && a->Data1 == direction &&
                  a->Progress == a->Duration && IncCurrentTimer(plSys, 1, 1);
    // IncCurrentTimer stands last in the condition, so the walk is lengthened only when type,
    // direction and progress fit, and its failure leads here to a new action. Three steps right
    // and one down become a walk of 3 ticks and another of 1 tick.
    if (!onward && !InitAction(plSys, ACTION_GO, direction, 0, 1)) {
        plSay("PLANING_END", CurrentPerson);
        return false;
    }
    PlanChanged = 1;
    // The handler is not rewound as in appendAction: the sync carries the building on by the one
    // tick the step takes, while plMove and the scrolling make the step itself.
    plSync(PLAN_SYNC_ANIMATE, GetMaxTimer(plSys), 1, 1);
    plMove(CurrentPerson, direction);
    lsScrollLandScape(LS_REPEAT);
    // The lowest bit of AnimCounter changes with every step, so the animation alternates between
    // phase 0 and phase 1.
    livDoAnims(uint8_t(AnimCounter & 1), 1);
    AnimCounter++;
    plDisplayTimer(0, 0);
    return true;
}

} // namespace

// Escape is not among the inputs switched off, because here it takes back the last action, also
// one that was not a walk. Walking ends with select or when the plan memory is full.
void plActionGo() {
    plMessage("WALK", PLAN_MSG_BACKGROUND);
    PlInputOff off(PL_INPUT_FKEYS | PL_INPUT_MOUSE | PL_INPUT_REPEAT);
    for (;;) {
        uint32_t input = inpWaitFor(InpUp | InpDown | InpLeft | InpRight | InpSelect);
        if (input & InpPointer) continue; // the mouse and the joystick do not walk
        if (input & InpSelect) return;
        if (input & InpEscape) {
            takeBack();
            continue;
        }
        // One direction is taken per input: with several set, up goes before down, then left, then
        // right, so there are no diagonal steps.
        uint8_t direction = (input & InpUp)      ? LS_UP
                            : (input & InpDown)  ? LS_DOWN
                            : (input & InpLeft)  ? LS_LEFT
                            : (input & InpRight) ? LS_RIGHT
                                                 : 0;
        if (direction && !walkStep(direction)) return;
    }
}

// ---------------------------------------------------------------------------
// Use and control

namespace {

// The object whose tool times are being listed. plToolTimeSucc is called back with a tool but not
// with the object, so useTool leaves the number here while it builds the list and sets it to 0
// afterwards.
uint32_t plannedObject;

// The area stored with the action is the one on show before the stair is used. Once the action is
// played the person can be elsewhere, hence the view has to follow him.
void useStair(uint32_t stair) {
    if (!appendAction(ACTION_USE, stair, lsGetActivAreaID(), PL_TICKS_STAIR)) return;
    plFollowCurrent();
}

void useOnGuard(uint32_t guard) {
    if (!related(dbGetObject(currentId()), REL_HAS, dbGetObject(getKey(Key_Fighting)))) {
        say("WRONG_ABILITY");
        return;
    }
    List *tools = CreateList();
    ListGuard held(tools);
    // The first tool is offered without asking whether it is owned, so there is something to
    // choose even for a player with neither of the two below.
    dbAddObjectNode(tools, DB_FIRST_TOOL, OLF_NORMAL | OLF_INCLUDE_NAME);
    // Only what the player has goes into a fight.
    for (uint32_t t : {DB_TOOL_KEEPSAKE, DB_TOOL_COSH})
        if (owns(t)) dbAddObjectNode(tools, t, OLF_NORMAL | OLF_INCLUDE_NAME);
    plMessage("USE_4", PLAN_MSG_BACKGROUND);
    ObjectListNode *tool = choose(tools, "EXPAND_ALL");
    if (!tool) return;
    // hxGuyUsesTool answers in seconds and the plan counts three ticks to a second: 5 seconds
    // become 15 ticks, and 0 seconds become 1 tick through atLeastATick.
    uint32_t ticks = 3 * hxGuyUsesTool(currentId(), building(), tool->nr, ITEM_GUARD);
    if (!appendAction(ACTION_USE, guard, tool->nr, atLeastATick(ticks))) return;
    plWork(CurrentPerson);
    livRefreshAll();
}

// Whether the current person can work with the tool: every ability it
// needs at its level, and one of the tools it goes with.
const char *toolRefusal(uint32_t tool, uint32_t kind) {
    // Returns the key of the message that refuses the tool, or null when it can be used. kind is
    // the type of the object worked on, not the number of the object itself.
    void *t = dbGetObject(tool), *me = dbGetObject(currentId());
    List *needs = relatedList(t, REL_TOOL_NEEDS, 0, 0);
    ListGuard held(needs);
    bool needsTool = false, hasTool = false;
    for (ListNode *n = LIST_HEAD(needs); n->succ; n = n->succ) {
        auto *need = reinterpret_cast<ObjectListNode *>(n);
        if (need->type == Object_Ability) {
            uint32_t level = GetP(t, REL_TOOL_NEEDS, need->data);
            if (!related(me, REL_HAS, need->data)) return "WRONG_ABILITY";
            uint32_t mine = GetP(me, REL_HAS, need->data);
            // A need without a level is met by having the ability at all. With a level of 60, a
            // person at 40 or one with no level recorded is refused, and one at exactly 60 passes.
            if (level != NO_PARAMETER && (mine == NO_PARAMETER || mine < level))
                return "WRONG_ABILITY";
        } else if (need->type == Object_Tool) {
            needsTool = true;
            hasTool = hasTool || owns(need->nr);
        }
    }
    // Two flags are kept because hasTool alone could not tell a tool that needs no other from one
    // whose companions are all missing.
    if (needsTool && !hasTool) return "TOOL_DOES_NOT_WORK";
    if (!related(dbGetObject(kind), REL_TOOL_WORKS, t)) return "DOES_NOT_WORK";
    return nullptr;
}

void useTool(uint32_t nr, LSObject *o) {
    plMessage("USE_2", PLAN_MSG_BACKGROUND);
    const uint32_t flags = OLF_NORMAL | OLF_INCLUDE_NAME | OLF_ADD_SUCC_STRING | OLF_ALIGNED;
    char *(*succ)(uint32_t, uint32_t, void *) = ObjectListSuccString;
    uint32_t width = ObjectListWidth;
    // The object, the callback and the width are globals read while the list is built, so they
    // must be set before playerTools. plCorrectToolsList may add a line with the same flags, so
    // they are put back only after it; otherwise later lists would carry tool times too.
    plSetPlannedObject(nr);
    ObjectListSuccString = plToolTimeSucc;
    ObjectListWidth = 48;
    List *tools = playerTools(flags);
    plCorrectToolsList(tools, flags);
    ObjectListSuccString = succ;
    ObjectListWidth = width;
    plSetPlannedObject(0);
    ListGuard held(tools);

    ObjectListNode *chosen = choose(tools, "EXPAND_ALL");
    if (!chosen) return;
    uint32_t tool = chosen->nr;
    // The list also shows tools that do nothing on this object, merely without a time beside them;
    // they are refused here, once chosen.
    if (const char *why = toolRefusal(tool, o->Type)) {
        say(why);
        return;
    }
    uint32_t ticks = 3 * hxGuyUsesTool(currentId(), building(), tool, o->Type);
    if (!appendAction(ACTION_USE, nr, tool, atLeastATick(ticks))) return;
    plWork(CurrentPerson);
    if (uint32_t device = plIgnoreLock(nr)) {
        // Read after the action has been played, so the state is the one the switch now has and
        // the message tells the result.
        bool off = lsGetObjectState(nr) & LS_STATE_OFF;
        if (device == PLAN_SWITCH_POWER)
            say(off ? "POWER_OFF" : "POWER_ON");
        else
            say(off ? "ALARM_OFF" : "ALARM_ON");
    }
    plRefresh(nr);
    livRefreshAll();
}

void useOnObject(uint32_t nr) {
    LSObject *o = dbGet<LSObject>(nr);
    uint32_t s = lsGetObjectState(nr);
    uint32_t device = plIgnoreLock(nr);
    // The order of the tests matters: an object being worked on is refused first, then a switch
    // with its cover shut. What is already unlocked needs no tool and is dealt with below, so
    // useTool sees only objects that are still locked.
    if (s & LS_STATE_IN_WORK) {
        say("IN_PROGRESS");
        return;
    }
    // A switch is reached behind its cover.
    if (device && !(s & LS_STATE_OPEN)) {
        say(device == PLAN_SWITCH_POWER ? "POWER_OPEN" : "ALARM_OPEN");
        return;
    }
    if (s & LS_STATE_UNLOCKED) {
        // Among unlocked objects only an opening has a further use: climbing through it. It must
        // be open and the player must own the climbing tool; the action itself is stored with 0 as
        // its tool.
        if (o->Type != ITEM_OPENING) {
            say("UNLOCK_UNLOCKED");
        } else if (setup.addOn && Planing_BldId == DB_BUILDING_TRAIN) {
            plSay("PLANING_TRAIN", CurrentPerson);
        } else if (!(s & LS_STATE_OPEN)) {
            say("WALK_WINDOW");
        } else if (!owns(DB_TOOL_CLIMB)) {
            say("NO_STAIRS");
        } else if (appendAction(ACTION_USE, nr, 0, PL_TICKS_CLIMB)) {
            lsSetActivLiving(currentName(), LS_NO_POS, LS_NO_POS);
            livRefreshAll();
        }
        return;
    }
    useTool(nr, o);
}

} // namespace

void plSetPlannedObject(uint32_t object) {
    plannedObject = object;
}

// The text lies in a static buffer and holds only until the next call. It is empty when no object
// is set or the tool does not work on its type. The person's abilities are not considered, so a
// tool with a time can still be refused by toolRefusal.
char *plToolTimeSucc(uint32_t tool, uint32_t, void *) {
    static char text[TXT_LINE_MAX];
    text[0] = 0;
    LSObject *o = dbIs<LSObject>(plannedObject);
    void *t = dbGetObject(tool);
    if (!o || !t) return text;
    void *kind = dbGetObject(o->Type);
    if (!related(kind, REL_TOOL_WORKS, t)) return text;
    uint32_t seconds = hxGuyUsesTool(currentId(), building(), tool, o->Type);
    const char *name = currentName();
    uint32_t limit = lsGetLoudness(livGetXPos(name), livGetYPos(name));
    // A tool the data give no noise for makes none.
    uint32_t noise = GetP(kind, REL_TOOL_NOISE, t);
    // Noise that just reaches the limit is already too loud: with a limit of 40, a noise of 40
    // gets the warning and 39 does not.
    if (noise != NO_PARAMETER && noise >= limit)
        snprintf(text, sizeof(text), "%u %s, %s", seconds, txtSeconds, txtTooLoud);
    else
        snprintf(text, sizeof(text), "%u %s", seconds, txtSeconds);
    return text;
}

void plCorrectToolsList(List *tools, uint32_t flags) {
    bool overpowered = false;
    // Guard g is person BurglarsNr + g, so the loop stops at the guards present even if the table
    // has room for more. One overpowered guard is enough to offer the keys, and the test for an
    // existing node keeps them from being listed twice.
    for (uint32_t g = 0; g < PLAN_MAX_GUARDS && BurglarsNr + g < PersonsNr; g++)
        overpowered = overpowered || Planing_Guard[g] == PLAN_GUARD_OVERPOWERED;
    if (overpowered && dbGetObject(DB_TOOL_GUARDS_KEYS) &&
        !dbHasObjectNode(tools, DB_TOOL_GUARDS_KEYS))
        dbAddObjectNode(tools, DB_TOOL_GUARDS_KEYS, flags);
    // These help a job along by being there; nobody works with them.
    for (uint32_t t : {DB_TOOL_NO_TRAIL, DB_TOOL_QUIET_STEP, DB_TOOL_DARK, 9518u, 9519u, 9521u})
        dbRemObjectNode(tools, t);
}

void plActionUse() {
    List *objects = objectsInReach(0, true);
    ListGuard heldObjects(objects);
    {
        // This list serves only to find out whether there is a tool at all, and is freed at the
        // end of the block before the player chooses. The test precedes the choice of object, so
        // it holds for stairs and guards as well.
        List *tools = playerTools(OLF_NORMAL | OLF_INCLUDE_NAME);
        ListGuard heldTools(tools);
        plCorrectToolsList(tools, OLF_NORMAL | OLF_INCLUDE_NAME);
        if (empty(tools)) {
            plMessage("USE_1", PLAN_MSG_WAIT);
            return;
        }
    }
    if (empty(objects)) {
        say("NO_OBJECTS");
        return;
    }
    plMessage("USE_3", PLAN_MSG_BACKGROUND);
    ObjectListNode *chosen = choose(objects, "EXPAND_ALL");
    if (!chosen) return;
    uint32_t nr = chosen->nr;
    // Stairs are asked for first, so that one is not treated as an ordinary object with a lock by
    // the last branch.
    if (plIsStair(nr))
        useStair(nr);
    else if (chosen->type == Object_Guard)
        useOnGuard(nr);
    else if (dbIs<LSObject>(nr))
        useOnObject(nr);
}

// A guard inspects without a tool, and the object's state is not tested: locked or unlocked, open
// or shut, it can be chosen.
void plActionControl() {
    List *objects = objectsInReach(0, false);
    ListGuard held(objects);
    if (empty(objects)) {
        say("NO_OBJECTS");
        return;
    }
    plMessage("CONTROL", PLAN_MSG_BACKGROUND);
    ObjectListNode *chosen = choose(objects, "EXPAND_ALL");
    if (!chosen) return;
    uint32_t nr = chosen->nr;
    if (!appendAction(ACTION_CONTROL, nr, 0, PL_TICKS_CONTROL)) return;
    plRefresh(nr);
    livRefreshAll();
}

// ---------------------------------------------------------------------------
// Open and close, and the placing of objects in the design play mode

namespace {

// Several areas can have lists loaded at once, so the slot is found by its area number. Null means
// that there is no landscape or no list for the active area.
List *activeAreaObjects() {
    if (!ls) return nullptr;
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++)
        if (ls->ObjectLists[i] && ls->ObjectListAreaId[i] == ls->ActivAreaId)
            return ls->ObjectLists[i];
    return nullptr;
}

// The objects of the active area into data/<area>.dat as they were loaded:
// the high half of their status is the state they came with, what the plan
// did to them is not theirs to keep. A door's presence is its drawing open
// or shut, which follows that state too.
void saveAreaObjects() {
    uint32_t area = lsGetActivAreaID();
    char name[TXT_LINE_MAX], file[TXT_LINE_MAX + 8], path[DSK_PATH_MAX];
    LSArea *a = dbGet<LSArea>(area);
    if (!a || !dbGetObjectName(area, name)) return;
    snprintf(file, sizeof(file), "%s.dat", name);
    dskBuildPathName(0, "data", file, path);

    // The objects are altered in place for the saving, so their live values are kept here and put
    // back afterwards, also when the saving failed. Otherwise the running plan would lose what it
    // did to them.
    struct Kept {
        LSObject *o;
        uint32_t status;
        uint8_t present;
    };
    std::vector<Kept> kept;
    if (List *objects = activeAreaObjects())
        for (ListNode *n = LIST_HEAD(objects); n->succ; n = n->succ) {
            auto *o = static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data);
            kept.push_back({o, o->Status, o->Present});
            // A status of 0x00050003 is written as 0x0005. The shift must come before the door
            // test, which has to see the loaded state: a door that came open gets presence 0, a
            // shut one 1.
            o->Status >>= 16;
            if (lsIsObjectADoor(o)) o->Present = (o->Status & LS_STATE_OPEN) ? 0 : 1;
        }
    if (!dbSaveAllObjects(path, a->ObjectBase, LS_AREA_RANGE))
        DebugMsg(1, ModulePlan, "%s: the objects were not saved", path);
    for (const Kept &k : kept) {
        k.o->Status = k.status;
        k.o->Present = k.present;
    }
}

// Changes the object's own coordinates, one pixel per input, and shows it at once. Nothing is
// remembered here; going back is up to placeObject. Mouse and joystick are not filtered out as
// they are in plActionGo.
void moveObject(LSObject *o) {
    for (;;) {
        uint32_t input = inpWaitFor(InpUp | InpDown | InpLeft | InpRight | InpSelect);
        if (input & InpSelect) return;
        if (input & InpRight)
            o->X++;
        else if (input & InpLeft)
            o->X--;
        else if (input & InpDown)
            o->Y++;
        else if (input & InpUp)
            o->Y--;
        else
            continue;
        lsShowOneObject(o, o->X, o->Y, LS_LAYER_ANY);
    }
}

// The order has to match the lines of MENU_8. PLACE_ENTRIES is their number, 4, so the mask in
// placeObject is 15 and offers them all.
enum : uint32_t { PLACE_MOVE, PLACE_REDRAW, PLACE_SAVE, PLACE_CANCEL, PLACE_ENTRIES };

void placeObject(uint32_t nr) {
    LSObject *o = dbGet<LSObject>(nr);
    // Taken once before the loop, so cancelling undoes all the moves made since the object was
    // chosen, not just the last one.
    uint16_t x = o->X, y = o->Y;
    List *menu = txtGoKey(TXT_PLANNER, "MENU_8");
    ListGuard held(menu);
    uint32_t last = PLACE_MOVE;
    for (bool done = false; !done;) {
        ShowMenuBackground();
        uint32_t choice = plMenu(menu, (1u << PLACE_ENTRIES) - 1, last,
                                 PL_INPUT_ESCAPE | PL_INPUT_FKEYS | PL_INPUT_MOUSE);
        if (choice >= PLACE_ENTRIES) continue;
        last = choice;
        switch (choice) {
        case PLACE_MOVE:
            moveObject(o);
            break;
        case PLACE_REDRAW:
            plShowArea(lsGetActivAreaID());
            break;
        case PLACE_SAVE:
            saveAreaObjects();
            done = true;
            break;
        default:
            o->X = x;
            o->Y = y;
            done = true;
            break;
        }
    }
    plShowArea(lsGetActivAreaID());
}

} // namespace

void plActionOpenClose(uint32_t type) {
    bool opening = type == ACTION_OPEN;
    List *objects = objectsInReach(0, false);
    ListGuard held(objects);
    if (empty(objects)) {
        say("NO_OBJECTS");
        return;
    }
    plMessage(opening ? "OPEN" : "CLOSE", PLAN_MSG_BACKGROUND);
    ObjectListNode *chosen = choose(objects, "EXPAND_ALL");
    if (!chosen) return;
    uint32_t nr = chosen->nr;
    LSObject *o = dbIs<LSObject>(nr);
    if (!o) return;
    // In the design play mode, choosing an object places it instead of opening or closing it, and
    // its state is not asked.
    if (GamePlayMode & PlayModeDesign) {
        placeObject(nr);
        return;
    }
    uint32_t s = lsGetObjectState(nr);
    bool guard = plIsGuard(CurrentPerson);
    if (!guard && (s & LS_STATE_IN_WORK)) {
        say("IN_PROGRESS");
        return;
    }
    // Guards pass locked doors, and both of these tests are for burglars only. Objects for which
    // plIgnoreLock answers, the switches, open without being unlocked.
    if (!guard && !plIgnoreLock(nr) && !(s & LS_STATE_UNLOCKED)) {
        say("LOCKED");
        return;
    }
    bool open = s & LS_STATE_OPEN;
    // Equal values mean that the object is already as wanted, for instance opening a door that is
    // open.
    if (opening == open) {
        say(opening ? "OPEN_OPENED" : "CLOSE_CLOSED");
        return;
    }
    uint32_t seconds = GetP(dbGetObject(o->Type), REL_OPEN_TIME, dbGetObject(DB_FIRST_TOOL));
    // Replaced before the multiplication, so that a missing time counts as none and the action
    // gets the least duration of 1 tick; a time of 2 seconds gives 6 ticks.
    if (seconds == NO_PARAMETER) seconds = 0;
    if (!appendAction(uint16_t(type), nr, 0, atLeastATick(3 * seconds))) return;
    if (!guard) plWork(CurrentPerson);
    plRefresh(nr);
    livRefreshAll();
}

// ---------------------------------------------------------------------------
// Take and drop

namespace {

struct LootOffer {
    uint32_t loot, container;
    bool shown; // the container shows it: the only loot it offers
};

// Sets a pair for as long as a presentation reads it.
struct ShownValue {
    void *loot;
    RelationId relation;
    // Only the removal is done here. plActionTake makes the pair with SetP just before creating
    // this object, and the pair goes when that function ends, after Present has returned.
    ~ShownValue() { UnSet(loot, relation, loot); }
};

// An entry of 0 marks a bag as free. With the first two in use the answer is DB_FIRST_BAG + 2;
// with none free it is 0, which plActionDrop reports.
uint32_t firstFreeBag() {
    for (uint32_t n = 0; n < PLAN_BAGS; n++)
        if (!Planing_Loot[n]) return DB_FIRST_BAG + n;
    return 0;
}

// The loot relation differs from area to area, being counted from the area's ObjectBase. It is
// taken from where the person is, not from the area on show, and is 0 when he is in none.
RelationId lootRelationHere() {
    LSArea *area = dbIs<LSArea>(livWhereIs(currentName()));
    return area ? area->ObjectBase + REL_AREA_HAS_LOOT : 0;
}

} // namespace

void plActionTake() {
    RelationId rel = lootRelationHere();
    List *objects = objectsInReach(1, false);
    ListGuard heldObjects(objects);
    List *offers = CreateList();
    ListGuard heldOffers(offers);
    // Grows in step with offers, so entry i describes line i of the bubble. A line's node knows
    // just the loot, and the container has to be found through this.
    std::vector<LootOffer> remembered;
    for (ListNode *n = LIST_HEAD(objects); n->succ; n = n->succ) {
        auto *entry = reinterpret_cast<ObjectListNode *>(n);
        auto *o = static_cast<LSObject *>(entry->data);
        // A bag lies open on the floor with its one loot on show.
        bool shows = isBag(entry->nr) || (o->Status & LS_STATE_SHOWS_LOOT);
        // Shut containers are passed over without a word, unless they show their loot from
        // outside.
        if (!shows && !(o->Status & LS_STATE_OPEN)) continue;
        List *loot = relatedList(o, rel, Object_Loot, 0);
        ListGuard heldLoot(loot);
        for (ListNode *l = LIST_HEAD(loot); l->succ; l = l->succ) {
            uint32_t nr = reinterpret_cast<ObjectListNode *>(l)->nr;
            dbAddObjectNode(offers, nr, OLF_NORMAL | OLF_INCLUDE_NAME);
            remembered.push_back({nr, entry->nr, shows});
            if (shows) break;
        }
    }
    if (remembered.empty()) {
        say("NO_OBJECTS");
        return;
    }
    plMessage("TAKE", PLAN_MSG_BACKGROUND);
    int32_t choice = chooseLine(offers, "EXPAND_ALL");
    if (choice < 0 || uint32_t(choice) >= remembered.size()) return;
    LootOffer offer = remembered[size_t(choice)];

    LootRecord *loot = dbGet<LootRecord>(offer.loot);
    PersonRecord *me = dbGet<PersonRecord>(currentId());
    // The same limit serves weight and volume. Attributes of 30 and 20 give 50 times
    // PL_CARRY_FACTOR, and a load that reaches the limit exactly is still accepted.
    uint32_t limit = (uint32_t(me->Attr[3]) + me->Attr[4]) * PL_CARRY_FACTOR;
    uint32_t at = CurrentPerson < PLAN_MAX_BURGLARS ? CurrentPerson : 0;
    // Weight first: what cannot be lifted need not be measured.
    if (Planing_Weight[at] + loot->Weight > limit) {
        say("TOO_HEAVY");
        return;
    }
    if (Planing_Volume[at] + loot->Volume > limit) {
        say("TOO_BIG");
        return;
    }
    void *container = dbGetObject(offer.container), *l = dbGetObject(offer.loot);
    // The worth hangs on the pair of container and loot, so it is read before the action is played
    // and the loot leaves the container.
    uint32_t value = GetP(container, rel, l);
    if (!appendAction(ACTION_TAKE, offer.container, offer.loot, PL_TICKS_LOOT)) return;
    plWork(CurrentPerson);
    if (offer.shown && !isBag(offer.container)) plMessage("TAKEN_LOOT", PLAN_MSG_BACKGROUND);
    plRefresh(offer.container);
    livRefreshAll();

    // The loot as the burglar holds it up: its worth on its own.
    SetP(l, rel, l, value == NO_PARAMETER ? 0 : value);
    ShownValue shown{l, rel};
    Present(offer.loot, "RasterObject", InitOneLootPresent);
}

void plActionDrop() {
    List *carried = relatedList(dbGetObject(currentId()), REL_PLAN_CARRIES, Object_Loot,
                                OLF_NORMAL | OLF_INCLUDE_NAME);
    ListGuard held(carried);
    if (empty(carried)) {
        plMessage("DROP_1", PLAN_MSG_WAIT);
        return;
    }
    plMessage("DROP_2", PLAN_MSG_BACKGROUND);
    ObjectListNode *chosen = choose(carried, "EXPAND_ALL");
    if (!chosen) return;
    // The bag must be known before the action is made, because its number is part of the action.
    // As each bag holds one loot, dropping is refused when PLAN_BAGS of them are in use.
    uint32_t bag = firstFreeBag();
    if (!bag) {
        say("DROP_3");
        return;
    }
    if (!appendAction(ACTION_DROP, bag, chosen->nr, PL_TICKS_LOOT)) return;
    plWork(CurrentPerson);
    plRefresh(bag);
    livRefreshAll();
}

// ---------------------------------------------------------------------------
// Waiting and the radio

namespace {

// The burglar a radio call goes to or comes from: chosen among the others
// when there are more than two, else the other one; 0 for none.
uint32_t otherBurglar(const char *ask, const char *told, const char *extra) {
    if (BurglarsNr > 2) {
        plMessage(ask, PLAN_MSG_BACKGROUND);
        List *others = CreateList();
        ListGuard held(others);
        // Runs over the burglars only, so guards are not offered. The nodes carry person ids, the
        // same kind of number the case of two burglars returns.
        for (uint32_t i = 0; i < BurglarsNr; i++)
            if (i != CurrentPerson)
                dbAddObjectNode(others, plPersonId(i), OLF_NORMAL | OLF_INCLUDE_NAME);
        ObjectListNode *chosen = choose(others, extra);
        return chosen ? chosen->nr : 0;
    }
    if (BurglarsNr == 2) {
        say(told);
        return plPersonId(CurrentPerson == 0 ? 1 : 0);
    }
    return 0;
}

// false: the plan memory is full.
bool waitSeconds() {
    plMessage("WAIT_1", PLAN_MSG_BACKGROUND);
    uint32_t seconds = 0;
    {
        // The block ends this object's life before the action is added, so the input is on again
        // should appendAction have something to say.
        PlInputOff off(PL_INPUT_ESCAPE | PL_INPUT_FKEYS | PL_INPUT_MOUSE);
        for (;;) {
            plDrawWait(seconds);
            uint32_t input = inpWaitFor(InpUp | InpDown | InpLeft | InpRight | InpSelect);
            if (input & InpPointer) continue;
            if (input & InpSelect) break;
            // Left and right change the time by a second, up and down by a minute. A step that
            // does not fit is ignored rather than cut short: at 45 seconds down does nothing, and
            // up works only as far as PL_WAIT_MAX - 60, so the time stays between 0 and
            // PL_WAIT_MAX.
            if ((input & InpRight) && seconds < PL_WAIT_MAX)
                seconds++;
            else if ((input & InpLeft) && seconds > 0)
                seconds--;
            else if ((input & InpUp) && seconds <= PL_WAIT_MAX - 60)
                seconds += 60;
            else if ((input & InpDown) && seconds >= 60)
                seconds -= 60;
        }
    }
    // No time chosen is no failure: nothing is added, and true keeps the waiting menu open.
    if (!seconds) return true;
    if (!appendAction(ACTION_WAIT, 0, 0, seconds * 3)) return false;
    stand();
    return true;
}

// A missing radio or no sender chosen also returns true, because false is kept for a full plan
// memory and closes the waiting menu.
bool waitForSignal() {
    if (!owns(DB_TOOL_RADIO)) {
        plMessage("NO_RADIO", PLAN_MSG_WAIT);
        return true;
    }
    uint32_t sender = otherBurglar("RADIO_2", "RADIO_4", "EXPAND_RADIO");
    if (!sender) return true;
    if (!appendAction(ACTION_WAIT_SIGNAL, sender, 0, PL_TICKS_WAIT_SIGNAL)) return false;
    stand();
    return true;
}

} // namespace

void plActionWait() {
    List *menu = txtGoKey(TXT_PLANNER, "MENU_4");
    ListGuard held(menu);
    uint32_t last = PL_WAIT_TIME;
    // The menu comes back after each wait, so several can be planned in a row; it ends with back
    // or when the plan memory is full.
    for (;;) {
        uint32_t mask = plWaitMenuMask();
        plDisplayTimer(0, 1);
        plDisplayInfo();
        ShowMenuBackground();
        uint32_t choice =
            plMenu(menu, mask, last, PL_INPUT_ESCAPE | PL_INPUT_FKEYS | PL_INPUT_MOUSE);
        if (choice >= PL_WAIT_ENTRIES || !(mask >> choice & 1)) continue;
        last = choice;
        if (choice == PL_WAIT_BACK) return;
        bool room = choice == PL_WAIT_TIME ? waitSeconds() : waitForSignal();
        if (!room) return;
    }
}

void plActionRadio() {
    if (!owns(DB_TOOL_RADIO)) {
        plMessage("NO_RADIO", PLAN_MSG_WAIT);
        return;
    }
    uint32_t receiver = otherBurglar("RADIO_1", "RADIO_3", "EXPAND_ALL");
    if (!receiver) return;
    // The action names the receiver, whereas the one made by waitForSignal names the sender: the
    // two ends of a call point at each other.
    if (!appendAction(ACTION_SIGNAL, receiver, 0, PL_TICKS_SIGNAL)) return;
    stand();
}

void plActionChangePerson() {
    plMessage("CHANGE_PERSON_1", PLAN_MSG_BACKGROUND);
    // These lists belong to the planner and are used as they are, so unlike the lists made for
    // other choices they are not put into a ListGuard.
    List *candidates = guardEdit() ? PersonsList : BurglarsList;
    uint32_t count = guardEdit() ? PersonsNr : BurglarsNr;
    uint32_t chosen;
    if (count > 2) {
        SetPictID(plPortrait(CurrentPerson));
        chosen = Bubble(candidates, CurrentPerson, nullptr, 0);
        // The line number is used directly as the person's number, which needs the list to be in
        // the order of the persons. A result that is no line is at least count and changes
        // nothing.
        if (chosen >= count) return;
    } else if (count == 2) {
        // With two persons there is nothing to ask: 0 goes to 1, and 1 goes to 0.
        chosen = CurrentPerson == 0 ? 1 : 0;
    } else {
        return;
    }
    plMakeCurrent(chosen);
}
