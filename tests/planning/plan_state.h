// What a plan does to a building, taken as a whole for comparing: every
// landscape object's status and presence (and a bag's place while it lies
// on the floor or last lay), the loot relations of the areas and of the plan, the bags
// in each area, the planner's guard, bag, weight and volume arrays, where
// every person stands, the spotlights' status and the area shown. And a
// generator of random plans a planner could make: each burglar works on
// objects, loot, bags and guards of his own, so that any order of the
// persons' units gives the same building.
#pragma once

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ls_plan_fixture.h"

// Holds plain numbers and no pointers, so a state taken earlier can still be compared after the
// building has changed. Equality goes element by element, which is why planState has to fill the
// vectors in an order that does not depend on how the plan ran.
struct PlanState {
    // Number, status, presence, x and y. For the objects of the areas x and y are left at 0; only
    // bags record a place.
    std::vector<std::tuple<uint32_t, uint32_t, uint8_t, uint16_t, uint16_t>> objects;
    // Relation, left object, right object and parameter.
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> pairs;
    std::vector<uint32_t> arrays;
    std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> livings;
    std::vector<uint8_t> spots;
    uint32_t active = 0;

    bool operator==(const PlanState &o) const {
        return objects == o.objects && pairs == o.pairs && arrays == o.arrays &&
               livings == o.livings && spots == o.spots && active == o.active;
    }
};

// The first difference of two states, for a message.
inline std::string stateDiff(const PlanState &a, const PlanState &b) {
    std::ostringstream os;
    // The first object that differs ends the search, since one changed object is usually enough to
    // find the cause. The later parts are reached only when no object differs, and their
    // differences are collected into one message.
    for (size_t i = 0; i < std::min(a.objects.size(), b.objects.size()); i++)
        if (a.objects[i] != b.objects[i]) {
            auto [n, s, p, x, y] = a.objects[i];
            auto [n2, s2, p2, x2, y2] = b.objects[i];
            os << "object " << n << ": status " << std::hex << s << "/" << s2 << std::dec
               << " present " << int(p) << "/" << int(p2) << " at " << x << "," << y << "/" << x2
               << "," << y2 << "; ";
            return os.str();
        }
    if (a.pairs != b.pairs) {
        // As sets, the pairs common to both states drop out and what remains is reported by the
        // side that has it. A pair whose parameter alone differs appears once on each side.
        std::set<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> sa(a.pairs.begin(),
                                                                        a.pairs.end()),
            sb(b.pairs.begin(), b.pairs.end());
        for (auto &p : sa)
            if (!sb.count(p))
                os << "pair only in the first: " << std::get<0>(p) << " " << std::get<1>(p) << "->"
                   << std::get<2>(p) << " (" << std::get<3>(p) << "); ";
        for (auto &p : sb)
            if (!sa.count(p))
                os << "pair only in the second: " << std::get<0>(p) << " " << std::get<1>(p) << "->"
                   << std::get<2>(p) << " (" << std::get<3>(p) << "); ";
    }
    if (a.arrays != b.arrays) os << "planner arrays differ; ";
    for (size_t i = 0; i < std::min(a.livings.size(), b.livings.size()); i++)
        if (a.livings[i] != b.livings[i])
            os << "person " << i << " at " << std::get<0>(a.livings[i]) << ","
               << std::get<1>(a.livings[i]) << " in " << std::get<2>(a.livings[i]) << " / "
               << std::get<0>(b.livings[i]) << "," << std::get<1>(b.livings[i]) << " in "
               << std::get<2>(b.livings[i]) << "; ";
    if (a.spots != b.spots) os << "spot status differs; ";
    if (a.active != b.active) os << "active area " << a.active << "/" << b.active << "; ";
    return os.str();
}

inline std::vector<uint32_t> buildingAreas(uint32_t building) {
    std::vector<uint32_t> areas;
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++)
        if (ls->ObjectListAreaId[i]) areas.push_back(ls->ObjectListAreaId[i]);
    return areas;
}

// Reads the loaded landscape, the relation tables and the planner's global arrays, so the building
// must still be prepared when it is called.
inline PlanState planState() {
    PlanState s;
    // The relations worth recording. Each area keeps its loot under a relation number of its own,
    // made from its ObjectBase, and the loop below adds those; it therefore has to run before the
    // pairs are gathered.
    std::set<RelationId> rels = {REL_PLAN_CARRIES, REL_PLAN_LOOT, REL_BAG_IN_AREA};
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++) {
        if (!ls->ObjectLists[i]) continue;
        rels.insert(dbGet<LSArea>(ls->ObjectListAreaId[i])->ObjectBase + REL_AREA_HAS_LOOT);
        for (ListNode *n = LIST_HEAD(ls->ObjectLists[i]); n->succ; n = n->succ) {
            auto *e = reinterpret_cast<ObjectListNode *>(n);
            auto *o = static_cast<LSObject *>(e->data);
            s.objects.emplace_back(e->nr, o->Status, o->Present, 0, 0);
        }
    }
    // Bags are read by number, whatever area they are in, and with their place, as a drop can put
    // them anywhere.
    for (uint32_t b = DB_FIRST_BAG; b <= DB_LAST_BAG; b++) {
        LSObject *o = dbGet<LSObject>(b);
        s.objects.emplace_back(b, o->Status, o->Present, o->X, o->Y);
    }
    for (RelationTable *t = RelationList; t; t = t->next)
        if (rels.count(t->id))
            for (RelationPair *p = t->pairs; p; p = p->next)
                s.pairs.emplace_back(t->id, dbGetObjectNr(p->left), dbGetObjectNr(p->right),
                                     p->parameter);
    // The order of pairs in a table can depend on when they were set. Sorting makes two plans with
    // the same outcome compare equal.
    std::sort(s.pairs.begin(), s.pairs.end());
    // The four arrays follow each other in a fixed order in one vector, the byte values widened to
    // 32 bits.
    for (uint8_t v : Planing_Guard)
        s.arrays.push_back(v);
    for (uint8_t v : Planing_Loot)
        s.arrays.push_back(v);
    for (uint32_t v : Planing_Weight)
        s.arrays.push_back(v);
    for (uint32_t v : Planing_Volume)
        s.arrays.push_back(v);
    for (uint32_t i = 0; i < PersonsNr; i++)
        s.livings.emplace_back(livGetXPos(Planing_Name[i]), livGetYPos(Planing_Name[i]),
                               livWhereIs(Planing_Name[i]));
    for (ListNode *n = LIST_HEAD(lsGetSpotList()); n->succ; n = n->succ)
        s.spots.push_back(reinterpret_cast<Spot *>(n)->Status);
    s.active = lsGetActivAreaID();
    return s;
}

// Random plans for the burglars of the prepared building.
class PlanGenerator {
  public:
    // The seed fixes the sequence of draws, so a plan that failed can be made again. maxLength is
    // checked between rounds only, so a plan may run over it by the last round's actions.
    PlanGenerator(uint32_t seed, uint32_t maxLength) : rng(seed), maxLength(maxLength) {}

    // Deals out the building first and then plans one burglar after the other. The effects of
    // planned actions are followed in things, bags and carried, so that later actions fit the
    // earlier ones. It reads the present status, loot and positions, so the building should stand
    // as it will when the plan starts.
    void generate() {
        uint32_t burglars = BurglarsNr;
        // Objects, loot and guards of the building handed out to the burglars.
        for (uint32_t i = 0; i < LS_MAX_AREAS; i++) {
            if (!ls->ObjectLists[i]) continue;
            uint32_t area = ls->ObjectListAreaId[i];
            RelationId loot = dbGet<LSArea>(area)->ObjectBase + REL_AREA_HAS_LOOT;
            for (ListNode *n = LIST_HEAD(ls->ObjectLists[i]); n->succ; n = n->succ) {
                auto *e = reinterpret_cast<ObjectListNode *>(n);
                auto *o = static_cast<LSObject *>(e->data);
                // Walls are left out altogether. Stairs get no owner, because using one changes
                // only where the burglar is, so all burglars may share them.
                if (lsIsObjectAWall(o) || o->Type == ITEM_STAIR) {
                    if (o->Type == ITEM_STAIR) stairs[area].push_back(e->nr);
                    continue;
                }
                Thing t;
                t.nr = e->nr;
                t.area = area;
                // With three burglars the draw gives 0 to 3, and a thing that draws 3 is left
                // alone in the whole plan.
                t.owner = uint32_t(rng() % (burglars + 1)); // burglars: nobody's
                t.unlocked = o->Status & LS_STATE_UNLOCKED;
                t.open = o->Status & LS_STATE_OPEN;
                // Finds what lies in this object: the pairs of the area's loot relation that have
                // the object on the left.
                for (RelationTable *r = RelationList; r; r = r->next)
                    if (r->id == loot)
                        for (RelationPair *p = r->pairs; p; p = p->next)
                            if (p->left == o) t.loot.insert(dbGetObjectNr(p->right));
                things.push_back(t);
            }
        }
        // Persons from BurglarsNr up to PersonsNr are the guards. They are dealt out like the
        // things, so no two burglars work on the same guard.
        for (uint32_t g = BurglarsNr; g < PersonsNr; g++)
            guardOwner[plPersonId(g)] = uint32_t(rng() % (burglars + 1));
        // Bags go round by number, bag 2 to burglar 2. With fewer than four burglars, those of the
        // missing owners are not used.
        for (uint32_t b = 0; b < PLAN_BAGS; b++)
            bags[b].owner = b % 4;
        for (uint32_t p = 0; p < burglars; p++)
            planPerson(p);
    }

  private:
    // unlocked and open are the state the plan will have reached, not the object's present one;
    // tryUse and tryOpenClose change them as they add actions.
    struct Thing {
        uint32_t nr, area, owner;
        bool unlocked, open;
        std::set<uint32_t> loot;
    };
    // area counts only while onFloor is set. A bag that has been emptied is off the floor again
    // and can be dropped in another area.
    struct Bag {
        uint32_t owner = 0, area = 0;
        bool onFloor = false;
        std::set<uint32_t> loot;
    };

    std::mt19937 rng;
    uint32_t maxLength;
    std::vector<Thing> things;
    // The stairs of each area, by the area's number.
    std::map<uint32_t, std::vector<uint32_t>> stairs;
    std::map<uint32_t, uint32_t> guardOwner;
    Bag bags[PLAN_BAGS];

    // The model of the burglar being planned.
    uint32_t me = 0, length = 0, area = 0;
    int32_t x = 0, y = 0;
    // Loot taken and not yet dropped; tryDrop chooses from it.
    std::set<uint32_t> carried;

    uint32_t pick(uint32_t n) { return uint32_t(rng() % n); }
    // Appends to the handler that planPerson made active. The actions all pass through here, which
    // keeps length equal to the sum of their durations.
    void add(uint16_t type, uint32_t d1, uint32_t d2, uint32_t duration) {
        ASSERT_NE(InitAction(plSys, type, d1, d2, duration), nullptr) << "plan memory";
        length += duration;
    }
    void walk(uint16_t dir, uint32_t units) {
        if (!units) return;
        add(ACTION_GO, dir, 0, units);
        // One unit of walking covers two pixels, so 15 units to the right add 30 to x. The
        // directions are 1 left, 2 right, 4 up and 8 down.
        int32_t d = 2 * int32_t(units);
        x += dir == 1 ? -d : dir == 2 ? d : 0;
        y += dir == 4 ? -d : dir == 8 ? d : 0;
    }
    // Walks to (tx, ty) (to the nearest point of the same parity), across
    // and then up or down.
    void walkTo(int32_t tx, int32_t ty) {
        // A distance of odd length cannot be walked in steps of two, so the target moves on by one
        // pixel. From x 10 to 15 the difference is odd, the target becomes 16 and three units
        // reach it.
        tx += (tx - x) & 1;
        ty += (ty - y) & 1;
        if (tx > x) walk(2, uint32_t(tx - x) / 2);
        if (tx < x) walk(1, uint32_t(x - tx) / 2);
        if (ty > y) walk(8, uint32_t(ty - y) / 2);
        if (ty < y) walk(4, uint32_t(y - ty) / 2);
    }
    void randomWalk() {
        // The shift gives 1, 2, 4 or 8, one of the four directions.
        uint16_t dir = uint16_t(1u << pick(4));
        uint32_t units = 1 + pick(30);
        // Stay on the landscape.
        int32_t d = 2 * int32_t(units);
        // A walk that would leave the landscape is turned round, not shortened. At x 50, 30 units
        // to the left would end at -10, so the burglar goes right to 110. The longest walk is 60
        // pixels, so the way back always has room.
        if (dir == 1 && x - d < 8) dir = 2;
        if (dir == 2 && x + d > 620) dir = 1;
        if (dir == 4 && y - d < 8) dir = 8;
        if (dir == 8 && y + d > 236) dir = 4;
        walk(dir, units);
    }

    // Only things of this burglar in the area where the plan has him now. The pointers stay good
    // because things no longer grows once planning has begun. The test is a plain function
    // pointer, so the lambdas passed in cannot capture anything.
    std::vector<Thing *> mine(bool (*fits)(const Thing &, const LSObject *)) {
        std::vector<Thing *> out;
        for (Thing &t : things)
            if (t.owner == me && t.area == area && fits(t, dbGet<LSObject>(t.nr)))
                out.push_back(&t);
        return out;
    }

    bool tryUse() {
        // Besides what is still locked, openings stay in the choice after unlocking, since they
        // can then be climbed through.
        auto candidates = mine([](const Thing &t, const LSObject *o) {
            if (plIgnoreLock(t.nr)) return true; // switches any time
            return !t.unlocked || o->Type == ITEM_OPENING;
        });
        if (candidates.empty()) return false;
        Thing *t = candidates[pick(uint32_t(candidates.size()))];
        LSObject *o = dbGet<LSObject>(t->nr);
        if (plIgnoreLock(t->nr)) {
            add(ACTION_USE, t->nr, BARE_HANDS, 1 + pick(10));
            return true;
        }
        if (!t->unlocked) {
            // A tool that also opens only on a closed object.
            uint32_t tool = !t->open && pick(2) ? BARE_HANDS : HAND_DRILL;
            add(ACTION_USE, t->nr, tool, 1 + pick(12));
            t->unlocked = true;
            if (tool == BARE_HANDS) t->open = true;
            return true;
        }
        // An unlocked window: climbed through from in front of it, where
        // the other side leads straight back.
        uint16_t l, tp, r, b;
        lsCalcExactSize(o, &l, &tp, &r, &b);
        // He stands 20 pixels above the upper edge, or 20 to the left of the left edge when the
        // lowest status bit is set. A place less than 8 from the landscape's border is given up.
        int32_t ax = l, ay = int32_t(tp) - 20;
        if (o->Status & 1) {
            ax = int32_t(l) - 20;
            ay = tp;
        }
        if (ax < 8 || ay < 8) return false;
        walkTo(ax, ay);
        uint16_t qx, qy, bx, by;
        // Asks where the climb ends and where a climb from there would end. Only if the second
        // answer is the starting point is the climb planned, so that the window can be used both
        // ways. The position comes from x and y, which walkTo may have put one pixel beside ax and
        // ay.
        lsWalkThroughWindow(o, uint16_t(x), uint16_t(y), &qx, &qy);
        lsWalkThroughWindow(o, qx, qy, &bx, &by);
        if (bx != x || by != y) return true; // walked there, no climb
        add(ACTION_USE, t->nr, 0, 1 + pick(8));
        x = qx;
        y = qy;
        return true;
    }
    bool tryOpenClose() {
        auto candidates = mine([](const Thing &, const LSObject *o) {
            return lsIsObjectADoor(o) || o->Type == ITEM_OPENING || o->Type == 9224;
        });
        if (candidates.empty()) return false;
        Thing *t = candidates[pick(uint32_t(candidates.size()))];
        // The planned state decides between opening and closing, so repeated choices of the same
        // object alternate.
        add(t->open ? ACTION_CLOSE : ACTION_OPEN, t->nr, 0, 1 + pick(6));
        t->open = !t->open;
        return true;
    }
    bool tryTake() {
        std::vector<std::pair<uint32_t, uint32_t>> options; // container, loot
        for (Thing &t : things)
            if (t.owner == me && t.area == area)
                for (uint32_t l : t.loot)
                    options.push_back({t.nr, l});
        // Besides his own things he may take from his own bags lying in this area, which hold only
        // loot he dropped himself.
        for (uint32_t b = 0; b < PLAN_BAGS; b++)
            if (bags[b].owner == me && bags[b].onFloor && bags[b].area == area)
                for (uint32_t l : bags[b].loot)
                    options.push_back({DB_FIRST_BAG + b, l});
        if (options.empty()) return false;
        auto [c, l] = options[pick(uint32_t(options.size()))];
        add(ACTION_TAKE, c, l, 1 + pick(8));
        carried.insert(l);
        if (c >= DB_FIRST_BAG && c <= DB_LAST_BAG) {
            Bag &b = bags[c - DB_FIRST_BAG];
            b.loot.erase(l);
            // Taking the last piece takes the bag off the floor, which frees it for tryDrop in any
            // area.
            if (b.loot.empty()) b.onFloor = false;
        } else {
            for (Thing &t : things)
                if (t.nr == c) t.loot.erase(l);
        }
        return true;
    }
    bool tryDrop() {
        if (carried.empty()) return false;
        std::vector<uint32_t> options;
        // A bag already on the floor can take more loot only in the area where it lies; one that
        // is not lying anywhere can be put down here.
        for (uint32_t b = 0; b < PLAN_BAGS; b++)
            if (bags[b].owner == me && (!bags[b].onFloor || bags[b].area == area))
                options.push_back(b);
        if (options.empty()) return false;
        uint32_t b = options[pick(uint32_t(options.size()))];
        auto it = carried.begin();
        std::advance(it, pick(uint32_t(carried.size())));
        uint32_t l = *it;
        add(ACTION_DROP, DB_FIRST_BAG + b, l, 1 + pick(6));
        carried.erase(l);
        bags[b].onFloor = true;
        bags[b].area = area;
        bags[b].loot.insert(l);
        return true;
    }
    bool tryStair() {
        auto s = stairs.find(area);
        if (s == stairs.end() || s->second.empty()) return false;
        uint32_t stair = s->second[pick(uint32_t(s->second.size()))];
        void *rec = dbGetObject(stair);
        // The target area is stored as the parameter of a pair that joins the stair to itself.
        // Without such a pair the stair leads nowhere and is not used.
        uint32_t to = GetP(rec, REL_STAIR_TARGET, rec);
        if (to == NO_PARAMETER) return false;
        LSObject *o = dbGet<LSObject>(stair);
        walkTo(o->X + 8, o->Y + 40);
        add(ACTION_USE, stair, area, 1 + pick(10));
        // Only the area changes; x and y are carried over to the other floor as they are.
        area = to;
        return true;
    }
    bool tryGuard() {
        for (auto &[g, owner] : guardOwner)
            if (owner == me) {
                add(ACTION_USE, g, 9509, 1 + pick(10));
                // 99 is no burglar's number, so the guard is not chosen a second time. The loop
                // variable is a reference, which makes the change stay in guardOwner.
                owner = 99; // overpowered once
                return true;
            }
        return false;
    }

    // Starts the model where the person stands now, with nothing carried. things, bags and
    // guardOwner are kept from the burglars before; the owners keep them apart.
    void planPerson(uint32_t p) {
        me = p;
        length = 0;
        carried.clear();
        x = px(p);
        y = py(p);
        area = livWhereIs(Planing_Name[p]);
        SetActivHandler(plSys, plPersonId(p));
        // Stops short of the limit by 64, as one round can add several actions, such as two walks
        // and a use.
        while (length < maxLength && plGetPlanMemory() + 64 < PLAN_MEMORY_LIMIT) {
            bool done = false;
            // Out of twelve draws three are walks and two are uses; the other kinds get one each.
            switch (pick(12)) {
            case 0:
            case 1:
            case 2:
                randomWalk();
                done = true;
                break;
            case 3:
                add(ACTION_WAIT, 0, 0, 1 + pick(20));
                done = true;
                break;
            case 4:
                // Signals may go to any burglar, himself included, since they change nothing in
                // the building.
                add(pick(2) ? ACTION_SIGNAL : ACTION_WAIT_SIGNAL, plPersonId(pick(BurglarsNr)), 0,
                    1);
                done = true;
                break;
            case 5:
            case 6:
                done = tryUse();
                break;
            case 7:
                done = tryOpenClose();
                break;
            case 8:
                done = tryTake();
                break;
            case 9:
                done = tryDrop();
                break;
            case 10:
                done = tryStair();
                break;
            case 11:
                done = tryGuard();
                break;
            }
            // When a try finds nothing to do he walks instead, so the plan still grows towards
            // maxLength.
            if (!done) randomWalk();
        }
        GoFirstAction(plSys);
    }
    static uint16_t px(uint32_t p) { return livGetXPos(Planing_Name[p]); }
    static uint16_t py(uint32_t p) { return livGetYPos(Planing_Name[p]); }
};

// googletest picks this up when a comparison fails and prints the two counts in place of the whole
// state; stateDiff gives the details.
inline void PrintTo(const PlanState &s, std::ostream *os) {
    *os << "a plan state (" << s.objects.size() << " objects, " << s.pairs.size() << " pairs)";
}
