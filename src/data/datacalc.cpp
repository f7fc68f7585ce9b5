/*
 * Turns the numbers stored on persons, tools and buildings into the outcomes of a burglary. Most
 * rules read a parameter from the relation database, bend it with one or more CalcValue steps and
 * then compare it with a limit or a random draw. Each CalcValue step works on the result of the
 * step before, so the order of the steps matters to the truncated integer result. The alarm and
 * clock rules collect linked objects through SetObjectListAttr and AskAll, and the guard rules ask
 * hxRuleHooks for positions.
 */
#include "data/datacalc.h"

#include <algorithm>
#include <cstdio>

#include "base/base.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "data/datahooks.h"

// Results are clamped in 64 bits, so a large value (a building's loot) times
// a percentage cannot wrap before the clamp brings it back into range.
static int32_t calcClamp(int64_t v, int32_t min, int32_t max) {
    if (v < min) v = min;
    if (v > max) v = max;
    return int32_t(v);
}

// Division truncates toward zero: Round(1234, 2) gives 1200 and Round(-1234, 2) gives -1200, while
// Round(50, 2) stays 50.
int32_t Round(int32_t value, int32_t digits) {
    int64_t p = 1;
    // The loop stops once p passes the 32-bit range. By then q is 0 for every value, so a large
    // digits count returns the value unchanged and p cannot overflow.
    for (int32_t i = 0; i < digits && p <= INT32_MAX; i++)
        p *= 10;
    int64_t q = int64_t(value) / p;
    if (q == 0) return value;
    return int32_t(q * p);
}

// Factor 128 changes nothing and factor 0 takes off the full percentage. With value 200, factor 67
// and percentage 90 the step is 90 * -61 / 127 = -43, so the result is 200 - 86 = 114. Callers may
// pass factors outside 0..255; the clamp catches the larger swing.
int32_t CalcValue(int32_t value, int32_t min, int32_t max, int32_t factor, int32_t percentage) {
    // The percentage step is taken first: factor 255 gives exactly the full
    // percentage, and the truncation happens here, not on the product.
    int64_t step = int64_t(percentage) * (int64_t(factor) - 128) / 127;
    int64_t v = int64_t(value) + int64_t(value) * step / 100;
    return calcClamp(v, min, max);
}

int32_t ChangeAbs(int32_t value, int32_t delta, int32_t min, int32_t max) {
    return calcClamp(int64_t(value) + delta, min, max);
}

// ---------------------------------------------------------------------------
// Burglary rules

namespace {

uint32_t param(uint32_t left, RelationId id, uint32_t right) {
    return GetP(dbGetObject(left), id, dbGetObject(right));
}

PersonRecord *person(uint32_t nr) {
    return dbGet<PersonRecord>(nr);
}

uint32_t abilityLevel(uint32_t nr, uint32_t key) {
    return param(nr, REL_HAS, getKey(key));
}

// All four edges count as inside, so a point on a wall shared by two rooms lies in both.
bool inRoom(const LSRoom *r, int32_t px, int32_t py) {
    return r->X <= px && px <= r->X + r->Width && r->Y <= py && py <= r->Y + r->Height;
}

// Whether one room of the list holds both points.
bool sameRoom(List *rooms, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!rooms) return false;
    for (ListNode *n = LIST_HEAD(rooms); n->succ; n = n->succ) {
        const LSRoom *r = dbAs<LSRoom>(reinterpret_cast<ObjectListNode *>(n)->data);
        if (r && inRoom(r, x1, y1) && inRoom(r, x2, y2)) return true;
    }
    return false;
}

// ((255 - a) / 2) + 127: an attribute turned into a factor that slows the
// work down by up to the percentage as it falls.
int32_t slowFactor(const PersonRecord *p, int a) {
    return ((255 - p->Attr[a]) / 2) + 127;
}

} // namespace

bool hxAlarmByLoudness(const BuildingRecord *building, uint32_t noise) {
    return noise > building->MaxVolume;
}

// The four noises are not added up: the loudest alone counts, raised by 20 percent. 100 becomes
// 120, and 220 would become 264 but stops at 255.
uint32_t hxGetTotalLoudness(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t loudest = std::max(std::max(a, b), std::max(c, d));
    return uint32_t(CalcValue(int32_t(loudest), 0, 255, 255, 20));
}

bool hxAlarmByMicro(uint16_t x, uint16_t y, uint32_t noise) {
    return noise > hxRuleHooks.GetLoudness(x, y);
}

uint32_t hxGetWalkLoudness() {
    return AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(DB_TOOL_QUIET_STEP), NO_PARAMETER, 0)
               ? 10
               : 20;
}

// A high Attr[6] makes the work quieter and a high Attr[10] louder. A stored loudness of 100 with
// both at 255 goes to 90 and then to 94. A tool without a noise entry for this item kind counts as
// silent.
uint32_t hxGetToolLoudness(uint32_t nr, uint32_t tool, uint32_t itemKind) {
    const PersonRecord *p = person(nr);
    uint32_t loudness = param(itemKind, REL_TOOL_NOISE, tool);
    int32_t v = loudness == NO_PARAMETER ? 0 : int32_t(loudness);
    v = CalcValue(v, 0, 255, 255 - p->Attr[6], 10);
    return uint32_t(CalcValue(v, 0, 255, p->Attr[10], 5));
}

// The sum of two draws falls near the middle of its range more often than at the ends, so the
// chance of an alarm does not grow evenly with RadioGuarding. At 0 no sum is small enough.
bool hxAlarmByRadio(const BuildingRecord *building) {
    uint32_t first = CalcRandomNr(0, 2500);
    uint32_t second = CalcRandomNr(0, 2500);
    return first + second < building->RadioGuarding;
}

// More patrols lower the number of changes that goes unnoticed. With 100 objects and 2 patrols the
// limit is 500 / 250 = 2, so the third changed object gives the alarm.
bool hxAlarmByPatrol(uint16_t changed, uint16_t objects, uint8_t patrols) {
    int32_t d = int32_t(patrols) * 125;
    // Without a patrol the limit counts as -1: any change gives the alarm.
    int32_t limit = d ? int32_t(objects) * 5 / d : -1;
    return int32_t(changed) > limit;
}

bool hxAlarmByTouch(uint32_t object) {
    const LSObject *o = dbGet<LSObject>(object);
    if (o && (o->Flags & 0x01)) return hxIsAlarmArmed(object);
    return false;
}

// Follows the alarm relation of the current area, so hasAlarmRelationID must be set for the area
// the object is in. One linked alarm without status bit 0x40 is enough. The call rebuilds the
// shared ObjectList, which frees the list a caller may still be walking.
bool hxIsAlarmArmed(uint32_t object) {
    SetObjectListAttr(0, Object_LSObject);
    AskAll(dbGetObject(object), hasAlarmRelationID, BuildObjectList);
    for (ListNode *n = LIST_HEAD(ObjectList); n->succ; n = n->succ) {
        const LSObject *alarm = dbAs<LSObject>(reinterpret_cast<ObjectListNode *>(n)->data);
        if (!(alarm->Status & 0x40)) return true;
    }
    return false;
}

bool hxAlarmByPowerLoss(uint32_t object) {
    // A private list is needed here because hxIsAlarmArmed replaces ObjectList inside the loop.
    // Walking the shared list would step onto freed nodes.
    List *fed = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSObject);
    AskAll(dbGetObject(object), hasPowerRelationID, BuildObjectList);
    bool alarm = false;
    for (ListNode *n = LIST_HEAD(fed); n->succ && !alarm; n = n->succ) {
        ObjectListNode *entry = reinterpret_cast<ObjectListNode *>(n);
        const LSObject *device = dbAs<LSObject>(entry->data);
        if ((device->Status & 0x01) && hxIsAlarmArmed(entry->nr)) alarm = true;
    }
    RemoveList(fed);
    return alarm;
}

// Each call is one step. A clock refreshed to 3 goes to 2, then to 1, and the third call reports
// it. The loop does not stop at the first run-out clock, since the others must still take their
// step.
bool hxCheckTimeClocks(uint32_t building) {
    List *clocks = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSObject);
    AskAll(dbGetObject(building), REL_CLOCK_PERIOD, BuildObjectList);
    bool runOut = false;
    for (ListNode *n = LIST_HEAD(clocks); n->succ; n = n->succ) {
        void *clock = reinterpret_cast<ObjectListNode *>(n)->data;
        uint32_t left = GetP(clock, REL_CLOCK_LEFT, clock);
        // A run-out clock stays at 1 until a guard or a tool restarts it.
        if (left == 1)
            runOut = true;
        else
            SetP(clock, REL_CLOCK_LEFT, clock, left - 1);
    }
    RemoveList(clocks);
    return runOut;
}

// The period is stored between building and clock, the steps left between the clock and itself;
// restarting copies the first over the second.
void hxRefreshTimeClock(uint32_t building, uint32_t object) {
    void *clock = dbGetObject(object);
    SetP(clock, REL_CLOCK_LEFT, clock, GetP(dbGetObject(building), REL_CLOCK_PERIOD, clock));
}

// Status bits 0x20 and 0x04 catch the guard's eye on any kind of object. The other tests depend on
// the kind: things that are gone, or alarm and power devices whose bit 0x40 is set, the same bit
// that makes hxIsAlarmArmed pass over an alarm.
bool hxGuardChecksObject(const LSObject *object) {
    uint32_t kind = object->Type;
    if (object->Status & (0x20 | 0x04)) return true;
    if ((kind == 9206 || kind == 9233 || kind == 9265 || kind == 9268) && !object->Present)
        return true;
    if (kind >= 9210 && kind <= 9213 && (object->Status & 0x40)) return true;
    if (setup.addOn && ((kind >= 9281 && kind <= 9283) || (kind >= 9293 && kind <= 9300)) &&
        !object->Present)
        return true;
    return false;
}

bool hxGuardDetectsGuy(List *rooms, uint16_t guardX, uint16_t guardY, uint8_t guardDirection,
                       const char *guardName, const char *burglarName) {
    // Positions can only be compared within one area, so this test comes before the coordinates
    // are used.
    if (hxRuleHooks.WhereIs(guardName) != hxRuleHooks.WhereIs(burglarName)) return false;
    uint16_t x = hxRuleHooks.GetXPos(burglarName);
    uint16_t y = hxRuleHooks.GetYPos(burglarName);
    if (!hxRuleHooks.IsPositionInViewDirection(guardX, guardY, x, y, guardDirection)) return false;
    // Adding 8 moves from the left edge to the middle of a figure 16 wide. A null room list means
    // no detection.
    return sameRoom(rooms, guardX + 8, guardY, x + 8, y);
}

// Adds the guard to the list only if he patrols this area, his box meets the rectangle and both
// stand in one room, so a guard behind a wall is left out.
void hxInsertGuard(List *list, List *rooms, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                   uint32_t guard, uint8_t guardIndex, uint32_t area) {
    char name[16];
    snprintf(name, sizeof(name), "Police_%d", guardIndex);
    uint32_t patrolArea =
        GetP(dbGetObject(hxRuleHooks.GetCurrBuildingID()), REL_BUILDING_GUARDS, dbGetObject(guard));
    if (area != patrolArea) return;
    int32_t gx = hxRuleHooks.GetXPos(name);
    int32_t gy = hxRuleHooks.GetYPos(name);
    // The guard's 16 x 23 box against the rectangle; touching edges count.
    bool overlap = gx <= x + width && x <= gx + 16 && gy <= y + height && y <= gy + 23;
    if (overlap && sameRoom(rooms, gx + 8, gy, x + 8, y))
        dbAddObjectNode(list, guard, OLF_NORMAL | OLF_INCLUDE_NAME);
}

uint32_t hxGetDanger(uint32_t nr, uint32_t tool, uint32_t itemKind) {
    PersonRecord *p = person(nr);
    uint32_t danger = param(itemKind, REL_TOOL_DANGER, tool);
    int32_t v = danger == NO_PARAMETER ? 0 : int32_t(danger);
    v = CalcValue(v, 0, 255, 255 - p->Attr[6], 30);
    v = CalcValue(v, 0, 255, 255 - p->Attr[4], 10);
    v = CalcValue(v, 0, 255, p->Attr[10], 5);
    // The first draw must fall below v, so a danger of 40 or less never injures. Only then is the
    // second draw made, and it must be exactly 1.
    if (int32_t(CalcRandomNr(40, 255)) >= v || CalcRandomNr(0, 10) != 1) return 0;
    p->OldAttr0 = p->Attr[0];
    // The factor goes below 0 for v above 127, which can take the attribute down to 0. With v 60
    // the factor is 67, and an attribute of 200 drops to 114. OldAttr0 has to be saved before
    // this.
    p->Attr[0] = uint8_t(CalcValue(p->Attr[0], 0, 255, 127 - v, 90));
    return uint32_t(v);
}

// Three draws are summed, so low totals are rare: level 100 needs all three together to stay below
// 100, and then a further draw of exactly 1.
bool hxWatchDogWarning(uint32_t nr) {
    uint32_t level = abilityLevel(nr, Key_Watchdog);
    if (level == NO_PARAMETER) return false;
    uint32_t sum = CalcRandomNr(0, 200);
    sum += CalcRandomNr(0, 200);
    sum += CalcRandomNr(0, 200);
    return sum < level && CalcRandomNr(0, 40) == 1;
}

bool hxWrongWatchDogWarning(uint32_t nr) {
    uint32_t level = abilityLevel(nr, Key_Watchdog);
    // No draw from an empty range: level 0 never gives a false warning.
    if (level == NO_PARAMETER || level == 0) return false;
    // Both draws favour a skilled look-out. Level 2 picks from 0 to 100 in the second draw, level
    // 200 from 0 to 10000.
    return level < CalcRandomNr(0, 255) && CalcRandomNr(0, level * 50) == 1;
}

// Returns 1 for a win, equal strength included. A loss takes 90 percent of Attr[0], so 200 falls
// to 20, with the former value kept in OldAttr0.
uint32_t hxKillTheGuard(uint32_t nr, uint32_t building) {
    const BuildingRecord *b = dbGet<BuildingRecord>(building);
    // Compared unsigned: a person without the fighting ability (0xFFFFFFFF)
    // wins every fight.
    if (abilityLevel(nr, Key_Fighting) >= b->GuardStrength) return 1;
    PersonRecord *p = person(nr);
    p->OldAttr0 = p->Attr[0];
    p->Attr[0] = uint8_t(CalcValue(p->Attr[0], 0, 255, 0, 90));
    return 0;
}

uint32_t hxToolAbilityLevel(uint32_t nr, uint32_t tool) {
    uint32_t key;
    switch (tool) {
    case 9501:
    case 9509:
    case 9525:
        key = Key_Fighting;
        break;
    case 9502:
    case 9512:
    case 9513:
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
    default:
        // A tool that needs no ability counts as fully mastered, which adds no time in
        // hxGuyUsesTool.
        return 255;
    }
    return abilityLevel(nr, key);
}

// Starts from the stored time c and lets attributes, ability, item kind and building stretch it,
// each step capped at 4 * c. The result is never shorter than c, and 0 means the tool does not
// work on this kind.
uint32_t hxGuyUsesTool(uint32_t nr, const BuildingRecord *building, uint32_t tool,
                       uint32_t itemKind) {
    uint32_t base = param(itemKind, REL_TOOL_WORKS, tool);
    if (base == NO_PARAMETER) return 0;
    const PersonRecord *p = person(nr);
    int32_t c = int32_t(base);
    int32_t e = 4 * c;
    int32_t v = c;
    int32_t f = 0; // the second step's factor, for the tools of the table
    bool listed = true;
    switch (tool) {
    case 9501:
    case 9509:
    case 9525:
        v = CalcValue(c, 0, e, slowFactor(p, 6), 5);
        f = slowFactor(p, 3);
        break;
    case 9502:
    case 9526:
        f = slowFactor(p, 6);
        break;
    case 9503:
    case 9504:
    case 9523:
        v = CalcValue(c, 0, e, slowFactor(p, 3), 5);
        f = slowFactor(p, 4);
        break;
    case 9505:
    case 9511:
    case 9515:
    case 9516:
        v = CalcValue(c, 0, e, slowFactor(p, 3), 0);
        f = slowFactor(p, 6);
        break;
    case 9510:
    case 9512:
    case 9514:
    case 9524:
        v = CalcValue(c, 0, e, slowFactor(p, 3), 10);
        f = slowFactor(p, 6);
        break;
    case 9513:
        v = CalcValue(c, 0, e, slowFactor(p, 4), 5);
        f = slowFactor(p, 6);
        break;
    case 9517:
    case 9520:
    case 9522:
        v = CalcValue(c, 0, e, slowFactor(p, 2), 10);
        f = slowFactor(p, 6);
        break;
    default:
        listed = false;
        break;
    }
    if (listed) v = CalcValue(v, 0, e, f, 10);
    // Unsigned on purpose: a missing ability (0xFFFFFFFF) gives 255 - L = 256
    // and so the factor 255, the slowest.
    uint32_t level = hxToolAbilityLevel(nr, tool);
    // The heaviest step: level 55 gives factor 227 and 50 * 99 / 127 = 38 percent, so 100 seconds
    // become 138. Level 255 adds nothing.
    v = CalcValue(v, 0, e, int32_t((255u - level) / 2 + 127), 50);
    if (itemKind == 9211) v = CalcValue(v, 0, e, 255, 30);
    if (itemKind == 9212) v = CalcValue(v, 0, e, 255, 50);
    v = CalcValue(v, 0, e, ((255 - building->Exactlyness) / 2) + 120, 20);
    v = CalcValue(v, 0, e, p->Attr[10] / 2 + 127, 10);
    return uint32_t(std::max(v, c));
}

uint32_t hxGuyUsesToolInPlayer(uint32_t nr, const BuildingRecord *building, uint32_t tool,
                               uint32_t itemKind, uint32_t planned) {
    int32_t t = int32_t(hxGuyUsesTool(nr, building, tool, itemKind));
    uint32_t f = hxToolAbilityLevel(nr, tool);
    // Levels below 20 are kept out of the last draw, whose range would shrink to nothing. A
    // missing ability is the largest unsigned value, so it fails the first comparison.
    if (f < CalcRandomNr(0, 230) && f / 20 > 0 && CalcRandomNr(0, f / 20) == 1)
        t = CalcValue(t, 0, 4 * t, int32_t(f / 2), 10);
    // The planned time is a floor: a job in play never takes less than the plan allowed.
    return std::max(uint32_t(t), planned);
}
