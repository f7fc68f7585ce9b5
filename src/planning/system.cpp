/*
 * Keeps timed action lists for persons and plays them with a cursor that moves one unit at a time.
 * A system holds its handlers and signals. InitHandler and SetActivHandler choose the active
 * handler, on which the action and timer calls then work, so selecting a person comes first. The
 * cursor is kept in three places that must agree: CurrentAction, that action's Progress and the
 * handler's Timer. Actions are freed through freeAction, which keeps the program-wide plan memory
 * count in step with what InitAction added.
 */
#include "planning/system.h"

#include "base/memory.h"

// Indexed by action type, with entry 0 for no action. InitAction also reads it to decide how many
// data words to store.
const uint8_t plActionDataSize[PLAN_ACTION_TYPES] = {0, 2, 0, 4, 4, 8, 8, 8, 4, 4, 4};

// Bytes of plan memory in use, over every plan system of the program.
static uint32_t plPlanMemory;

uint32_t plGetPlanMemory() {
    return plPlanMemory;
}

// A use (type 5) counts 24 + 8 = 32 bytes and a wait (type 2) just 24. A type outside the table
// counts as 24 instead of reading past its end.
uint32_t plActionSize(uint16_t type) {
    return PLAN_ACTION_NOMINAL_SIZE + (type < PLAN_ACTION_TYPES ? plActionDataSize[type] : 0);
}

namespace {

// The list ends in sentinel nodes: a node without a successor is the tail marker, not an action,
// so an empty list gives null. The cast relies on Link being the first member of PlanAction.
PlanAction *firstAction(PlanHandler *h) {
    ListNode *n = LIST_HEAD(h->Actions);
    return n->succ ? reinterpret_cast<PlanAction *>(n) : nullptr;
}

PlanAction *lastAction(PlanHandler *h) {
    ListNode *n = h->Actions->tail.pred;
    return n->pred ? reinterpret_cast<PlanAction *>(n) : nullptr;
}

PlanAction *nextOf(PlanAction *a) {
    ListNode *n = a->Link.succ;
    return n && n->succ ? reinterpret_cast<PlanAction *>(n) : nullptr;
}

PlanAction *prevOf(PlanAction *a) {
    ListNode *n = a->Link.pred;
    return n && n->pred ? reinterpret_cast<PlanAction *>(n) : nullptr;
}

uint32_t sumDurations(PlanHandler *h) {
    uint32_t sum = 0;
    for (PlanAction *a = firstAction(h); a; a = nextOf(a))
        sum += a->Duration;
    return sum;
}

// The size must be read before the node is freed, since it depends on Type. The count stops at 0,
// as an unsigned value would otherwise wrap and block every later InitAction.
void freeAction(PlanAction *a) {
    uint32_t size = plActionSize(a->Type);
    plPlanMemory = plPlanMemory >= size ? plPlanMemory - size : 0;
    FreeNode(RemNode(a));
}

// Frees from the tail and then drops the cursor, which would otherwise point at a freed action.
// Timer is left to the caller.
void freeAllActions(PlanHandler *h) {
    while (PlanAction *a = lastAction(h))
        freeAction(a);
    h->CurrentAction = nullptr;
}

PlanHandler *active(PlanSystem *sys) {
    return sys ? sys->ActivHandler : nullptr;
}

PlanAction *current(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    return h ? h->CurrentAction : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// System

PlanSystem *InitSystem() {
    PlanSystem *sys = static_cast<PlanSystem *>(HXAllocMem(sizeof(PlanSystem), 1));
    if (!sys) return nullptr;
    sys->Handlers = CreateList();
    sys->Signals = CreateList();
    // If just one list was made it is given back too, so a failed start leaves nothing allocated.
    if (!sys->Handlers || !sys->Signals) {
        if (sys->Handlers) RemoveList(sys->Handlers);
        if (sys->Signals) RemoveList(sys->Signals);
        HXFreeMem(sys, sizeof(PlanSystem));
        return nullptr;
    }
    sys->ActivHandler = nullptr;
    return sys;
}

void CloseSystem(PlanSystem *sys) {
    if (!sys) return;
    // Callers close their handlers first; one left open still gives its
    // actions' plan memory back rather than keeping it counted for ever.
    while (LIST_HEAD(sys->Handlers)->succ)
        CloseHandler(sys, reinterpret_cast<PlanHandler *>(LIST_HEAD(sys->Handlers))->Id);
    RemoveList(sys->Handlers);
    RemoveList(sys->Signals);
    HXFreeMem(sys, sizeof(PlanSystem));
}

// ---------------------------------------------------------------------------
// Handlers

PlanHandler *InitHandler(PlanSystem *sys, uint32_t id, uint32_t flags) {
    // Ids are unique within a system: FindHandler returns the first match, so a second handler
    // with the same id could never be reached.
    if (!sys || FindHandler(sys, id)) return nullptr;
    PlanHandler *h = static_cast<PlanHandler *>(CreateNode(nullptr, sizeof(PlanHandler), nullptr));
    if (!h) return nullptr;
    h->Id = id;
    h->Timer = 0;
    h->Flags = flags;
    h->CurrentAction = nullptr;
    h->Actions = CreateList();
    if (!h->Actions) {
        FreeNode(h);
        sys->ActivHandler = nullptr;
        return nullptr;
    }
    AddTailNode(sys->Handlers, h);
    // The new handler becomes active at once, so InitAction calls can follow without
    // SetActivHandler.
    sys->ActivHandler = h;
    return h;
}

PlanHandler *FindHandler(PlanSystem *sys, uint32_t id) {
    if (!sys) return nullptr;
    for (ListNode *n = LIST_HEAD(sys->Handlers); n->succ; n = n->succ) {
        PlanHandler *h = reinterpret_cast<PlanHandler *>(n);
        if (h->Id == id) return h;
    }
    return nullptr;
}

// An unknown id leaves no handler active. The action calls then return null or 0 and change
// nothing.
void SetActivHandler(PlanSystem *sys, uint32_t id) {
    if (sys) sys->ActivHandler = FindHandler(sys, id);
}

// With no active handler the answer is 0, the same as for a plan that has actions.
uint32_t IsHandlerCleared(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    return h && !firstAction(h) ? 1 : 0;
}

PlanHandler *ClearHandler(PlanSystem *sys, uint32_t id) {
    PlanHandler *h = FindHandler(sys, id);
    if (!h) return nullptr;
    freeAllActions(h);
    h->Timer = 0;
    return h;
}

void CloseHandler(PlanSystem *sys, uint32_t id) {
    PlanHandler *h = FindHandler(sys, id);
    if (!h) return;
    // Must come before RemoveList: only freeAction takes the actions off the plan memory count.
    freeAllActions(h);
    RemoveList(h->Actions);
    // The active handler is left to the caller, but never left pointing at
    // a freed record.
    if (sys->ActivHandler == h) sys->ActivHandler = nullptr;
    FreeNode(RemNode(h));
}

// ---------------------------------------------------------------------------
// Actions

PlanAction *InitAction(PlanSystem *sys, uint16_t type, uint32_t data1, uint32_t data2,
                       uint32_t duration) {
    PlanHandler *h = active(sys);
    // Only the ten kinds of action have a data size.
    if (!h || type == 0 || type >= PLAN_ACTION_TYPES) return nullptr;
    uint32_t size = plActionSize(type);
    // Tested before anything is allocated, so a refusal leaves the plan as it was. The limit
    // itself may be reached: 800 uses of 32 bytes make exactly 25600, and the next action is
    // refused.
    if (plPlanMemory + size > PLAN_MEMORY_LIMIT) return nullptr;

    PlanAction *a = static_cast<PlanAction *>(CreateNode(nullptr, sizeof(PlanAction), nullptr));
    if (!a) return nullptr;
    if (duration > 0xFFFFu) duration = 0xFFFFu;
    a->Type = type;
    a->Duration = uint16_t(duration);
    // A new action counts as already played, which puts the cursor at the end of the plan. Adding
    // duration to Timer below expects the cursor to have stood at the old end.
    a->Progress = uint16_t(duration);
    switch (plActionDataSize[type]) {
    case 2:
        a->Data1 = uint16_t(data1);
        break;
    case 4:
        a->Data1 = data1;
        break;
    case 8:
        a->Data1 = data1;
        a->Data2 = data2;
        break;
    default:
        break;
    }
    AddTailNode(h->Actions, a);
    plPlanMemory += size;
    h->Timer += duration;
    h->CurrentAction = a;
    return a;
}

// Leaves the cursor at the end of what remains. Removing the only action goes through
// ClearHandler, which also resets the cursor and Timer, so below that branch lastAction cannot be
// null.
void RemLastAction(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    if (!h) return;
    PlanAction *last = lastAction(h);
    if (!last) return;
    if (!prevOf(last)) {
        ClearHandler(sys, h->Id);
        return;
    }
    freeAction(last);
    PlanAction *now = lastAction(h);
    now->Progress = now->Duration;
    h->CurrentAction = now;
    h->Timer = sumDurations(h);
}

PlanAction *CurrentAction(PlanSystem *sys) {
    return current(sys);
}

// Progress 0 means that nothing is played yet, so the first NextAction enters unit 1 and
// ActionStarted reports it. An empty plan gets a null cursor and Timer 0.
PlanAction *GoFirstAction(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    if (!h) return nullptr;
    PlanAction *a = firstAction(h);
    h->CurrentAction = a;
    h->Timer = 0;
    if (a) a->Progress = 0;
    return a;
}

PlanAction *GoLastAction(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    if (!h) return nullptr;
    PlanAction *a = lastAction(h);
    if (!a) return nullptr;
    a->Progress = a->Duration;
    h->CurrentAction = a;
    h->Timer = sumDurations(h);
    return a;
}

// Returns the action whose unit was just entered, or null at the end of a plan that does not loop.
// With durations 3 and 2, five calls from the start bring Timer to 5, the fourth entering the
// second action at Progress 1. A sixth returns null and Timer stays 5.
PlanAction *NextAction(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    PlanAction *a = current(sys);
    if (!a) return nullptr;
    if (a->Progress != a->Duration) {
        a->Progress++;
        h->Timer++;
        return a;
    }
    PlanAction *next = nextOf(a);
    if (!next && !(h->Flags & PLAN_HANDLER_LOOP)) {
        // The person's plan is over: the timer stops at its end.
        h->Timer = sumDurations(h);
        return nullptr;
    }
    // A looping plan goes back to its first action while Timer keeps counting, so Timer can exceed
    // GetMaxTimer. PrevAction relies on this to tell later rounds from the first.
    if (!next) next = firstAction(h);
    next->Progress = 1;
    h->CurrentAction = next;
    h->Timer++;
    return next;
}

// The reverse of NextAction: it enters the previous action at its last unit. In a looping plan of
// durations 3 and 2, Timer 6 is unit 1 of the second round, and stepping back gives unit 2 of the
// last action at Timer 5.
PlanAction *PrevAction(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    PlanAction *a = current(sys);
    if (!a) return nullptr;
    // Progress 0 (a start not yet played) steps back like the first unit
    // rather than wrapping round to 65535.
    if (a->Progress > 1) {
        a->Progress--;
        if (h->Timer > 0) h->Timer--;
        return a;
    }
    PlanAction *prev = prevOf(a);
    // A looping plan goes back round only once it has been round: on its
    // first pass the first unit stands at timer 1 and leads to the start.
    if (!prev && (h->Flags & PLAN_HANDLER_LOOP) && h->Timer > 1) prev = lastAction(h);
    if (prev) {
        prev->Progress = prev->Duration;
        h->CurrentAction = prev;
        if (h->Timer > 0) h->Timer--;
        return prev;
    }
    // Nothing lies before this unit, so the cursor returns to the state GoFirstAction sets, and
    // null tells the caller that the start was reached.
    PlanAction *first = firstAction(h);
    first->Progress = 0;
    h->CurrentAction = first;
    h->Timer = 0;
    return nullptr;
}

// True only in the first unit. An action of duration 1 is both started and ended in that same
// unit.
uint32_t ActionStarted(PlanSystem *sys) {
    PlanAction *a = current(sys);
    return a && a->Progress == 1 ? 1 : 0;
}

uint32_t ActionEnded(PlanSystem *sys) {
    PlanAction *a = current(sys);
    return a && a->Progress == a->Duration ? 1 : 0;
}

// Skips the rest of the current action without moving Timer. The next action waits at Progress 0,
// so NextAction still plays its first unit. The last action is marked finished instead.
void IgnoreAction(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    PlanAction *a = current(sys);
    if (!a) return;
    PlanAction *next = nextOf(a);
    if (next) {
        next->Progress = 0;
        h->CurrentAction = next;
    } else {
        a->Progress = a->Duration;
    }
}

uint32_t CurrentTimer(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    return h ? h->Timer : 0;
}

uint32_t IncCurrentTimer(PlanSystem *sys, uint32_t n, uint8_t alsoProgress) {
    PlanHandler *h = active(sys);
    PlanAction *a = current(sys);
    if (!a) return 0;
    // A duration is 16 bits: it fills up instead of wrapping to a short action.
    uint32_t room = 0xFFFFu - a->Duration;
    uint32_t add = n < room ? n : room;
    a->Duration = uint16_t(a->Duration + add);
    if (alsoProgress) {
        a->Progress = uint16_t(a->Progress + add);
        h->Timer += add;
    }
    return add;
}

// The length of one pass through the plan, wherever the cursor stands.
uint32_t GetMaxTimer(PlanSystem *sys) {
    PlanHandler *h = active(sys);
    return h ? sumDurations(h) : 0;
}

// ---------------------------------------------------------------------------
// Signals

PlanSignal *InitSignal(PlanSystem *sys, uint32_t sender, uint32_t receiver) {
    if (!sys) return nullptr;
    PlanSignal *s =
        static_cast<PlanSignal *>(CreateNode(sys->Signals, sizeof(PlanSignal), nullptr));
    if (!s) return nullptr;
    s->Sender = sender;
    s->Receiver = receiver;
    return s;
}

// Direction matters: a signal from one person to another does not match the reverse pair. The
// signal found stays listed until CloseSignal.
PlanSignal *IsSignal(PlanSystem *sys, uint32_t sender, uint32_t receiver) {
    if (!sys) return nullptr;
    for (ListNode *n = LIST_HEAD(sys->Signals); n->succ; n = n->succ) {
        PlanSignal *s = reinterpret_cast<PlanSignal *>(n);
        if (s->Sender == sender && s->Receiver == receiver) return s;
    }
    return nullptr;
}

void CloseSignal(PlanSignal *signal) {
    if (signal) FreeNode(RemNode(signal));
}

// ---------------------------------------------------------------------------
// Taking back appended actions

PlanHandlerMark plMarkHandler(PlanHandler *h) {
    PlanHandlerMark m{};
    if (!h) return m;
    m.Last = lastAction(h);
    m.Current = h->CurrentAction;
    m.Progress = m.Current ? m.Current->Progress : 0;
    m.Timer = h->Timer;
    return m;
}

// Valid only if actions were merely appended since the mark, because the mark keeps plain pointers
// to Last and Current. A null Last means the plan was empty, so everything is freed.
void plRestoreHandler(PlanHandler *h, const PlanHandlerMark &m) {
    if (!h) return;
    while (PlanAction *a = lastAction(h)) {
        if (a == m.Last) break;
        freeAction(a);
    }
    h->CurrentAction = m.Current;
    if (m.Current) m.Current->Progress = m.Progress;
    h->Timer = m.Timer;
}
