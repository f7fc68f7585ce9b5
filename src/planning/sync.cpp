#include "planning/sync.h"

#include "base/error.h"
#include "data/dataappl.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/spot.h"
#include "planning/prepare.h"
#include "planning/status.h"
#include "planning/support.h"

// Stepping back walks the persons in the reverse order of stepping forward,
// so that every unit is undone as the exact mirror of how it was played:
// loot one person puts down and another takes up within the same unit goes
// back the way it came.

namespace {

constexpr uint8_t BIT_OPEN = 1, BIT_UNLOCKED = 2, BIT_LISTABLE = 4, BIT_IN_WORK = 5, BIT_OFF = 6;

struct Person {
    uint32_t index, id;
    const char *name;
    Living *living; // found once: every unit reads and puts his position
    bool guard;
    uint32_t length; // of his plan; the plans do not change while they are stepped
    uint16_t x, y;
};

struct Call {
    uint8_t mode;
    bool forward;
    uint32_t newArea; // a stair the current person took, for the end of the call
};

void walkStep(uint16_t direction, bool forward, int16_t *dx, int16_t *dy) {
    int16_t s = forward ? 2 : -2;
    *dx = direction == 1 ? int16_t(-s) : direction == 2 ? s : 0;
    *dy = direction == 4 ? int16_t(-s) : direction == 8 ? s : 0;
}

uint8_t walkAnimation(uint16_t direction) {
    switch (direction) {
    case 1:
        return LIV_LEFT;
    case 2:
        return LIV_RIGHT;
    case 4:
        return LIV_UP;
    default:
        return LIV_DOWN;
    }
}

uint8_t opposite(uint16_t direction) {
    switch (direction) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
        return 8;
    default:
        return 4;
    }
}

uint8_t *guardState(uint32_t personIndex) {
    uint32_t g = personIndex - BurglarsNr;
    return personIndex >= BurglarsNr && g < PLAN_MAX_GUARDS ? &Planing_Guard[g] : nullptr;
}

// The state of the guard a use aims at (his record knows his place in the
// plan); none for a guard of no person of this plan.
uint8_t *guardStateOf(GuardRecord *guard) {
    uint32_t at = guard->Position;
    if (at >= PersonsNr || plPersonId(at) != dbGetObjectNr(guard)) return nullptr;
    return guardState(at);
}

void setBit(LSObject *o, uint8_t bit, uint8_t value) {
    lsSetObjectState(dbGetObjectNr(o), bit, value);
}

RelationId lootRelationOf(const Person &p) {
    LSArea *area = dbIs<LSArea>(livWhereIs(p.name));
    return area ? area->ObjectBase + REL_AREA_HAS_LOOT : 0;
}

bool isBag(uint32_t nr) {
    return nr >= DB_FIRST_BAG && nr <= DB_LAST_BAG;
}

// Loot from a container or bag to the person.
void toPerson(const Person &p, LSObject *container, uint32_t lootNr, bool forward) {
    RelationId rel = lootRelationOf(p);
    void *person = dbGetObject(p.id), *loot = dbGetObject(lootNr);
    LootRecord *record = dbIs<LootRecord>(lootNr);
    if (!rel || !person || !record) return;
    uint32_t value = GetP(container, rel, loot), held = GetP(person, REL_PLAN_CARRIES, loot);
    if (value == NO_PARAMETER) value = 0;
    if (held == NO_PARAMETER) held = 0;
    SetP(person, REL_PLAN_CARRIES, loot, held + value);
    UnSet(container, rel, loot);
    if (!p.guard && p.index < PLAN_MAX_BURGLARS) {
        Planing_Weight[p.index] += record->Weight;
        Planing_Volume[p.index] += record->Volume;
    }
    // A bag stays on the floor and a container that shows its loot stays
    // drawn full as long as anything is left in it.
    if (plHoldsLoot(container, rel)) return;
    if (isBag(dbGetObjectNr(container))) {
        // Emptied by a take it is taken up; by undoing the drop that put it
        // down it goes back where it lay before.
        if (forward)
            plLiftBag(dbGetObjectNr(container), livWhereIs(p.name));
        else
            plUnplaceBag(dbGetObjectNr(container), livWhereIs(p.name));
    } else if (container->Status & LS_STATE_SHOWS_LOOT) {
        lsTurnObject(container, 0);
        setBit(container, BIT_LISTABLE, 0);
    }
}

// Loot from the person to a container or bag.
void toContainer(const Person &p, LSObject *container, uint32_t lootNr, bool forward) {
    RelationId rel = lootRelationOf(p);
    void *person = dbGetObject(p.id), *loot = dbGetObject(lootNr);
    LootRecord *record = dbIs<LootRecord>(lootNr);
    if (!rel || !person || !record) return;
    uint32_t held = GetP(person, REL_PLAN_CARRIES, loot);
    if (held == NO_PARAMETER) held = 0;
    // A container gets back what it held before the plan; a bag, or a
    // container that never held this loot, what the person carried.
    uint32_t value = held;
    if (isBag(dbGetObjectNr(container))) {
        uint32_t bag = dbGetObjectNr(container), area = livWhereIs(p.name);
        if (forward)
            plPlaceBag(bag, area, p.x, uint16_t(p.y + PLAN_BAG_DY));
        else
            plRelayBag(bag, area);
    } else {
        uint32_t before = GetP(container, REL_PLAN_LOOT, loot);
        if (before != NO_PARAMETER) value = before;
        if (container->Status & LS_STATE_SHOWS_LOOT) {
            lsTurnObject(container, 1);
            setBit(container, BIT_LISTABLE, 1);
        }
    }
    SetP(container, rel, loot, value);
    if (held > value)
        SetP(person, REL_PLAN_CARRIES, loot, held - value);
    else
        UnSet(person, REL_PLAN_CARRIES, loot);
    if (!p.guard && p.index < PLAN_MAX_BURGLARS) {
        Planing_Weight[p.index] -= record->Weight;
        Planing_Volume[p.index] -= record->Volume;
    }
}

void switchSystem(LSObject *o, uint32_t kind) {
    uint8_t off = (o->Status & LS_STATE_OFF) ? 0 : 1;
    setBit(o, BIT_OFF, off);
    if (kind != PLAN_SWITCH_POWER || !spotSys) return;
    uint8_t status = off ? SPOT_OFF : SPOT_ON;
    lsSetSpotStatus(dbGetObjectNr(o), status);
    lsShowAllSpots(CurrentTimer(plSys) / 3, status);
}

uint32_t stairTarget(uint32_t stair) {
    void *s = dbGetObject(stair);
    uint32_t area = s ? GetP(s, REL_STAIR_TARGET, s) : NO_PARAMETER;
    return area == NO_PARAMETER ? 0 : area;
}

void climb(Person &p, LSObject *window) {
    lsWalkThroughWindow(window, p.x, p.y, &p.x, &p.y);
    livSetPos(p.name, p.x, p.y);
    livRefreshAll();
}

void useEffect(Call &c, Person &p, PlanAction *a, bool started, bool ended) {
    uint32_t target = a->Data1;
    GuardRecord *guard = dbIs<GuardRecord>(target);
    LSObject *o = dbIs<LSObject>(target);
    bool stair = plIsStair(target);
    bool current = p.index == CurrentPerson;
    if (c.forward && started) {
        if (stair) {
            if (uint32_t to = stairTarget(target)) livLivesInArea(p.name, to);
        } else if (guard) {
            if (uint8_t *s = guardStateOf(guard)) *s = PLAN_GUARD_OVERPOWERING;
        } else if (o) {
            setBit(o, BIT_IN_WORK, 1);
        }
    }
    if (ended) {
        if (stair) {
            uint32_t to = c.forward ? stairTarget(target) : a->Data2;
            if (current && to) c.newArea = to;
        } else if (guard) {
            if (uint8_t *s = guardStateOf(guard))
                *s = c.forward ? PLAN_GUARD_OVERPOWERED : PLAN_GUARD_OVERPOWERING;
        } else if (o) {
            setBit(o, BIT_IN_WORK, c.forward ? 0 : 1);
            uint32_t kind = plIgnoreLock(target);
            ToolRecord *tool = dbIs<ToolRecord>(a->Data2);
            bool opens = tool && (tool->Flags & 0x01);
            bool window = o->Type == ITEM_OPENING;
            bool unlocked = o->Status & LS_STATE_UNLOCKED;
            if (kind != PLAN_SWITCH_NONE) {
                switchSystem(o, kind);
            } else if (c.forward) {
                if (unlocked && window) {
                    climb(p, o);
                } else if (!unlocked) {
                    setBit(o, BIT_UNLOCKED, 1);
                    if (opens) {
                        setBit(o, BIT_OPEN, 1);
                        plCorrectOpened(o, 1);
                    }
                }
            } else if (unlocked) {
                if (window && a->Data2 == 0) {
                    climb(p, o);
                } else {
                    setBit(o, BIT_UNLOCKED, 0);
                    if (opens) {
                        setBit(o, BIT_OPEN, 0);
                        plCorrectOpened(o, 0);
                    }
                }
            }
        }
        plRefresh(target);
    }
    if (!c.forward && started) {
        if (stair) {
            if (a->Data2) livLivesInArea(p.name, a->Data2);
        } else if (guard) {
            if (uint8_t *s = guardStateOf(guard)) *s = PLAN_GUARD_ON_DUTY;
        } else if (o) {
            setBit(o, BIT_IN_WORK, 0);
        }
    }
}

void lootEffect(Call &c, Person &p, PlanAction *a, bool started, bool ended) {
    LSObject *container = dbIs<LSObject>(a->Data1);
    if (!container) return;
    if (c.forward && started) setBit(container, BIT_IN_WORK, 1);
    if (ended) {
        // A take forward and a drop back move the loot to the person.
        if ((a->Type == ACTION_TAKE) == c.forward)
            toPerson(p, container, a->Data2, c.forward);
        else
            toContainer(p, container, a->Data2, c.forward);
        // The work is done when the loot has moved, whichever way it went.
        setBit(container, BIT_IN_WORK, c.forward ? 0 : 1);
        plRefresh(a->Data1);
    }
    if (!c.forward && started) setBit(container, BIT_IN_WORK, 0);
}

void doorEffect(Call &c, Person &p, PlanAction *a, bool started, bool ended) {
    LSObject *o = dbIs<LSObject>(a->Data1);
    if (!o) return;
    bool burglar = !p.guard;
    if (c.forward && started && burglar) setBit(o, BIT_IN_WORK, 1);
    if (ended) {
        bool open = (a->Type == ACTION_OPEN) == c.forward;
        setBit(o, BIT_OPEN, open ? 1 : 0);
        plCorrectOpened(o, open ? 1 : 0);
        if (burglar) setBit(o, BIT_IN_WORK, c.forward ? 0 : 1);
        plRefresh(a->Data1);
    }
    if (!c.forward && started && burglar) setBit(o, BIT_IN_WORK, 0);
}

void effect(Call &c, Person &p, PlanAction *a) {
    bool started = a->Progress == 1, ended = a->Progress == a->Duration;
    switch (a->Type) {
    case ACTION_GO: {
        int16_t dx, dy;
        walkStep(uint16_t(a->Data1), c.forward, &dx, &dy);
        bool scroll = (c.mode & PLAN_SYNC_SCROLL) && p.index == CurrentPerson;
        if (scroll) {
            uint8_t d = uint8_t(a->Data1);
            lsInitScrollLandScape(c.forward ? d : opposite(d), 1);
        }
        p.x = uint16_t(p.x + dx);
        p.y = uint16_t(p.y + dy);
        if (c.mode & PLAN_SYNC_ANIMATE)
            livAnimate(p.name, walkAnimation(uint16_t(a->Data1)), dx, dy);
        if (scroll) lsScrollLandScape(LS_REPEAT);
        break;
    }
    case ACTION_USE:
        useEffect(c, p, a, started, ended);
        break;
    case ACTION_TAKE:
    case ACTION_DROP:
        lootEffect(c, p, a, started, ended);
        break;
    case ACTION_OPEN:
    case ACTION_CLOSE:
        doorEffect(c, p, a, started, ended);
        break;
    default: // waits, radio signals and controls leave the building as it is
        break;
    }
}

// The pose the plan gives a person: that of the last of his actions up to
// the current one that sets one.
uint8_t planPose(const Person &p, PlanHandler *h) {
    uint8_t pose = p.guard ? uint8_t(LIV_DOWN) : LIV_STAND;
    if (!h->Timer) return pose;
    for (ListNode *n = h->CurrentAction ? &h->CurrentAction->Link : nullptr; n && n->pred;
         n = n->pred) {
        auto *a = reinterpret_cast<PlanAction *>(n);
        switch (a->Type) {
        case ACTION_GO:
            return walkAnimation(uint16_t(a->Data1));
        case ACTION_WAIT:
        case ACTION_SIGNAL:
        case ACTION_WAIT_SIGNAL:
        case ACTION_CONTROL:
            return LIV_DOWN;
        default:
            break;
        }
    }
    return pose;
}

void animateAction(const Call &c, Person &p, PlanAction *a) {
    if (!(c.mode & PLAN_SYNC_ANIMATE) || a->Type == ACTION_GO) return;
    if (p.guard) {
        livAnimate(p.name, 4, 0, 0);
    } else if (a->Type == ACTION_WAIT || a->Type == ACTION_SIGNAL ||
               a->Type == ACTION_WAIT_SIGNAL) {
        livAnimate(p.name, LIV_STAND, 0, 0);
    } else {
        plWork(p.index);
    }
}

void stepPerson(Call &c, Person &p, uint32_t target, uint32_t now) {
    p.x = p.living->X;
    p.y = p.living->Y;
    SetActivHandler(plSys, p.id);
    PlanHandler *h = plSys->ActivHandler;
    if (!h || h->Timer == target) return;
    // Stepping back, a burglar whose plan is over before this unit has
    // nothing to undo in it, and nobody steps back past his start.
    if (!c.forward && ((!p.guard && p.length < now) || h->Timer == 0)) return;
    if (p.guard) {
        uint8_t *state = guardState(p.index);
        if (state && *state != PLAN_GUARD_ON_DUTY) {
            if (c.mode & PLAN_SYNC_ANIMATE) {
                if (*state == PLAN_GUARD_OVERPOWERING)
                    livAnimate(p.name, livGetViewDirection(p.name), 0, 0);
                else
                    livAnimate(p.name, 5, 0, 0);
            }
            return;
        }
    }
    PlanAction *a = c.forward ? NextAction(plSys) : CurrentAction(plSys);
    if (!a) {
        if (c.forward)
            GoLastAction(plSys);
        else
            GoFirstAction(plSys);
        if (c.mode & PLAN_SYNC_ANIMATE) livAnimate(p.name, LIV_STAND, 0, 0);
    } else {
        animateAction(c, p, a);
        effect(c, p, a);
        if (!c.forward) PrevAction(plSys);
    }
    if (c.mode & PLAN_SYNC_POSE) {
        uint8_t *state = p.guard ? guardState(p.index) : nullptr;
        if (!state || *state == PLAN_GUARD_ON_DUTY) livAnimate(p.name, planPose(p, h), 0, 0);
        p.living->X = p.x;
        p.living->Y = p.y;
    }
}

} // namespace

void plSync(uint8_t mode, uint32_t target, uint32_t count, uint8_t forward) {
    if (!plSys) return;
    Call c{mode, forward != 0, 0};
    Person persons[PLAN_MAX_PERSONS];
    uint32_t n = PersonsNr < PLAN_MAX_PERSONS ? PersonsNr : PLAN_MAX_PERSONS;
    for (uint32_t i = 0; i < n && count; i++) {
        Person &p = persons[i];
        p.index = i;
        p.id = plPersonId(i);
        p.name = Planing_Name[i];
        p.living = livFind(p.name);
        if (!p.living) ErrorMsg(ErrInternal, ModuleLiv, 1); // as the livings report a missing one
        p.guard = plIsGuard(i);
        SetActivHandler(plSys, p.id);
        p.length = GetMaxTimer(plSys);
    }
    for (uint32_t unit = 0; unit < count; unit++) {
        // The time the persons stand at before this unit, stepping back.
        uint32_t now = target + count - unit;
        for (uint32_t k = 0; k < n; k++)
            stepPerson(c, persons[c.forward ? k : n - 1 - k], target, now);
    }
    SetActivHandler(plSys, plPersonId(CurrentPerson));

    if (!c.newArea || !ls || c.newArea == lsGetActivAreaID()) return;
    const char *name = Planing_Name[CurrentPerson < PLAN_MAX_PERSONS ? CurrentPerson : 0];
    uint16_t x = livGetXPos(name), y = livGetYPos(name);
    lsDoneActivArea(lsGetActivAreaID());
    lsInitActivArea(c.newArea, x, y, name);
    lsSetActivLiving(name, x, y);
    if (plStartArea(ls->BuildingId) == c.newArea) lsShowEscapeCar();
    livRefreshAll();
}
