// The plan system: one timed action list (a handler) per person of a job,
// each with a cursor that steps one time unit (a third of a second) forward
// or back, and the radio signals the persons send each other while a plan is
// played. Almost every operation works on the system's active handler.
#pragma once

#include <cstdint>

#include "base/list.h"

enum PlanActionType : uint16_t {
    ACTION_GO = 1,          // u16 direction: 1 left, 2 right, 4 up, 8 down; one unit = 2 pixels
    ACTION_WAIT = 2,        // no data
    ACTION_SIGNAL = 3,      // u32 receiver of the radio signal
    ACTION_WAIT_SIGNAL = 4, // u32 sender awaited
    ACTION_USE = 5,         // data1 object (item, stair or guard), data2 tool (stair: area left)
    ACTION_TAKE = 6,        // data1 container or bag, data2 loot
    ACTION_DROP = 7,        // data1 container or bag, data2 loot
    ACTION_OPEN = 8,        // u32 object
    ACTION_CLOSE = 9,       // u32 object
    ACTION_CONTROL = 10,    // u32 object a guard checks
};
constexpr uint16_t PLAN_ACTION_TYPES = 11; // the data-size table covers 0..10

// Handler flags.
constexpr uint32_t PLAN_HANDLER_LOOP = 0x01; // guards: the plan starts again after its last action

// The plan memory: every action counts 24 bytes plus the data size of its
// type against one limit shared by all plan systems of the program. These
// are the sizes the plans were designed around, not what a record takes here.
constexpr uint32_t PLAN_ACTION_NOMINAL_SIZE = 24;
constexpr uint32_t PLAN_MEMORY_LIMIT = 25600;
extern const uint8_t plActionDataSize[PLAN_ACTION_TYPES];

struct PlanAction {
    ListNode Link; // no name
    uint16_t Type;
    uint16_t Duration;
    uint16_t Progress; // 0 not started, 1 in its first unit, Duration finished
    // The type's data: a direction (kept as u16), one id, or data1 and data2.
    uint32_t Data1;
    uint32_t Data2;
};

struct PlanHandler {
    ListNode Link; // no name
    uint32_t Id;   // the person: a burglar's PersonRecord or a GuardRecord
    uint32_t Timer;
    uint32_t Flags;
    List *Actions;
    PlanAction *CurrentAction;
};

struct PlanSignal {
    ListNode Link; // no name
    uint32_t Sender;
    uint32_t Receiver;
};

struct PlanSystem {
    List *Handlers;
    List *Signals;
    PlanHandler *ActivHandler;
};

// System.
PlanSystem *InitSystem();
void CloseSystem(PlanSystem *sys);

// Handlers.
PlanHandler *InitHandler(PlanSystem *sys, uint32_t id, uint32_t flags);
PlanHandler *FindHandler(PlanSystem *sys, uint32_t id);
void SetActivHandler(PlanSystem *sys, uint32_t id);
uint32_t IsHandlerCleared(PlanSystem *sys);
PlanHandler *ClearHandler(PlanSystem *sys, uint32_t id);
void CloseHandler(PlanSystem *sys, uint32_t id);

// Actions of the active handler.
// A duration past 16 bits is taken as 65535 rather than wrapped short.
PlanAction *InitAction(PlanSystem *sys, uint16_t type, uint32_t data1, uint32_t data2,
                       uint32_t duration);
void RemLastAction(PlanSystem *sys);
PlanAction *CurrentAction(PlanSystem *sys);
PlanAction *GoFirstAction(PlanSystem *sys);
PlanAction *GoLastAction(PlanSystem *sys);
PlanAction *NextAction(PlanSystem *sys);
PlanAction *PrevAction(PlanSystem *sys);
uint32_t ActionStarted(PlanSystem *sys);
uint32_t ActionEnded(PlanSystem *sys);
void IgnoreAction(PlanSystem *sys);
uint32_t CurrentTimer(PlanSystem *sys);
// Lengthens the current action by n units (and with alsoProgress its
// progress and the timer). A duration stops at 65535; returns the units
// actually added, so a caller can begin a new action once one is full.
uint32_t IncCurrentTimer(PlanSystem *sys, uint32_t n, uint8_t alsoProgress);
uint32_t GetMaxTimer(PlanSystem *sys);

// Signals.
PlanSignal *InitSignal(PlanSystem *sys, uint32_t sender, uint32_t receiver);
PlanSignal *IsSignal(PlanSystem *sys, uint32_t sender, uint32_t receiver);
void CloseSignal(PlanSignal *signal);

// The plan memory in use by all systems, and what one action of a type counts.
uint32_t plGetPlanMemory();
uint32_t plActionSize(uint16_t type);

// Where a handler stands, to take back what was appended after it (a plan
// file that turns out damaged half-way is not kept half-loaded).
struct PlanHandlerMark {
    PlanAction *Last; // the last action before, or none
    PlanAction *Current;
    uint16_t Progress;
    uint32_t Timer;
};
PlanHandlerMark plMarkHandler(PlanHandler *handler);
void plRestoreHandler(PlanHandler *handler, const PlanHandlerMark &mark);
