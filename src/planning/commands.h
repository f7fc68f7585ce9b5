// The person menu of the planner: the commands that write the current
// person's timed actions (walk, use, open, close, take, drop, wait, radio)
// and the change to another person. Every command appends one action,
// lets the building take it at once and steps everybody else on by its
// time, so that the planner always shows the building as it stands at the
// end of the current person's plan. A guard is planned only in the
// guard-edit play mode, with a menu of his own.
#pragma once

#include <cstdint>

#include "base/list.h"

// Entries of the person menus (a guard's has no take, drop or radio, and
// his use is a control).
enum : uint32_t {
    PL_CMD_WALK,
    PL_CMD_USE, // a guard: control
    PL_CMD_OPEN,
    PL_CMD_CLOSE,
    PL_CMD_TAKE,
    PL_CMD_DROP,
    PL_CMD_WAIT,
    PL_CMD_RADIO,
    PL_CMD_CHANGE,
    PL_CMD_BACK,
    PL_CMD_ENTRIES,
};
// Entries of the wait menu.
enum : uint32_t { PL_WAIT_TIME, PL_WAIT_SIGNAL, PL_WAIT_BACK, PL_WAIT_ENTRIES };

// The longest wait the wait dialogue offers, in seconds.
constexpr uint32_t PL_WAIT_MAX = 1800;
// Ticks of the actions whose time is fixed.
constexpr uint32_t PL_TICKS_STAIR = 24;
constexpr uint32_t PL_TICKS_CLIMB = 18;
constexpr uint32_t PL_TICKS_LOOT = 9; // take and drop
constexpr uint32_t PL_TICKS_SIGNAL = 15;
constexpr uint32_t PL_TICKS_CONTROL = 15;
constexpr uint32_t PL_TICKS_WAIT_SIGNAL = 1; // the play stretches it until the signal comes

// What a burglar carries at most, in weight and in volume alike: his
// attributes 3 and 4 summed, times this.
constexpr uint32_t PL_CARRY_FACTOR = 200;

// The person menu ("MENU_2" for a burglar, "MENU_5" for a guard) until the
// player picks "back".
void plActionMenu();
// The entries of the person menu the current person is offered.
uint32_t plActionMenuMask();
// The entries of the wait menu he is offered.
uint32_t plWaitMenuMask();

// The commands of the person menu.
void plActionGo();
void plActionUse();
void plActionControl();
// type: ACTION_OPEN or ACTION_CLOSE.
void plActionOpenClose(uint32_t type);
void plActionTake();
void plActionDrop();
void plActionWait();
void plActionRadio();
void plActionChangePerson();

// The player's tools as the use of a tool offers them: the keys of an
// overpowered guard added (with the list flags given), and the tools that
// only ever help a job along (gloves, shoes, torch, explosives, the wire
// cutters) taken out.
void plCorrectToolsList(List *tools, uint32_t flags);
// The text behind a tool's name while the tools for the planned object are
// listed: its working time and, when it is louder than the place allows,
// that it is too loud; empty for a tool that does not work on the object.
char *plToolTimeSucc(uint32_t tool, uint32_t type, void *data);
// The object whose tools plToolTimeSucc describes (0: none).
void plSetPlannedObject(uint32_t object);

// The view: an area set up afresh around the current person (the escape
// car in the start area); the area of the current person, followed.
void plShowArea(uint32_t area);
void plFollowCurrent();
// Makes person (an index into PersonsList) the one planned and steps
// everybody from the time reached to the end of his plan.
void plMakeCurrent(uint32_t person);

// What the planner's menus and dialogues switch off while they wait, and
// on again however they are left (a quit unwinds through them).
enum : uint32_t {
    PL_INPUT_ESCAPE = 0x01,
    PL_INPUT_FKEYS = 0x02,
    PL_INPUT_MOUSE = 0x04,
    PL_INPUT_REPEAT = 0x08, // the key repeat; back at its usual pace after
};
constexpr uint32_t PL_KEY_REPEAT = 42;
class PlInputOff {
  public:
    explicit PlInputOff(uint32_t what);
    ~PlInputOff();
    PlInputOff(const PlInputOff &) = delete;
    PlInputOff &operator=(const PlInputOff &) = delete;

  private:
    uint32_t what_;
};
// A menu of the planner with those inputs off: Menu's result.
uint32_t plMenu(List *menu, uint32_t mask, uint32_t last, uint32_t off);
