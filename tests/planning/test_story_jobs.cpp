// The story's own jobs on the sample world: the Antique Shop, which a new
// player takes on alone with his bare hands, the Customs House of Port Town
// and the army depot of the last job. Each plan is loaded as the planner
// loads it and wound on tick by tick, and every tick is held against the
// building: each step is free, each piece of work is within reach, takes
// the time the planner gives it, is done quietly enough and touches
// nothing protected while its alarm is on, and no guard or lit spotlight
// ever has a burglar in sight.
#include <algorithm>
#include <sstream>

#include "data/datacalc.h"
#include "landscap/hardware.h"
#include "plan_state.h"
#include "scenes/outcome.h"

namespace {

enum : uint32_t {
    ANTIQUES = 509000,
    CUSTOMS = 509018,
    DEPOT = 509019,
    P_RUDY = 9832,
    P_JOE = 9812,
};

class StoryJobTest : public PlanLsTest {
  protected:
    void give(std::initializer_list<uint32_t> tools) {
        for (uint32_t t : tools)
            SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(t), NO_PARAMETER);
    }
    // What the last chapter gives: the tools but the two never sold.
    void chapterTools() {
        for (uint32_t t = 9502; t <= 9524; t++)
            give({t});
        give({9526, 9527});
    }
    void knowWell(uint32_t building) { dbGet<BuildingRecord>(building)->Exactlyness = 255; }
    // A sample plan of world/plans in the building's first slot.
    void install(const char *plan, const char *stem) {
        std::filesystem::copy_file(dir / ("plans/" + std::string(plan) + ".pln"),
                                   dir / ("datadisk/" + std::string(stem) + "1.pln"),
                                   std::filesystem::copy_options::overwrite_existing);
        writeFile(dir / ("datadisk/" + std::string(stem) + ".pll"), "1");
    }
    uint32_t load(uint32_t building) {
        keys({PlatKeyReturn}); // the one slot
        uint32_t ok = plLoad(building);
        script.clear();
        return ok;
    }

    // The action a person works on in the next tick, and whether it starts
    // with it (an action's progress is left as it was while it is not the
    // current one).
    static PlanAction *nextAction(uint32_t person, bool *starts) {
        PlanHandler *h = handler(person);
        PlanAction *a = h->CurrentAction;
        *starts = a && a->Progress == 0;
        if (!a || a->Progress != a->Duration) return a;
        ListNode *n = a->Link.succ;
        if (!n || !n->succ) return nullptr;
        *starts = true;
        return reinterpret_cast<PlanAction *>(n);
    }
    static uint32_t kindOf(uint32_t object) {
        LSObject *o = dbIs<LSObject>(object);
        return o ? o->Type : 0;
    }
    // The ticks the planner gives a piece of work.
    static uint32_t plannedTicks(uint32_t person, const PlanAction *a, uint32_t building) {
        uint32_t id = plPersonId(person);
        const BuildingRecord *b = dbGet<BuildingRecord>(building);
        switch (a->Type) {
        case ACTION_TAKE:
        case ACTION_DROP:
            return 9;
        case ACTION_OPEN:
        case ACTION_CLOSE:
            return GetP(dbGetObject(kindOf(a->Data1)), REL_OPEN_TIME, dbGetObject(DB_FIRST_TOOL)) *
                   3;
        case ACTION_USE:
            if (plIsStair(a->Data1)) return 24;
            return hxGuyUsesTool(id, b, a->Data2, kindOf(a->Data1)) * 3;
        default:
            return a->Duration;
        }
    }
    static bool inRoom(const LSRoom *r, int x, int y) {
        return r->X <= x && x <= r->X + r->Width && r->Y <= y && y <= r->Y + r->Height;
    }

    // Winds the loaded plan from its start to the end of the longest
    // burglar's list, one tick at a time; returns what went against the
    // building, one line each.
    std::vector<std::string> walk(uint32_t building) {
        std::vector<std::string> faults;
        auto fault = [&](uint32_t t, uint32_t p, const std::string &what) {
            if (faults.size() < 20)
                faults.push_back("t " + std::to_string(t) + ", burglar " + std::to_string(p) +
                                 " at " + std::to_string(px(p)) + "," + std::to_string(py(p)) +
                                 ": " + what);
        };
        uint32_t end = 0;
        for (uint32_t p = 0; p < BurglarsNr; p++)
            end = std::max(end, lengthOf(p));
        SetActivHandler(plSys, plPersonId(0));
        plSync(PLAN_SYNC_POSE, 0, CurrentTimer(plSys), 0);
        livDoAnims(0, 0);
        const BuildingRecord *b = dbGet<BuildingRecord>(building);
        for (uint32_t t = 0; t < end; t++) {
            for (uint32_t p = 0; p < BurglarsNr; p++) {
                bool starts = false;
                PlanAction *a = nextAction(p, &starts);
                if (!a) continue;
                uint32_t area = livWhereIs(name(p));
                if (area != lsGetActivAreaID()) {
                    lsDoneActivArea(lsGetActivAreaID());
                    lsInitActivArea(area, px(p), py(p), nullptr);
                }
                if (a->Type == ACTION_GO) {
                    int16_t dx = a->Data1 == 1 ? -2 : a->Data1 == 2 ? 2 : 0;
                    int16_t dy = a->Data1 == 4 ? -2 : a->Data1 == 8 ? 2 : 0;
                    if (lsIsCollision(uint16_t(px(p) + dx), uint16_t(py(p) + dy),
                                      uint8_t(a->Data1)))
                        fault(t, p, "walks into something");
                    continue;
                }
                if (!starts) continue;
                bool work = a->Type == ACTION_USE || a->Type == ACTION_TAKE ||
                            a->Type == ACTION_OPEN || a->Type == ACTION_CLOSE;
                if (!work) continue;
                std::string what = " on " + std::to_string(a->Data1);
                if (!plObjectInReach(p, a->Data1)) fault(t, p, "cannot reach" + what);
                if (a->Duration != plannedTicks(p, a, building))
                    fault(t, p,
                          "works " + std::to_string(a->Duration) + " ticks" + what +
                              ", the planner gives " +
                              std::to_string(plannedTicks(p, a, building)));
                if (hxAlarmByTouch(a->Data1)) fault(t, p, "touches it armed" + what);
                if (a->Type == ACTION_USE && dbIs<ToolRecord>(a->Data2)) {
                    uint32_t noise = hxGetToolLoudness(plPersonId(p), a->Data2, kindOf(a->Data1));
                    if (hxAlarmByLoudness(b, noise)) fault(t, p, "too loud" + what);
                    if (hxAlarmByMicro(px(p), py(p), noise)) fault(t, p, "heard" + what);
                }
            }
            plSync(PLAN_SYNC_POSE, t + 1, 1, 1);
            livDoAnims(0, 0); // the poses turn the livings, as the planner's redraw does
            for (uint32_t p = 0; p < BurglarsNr; p++) {
                uint32_t area = livWhereIs(name(p));
                int x = px(p) + 8, y = py(p);
                if (area == lsGetActivAreaID() &&
                    lsGetLoudness(px(p), py(p)) <= hxGetWalkLoudness())
                    fault(t, p, "on a microphone");
                for (uint32_t g = BurglarsNr; g < PersonsNr; g++) {
                    if (livWhereIs(name(g)) != area) continue;
                    List *rooms = lsGetRoomsOfArea(area);
                    for (ListNode *n = LIST_HEAD(rooms); n->succ; n = n->succ) {
                        auto *r =
                            static_cast<LSRoom *>(reinterpret_cast<ObjectListNode *>(n)->data);
                        if (inRoom(r, x, y) && inRoom(r, px(g) + 8, py(g)))
                            fault(t, p, "in a room with guard " + std::to_string(g));
                    }
                    RemoveList(rooms);
                }
                for (ListNode *n = spotSys ? LIST_HEAD(spotSys->Spots) : nullptr; n && n->succ;
                     n = n->succ) {
                    auto *s = reinterpret_cast<Spot *>(n);
                    LSObject *sw = dbIs<LSObject>(s->ObjectId);
                    if (s->AreaId != area || !sw || (sw->Status & LS_STATE_OFF)) continue;
                    for (ListNode *q = LIST_HEAD(s->Positions); q->succ; q = q->succ) {
                        auto *at = reinterpret_cast<SpotPosition *>(q);
                        // Where the player counts a catch, at any point of the sweep.
                        int bx = px(p), by = py(p);
                        if (at->X + 2 < bx && bx < at->X + s->Size - 6 && at->Y + 2 < by &&
                            by < at->Y + s->Size - 6)
                            fault(t, p, "where a lit spotlight sweeps");
                    }
                }
            }
        }
        return faults;
    }
};

std::string lines(const std::vector<std::string> &v) {
    std::ostringstream os;
    for (const std::string &s : v)
        os << s << "\n";
    return os.str();
}

TEST_F(StoryJobTest, ANewPlayerTakesTheAntiqueShopAloneWithHisBareHands) {
    // Niko alone, with nothing but his hands, as the boss hands him the job.
    knowWell(ANTIQUES);
    install("Antique-clean", "Antique");
    prepare(ANTIQUES, {P_NIKO});
    ASSERT_EQ(load(ANTIQUES), 1u);
    std::vector<std::string> faults = walk(ANTIQUES);
    EXPECT_TRUE(faults.empty()) << lines(faults);
    EXPECT_TRUE(plLivingsPosAtCar(ANTIQUES));
    EXPECT_TRUE(object(360063)->Status & LS_STATE_OFF); // the alarm, by hand
    for (uint32_t loot : {508922, 508923, 508924, 508925, 508926})
        EXPECT_NE(carries(0, loot), NO_PARAMETER) << loot;
    EXPECT_EQ(carries(0, 508921), NO_PARAMETER); // the snuff boxes want a glass cutter
}

TEST_F(StoryJobTest, ThePortTownTeamTakesTheHarbourPearls) {
    // The ready-made team of Port Town with the chapter's tools.
    chapterTools();
    SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(getKey(Key_ToolAbility1)), 210);
    SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(getKey(Key_ToolAbility4)), 251);
    knowWell(CUSTOMS);
    install("Customs-pearls", "Customs");
    prepare(CUSTOMS, {P_NIKO, P_SID, P_RUDY, P_JOE});
    ASSERT_EQ(load(CUSTOMS), 1u);
    std::vector<std::string> faults = walk(CUSTOMS);
    EXPECT_TRUE(faults.empty()) << lines(faults);
    EXPECT_TRUE(plLivingsPosAtCar(CUSTOMS));
    EXPECT_NE(carries(0, DB_ITEM_PEARLS), NO_PARAMETER);
    EXPECT_NE(carries(0, 508932), NO_PARAMETER);
}

TEST_F(StoryJobTest, TheLastJobsPlanShipsInItsSlotAndReachesTheGoal) {
    // The last chapter's team and what it gives them, as the planner finds
    // them: Niko's picks raised, Rudy at the wheel, the depot known well.
    chapterTools();
    SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(getKey(Key_ToolAbility1)), 210);
    SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(getKey(Key_ToolAbility4)), 251);
    SetP(dbGetObject(P_RUDY), REL_HAS, dbGetObject(getKey(Key_Driving)), 255);
    knowWell(DEPOT);
    uint32_t mask = 0;
    ASSERT_EQ(plReadSlotMask("Depot", &mask), 1u);
    EXPECT_EQ(mask, 1u); // the world ships the plan in the first slot
    prepare(DEPOT, {P_NIKO, P_MABEL, P_SID, P_RUDY});
    EXPECT_TRUE(object(DB_STARTS_SWITCHED_OFF)->Status & LS_STATE_OFF); // the signal lamp
    EXPECT_FALSE(object(DB_LAST_JOB_SWITCH)->Status & LS_STATE_OFF);    // the depot alarm
    ASSERT_EQ(load(DEPOT), 1u);
    std::vector<std::string> faults = walk(DEPOT);
    EXPECT_TRUE(faults.empty()) << lines(faults);

    // The goal of the last job, as the player leaves it: the alarm cut, the
    // lamp lit, the plans in the gang's hands and so Niko's, the three at
    // the car and Niko on the jetty.
    EXPECT_TRUE(object(DB_LAST_JOB_SWITCH)->Status & LS_STATE_OFF);
    EXPECT_FALSE(object(DB_STARTS_SWITCHED_OFF)->Status & LS_STATE_OFF);
    EXPECT_NE(carries(2, DB_ITEM_PLANS), NO_PARAMETER);
    SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(DB_ITEM_PLANS), carries(2, DB_ITEM_PLANS));
    for (uint32_t p = 0; p < BurglarsNr; p++) {
        Search.EndX[p] = int16_t(px(p));
        Search.EndY[p] = int16_t(py(p));
    }
    EXPECT_EQ(hxIsLastBurglaryOk(), 1);
    EXPECT_FALSE(plLivingsPosAtCar(DEPOT)); // Niko is not
}

} // namespace
