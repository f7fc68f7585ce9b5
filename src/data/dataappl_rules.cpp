/*
 * Turns the attributes, abilities and relations held in the object database into figures for
 * fitness, moods, shares, trails, car prices and the like. Most rules read a record, fold several
 * influences into one value with CalcValue and return it, while a few write back to the person,
 * the player or the shared state. Two things carry over between calls: Search, whose CallValue is
 * raised or lowered by radio calls and then read by the plan mood, and the remembered team mood,
 * which colours the trails. So the team mood has to be judged before trails are asked for, or they
 * use an older one. Random draws make several results differ from call to call.
 */
#include "data/dataappl_rules.h"

#include <algorithm>
#include <cstdlib>

#include "base/random.h"
#include "data/dataappl.h"
#include "data/datacalc.h"
#include "data/datahooks.h"
#include "data/datasearch.h"

SearchRecord Search;

namespace {

constexpr uint32_t START_TEAM_MOOD = 127;
uint32_t rememberedTeamMood = START_TEAM_MOOD;

// The cast is unchecked and callers dereference the result at once, so nr must be an existing
// person.
PersonRecord *person(uint32_t nr) {
    return static_cast<PersonRecord *>(dbGetObject(nr));
}

// key is a getKey key, not an object number. The level is the parameter of the REL_HAS relation;
// NO_PARAMETER means the person lacks the ability.
uint32_t abilityLevel(uint32_t nr, uint32_t key) {
    return GetP(dbGetObject(nr), REL_HAS, dbGetObject(getKey(key)));
}

bool nikoOwns(ObjectNumber thing) {
    return AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(thing), NO_PARAMETER, 0) != 0;
}

// First object of the type whose record starts with the location index,
// scanning the buckets in order, each from its head.
uint32_t firstAtLocation(ObjectTypeId type, uint32_t location) {
    // Bucket order decides between several matches, not the object number: object 31 (bucket 0) is
    // found before object 1 (bucket 1).
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (!objHash[i]) continue;
        // The list ends at a node without successor, which is no object and must not be read as a
        // header.
        for (ListNode *n = LIST_HEAD(objHash[i]); n->succ; n = n->succ) {
            ObjectHeader *h = reinterpret_cast<ObjectHeader *>(n);
            if (h->type != type) continue;
            void *record = h + 1;
            uint32_t nr = type == Object_Location
                              ? static_cast<LocationRecord *>(record)->LocationNr
                              : static_cast<BuildingRecord *>(record)->LocationNr;
            if (nr == location) return h->nr;
        }
    }
    return 0;
}

// The abilities a share is weighed by: the driver's (counted one up, and 1
// when missing), then the tool groups' and the look-out's where present.
uint32_t shareWeight(uint32_t nr) {
    // The driver's part is at least 1, which keeps the sum above 0 when the person has none of
    // these abilities; hxGetPersOffer divides by it.
    uint32_t driver = abilityLevel(nr, 20);
    uint32_t sum = driver == NO_PARAMETER ? 1 : driver + 1;
    for (uint32_t key : {22u, 23u, 24u, 25u, 21u}) {
        uint32_t level = abilityLevel(nr, key);
        if (level != NO_PARAMETER) sum += level;
    }
    return sum;
}

} // namespace

uint32_t GetObjNrOfLocation(uint32_t location) {
    return firstAtLocation(Object_Location, location);
}

uint32_t GetObjNrOfBuilding(uint32_t location) {
    return firstAtLocation(Object_Building, location);
}

// ---------------------------------------------------------------------------
// Team during a job

uint32_t hxGetGuyFitness(uint32_t nr) {
    const PersonRecord *p = person(nr);
    return uint32_t(
        CalcValue(CalcValue(p->Attr[0], 0, 255, p->Attr[4], 50), 0, 255, p->Attr[3], 15));
}

uint32_t hxGuyIsWaiting(uint32_t nr, uint32_t exhaustion) {
    int32_t fitness = int32_t(hxGetGuyFitness(nr));
    // Fitness matters only on the lucky draw and only from 110 up: 200 gives a rest of 20, while
    // 90 still gives 10.
    int32_t rest = CalcRandomNr(0, 4) == 1 ? std::max(10, fitness / 10) : 10;
    return uint32_t(ChangeAbs(int32_t(exhaustion), -rest, 0, 255));
}

uint32_t hxGuyInAction(uint32_t nr, uint32_t exhaustion) {
    int32_t fitness = int32_t(hxGetGuyFitness(nr));
    // Integer division leaves three steps: fitness 166 or more costs nothing, 165 costs 1 and 75
    // or less costs 2.
    int32_t strain = CalcRandomNr(0, 15) == 1 ? (255 - fitness) / 90 : 0;
    return uint32_t(ChangeAbs(int32_t(exhaustion), strain, 0, 255));
}

uint32_t hxGetPlanMood(uint32_t second) {
    // Counting from 1 avoids a division by zero in second 0.
    int64_t t = int64_t(second) + 1;
    // The mood recovers as trouble recedes: with TroubleTime 50, second 99 gives 50 * 255 / 100 =
    // 127 and second 199 gives 191. Trouble later than t would go negative and is held at 0.
    int64_t x = std::clamp<int64_t>((t - Search.TroubleTime) * 255 / t, 0, INT32_MAX);
    int32_t mood = ChangeAbs(int32_t(x), Search.CallValue, 0, 255);
    return uint32_t(ChangeAbs(mood, -35 * int32_t(Search.WatchDogWarnings), 0, 255));
}

uint32_t hxGetTeamMood(const uint32_t persons[4], uint32_t second) {
    int32_t sum = 0;
    int32_t count = 0;
    while (count < 4 && persons[count])
        sum += person(persons[count++])->Attr[1];
    // Nobody to judge: the mood stays what it was rather than dividing by zero.
    if (!count) return rememberedTeamMood;
    int32_t factor = int32_t(hxGetPlanMood(second)) * 20 / 35;
    // Stored as well as returned, because hxGetTrail and a later call with an empty team read it.
    rememberedTeamMood = uint32_t(CalcValue(sum / count, 0, 255, factor, 100));
    return rememberedTeamMood;
}

void hxResetTeamMood() {
    rememberedTeamMood = START_TEAM_MOOD;
}

// Judges one radio call and returns the new running total, not this call's share. The plan mood is
// read before the total changes, so a call influences only later moods.
int32_t hxCalcCallValue(uint32_t kind, uint32_t second, uint32_t nr) {
    int32_t c = ChangeAbs(255, -30 * int32_t(Search.RadioCalls), 0, 255);
    int32_t m = int32_t(hxGetPlanMood(second));
    c = c * m / 255;
    // A call to the whole team (person 0) touches nobody's record.
    PersonRecord *p = nr ? person(nr) : nullptr;
    // Without a person nerves are 0, so for the whole team kinds 2 and 4 cannot succeed, while
    // kind 3 needs only c below 80.
    int32_t nerves = p ? 255 - p->Attr[10] : 0;
    // A call that fits no condition below costs 15.
    int32_t d = -15;
    switch (kind) {
    case 0:
        if (c > 200) d = c - 200;
        break;
    case 1:
        if (80 < c && c < 200) d = 15;
        break;
    case 2:
        // With c 60 and nerves 200 the sum is 260 and the gain 25. Sums from 180 to 235 satisfy
        // neither this kind nor kind 3.
        if (c < 80 && c + nerves >= 236) d = c + nerves - 235;
        break;
    case 3:
        if (c < 80 && c + nerves < 180) d = 15;
        break;
    case 4:
        // Applied even when the call fails; a successful one changes Attr[7] a second time below.
        if (p) p->Attr[7] = uint8_t(CalcValue(p->Attr[7], 0, 255, 0, 20));
        if (m < 100 && nerves > 200) d = 50;
        break;
    default:
        break;
    }
    if (p && d > 0) p->Attr[7] = uint8_t(CalcValue(p->Attr[7], 0, 255, 0, 6));
    // The total may run beyond the mood's 0..255, so a long row of bad calls takes several good
    // ones to make up.
    Search.CallValue = int16_t(ChangeAbs(Search.CallValue, d, -500, 500));
    return Search.CallValue;
}

uint32_t hxCalcNikosPart() {
    List *team = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Person);
    // BuildObjectList is handed no list, so the list must be set up just before this call.
    AskAll(dbGetObject(DB_NIKO), REL_TEAM, BuildObjectList);
    uint32_t n = GetNrOfNodes(team);
    uint32_t part = 100;
    if (n) {
        uint32_t sum = 0;
        for (ListNode *node = LIST_HEAD(team); node->succ; node = node->succ) {
            ObjectListNode *entry = reinterpret_cast<ObjectListNode *>(node);
            if (entry->nr != DB_NIKO)
                sum += hxGetPersOffer(static_cast<PersonRecord *>(entry->data), n);
        }
        // Niko keeps at least 1 percent: offers of 30, 25 and 40 leave him 5, offers of 100 or
        // more leave 1.
        part = sum < 100 ? 100 - sum : 1;
    }
    RemoveList(team);
    return part;
}

uint32_t hxGetPersOffer(PersonRecord *p, uint32_t teamSize) {
    uint32_t a = shareWeight(dbGetObjectNr(p));
    uint32_t b = shareWeight(DB_NIKO);
    // A team of nobody is counted as the person alone, not divided by.
    uint32_t n = std::max<uint32_t>(teamSize, 1);
    // Weights 150 against 200 in a team of 4 give 75 * 25 / 92 = 20. The divisions truncate, so
    // their order affects the result.
    uint32_t v = ((a * 100 / b) * (100 / n)) / 92;
    int32_t offer = CalcValue(int32_t(std::min<uint32_t>(v, INT32_MAX)), 1, 90, p->Attr[9], 20);
    return uint32_t(CalcValue(offer, 1, 90, 255 - p->Attr[7], 10));
}

// ---------------------------------------------------------------------------
// After a job

void hxPersonLearns(uint32_t nr) {
    PersonRecord *p = person(nr);
    void *self = p;
    List *abilities = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Ability);
    AskAll(self, REL_HAS, BuildObjectList);
    for (ListNode *node = LIST_HEAD(abilities); node->succ; node = node->succ) {
        void *ability = reinterpret_cast<ObjectListNode *>(node)->data;
        int64_t level = GetP(self, REL_HAS, ability);
        int64_t step = 10;
        // Abilities used during the job were marked; they grow faster.
        if (AskP(self, REL_LEARNING, ability, NO_PARAMETER, 0)) {
            step = 4 * int64_t(GetP(self, REL_LEARNING, ability)) + 7;
            // The mark is used up here; left standing, it would speed up learning after the next
            // job too.
            UnSet(self, REL_LEARNING, ability);
        }
        // Growth is the larger of the step and a tenth of the level, capped at 255: an unmarked 50
        // becomes 60 and an unmarked 200 becomes 220; a mark of 5 gives step 27 and turns 200 into
        // 227.
        level = std::min<int64_t>(255, level + std::max(step, level / 10));
        SetP(self, REL_HAS, ability, uint32_t(level));
    }
    RemoveList(abilities);

    if (p->OldAttr0) p->Attr[0] = p->OldAttr0;
    p->Attr[10] = uint8_t(p->Attr[10] - p->Attr[10] / (CalcRandomNr(4, 6) + 1));
    uint32_t gain = 20;
    if (p->Attr[7] / (CalcRandomNr(8, 10) + 1) > 20) gain = p->Attr[7] / (CalcRandomNr(8, 10) + 1);
    // The gain is a percentage of the present value: 100 grows by 20 to 120, and 0 stays 0.
    p->Attr[7] = uint8_t(std::min<uint32_t>(255, p->Attr[7] + gain * p->Attr[7] / 100));
}

uint32_t hxGetTrail(PersonRecord *p, uint32_t kind) {
    // Inverts an attribute, so that low skill makes a strong trail.
    auto inv = [p](int a) { return 255 - p->Attr[a]; };
    int32_t v = 0;
    switch (kind) {
    case 0: // walking
        v = CalcValue(inv(6) / 4, 0, 255, inv(4), 20);
        v = CalcValue(v, 0, 255, inv(0), 10);
        break;
    case 1: // waiting
        v = p->Attr[10] / 4;
        break;
    case 2: // working; without tool 9506 the trail is half again as strong
        v = CalcValue(inv(6) / 4, 0, 255, inv(4), 15);
        v = CalcValue(v, 0, 255, inv(0), 15);
        v = CalcValue(v, 0, 255, inv(3), 5);
        if (!nikoOwns(9506)) v = CalcValue(v, 0, 255, 255, 50);
        break;
    case 3: // fighting
        v = CalcValue(inv(3) / 4, 0, 255, inv(4), 10);
        v = CalcValue(v, 0, 255, inv(0), 10);
        v = CalcValue(v, 0, 255, inv(6), 20);
        break;
    default:
        break;
    }
    // The worse the team mood, the more Attr[10] weighs: mood 255 gives weight 0, 127 gives 18 and
    // 0 gives 36. The subtraction is unsigned and relies on a mood of at most 255.
    return uint32_t(CalcValue(v, 0, 255, p->Attr[10], int32_t(255 - rememberedTeamMood) / 7));
}

int32_t hxGuyTellsAll(PersonRecord *p) {
    // Runs from 1, with both attributes at 255, to 256 with both at 0.
    return (512 - p->Attr[5] - p->Attr[7]) / 2;
}

int32_t hxGuyCanEscape(PersonRecord *p) {
    // Adding 255 before halving keeps the difference within 0..255: 200 against 100 gives 177.
    int32_t v = CalcValue((p->Attr[2] - p->Attr[10] + 255) / 2, 0, 255, 255 - p->Attr[11], 15);
    return CalcValue(v, 0, 255, 255 - p->Attr[8], 25);
}

int32_t hxGetCarStrike(CarRecord *car) {
    int32_t s = car->Strike;
    int32_t k = int32_t(car->ColorIndex);
    return CalcValue(s + s * (9 * k - 45) / 255, 0, 255, std::abs(127 - car->BodyWorkState) + 127,
                     30);
}

bool hxIsCarRecognised(CarRecord *car, uint32_t seconds) {
    int32_t s = hxGetCarStrike(car);
    // Time seen stops counting after 1016 seconds, where seconds / 8 reaches 127.
    s = CalcValue(s, 0, 255, int32_t(std::min<uint32_t>(seconds / 8, 127)) + 127, 100);
    if (s > 220) return true;
    int32_t first = int32_t(CalcRandomNr(10, 220));
    int32_t second = int32_t(CalcRandomNr(20, 220));
    return first + second < s;
}

int32_t hxCalcEscapeTime() {
    const BuildingRecord *b = static_cast<const BuildingRecord *>(dbGetObject(Search.BuildingId));
    int32_t longest = 0;
    for (uint32_t i = 0; i < SEARCH_BURGLARS; i++) {
        // -1 in either coordinate marks a burglar without an end position; if that holds for all
        // of them the result is 0.
        if (Search.EndX[i] == -1 || Search.EndY[i] == -1) continue;
        int32_t way = std::abs(Search.EndX[i] - int32_t(b->CarXPos)) +
                      std::abs(Search.EndY[i] - int32_t(b->CarYPos));
        longest = std::max(longest, CalcValue(way, 0, 65535, 255, 20) / 4);
    }
    return longest / 4;
}

// ---------------------------------------------------------------------------
// Trade

int32_t hxGetBuildValues(BuildingRecord *b) {
    int32_t value = int32_t(b->Values);
    int32_t top = int32_t(std::min<int64_t>(int64_t(value) + 500000, INT32_MAX));
    int32_t error = int32_t(CalcRandomNr(0, 255));
    // The better the building is known, the less the random error weighs: Exactlyness 255 gives
    // weight 0, 150 gives 35 and 0 gives 85.
    return Round(CalcValue(value, 0, top, error, (255 - b->Exactlyness) / 3), 3);
}

int32_t hxCarSalePrice(const CarRecord *car) {
    // Value times state in 64 bits: the same as the unsigned product wherever
    // that fits, and no wrap for dear cars.
    uint64_t price = uint64_t(car->Value) * car->State / 255;
    // Value 50000 in state 200 gives 39215 before rounding. Even a worthless car is priced from
    // 100, and the upper limit must apply before the cast to 32 bits.
    return Round(int32_t(std::clamp<uint64_t>(price, 100, INT32_MAX)), 1);
}

int32_t hxGetCarTraderOffer(CarRecord *car) {
    int32_t p = CalcValue(hxCarSalePrice(car), 1, 65535, 0, 25);
    const PersonRecord *dealer = person(DB_CAR_DEALER);
    // The dealer's influence runs from 126 to 253 as his Attr[7] goes from 0 to 255.
    return CalcValue(p, 1, 65535, dealer->Attr[7] / 2 + 126, 30);
}

uint32_t hxSpendMoney(uint32_t amount, uint32_t stopAnimation) {
    PlayerRecord *player = static_cast<PlayerRecord *>(dbGetObject(getKey(Key_Player)));
    // Tested before subtracting because Money is unsigned and would wrap. An exact amount passes
    // and leaves 0; a refusal leaves the money untouched.
    if (player->Money < amount) {
        if (stopAnimation) hxRuleHooks.StopAnim();
        hxRuleHooks.SetBubbleType(13);
        hxRuleHooks.Say(2, 0, 7, "NO MONEY");
        return 0;
    }
    player->Money -= amount;
    return 1;
}
