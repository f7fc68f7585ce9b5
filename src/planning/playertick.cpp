// The clock of a burglary: one call is one tick (a third of a second) of
// plan time. It runs the building's clocks, noise, patrols, countdown and
// police, moves every person one step along his actions and lets each
// action work on the building, and ends the play when no burglar is left
// in it.
#include <algorithm>
#include <cstdio>

#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "data/datasearch.h"
#include "gameplay/gp_bubble.h"
#include "gfx/input.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/spot.h"
#include "planning/player.h"
#include "planning/status.h"
#include "planning/support.h"
#include "sound/sound.h"

namespace {

// Status bits as lsSetObjectState numbers them.
constexpr uint8_t BIT_OPEN = 1, BIT_UNLOCKED = 2, BIT_LISTABLE = 4, BIT_IN_WORK = 5, BIT_OFF = 6;

constexpr uint8_t ANIM_GUARD_OVERPOWERED = 5;
// Used for a guard busy with something other than walking and also for an alerted one.
constexpr uint8_t ANIM_GUARD_BUSY = 4;
constexpr uint8_t ANIM_LYING = 8;

// 60 plan seconds of three ticks each.
constexpr uint32_t TICKS_A_MINUTE = 180;
constexpr uint32_t COUNTDOWN_MINUTES = 15;
// After an alarm at second 100 the siren sounds again at seconds 219 and 339, in the last second
// of each interval.
constexpr uint32_t SIREN_EVERY = 120; // plan seconds

// The same object the menu loop in player.cpp reads, so AllOut set here ends that loop.
PlayState &P = plPlayState;

// Every message of the play is a bubble; the menu then waits one tick again.
void say(const char *key, uint32_t person) {
    plSay(key, person);
    inpSetWaitTicks(1);
}

// The later in the play, the dearer a mistake: at second 600 a divisor of 3 adds 200 and one of 15
// adds 40. Small bounds therefore mean heavy penalties, and lo must be above 0.
void penalty(uint32_t lo, uint32_t hi) {
    Search.TroubleTime += int32_t(P.Seconds / CalcRandomNr(lo, hi));
}

// Callers test the bit of their own cause first, so each cause is announced and charged once per
// play. The siren is not started here; plPlayerTick does that when it sees AlarmRaised.
void alarm(uint32_t bits, const char *key, uint32_t person) {
    Search.Flags |= bits;
    penalty(1, 3);
    say(key, person);
}

void playFX(const char *name) {
    sndPrepareFX(name);
    sndPlayFX();
}

// Called before the persons are moved, so the burglars take no further step and the play ends at
// the bottom of the same tick.
void allOut() {
    for (uint8_t &s : P.Burglar)
        s = PLAY_BURGLAR_OUT;
}

// Persons are numbered burglars first, then guards: with three burglars, person 4 is guard 1.
// Burglars, numbers past the last person and guards beyond the table give null, so callers must
// test the result.
uint8_t *guardStateAt(uint32_t person) {
    uint32_t g = person - BurglarsNr;
    return person >= BurglarsNr && person < PersonsNr && g < PLAN_MAX_GUARDS ? &P.Guard[g]
                                                                             : nullptr;
}

// The state of the guard a use aims at; none for a guard of no person of
// this plan.
uint8_t *guardStateOf(uint32_t guard) {
    GuardRecord *g = dbIs<GuardRecord>(guard);
    // The position alone might point at somebody else, so the person standing there must have this
    // guard's id.
    if (!g || g->Position >= PersonsNr || plPersonId(g->Position) != guard) return nullptr;
    return guardStateAt(g->Position);
}

void setBit(uint32_t object, uint8_t bit, uint8_t value) {
    lsSetObjectState(object, bit, value);
}

// 0 for anything that is not a landscape object, which reads as no bit set.
uint32_t statusOf(uint32_t object) {
    LSObject *o = dbIs<LSObject>(object);
    return o ? o->Status : 0;
}

// The touch alarm of an armed object a burglar handles.
void touch(uint32_t t, uint32_t object) {
    // Called on every tick of the handling, not just the first, until the touch alarm has gone off
    // once.
    if ((Search.Flags & AlarmTouch) || !dbIs<LSObject>(object)) return;
    if (hxAlarmByTouch(object)) alarm(AlarmRaised | AlarmTouch, "PLAYER_ALARM", t);
}

// A burglar gets better at what he uses: a learning mark for the tool's ability.
void learn(uint32_t id, uint32_t tool) {
    int32_t key;
    switch (tool) {
    case 9501:
    case 9509:
    case 9525:
        key = Key_Fighting;
        break;
    case 9502:
    case 9510:
    case 9512:
    case 9513:
    case 9514:
    case 9524:
        key = Key_ToolAbility1;
        break;
    case 9505:
    case 9511:
    case 9515:
    case 9516:
    case 9517:
    case 9523:
        key = Key_ToolAbility3;
        break;
    case 9520:
        key = Key_ToolAbility4;
        break;
    case 9522:
        key = Key_ToolAbility2;
        break;
    // Other tools teach nothing.
    default:
        return;
    }
    void *person = dbGetObject(id), *ability = dbGetObject(getKey(uint32_t(key)));
    if (!person || !ability) return;
    // No relation yet means no marks, so the first use stores 1 and later ones count up.
    uint32_t marks = GetP(person, REL_LEARNING, ability);
    SetP(person, REL_LEARNING, ability, marks == NO_PARAMETER ? 1 : marks + 1);
}

// A stair's other floor, 0 for none.
uint32_t stairTarget(uint32_t stair) {
    void *s = dbGetObject(stair);
    // The target floor is kept as the parameter of a relation from the stair to itself.
    uint32_t area = s ? GetP(s, REL_STAIR_TARGET, s) : NO_PARAMETER;
    return area == NO_PARAMETER ? 0 : area;
}

// The view goes with the person it follows to another floor.
void showFloorOf(uint32_t t, uint32_t area) {
    if (!area || area == lsGetActivAreaID()) return;
    const char *name = Planing_Name[t];
    // The position is read before the old floor is taken down and is then used to build the new
    // one around him.
    uint16_t x = livGetXPos(name), y = livGetYPos(name);
    lsDoneActivArea(lsGetActivAreaID());
    lsInitActivArea(area, x, y, name);
    lsSetActivLiving(name, x, y);
    if (area == plStartArea(P.Building)) lsShowEscapeCar();
    livRefreshAll();
}

bool isBag(uint32_t nr) {
    return nr >= DB_FIRST_BAG && nr <= DB_LAST_BAG;
}

// ---------------------------------------------------------------------------
// The actions

struct Person {
    uint32_t t, id;
    const char *name;
    bool guard;
};

// Works in three phases: the first tick checks the target and works out the real duration, each
// tick may set off the touch alarm, and the last tick changes the building. A use found pointless
// on the first tick is ignored, with a penalty and a remark.
void use(const Person &p, PlanAction *a) {
    uint32_t o = a->Data1, tool = a->Data2, d = a->Duration;
    Search.WorkTicks[p.t]++;
    Search.Exhaustion[p.t] = uint8_t(hxGuyInAction(p.id, Search.Exhaustion[p.t]));
    P.BlockedSaid[p.t] = 0;
    bool guard = dbIs<GuardRecord>(o) != nullptr;
    bool stair = plIsStair(o);
    LSObject *object = dbIs<LSObject>(o);

    if (ActionStarted(plSys)) {
        uint32_t q = 0;
        if (stair) {
            // He changes floors on the first tick, but the view follows only when the action ends.
            livLivesInArea(p.name, stairTarget(o));
        } else if (guard) {
            if (!plObjectInReach(p.t, o)) {
                penalty(4, 8);
                IgnoreAction(plSys);
                say("PLAYER_IGNORE_1", p.t);
                return;
            }
            P.Loudness[p.t] = uint8_t(hxGetToolLoudness(p.id, tool, ITEM_GUARD));
            // From now on personTick returns before the guard's next action, so his round stands
            // still while he is held.
            if (uint8_t *s = guardStateOf(o)) *s = PLAY_GUARD_HELD;
            P.ChangedObjects += 5;
            // The duration is in ticks and the work time in seconds, hence the division by 3.
            q = hxGuyUsesToolInPlayer(p.id, P.BuildingRec, tool, ITEM_GUARD, d / 3);
            Search.FightTime[p.t] = int16_t(Search.FightTime[p.t] + q);
        } else if (object) {
            if (object->Status & LS_STATE_UNLOCKED) {
                // An unlocked opening is simply climbed through, without the tool's noise. A
                // switch may be used again and again; any other unlocked object ends the action.
                if (object->Type == ITEM_OPENING) {
                    P.Loudness[p.t] = 5;
                } else if (!plIgnoreLock(o)) {
                    // Worked on already: nothing left to do with a tool.
                    penalty(15, 20);
                    IgnoreAction(plSys);
                    say("PLAYER_IGNORE_2", p.t);
                    return;
                }
            } else {
                P.Loudness[p.t] = uint8_t(hxGetToolLoudness(p.id, tool, object->Type));
            }
            // The injury stops his plan from the next tick on; the rest of this tick still runs.
            if (hxGetDanger(p.id, tool, object->Type)) P.Burglar[p.t] = PLAY_BURGLAR_INJURED;
            q = hxGuyUsesToolInPlayer(p.id, P.BuildingRec, tool, object->Type, d / 3);
        }
        if (q) {
            // The real work time against the planned one: longer work is
            // trouble and stretches the action (it is never cut short).
            int32_t change = int32_t(3 * q) - int32_t(d);
            // Planned 90 ticks, that is 30 seconds, and really 40: trouble grows by (600 - 450) /
            // 3 = 50, five for each second over, and the action gets 120 - 90 = 30 more ticks.
            // With 20 real seconds trouble falls by 50 and the length stays. The casts keep the
            // difference signed.
            Search.TroubleTime += (15 * int32_t(q) - 5 * int32_t(d)) / 3;
            if (change > 0) IncCurrentTimer(plSys, uint32_t(change), 0);
            learn(p.id, tool);
        }
    }

    touch(p.t, o);

    if (!ActionEnded(plSys)) return;
    // Switches come first, because for them a use toggles the state and does not open a lock.
    if (uint32_t kind = plIgnoreLock(o); kind != PLAN_SWITCH_NONE && object) {
        if (object->Status & LS_STATE_OFF) {
            setBit(o, BIT_OFF, 0);
            // Switching back on takes back the change a patrol could have noticed.
            P.ChangedObjects--;
            if (kind == PLAN_SWITCH_POWER) {
                lsSetSpotStatus(o, SPOT_ON);
                lsShowAllSpots(P.Seconds, SPOT_ON);
            }
        } else {
            setBit(o, BIT_OFF, 1);
            P.ChangedObjects++;
            if (kind == PLAN_SWITCH_POWER) {
                lsSetSpotStatus(o, SPOT_OFF);
                lsShowAllSpots(P.Seconds, SPOT_OFF);
                if (!(Search.Flags & AlarmPower) && hxAlarmByPowerLoss(o))
                    alarm(AlarmRaised | AlarmPower, "PLAYER_POWER", p.t);
            }
            // A running countdown with 15 minutes or less left is kept, so repeating the switch
            // gains no time.
            if (kind == PLAN_SWITCH_ALARM_9212 &&
                (P.Countdown == 0 || P.Countdown > COUNTDOWN_MINUTES))
                P.Countdown = COUNTDOWN_MINUTES;
        }
    } else if (stair) {
        if (p.t == CurrentPerson) showFloorOf(p.t, stairTarget(o));
    } else if (guard) {
        uint8_t *s = guardStateOf(o);
        if (hxKillTheGuard(p.id, P.Building)) {
            if (s) *s = PLAY_GUARD_OVERPOWERED;
        } else {
            if (!(Search.Flags & AlarmGuard)) {
                // The guard calls out himself when he is a person of this plan; otherwise the
                // bubble belongs to the burglar.
                uint32_t who = s ? dbGet<GuardRecord>(o)->Position : p.t;
                alarm(AlarmRaised | AlarmGuard, "PLAYER_GUARD_ALARM_5", who);
            }
            // A failed attack puts the burglar out for the rest of the play, even when the guard
            // alarm was given before.
            P.Burglar[p.t] = PLAY_BURGLAR_KNOCKED_OUT;
            if (s) *s = PLAY_GUARD_ALERTED;
        }
    } else if (object) {
        if (object->Status & LS_STATE_UNLOCKED) {
            if (object->Type == ITEM_OPENING) {
                uint16_t x, y;
                // Puts him at the position worked out from where he stands now, on the other side
                // of the opening.
                lsWalkThroughWindow(object, livGetXPos(p.name), livGetYPos(p.name), &x, &y);
                livSetPos(p.name, x, y);
                livRefreshAll();
            }
        } else {
            // The lock gives way only now, at the end of the work, so a burglar waiting to open
            // the object is held back until this tick.
            P.ChangedObjects++;
            setBit(o, BIT_UNLOCKED, 1);
            ToolRecord *t = dbIs<ToolRecord>(tool);
            // Tools with this flag leave the object open as well; with others it still needs an
            // open action.
            if (t && (t->Flags & 0x01)) {
                setBit(o, BIT_OPEN, 1);
                plCorrectOpened(object, 1);
            }
            // The same call a guard makes when he checks a time clock on his round.
            if (tool == DB_TOOL_GUARDS_KEYS) hxRefreshTimeClock(P.Building, o);
        }
    }
    plRefresh(o);
    plDisplayInfo();
}

// The loot relation of the floor the burglar stands on.
RelationId lootRelationOf(const Person &p) {
    // Loot relations are numbered per floor, so the same container is asked through the floor he
    // is on. 0 means no floor, and callers give up then.
    LSArea *area = dbIs<LSArea>(livWhereIs(p.name));
    return area ? area->ObjectBase + REL_AREA_HAS_LOOT : 0;
}

void take(const Person &p, PlanAction *a) {
    uint32_t c = a->Data1, l = a->Data2;
    void *container = dbGetObject(c), *loot = dbGetObject(l), *person = dbGetObject(p.id);
    RelationId rel = lootRelationOf(p);
    // Tested on every tick: if another burglar empties the container meanwhile, this action is
    // ignored instead of taking the loot twice.
    bool there = container && loot && rel && AskP(container, rel, loot, NO_PARAMETER, 0);
    if (!there || !plObjectInReach(p.t, c)) {
        penalty(15, 20);
        IgnoreAction(plSys);
        say("PLAYER_IGNORE_3", p.t);
        return;
    }
    setBit(c, BIT_IN_WORK, 1);
    touch(p.t, c);
    if (!ActionEnded(plSys)) return;

    // Read before the relation is removed below, as the amount is stored in it.
    uint32_t value = GetP(container, rel, loot);
    if (value == NO_PARAMETER) value = 0;
    if (LootRecord *r = dbIs<LootRecord>(l)) {
        Planing_Weight[p.t] += r->Weight;
        Planing_Volume[p.t] += r->Volume;
    }
    setBit(c, BIT_IN_WORK, 0);
    UnSet(container, rel, loot);
    // As the planner's run of the plan has it: a bag stays on the floor and
    // a container stays drawn full while anything is left in it.
    if (!plHoldsLoot(container, rel)) {
        if (isBag(c)) {
            plLiftBag(c, livWhereIs(p.name));
        } else if (statusOf(c) & LS_STATE_SHOWS_LOOT) {
            setBit(c, BIT_LISTABLE, 0);
            lsTurnObject(dbGet<LSObject>(c), 0);
        }
    }
    // Loot of the same kind taken from several places is added up in one relation.
    uint32_t held = GetP(person, REL_PLAN_CARRIES, loot);
    SetP(person, REL_PLAN_CARRIES, loot, held == NO_PARAMETER ? value : held + value);
    plRefresh(c);
    plDisplayInfo();
}

void drop(const Person &p, PlanAction *a) {
    uint32_t c = a->Data1, l = a->Data2;
    void *container = dbGetObject(c), *loot = dbGetObject(l), *person = dbGetObject(p.id);
    RelationId rel = lootRelationOf(p);
    // Fails, for example, when the take that should have supplied the loot was ignored. Unlike a
    // failed take it passes without a bubble.
    if (!container || !loot || !rel || !AskP(person, REL_PLAN_CARRIES, loot, NO_PARAMETER, 0)) {
        penalty(15, 20);
        IgnoreAction(plSys);
        return;
    }
    setBit(c, BIT_IN_WORK, 1);
    if (!ActionEnded(plSys)) return;

    uint32_t value = GetP(person, REL_PLAN_CARRIES, loot);
    if (LootRecord *r = dbIs<LootRecord>(l)) {
        // The weights are unsigned, so no more than he carries is taken off: 10 carried less 15
        // gives 0 and does not wrap around.
        Planing_Weight[p.t] -= std::min<uint32_t>(Planing_Weight[p.t], r->Weight);
        Planing_Volume[p.t] -= std::min<uint32_t>(Planing_Volume[p.t], r->Volume);
    }
    if (isBag(c)) {
        // A bag is put down where the burglar stands, shifted by PLAN_BAG_DY; other containers
        // keep their place and are only redrawn.
        plPlaceBag(c, livWhereIs(p.name), livGetXPos(p.name),
                   uint16_t(livGetYPos(p.name) + PLAN_BAG_DY));
    } else if (statusOf(c) & LS_STATE_SHOWS_LOOT) {
        lsTurnObject(dbGet<LSObject>(c), 1);
        setBit(c, BIT_LISTABLE, 1);
    }
    SetP(container, rel, loot, value);
    UnSet(person, REL_PLAN_CARRIES, loot);
    plRefresh(c);
    plDisplayInfo();
}

// Serves burglars and guards. A burglar needs the object unlocked and in the other state; a guard
// is not held up by locks but raises the alarm when he finds his work already done.
void openOrClose(const Person &p, PlanAction *a) {
    uint32_t o = a->Data1;
    LSObject *object = dbIs<LSObject>(o);
    if (!object) return;
    bool opening = a->Type == ACTION_OPEN;
    bool open = object->Status & LS_STATE_OPEN;
    if (ActionStarted(plSys)) {
        if (!p.guard) P.BlockedSaid[p.t] = 0;
        if (p.guard && open == opening) {
            // Somebody has been at it.
            if (!(Search.Flags & AlarmGuard))
                alarm(AlarmRaised | AlarmGuard,
                      opening ? "PLAYER_GUARD_ALARM_3" : "PLAYER_GUARD_ALARM_4", p.t);
            // Alerted even when the guard alarm was given before; his round ends here, since
            // personTick runs no further actions for him.
            if (uint8_t *s = guardStateAt(p.t)) *s = PLAY_GUARD_ALERTED;
            return;
        }
    }
    if (!p.guard) {
        bool switched = plIgnoreLock(o) != PLAN_SWITCH_NONE;
        if (!switched && !(object->Status & LS_STATE_UNLOCKED)) {
            // Blocking lengthens the action by a tick, so he stands at the locked object until
            // somebody unlocks it.
            plGuyBlocked(uint8_t(p.t), a->Type);
            return;
        }
        if (!switched && open == opening) {
            penalty(15, 20);
            IgnoreAction(plSys);
            say(opening ? "PLAYER_IGNORE_4" : "PLAYER_IGNORE_5", p.t);
            return;
        }
        Search.WorkTicks[p.t]++;
        P.Loudness[p.t] = 14;
        setBit(o, BIT_IN_WORK, 1);
        touch(p.t, o);
    }
    if (!ActionEnded(plSys)) return;
    if (!p.guard) {
        // Closing takes back what opening added, so a door opened and closed again leaves the
        // count as it was. What guards open and close is not counted.
        P.ChangedObjects = int16_t(P.ChangedObjects + (opening ? 1 : -1));
        setBit(o, BIT_IN_WORK, 0);
    }
    if (opening && object->Type == ITEM_WC && CalcRandomNr(0, 3) == 1) playFX("wc.voc");
    setBit(o, BIT_OPEN, opening ? 1 : 0);
    plCorrectOpened(object, opening ? 1 : 0);
    plRefresh(o);
    plDisplayInfo();
}

void control(const Person &p, PlanAction *a) {
    LSObject *object = dbIs<LSObject>(a->Data1);
    if (!object) return;
    // True when the guard notices something. The alarm is given once per play, but any guard who
    // notices is alerted.
    if (hxGuardChecksObject(object)) {
        if (!(Search.Flags & AlarmGuard))
            alarm(AlarmRaised | AlarmGuard, "PLAYER_GUARD_ALARM_2", p.t);
        if (uint8_t *s = guardStateAt(p.t)) *s = PLAY_GUARD_ALERTED;
    }
    // Happens only on a guard's round, so one who is held, overpowered or alerted refreshes no
    // clock any more.
    if (object->Type == ITEM_TIME_CLOCK) hxRefreshTimeClock(P.Building, a->Data1);
}

// Guards move without any test. A burglar is first tested for exhaustion, 240 still walks and 241
// does not, and then for whether the way is free.
void walk(const Person &p, PlanAction *a, bool *scrolled) {
    uint32_t direction = a->Data1;
    if (p.guard) {
        plMove(p.t, direction);
        return;
    }
    if (Search.Exhaustion[p.t] >= PLAY_EXHAUSTED) {
        plGuyBlocked(uint8_t(p.t), PLAY_BLOCKED_EXHAUSTED);
        return;
    }
    plMove(p.t, direction);
    if (livCanWalk(p.name)) {
        P.Loudness[p.t] = uint8_t(hxGetWalkLoudness());
        P.BlockedSaid[p.t] = 0;
        Search.Exhaustion[p.t] = uint8_t(hxGuyInAction(p.id, Search.Exhaustion[p.t]));
        Search.WalkTicks[p.t]++;
        if (p.t == CurrentPerson) {
            // Only prepared here; plPlayerTick scrolls once after all persons have moved.
            lsInitScrollLandScape(uint8_t(direction), 1);
            *scrolled = true;
        }
    } else if (livWhereIs(p.name) == lsGetActivAreaID()) {
        plGuyBlocked(uint8_t(p.t), ACTION_GO);
    }
    // On a floor that is not shown the way is tested against the shown
    // floor's pixels, which do not hold him back: he walks on.
}

// The signal exists from the first tick of the call to its last, unless the receiver's awaitSignal
// uses it up before. A receiver who starts waiting after that does not find it.
void radio(const Person &p, PlanAction *a) {
    P.Loudness[p.t] = 25;
    uint32_t receiver = a->Data1;
    if (ActionStarted(plSys)) {
        Search.RadioCalls++;
        InitSignal(plSys, p.id, receiver);
        if (hxAlarmByRadio(P.BuildingRec)) Search.Flags |= PoliceCalled | PoliceRadio;
    }
    if (ActionEnded(plSys))
        if (PlanSignal *s = IsSignal(plSys, p.id, receiver)) CloseSignal(s);
}

// Data1 is the sender here, while radio has the receiver there. Persons move in number order, so
// burglar 1 can hear burglar 0 in the same tick, but burglar 0 hears burglar 1 on the next one.
void awaitSignal(const Person &p, PlanAction *a) {
    if (PlanSignal *s = IsSignal(plSys, a->Data1, p.id))
        CloseSignal(s);
    else
        plGuyBlocked(uint8_t(p.t), ACTION_WAIT_SIGNAL);
}

// Does a guard who is on his round see a burglar?
void guardLooks(const Person &p) {
    // Guard rooms and guard states are indexed by guard number, so the burglars are subtracted.
    uint32_t g = p.t - BurglarsNr;
    if (g >= PLAN_MAX_GUARDS) return;
    uint16_t x = livGetXPos(p.name), y = livGetYPos(p.name);
    uint8_t view = livGetViewDirection(p.name);
    for (uint32_t b = 0; b < BurglarsNr; b++) {
        if (!hxGuardDetectsGuy(Planing_GuardRoomList[g], x, y, view, p.name, Planing_Name[b]))
            continue;
        // In the last job only the first burglar is his business.
        if (P.Building == DB_LAST_BUILDING && b != 0) return;
        alarm(AlarmRaised | AlarmGuard, "PLAYER_GUARD_ALARM_1", p.t);
        // Takes effect on the next tick; the action he is on still gets its step in this one.
        P.Guard[g] = PLAY_GUARD_ALERTED;
        return;
    }
}

// Moves one person by one tick. A burglar who is not active and a guard who is not patrolling
// return before NextAction, so their plans stand still.
void personTick(uint32_t t, bool *scrolled) {
    Person p{t, plPersonId(t), Planing_Name[t], plIsGuard(t)};
    if (!p.guard) {
        if (t >= PLAN_MAX_BURGLARS) return;
        uint8_t &state = P.Burglar[t];
        if (state != PLAY_BURGLAR_ACTIVE) {
            P.Loudness[t] = 5;
            if (state >= PLAY_BURGLAR_INJURED && state < PLAY_BURGLAR_INJURY_TOLD) {
                livAnimate(p.name, ANIM_LYING, 0, 0);
                // Counting from 2 to 31 takes 29 ticks, almost ten seconds, before the injury is
                // told and he counts as knocked out.
                if (++state > PLAY_BURGLAR_INJURY_TOLD - 1) {
                    say("PLAYER_VERLETZUNG", t);
                    state = PLAY_BURGLAR_KNOCKED_OUT;
                }
            } else if (state == PLAY_BURGLAR_KNOCKED_OUT) {
                livAnimate(p.name, ANIM_LYING, 0, 0);
            }
            return;
        }
    }
    // The action calls below, such as NextAction, ActionEnded and IgnoreAction, take no person and
    // work on the active handler, so it must be this person's first.
    SetActivHandler(plSys, p.id);
    if (p.guard) {
        uint8_t *state = guardStateAt(t);
        if (!state) return;
        switch (*state) {
        case PLAY_GUARD_PATROLLING:
            break;
        case PLAY_GUARD_HELD:
            livAnimate(p.name, livGetViewDirection(p.name), 0, 0);
            return;
        case PLAY_GUARD_OVERPOWERED:
            livAnimate(p.name, ANIM_GUARD_OVERPOWERED, 0, 0);
            return;
        default:
            livAnimate(p.name, ANIM_GUARD_BUSY, 0, 0);
            return;
        }
    }

    PlanAction *a = NextAction(plSys);
    P.CurrentAction = a;
    if (!a) {
        // A burglar with no action left is out for good; a guard at the end of his round just
        // stands.
        if (!p.guard) P.Burglar[t] = PLAY_BURGLAR_OUT;
        livAnimate(p.name, LIV_STAND, 0, 0);
        return;
    }

    // Looks every 12 ticks, which is every four seconds, and only until a guard alarm has been
    // given.
    if (p.guard && P.Ticks % 12 == 0 && !(Search.Flags & AlarmGuard)) guardLooks(p);
    // Tested once a second and only on the shown floor. The loudness is still that of his previous
    // step, as this tick's action has not run yet.
    if (!p.guard && P.Ticks % 3 == 0 && livWhereIs(p.name) == lsGetActivAreaID() &&
        P.Building != DB_LAST_BUILDING && !(Search.Flags & AlarmMicro) &&
        hxAlarmByMicro(livGetXPos(p.name), livGetYPos(p.name), P.Loudness[t]))
        alarm(AlarmRaised | AlarmMicro, "PLAYER_MICRO", t);

    // Set before the action runs, so that plGuyBlocked can replace it with standing when he cannot
    // go on.
    if (a->Type != ACTION_GO) {
        if (p.guard)
            livAnimate(p.name, ANIM_GUARD_BUSY, 0, 0);
        else if (a->Type == ACTION_SIGNAL)
            livAnimate(p.name, LIV_STAND, 0, 0);
        else
            plWork(t);
    }

    switch (a->Type) {
    case ACTION_GO:
        walk(p, a, scrolled);
        break;
    case ACTION_WAIT:
        // A planned wait uses the same path as a blocked action, for the rest and the look-out's
        // warnings, but is neither charged nor lengthened there.
        if (!p.guard) plGuyBlocked(uint8_t(t), ACTION_WAIT);
        break;
    case ACTION_SIGNAL:
        if (!p.guard) radio(p, a);
        break;
    case ACTION_WAIT_SIGNAL:
        if (!p.guard) awaitSignal(p, a);
        break;
    case ACTION_USE:
        if (!p.guard) use(p, a);
        break;
    case ACTION_TAKE:
    case ACTION_DROP:
        if (p.guard) break;
        Search.WorkTicks[t]++;
        P.Loudness[t] = 5;
        P.BlockedSaid[t] = 0;
        // Counted once at the start of the action and not on each of its ticks.
        if (ActionStarted(plSys)) P.ChangedObjects++;
        if (a->Type == ACTION_TAKE)
            take(p, a);
        else
            drop(p, a);
        break;
    case ACTION_OPEN:
    case ACTION_CLOSE:
        openOrClose(p, a);
        break;
    case ACTION_CONTROL:
        if (p.guard) control(p, a);
        break;
    default:
        break;
    }
}

} // namespace

// Lets a burglar stand for a tick: quiet, resting, and on watch if he can be the look-out. What
// follows depends on kind: a plain wait costs nothing more, a wait for a signal is lengthened, and
// any other block also adds trouble.
void plGuyBlocked(uint8_t t, uint32_t kind) {
    uint32_t id = plPersonId(t);
    const char *name = Planing_Name[t < PLAN_MAX_PERSONS ? t : 0];
    if (t >= PLAN_MAX_BURGLARS) return;
    P.Loudness[t] = 5;
    Search.Exhaustion[t] = uint8_t(hxGuyIsWaiting(id, Search.Exhaustion[t]));
    Search.WaitTicks[t]++;
    livAnimate(name, LIV_STAND, 0, 0);

    // One remark for a block that may last many ticks. The mark is cleared once he walks, uses,
    // takes or drops something, or starts to open or close.
    if (!P.BlockedSaid[t]) {
        const char *key = nullptr;
        switch (kind) {
        case ACTION_GO:
            key = "PLAYER_UTW_GO";
            break;
        case ACTION_OPEN:
            key = "PLAYER_UTW_OPEN";
            break;
        case ACTION_CLOSE:
            key = "PLAYER_UTW_CLOSE";
            break;
        case PLAY_BLOCKED_EXHAUSTED:
            key = "PLAYER_UTW_EXHAUST";
            break;
        default:
            break;
        }
        if (key) say(key, t);
        P.BlockedSaid[t] = 1;
    }

    void *who = dbGetObject(id), *lookOut = dbGetObject(getKey(Key_Watchdog));
    // Only somebody with the look-out ability warns. Once the police are called the warning is a
    // right one, before that a mistaken one, and both cost time.
    if (who && lookOut && AskP(who, REL_HAS, lookOut, NO_PARAMETER, 0)) {
        bool warns =
            (Search.Flags & PoliceCalled) ? hxWatchDogWarning(id) : hxWrongWatchDogWarning(id);
        if (warns) {
            say("PLAYER_WATCHDOG", t);
            Search.WatchDogWarnings++;
            penalty(6, 10);
        }
    }
    if (kind == ACTION_WAIT) return;
    if (kind != ACTION_WAIT_SIGNAL) {
        // Added on each blocked tick: ten seconds at a locked door are 30 ticks and cost 90. The
        // general complaint about the planning comes once per play.
        Search.TroubleTime += 3;
        if (!P.BadPlanningSaid) {
            say("PLAYER_BAD_PLANING", 0);
            P.BadPlanningSaid = 1;
        }
    }
    // Tried again next tick.
    IncCurrentTimer(plSys, 1, 0);
}

// The building is handled first, then the persons, then the drawing and the test for the end. An
// alarm a person sets off is therefore timed, and its siren played, on the following tick.
void plPlayerTick() {
    P.Ticks++;
    P.Seconds = P.Ticks / 3;
    plDisplayTimer(P.Seconds, 0);
    // Ticks count from 1, so a new second begins on ticks 3, 6, 9 and so on.
    bool newSecond = P.Ticks % 3 == 0;

    // Once a fifth of the longest plan is over the music changes: for 1500 ticks that is tick 301.
    if (P.MusicPending && P.Ticks > P.PlanLength * 20 / 100 && P.Building != DB_LAST_BUILDING) {
        sndPlaySound("bruch2.bk", 0);
        P.MusicPending = 0;
    }

    if (!(Search.Flags & AlarmTimeClock) && newSecond && hxCheckTimeClocks(P.Building))
        alarm(AlarmRaised | AlarmTimeClock, "PLAYER_TIMECLOCK", 0);

    // Every five seconds the noise of the four burglar places is judged together. Loudness keeps
    // what was last written, so it is the noise of their latest steps.
    if (P.Ticks % 15 == 0) {
        uint32_t noise =
            hxGetTotalLoudness(P.Loudness[0], P.Loudness[1], P.Loudness[2], P.Loudness[3]);
        if (hxAlarmByLoudness(P.BuildingRec, noise)) Search.Flags |= PoliceCalled | PoliceNoise;
    }

    // Ticks between two chances of a patrol: three seconds, ten seconds, or one.
    uint32_t period = P.Building == DB_BUILDING_STORY_JOB ? 9
                      : P.Building == DB_LAST_BUILDING    ? 30
                                                          : 3;
    // A higher GRate lowers the upper bound and makes patrols more frequent: 0 gives 8130, 100
    // gives 8130 - 1500 = 6630.
    if (P.Ticks % period == 0 && CalcRandomNr(0, 8130 - 30 * (P.BuildingRec->GRate / 2)) == 0) {
        say("PLAYER_PATROL", 0);
        P.Patrols++;
        // More closed than opened is nothing a patrol sees.
        uint16_t changed = uint16_t(std::max<int16_t>(P.ChangedObjects, 0));
        if (hxAlarmByPatrol(changed, P.ObjectCount, P.Patrols))
            Search.Flags |= PoliceCalled | PolicePatrol;
    }

    // Minutes are counted on the clock of the play, not from the switch: set at tick 100, the
    // countdown loses its first minute already at tick 180.
    if (P.Countdown && P.Ticks % TICKS_A_MINUTE == 0 && --P.Countdown == 0)
        Search.Flags |= PoliceCalled | PoliceCountdown;

    if (Search.Flags & (AlarmRaised | PoliceCalled)) {
        // Noticed once: an alarm in the first plan second leaves AlarmTime
        // at 0, which must not start the siren again on the next ticks.
        if (!P.AlarmNoticed) {
            P.AlarmNoticed = 1;
            // The police need their time from here, whether the alarm was loud or they were called
            // silently: noticed at second 200 with a PoliceTime of 90, the team is surrounded at
            // second 290.
            Search.AlarmTime = P.Seconds;
            // A silent police call alone starts no siren.
            if (Search.Flags & AlarmRaised) playFX("sirene.voc");
        } else if ((Search.Flags & AlarmRaised) && newSecond &&
                   (P.Seconds - Search.AlarmTime) % SIREN_EVERY == SIREN_EVERY - 1) {
            // Once in its second, not on each of the second's three ticks.
            playFX("sirene.voc");
        }
        if (P.Seconds >= Search.AlarmTime + P.BuildingRec->PoliceTime) {
            Search.Flags |= Surrounded;
            allOut();
            playFX("marthorn.voc");
        }
    }

    // The mood is looked at every five seconds; at 40 the team stays, at 39 it flees.
    if (P.Building != DB_LAST_BUILDING && P.Ticks % 15 == 0) {
        P.TeamMood = plTeamMood(P.Seconds);
        if (P.TeamMood < PLAY_MOOD_FLIGHT) {
            say("PLAYER_FLUCHT", 0);
            Search.Flags |= Flight;
            allOut();
        }
    }

    // The event is called on each tick of its second. 0 lets the play go on; any other number
    // picks the text to show, 2 for PLAYER_ACTION_2, and breaks the job off.
    if (P.ActionFunc && P.Seconds == P.ActionSecond)
        if (int32_t n = P.ActionFunc(P.Seconds, P.Building)) {
            // Enough for any number: 14 characters of text, at most 11 for the number and the
            // closing zero make 26.
            char key[32];
            snprintf(key, sizeof(key), "PLAYER_ACTION_%d", n);
            say(key, 0);
            Search.Flags |= Flight;
            allOut();
        }

    if (newSecond && P.SpotCheck) {
        // Places without a burglar keep these values, which stand for no position and no floor.
        uint16_t xs[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, ys[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        uint32_t areas[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        for (uint32_t i = 0; i < BurglarsNr && i < 4; i++) {
            xs[i] = livGetXPos(Planing_Name[i]);
            ys[i] = livGetYPos(Planing_Name[i]);
            areas[i] = livWhereIs(Planing_Name[i]);
        }
        lsGuyInsideSpot(xs, ys, areas);
    }

    bool scrolled = false;
    for (uint32_t t = 0; t < PersonsNr && t < PLAN_MAX_PERSONS; t++)
        personTick(t, &scrolled);
    // The loop leaves the last person's handler active, so the one of the person in view is put
    // back for the menu.
    SetActivHandler(plSys, plPersonId(CurrentPerson));

    if (scrolled) lsScrollLandScape(LS_REPEAT);
    livDoAnims(AnimCounter & 1, 1);
    AnimCounter++;

    // Injured and knocked out burglars count as well as those who are out, so a man lying on the
    // floor does not keep the play going.
    if (std::all_of(std::begin(P.Burglar), std::end(P.Burglar),
                    [](uint8_t s) { return s != PLAY_BURGLAR_ACTIVE; })) {
        P.AllOut = 1;
        // No further tick may run after the end; runMenu sees AllOut and leaves its loop.
        SetMenuTimeOutFunc(nullptr);
    }
}
