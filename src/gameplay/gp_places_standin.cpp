// STAND-IN for the common place actions, until the places layer exists. Go
// and the waiting are the few the place menu cannot do without, so they
// work as the real ones will; the others leave the player where he is.
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_load.h"
#include "gameplay/gp_handlers.h"
#include "gfx/gfx.h"
#include "gfx/input.h"

namespace {

// The successors borrow the names of their places for the time of the menu
// only: the nodes are freed by the length of their own names.
struct BorrowedNames {
    // Pointer to the caller's list, not owned: the destructor clears the node names but leaves the
    // nodes themselves for the caller to free.
    List *list;
    ~BorrowedNames() {
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            n->name = nullptr;
    }
};

// Returns the scene id of the successor the player goes to. A single successor is taken without
// asking; a null or empty list, or a menu answer outside the list, gives 0.
uint32_t standInGo(List *successors) {
    inpTurnFunctionKey(0);
    uint32_t count = successors ? GetNrOfNodes(successors) : 0;
    uint32_t id = 0;
    if (count == 1) {
        id = reinterpret_cast<SceneIdNode *>(LIST_HEAD(successors))->Id;
    } else if (count > 1) {
        ShowMenuBackground();
        char line[TXT_LINE_MAX];
        PrintStatus(txtGetNthString(TXT_STATUS, "Gehen", 0, line));
        // Declared before the names are set and inside this branch, so its destructor runs after
        // the choice has been read and before the list goes back to the caller.
        BorrowedNames borrowed{successors};
        for (ListNode *n = LIST_HEAD(successors); n->succ; n = n->succ) {
            // A place name needs a known scene, a location that is not negative and a loaded film;
            // the entry's name is null otherwise.
            Scene *s = GetScene(reinterpret_cast<SceneIdNode *>(n)->Id);
            ListNode *place =
                s && s->Location >= 0 && film
                    ? static_cast<ListNode *>(GetNthNode(film->Locations, uint32_t(s->Location)))
                    : nullptr;
            n->name = place ? place->name : nullptr;
        }
        // One bit per entry enables it in the menu: 3 successors give (1 << 3) - 1 = 7. From 32
        // entries on, the shift would be as wide as the type and undefined, so the full mask is
        // used instead.
        uint32_t mask = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
        uint32_t choice = Menu(successors, mask, 0, nullptr, 0);
        // The node order is the menu order, so the choice doubles as the index of the node.
        if (choice < count)
            id = reinterpret_cast<SceneIdNode *>(GetNthNode(successors, choice))->Id;
    }
    inpTurnFunctionKey(1);
    return id;
}

// Counts the persons related to a place by REL_HAS. The list is built just for the count and freed
// here, so nothing is left for the caller; place 0 counts as empty.
static uint32_t personsAt(uint32_t place) {
    if (!place) return 0;
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Person);
    AskAll(dbGetObject(place), REL_HAS, BuildObjectList);
    uint32_t n = GetNrOfNodes(list);
    RemoveList(list);
    return n;
}

// Lets time pass in steps of one hour, at most 16, until the player presses something. Needs a
// loaded film, since the current location is read without a check.
void standInWait() {
    uint32_t place = GetObjNrOfLocation(uint32_t(film->CurrentLocation));
    inpTurnESC(0);
    ShowMenuBackground();
    ShowTime(0);
    // Sets the timeout that makes InpTimeOut end each wait below, so that the hours run on without
    // input. It is set back to 0 after the loop.
    inpSetWaitTicks(25);
    char line[TXT_LINE_MAX];
    gfxSetRect(0, 320);
    gfxSetPens(m_gc, 249, 0, 255);
    gfxPrint(m_gc, txtGetNthString(TXT_STATUS, "WAIT", 0, line), 22, GFX_PRINT_CENTER);

    uint32_t before = 0;
    for (int hour = 1; hour <= 16; hour++) {
        AddVTime(60);
        ShowTime(0);
        if (place) {
            uint32_t n = personsAt(place);
            // Only a growing crowd is remarked on: going from 2 persons to 3 triggers the line,
            // while the first hour and a rise from 0 do not, because before is then 0.
            if (before && n > before) {
                SetBubbleType(BUBBLE_THINK);
                Say(TXT_STATUS, 0, SAY_PLAYER, "NEW_PEOPLE");
                ShowTime(0);
            }
            before = n;
        }
        // A timeout falls through to the next hour, any other input ends the waiting. In hour 16
        // the test on hour skips this wait, as the block below does its own.
        if (hour < 16 && (inpWaitFor(InpTimeOut | InpRightButton | InpSelect | InpEscape) &
                          (InpSelect | InpRightButton | InpEscape)))
            break;
        // The last hour waits once more, then the player comments on having waited so long; after
        // that the loop ends by its own condition.
        if (hour == 16) {
            inpWaitFor(InpTimeOut | InpRightButton | InpSelect | InpEscape);
            SetBubbleType(BUBBLE_THINK);
            Say(TXT_STATUS, 0, SAY_PLAYER, "WURZEL_SEPP");
        }
    }
    // Undoes the settings from the top: the wait timeout, the title line and the ESC key, which
    // was off during the waiting.
    inpSetWaitTicks(0);
    ShowMenuBackground();
    hxRefreshLocationInTitle(film->CurrentLocation);
    inpTurnESC(1);
    ShowTime(0);
}

void standInLook(int32_t location) {
    DebugMsg(2, ModuleGP, "Look(%d): not there yet", location);
}

void standInInformation() {
    DebugMsg(2, ModuleGP, "Information: not there yet");
}

uint32_t standInTelefon() {
    DebugMsg(2, ModuleGP, "hxTelefon: not there yet");
    return 0;
}

void standInInvestigate(const char *name) {
    DebugMsg(2, ModuleGP, "Investigate(%s): not there yet", name);
}

// Needs the location objects; until then no place becomes a destination.
uint32_t standInAddTaxiLocation(uint32_t location) {
    DebugMsg(2, ModuleGP, "AddTaxiLocation(%u): not there yet", location);
    return 0;
}

// Removes the taxi relation between DB_NIKO and the place at this location. Returns the place's
// object number, or 0 if the location has no object, in which case nothing is changed.
uint32_t standInRemTaxiLocation(uint32_t location) {
    uint32_t place = GetObjNrOfLocation(location);
    if (!place) return 0;
    UnSet(dbGetObject(DB_NIKO), REL_TAXI, dbGetObject(place));
    return place;
}

} // namespace

// Fills eight entries of the handler table and leaves the others as they were. A later assignment
// to the same entries replaces these functions.
void gpStandInPlaces(GpHandlers &h) {
    h.Go = standInGo;
    h.hxWait = standInWait;
    h.Look = standInLook;
    h.Information = standInInformation;
    h.hxTelefon = standInTelefon;
    h.Investigate = standInInvestigate;
    h.AddTaxiLocation = standInAddTaxiLocation;
    h.RemTaxiLocation = standInRemTaxiLocation;
}
