// The planner's main menu: the person menu, the notebook, the plan files
// (save, load, clear) and the look at the plan so far, which winds it tick
// by tick forward and back.
#include "planning/planer.h"

#include "base/base.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_present.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/commands.h"
#include "planning/organisation.h"
#include "planning/plans.h"
#include "planning/prepare.h"
#include "planning/status.h"
#include "planning/support.h"
#include "planning/sync.h"
#include "planning/system.h"

namespace {

// The values are the positions of the lines in "MENU_1" and the bit numbers of its mask, so both
// must keep this order.
enum : uint32_t {
    MAIN_PLAN,
    MAIN_NOTEBOOK,
    MAIN_SAVE,
    MAIN_LOAD,
    MAIN_CLEAR,
    MAIN_LOOK,
    MAIN_LEAVE,
    MAIN_ENTRIES,
};
enum : uint32_t { BOOK_BUILDING, BOOK_TEAM, BOOK_CAR, BOOK_TOOLS };
enum : uint32_t { LOOK_WATCH, LOOK_CHANGE, LOOK_END, LOOK_ENTRIES };

constexpr uint32_t menuOff = PL_INPUT_ESCAPE | PL_INPUT_FKEYS | PL_INPUT_MOUSE;

void showStatus(uint32_t seconds) {
    plDisplayTimer(seconds, 1);
    plDisplayInfo();
    ShowMenuBackground();
}

// Everybody to the end of the current person's plan, where planning goes on.
void windToEnd() {
    uint32_t length = GetMaxTimer(plSys), now = CurrentTimer(plSys);
    // The third argument is the number of ticks to step: with a plan of 150 ticks and the clock at
    // 90, 60 ticks forward. A clock already at or past the end stays where it is.
    if (length > now) plSync(PLAN_SYNC_POSE, length, length - now, 1);
    plFollowCurrent();
}

// The last job's plan comes with it.
void readyMadePlan(uint32_t building) {
    plLoad(building);
    plPrepareSys(0, 0, PLAN_PREP_ACTIVATE);
    windToEnd();
    // Loading is no edit by the player; without this the plSaveChanged on leaving would find a
    // changed plan.
    PlanChanged = 0;
}

void save(uint32_t building) {
    // A plan that leaves somebody behind is saved all the same, with a word.
    if (!(GamePlayMode & PlayModeGuardEdit) && !plAllInCar(building)) plSay("PLAN_NOT_FINISHED", 0);
    plSave(building); // a save given up keeps the plan changed
}

void load(uint32_t building) {
    // Comes first because plLoad replaces the plan whose changes are still unsaved.
    plSaveChanged(building);
    // A plan that cannot be loaded leaves the one there as it was.
    if (!plLoad(building)) return;
    // Planning goes on with the first person, and everybody is stepped to the end of his plan.
    plMakeCurrent(0);
    PlanChanged = 0;
}

void clear(uint32_t building) {
    plSaveChanged(building);
    plMessage("CLEAR_PLAN", PLAN_MSG_BACKGROUND);
    // Winds everybody back to tick 0 while the actions still exist; once PLAN_PREP_CLEAR has
    // dropped them there is nothing left to wind back along.
    plSync(PLAN_SYNC_POSE, 0, CurrentTimer(plSys), 0);
    plPrepareSys(0, 0, PLAN_PREP_CLEAR | PLAN_PREP_ACTIVATE);
    plPrepareData();
    plFollowCurrent();
    PlanChanged = 0;
}

// ---------------------------------------------------------------------------
// The notebook

// A list of the notebook: each one chosen is presented, until the last line.
void browse(List *list, const char *key, PresentFillFn fill) {
    char line[TXT_LINE_MAX];
    // Adds the closing line to the caller's list; ChoiceOk turns down that line and a cancelled
    // bubble, so the GetNthNode below gets the position of a real entry.
    ExpandObjectList(list, txtGetNthString(TXT_PLANNER, "EXPAND_NOTEBOOK", 0, line));
    uint32_t last = 0;
    for (;;) {
        SetBubbleType(BUBBLE_THINK);
        uint32_t choice = Bubble(list, last, nullptr, 0);
        if (!ChoiceOk(choice, GP_CANCELLED, list)) return;
        last = choice;
        Present(static_cast<ObjectListNode *>(GetNthNode(list, choice))->nr, key, fill);
    }
}

void notebook() {
    List *book = txtGoKey(TXT_PLANNER, "MENU_6");
    ListGuard held(book);
    // The organised job's building goes first; without one, the building being planned is shown.
    uint32_t building = Organisation.BuildingID ? Organisation.BuildingID : Planing_BldId;
    uint32_t last = BOOK_BUILDING;
    for (;;) {
        SetBubbleType(BUBBLE_THINK);
        uint32_t choice = Bubble(book, last, nullptr, 0);
        // The entries end with BOOK_TOOLS, so a larger value, such as the line after it, closes
        // the notebook.
        if (choice > BOOK_TOOLS) return;
        last = choice;
        switch (choice) {
        case BOOK_BUILDING:
            Present(building, "Building", InitBuildingPresent);
            break;
        case BOOK_TEAM: {
            List *team = CreateList();
            ListGuard heldTeam(team);
            // Counts to BurglarsNr rather than PersonsNr, which keeps the guards out of the team.
            for (uint32_t i = 0; i < BurglarsNr; i++)
                dbAddObjectNode(team, plPersonId(i), OLF_NORMAL | OLF_INCLUDE_NAME);
            browse(team, "Person", InitPersonPresent);
            break;
        }
        case BOOK_CAR:
            if (Organisation.CarID) Present(Organisation.CarID, "Car", InitCarPresent);
            break;
        default: {
            List *tools =
                SetObjectListAttr(OLF_NORMAL | OLF_INCLUDE_NAME | OLF_PRIVATE_LIST, Object_Tool);
            AskAll(dbGetObject(DB_NIKO), REL_HAS, BuildObjectList);
            // BuildObjectList has filled the private list by now; the global pointer is cleared so
            // that it does not outlast the list, which belongs to heldTools.
            ObjectListPrivate = nullptr;
            ListGuard heldTools(tools);
            if (LIST_HEAD(tools)->succ) browse(tools, "Tool", InitToolPresent);
            break;
        }
        }
    }
}

// ---------------------------------------------------------------------------
// The look at the plan

struct Replay {
    uint32_t now = 0; // ticks
    // Length of the followed person's plan in ticks; it changes with the person, while now stays.
    uint32_t end = 0;
    int direction = 0; // of the last step: 1 forward, -1 back
};

// Steps one tick per input until select is pressed. The position stays in r, so a later call goes
// on from the same tick.
void watch(Replay &r) {
    plMessage("LOOK_START", PLAN_MSG_BACKGROUND);
    PlInputOff off(PL_INPUT_ESCAPE | PL_INPUT_FKEYS | PL_INPUT_MOUSE | PL_INPUT_REPEAT);
    for (;;) {
        uint32_t input = inpWaitFor(InpLeft | InpRight | InpSelect);
        if (input & InpSelect) return;
        // Past either end there is nothing to watch: nothing moves.
        if ((input & InpRight) && r.now < r.end) {
            // The play mode is set just when the direction turns; direction starts at 0, so the
            // first step sets it either way.
            if (r.direction != 1) livSetPlayMode(LIV_FORWARD);
            r.direction = 1;
            // Target tick, number of ticks, then 1 for forward or 0 for back; r.now follows after
            // the step, so it matches the tick the building stands at.
            plSync(PLAN_SYNC_ANIMATE | PLAN_SYNC_SCROLL, r.now + 1, 1, 1);
            r.now++;
        } else if ((input & InpLeft) && r.now > 0) {
            if (r.direction != -1) livSetPlayMode(LIV_BACKWARD);
            r.direction = -1;
            plSync(PLAN_SYNC_ANIMATE | PLAN_SYNC_SCROLL, r.now - 1, 1, 0);
            r.now--;
        } else {
            continue;
        }
        // The low bit of AnimCounter alternates between 0 and 1, and it counts up when stepping
        // back too.
        livDoAnims(uint8_t(AnimCounter & 1), 1);
        AnimCounter++;
        // Three ticks make a second: tick 7 shows as 2.
        plDisplayTimer(r.now / 3, 0);
    }
}

// Whom the look can follow besides the current person.
bool anotherToFollow() {
    // With one burglar and two guards, the change is offered while a guard is followed (3 persons)
    // but not while the burglar is (1 burglar).
    return plIsGuard(CurrentPerson) ? PersonsNr > 1 : BurglarsNr > 1;
}

void followAnother(Replay &r) {
    plMessage("CHANGE_PERSON_2", PLAN_MSG_BACKGROUND);
    uint32_t chosen;
    // With just two persons the other one is taken without asking. A cancelled bubble leaves the
    // followed person as he was.
    if (PersonsNr > 2) {
        SetPictID(plPortrait(CurrentPerson));
        chosen = Bubble(PersonsList, CurrentPerson, nullptr, 0);
        if (chosen >= PersonsNr) return;
    } else if (PersonsNr == 2) {
        chosen = CurrentPerson == 0 ? 1 : 0;
    } else {
        return;
    }
    // The handler must be switched before GetMaxTimer, which then gives the new person's length.
    // The time is not moved: at tick 200 with a new end of 150, only stepping back works until the
    // time is below 150.
    plPrepareSys(chosen, 0, PLAN_PREP_ACTIVATE);
    r.end = GetMaxTimer(plSys);
    plFollowCurrent();
}

void look() {
    List *menu = txtGoKey(TXT_PLANNER, "MENU_7");
    ListGuard held(menu);
    // followAnother changes the current person, so the one being planned is kept here for the way
    // out.
    uint32_t planned = CurrentPerson;
    Replay r;
    r.end = GetMaxTimer(plSys);
    plMessage("PERSON_NOTES", PLAN_MSG_BACKGROUND);
    // The look starts at tick 0, matching the fresh Replay, whose now is 0.
    plSync(PLAN_SYNC_POSE, 0, CurrentTimer(plSys), 0);
    plFollowCurrent();
    uint32_t last = LOOK_WATCH;
    for (;;) {
        showStatus(r.now / 3);
        // Built anew each round because following somebody else can change whether LOOK_CHANGE is
        // offered: the mask is 5 without it and 7 with it.
        uint32_t mask = 1u << LOOK_WATCH | 1u << LOOK_END;
        if (anotherToFollow()) mask |= 1u << LOOK_CHANGE;
        uint32_t choice = plMenu(menu, mask, last, PL_INPUT_ESCAPE | PL_INPUT_FKEYS);
        // The range is tested first, so that a cancelled menu's result is not used as a shift
        // count.
        if (choice >= LOOK_ENTRIES || !(mask >> choice & 1)) continue;
        last = choice;
        if (choice == LOOK_WATCH) {
            watch(r);
        } else if (choice == LOOK_CHANGE) {
            followAnother(r);
        } else {
            // The player may have stopped while stepping back; planning goes on forward.
            livSetPlayMode(LIV_FORWARD);
            plPrepareSys(planned, 0, PLAN_PREP_ACTIVATE);
            plFollowCurrent();
            plMessage("PERSON_NOTES", PLAN_MSG_BACKGROUND);
            // Read after the planned person is active again, since r.end may belong to somebody
            // else. With a plan of 300 ticks, a look stopped at 120 winds 180 forward, and one
            // stopped at 400 in a longer plan winds 100 back.
            uint32_t length = GetMaxTimer(plSys);
            if (r.now < length)
                plSync(PLAN_SYNC_POSE, length, length - r.now, 1);
            else if (r.now > length)
                plSync(PLAN_SYNC_POSE, length, r.now - length, 0);
            plFollowCurrent();
            return;
        }
    }
}

// The building and the persons are given back however the planner is left.
struct Prepared {
    // Being a destructor, it also runs when a quit unwinds through the menus.
    ~Prepared() {
        plUnprepareRel();
        plUnprepareGfx();
        plUnprepareSys();
    }
};

} // namespace

void plPlaner(uint32_t building) {
    List *menu = txtGoKey(TXT_PLANNER, "MENU_1");
    ListGuard held(menu);
    if (!plPrepareSys(0, building, PLAN_PREP_ALL)) {
        // Prepared does not exist yet at this point, so the system is given back by hand; picture
        // and relations have not been prepared.
        plUnprepareSys(); // a team no plan has room for (the player was told)
        return;
    }
    Prepared prepared;
    plPrepareGfx(building, 1, PLAN_GFX_LANDSCAPE | PLAN_GFX_PLACE | PLAN_GFX_BACKGROUND);
    plPrepareRel();
    plPrepareData();
    AnimCounter = 0;
    PlanChanged = 0;
    // In design mode the last building starts without the ready-made plan.
    if (building == DB_LAST_BUILDING && !(GamePlayMode & PlayModeDesign)) readyMadePlan(building);

    uint32_t last = MAIN_PLAN;
    for (bool leave = false; !leave;) {
        showStatus(0);
        uint32_t choice = plMenu(menu, (1u << MAIN_ENTRIES) - 1, last, menuOff);
        // A cancelled menu is shown again; the planner is left through its own entry.
        if (choice >= MAIN_ENTRIES) continue;
        last = choice;
        switch (choice) {
        case MAIN_PLAN:
            plActionMenu();
            break;
        case MAIN_NOTEBOOK:
            notebook();
            break;
        case MAIN_SAVE:
            save(building);
            break;
        case MAIN_LOAD:
            load(building);
            break;
        case MAIN_CLEAR:
            clear(building);
            break;
        case MAIN_LOOK:
            look();
            break;
        default:
            leave = true;
            break;
        }
    }
    // Runs before Prepared gives the persons back, while there is still a plan to save.
    plSaveChanged(building);
}
