// The inside of a building: the plan as far as the player knows the
// building, the floors, the look at single objects with the blinking
// current object, the time a look takes, and that nothing of the building
// stays in the store once the player has left it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/dataappl_rules.h"
#include "data/datahooks.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_present.h"
#include "landscap/init.h"
#include "landscap/raster.h"
#include "scenes/inside.h"
#include "scenes/scenes.h"
#include "scenes_fixture.h"

namespace {

constexpr uint32_t HOUSE = 509090;
constexpr uint32_t FLOOR1 = 508090, FLOOR2 = 508091;
constexpr uint32_t BASE1 = 600000, BASE2 = 610000;
// A building scene whose place has no building of the sample world's own.
constexpr SceneId HOUSE_SCENE = 0x500000;
constexpr int32_t HOUSE_PLACE = 14;
constexpr SceneId SQUARE = 0x1400000; // where every building scene leads out to
constexpr uint32_t KIND = 9240;       // the test's item kinds 9240.., plan colours 30..
constexpr uint32_t SAFE = 9215;
constexpr uint32_t RINGS = 508901, DIAMOND = 508902;
constexpr uint32_t SHOP = 509001, SHOP_FLOOR = 508016, SHOP_BASE = 170000;
constexpr SceneId SHOP_SCENE = 0x8C0000;
constexpr uint8_t UNKNOWN_COLOUR = 10, GUARD_PEN = 4;

struct Obj {
    uint32_t type;
    uint16_t x, y;
    uint8_t flags = 0;
    uint32_t status = 0x10;
};

// The plan rectangle of an object of a 16 x 16 test kind at half size.
struct Box {
    int l, t, r, b;
};
Box planBox(const Obj &o) {
    return {o.x / 2, o.y / 2, (o.x + 16) / 2, (o.y + 16) / 2};
}

class InsideTest : public ScenesTest {
  protected:
    static InsideTest *me;

    void SetUp() override {
        ScenesTest::SetUp();
        if (HasFatalFailure()) return;
        me = this;
        savedPresent = prHooks;
        lsRegister();
        scRegister(); // the fences' loot list for the presentations
        lsResetRasterWiring();
        scDialog.Present = recordPresent;
        inpSetAnimator(&InsideTest::watch);
        for (uint32_t i = 0; i < 10; i++) {
            auto *k =
                static_cast<ItemRecord *>(dbCreateObject(KIND + i, Object_Item, sizeof(ItemRecord),
                                                         ("Kind " + std::to_string(i)).c_str(), 1));
            k->Name = i; // the kinds of enum_ItemE: Wooden door, Steel door, ...
            k->ColorNr = uint8_t(30 + i);
            k->Size = 16;
            k->Width = k->Height = k->TurnedWidth = k->TurnedHeight = 16;
        }
        // The plan's paper, to draw the expected plans on.
        gfxShow(LS_PLAN_PICTURE, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
        paper = screen();
        gfxShow(1, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
        storeBefore = dbGetObjectCountOfRange(0, 0);
    }
    void TearDown() override {
        me = nullptr;
        prHooks = savedPresent;
        hxResetRuleHooks();
        gpResetHandlers();
        ScenesTest::TearDown();
    }

    // Ten objects of the test's kinds in a row, the second protected and
    // powered.
    static std::vector<Obj> tenInARow() {
        std::vector<Obj> v;
        for (uint16_t i = 0; i < 10; i++)
            v.push_back({KIND + i, uint16_t(20 + 40 * i), 40, uint8_t(i == 1 ? 3 : 0)});
        return v;
    }

    // A building of the test's own at the Union Bank's place, its floors
    // written into the world's data by the game's own savers and dropped
    // again: as a new game has it before anybody looks inside.
    void makeHouse(const std::vector<std::vector<Obj>> &floors, uint8_t level) {
        auto *b = static_cast<BuildingRecord *>(
            dbCreateObject(HOUSE, Object_Building, sizeof(BuildingRecord), "Test house", 1));
        b->LocationNr = HOUSE_PLACE;
        b->Exactlyness = level;
        for (uint32_t f = 0; f < floors.size(); f++) {
            uint32_t nr = FLOOR1 + f, base = BASE1 + 10000 * f;
            std::string name = "Testhaus" + std::to_string(f + 1);
            auto *a = static_cast<LSArea *>(
                dbCreateObject(nr, Object_LSArea, sizeof(LSArea), name.c_str(), 1));
            a->ObjCollSmall = 161, a->ObjCollMedium = 162, a->ObjCollLarge = 163;
            a->FloorColl = 164;
            a->Width = 640, a->Height = 256;
            a->ObjectBase = base;
            SetP(obj(HOUSE), REL_BUILDING_AREAS, a, NO_PARAMETER);
            if (f == 0) SetP(obj(HOUSE), REL_BUILDING_START_AREA, a, NO_PARAMETER);
            lsInitRelations(nr);
            for (uint32_t i = 0; i < floors[f].size(); i++) {
                const Obj &o = floors[f][i];
                auto *r = static_cast<LSObject *>(dbCreateObject(base + 1 + i, Object_LSObject,
                                                                 sizeof(LSObject), nullptr, i + 1));
                r->X = o.x, r->Y = o.y, r->Type = o.type, r->Flags = o.flags;
                r->Status = o.status, r->Present = 1, r->Size = 16;
                SetP(a, base + REL_AREA_CONSIST_OF, r, NO_PARAMETER);
            }
            if (f == 0 && floors[0].size() > 1) { // the second object holds two pieces
                SetP(obj(base + 2), base + REL_AREA_HAS_LOOT, obj(RINGS), 2400);
                SetP(obj(base + 2), base + REL_AREA_HAS_LOOT, obj(DIAMOND), 28000);
            }
            ASSERT_EQ(dbSaveAllObjects(data((name + ".dat").c_str()).c_str(), base, 10000), 1u);
            ASSERT_EQ(SaveRelations(data((name + ".rel").c_str()).c_str(), base, 10000), 1u);
            RemRelations(base, 10000);
            dbDeleteAllObjects(base, 10000);
        }
        std::filesystem::copy_file(data("Brandt.gre"), data("Testhaus.gre"));
        storeBefore = dbGetObjectCountOfRange(0, 0);
        enter(HOUSE_SCENE);
        SceneArgs.Choices = film->CurrentScene->Choices;
    }

    uint32_t minutes() { return film->Day * 1440 + film->Minute; }
    static uint32_t loadedOf(uint32_t base) { return dbGetObjectCountOfRange(base, 10000); }
    static bool relationsOf(uint32_t base) {
        for (RelationTable *t = RelationList; t; t = t->next)
            if (t->id > base && t->id <= base + 10000) return true;
        return false;
    }
    static bool emptyRelation(RelationId id) {
        for (RelationTable *t = RelationList; t; t = t->next)
            if (t->id == id) return t->pairs == nullptr;
        return false;
    }

    // What the player sees while the game waits: the current object of the
    // look by its place in the floor's list (each change once), its pixel
    // on the plan, the most of the house the store held.
    static void watch() {
        DialogTest::probe();
        InsideTest *t = me;
        if (!t) return;
        t->mostLoaded = std::max(t->mostLoaded, loadedOf(BASE1) + loadedOf(SHOP_BASE));
        if (!CurrLSO) return;
        uint32_t base = dbGet<LSArea>(CurrAreaId)->ObjectBase;
        int32_t at = int32_t(dbGetObjectNr(CurrLSO) - base - 1);
        if (t->path.empty() || t->path.back() != std::make_pair(CurrAreaId, at))
            t->path.push_back({CurrAreaId, at});
        uint16_t l, tp, r, b;
        lsCalcExactSize(CurrLSO, &l, &tp, &r, &b);
        uint8_t px = screenPx((l + r) / 4, (tp + b) / 4);
        if (px == lsGetItem(CurrLSO)->ColorNr)
            t->litFrames++;
        else if (px == UNKNOWN_COLOUR)
            t->darkFrames++;
        else
            t->otherFrames++;
        for (uint32_t piece : {RINGS, DIAMOND})
            if (GetP(dbGetObject(piece), hasLootRelationID, dbGetObject(piece)) != NO_PARAMETER)
                t->selfPairLeft = true;
    }
    static uint8_t screenPx(int x, int y) {
        PlatSurface *s = testVideoScreen();
        return s->pixels[size_t(y) * s->pitch + x];
    }

    // A presentation as its label key and the value texts of its lines.
    static uint32_t recordPresent(uint32_t object, const char *key, PresentFillFn fill) {
        List *lines = CreateList();
        List *labels = txtGoKey(TXT_PRESENT, key);
        fill(object, lines, labels);
        std::string s = std::to_string(object) + " " + key + ":";
        for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ)
            s += std::string(reinterpret_cast<PresentLine *>(n)->Text) + "|";
        RemoveList(labels);
        RemoveList(lines);
        me->shown.push_back(s);
        return 1;
    }

    // Whether the status line shows a text: every ink pixel of its glyphs,
    // centred as the status line prints, in the status pen.
    static bool statusShows(const Shot &shot, const std::string &s) {
        int x = (SCREEN_WIDTH - int(s.size()) * menuFont->width) / 2;
        return testShowsText(shot, s, x, m_gc->y + 10, {249}, menuFont);
    }
    // The plan as it must look with the first n objects of a floor drawn.
    Shot planOf(const std::vector<Obj> &floor, size_t n) const {
        Shot want = paper;
        for (size_t i = 0; i < n; i++) {
            Box b = planBox(floor[i]);
            fill(want, b.l, b.t, b.r, b.b, uint8_t(30 + (floor[i].type - KIND)));
        }
        return want;
    }
    // The script was played to its end without a wait it did not expect.
    void expectScriptDone() {
        EXPECT_TRUE(script.empty()) << script.size() << " steps left";
        EXPECT_LT(frames, frameLimit) << "a wait the script did not expect";
    }
    void keys(std::initializer_list<int> ks) {
        for (int k : ks)
            play({k ? key(k) : idle()});
    }
    // Nothing of the building is left once the player is out.
    void expectNothingLoaded(uint32_t base) {
        EXPECT_EQ(loadedOf(base), 0u);
        EXPECT_FALSE(relationsOf(base));
        for (RelationId id : {REL_LINKS, REL_LINK_VALUE, REL_STAIR_TARGET})
            EXPECT_TRUE(emptyRelation(id)) << id;
        EXPECT_EQ(dbGetObjectCountOfRange(0, 0), storeBefore);
        EXPECT_EQ(ConsistOfRelationID, 0u);
        EXPECT_EQ(hasLootRelationID, 0u);
        EXPECT_EQ(CurrLSO, nullptr);
    }
    // No time-out function is left: a menu that times out says so.
    void expectNoBlinkLeft() {
        List *one = lines({"x"});
        EXPECT_EQ(Menu(one, 1, 0, nullptr, 1), GP_TIMED_OUT);
        RemoveList(one);
    }

    PresentHooks savedPresent{};
    Shot paper;
    uint32_t storeBefore = 0, mostLoaded = 0;
    std::vector<std::pair<uint32_t, int32_t>> path;
    uint32_t litFrames = 0, darkFrames = 0, otherFrames = 0; // of the current object
    std::vector<std::string> shown;
    bool selfPairLeft = false;
};

InsideTest *InsideTest::me = nullptr;

enum {
    RET = PlatKeyReturn,
    UP = PlatKeyUp,
    DN = PlatKeyDown,
    LT = PlatKeyLeft,
    RT = PlatKeyRight,
};

struct LevelCase {
    uint8_t level;
    size_t drawn;              // of the plan
    std::vector<int32_t> path; // the objects stepped through, by place
};

void PrintTo(const LevelCase &c, std::ostream *os) {
    *os << "level " << int(c.level);
}

class KnownLevel : public InsideTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(KnownLevel, TheViewShowsAsMuchOfTenObjectsAsThePlayerKnows) {
    const LevelCase &c = GetParam();
    std::vector<Obj> floor = tenInARow();
    makeHouse({floor}, c.level);
    uint32_t start = minutes();
    keys({DN, RET}); // Look
    if (c.level) {
        for (int i = 0; i < 10; i++)
            keys({RET}); // Next, ten times
        for (int i = 0; i < 14; i++)
            keys({0});       // the menu times out: the object blinks
        keys({RT, RT, RET}); // Back
    }
    keys({UP, RET}); // Go: one floor, so out at once
    DoneInsideHouse();
    expectScriptDone();

    EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
    EXPECT_EQ(diff(shots.at(0), planOf(floor, c.drawn), 0, 0, 259, 139), "");
    std::vector<int32_t> stepped;
    for (auto &[area, at] : path) {
        EXPECT_EQ(area, FLOOR1);
        stepped.push_back(at);
    }
    EXPECT_EQ(stepped, c.path);
    if (c.level) {
        // The second object's line, as the look starts on it.
        EXPECT_TRUE(statusShows(shots.at(2), "Steel door (on the alarm, on the mains)"));
        EXPECT_GT(litFrames, 0u);
        EXPECT_GT(darkFrames, 0u);
        EXPECT_EQ(otherFrames, 0u);
        EXPECT_TRUE(said.empty());
    } else {
        EXPECT_EQ(said, std::vector<std::string>{"7 CANT_LOOK"});
        EXPECT_EQ(BubbleType, BUBBLE_THINK);
    }
    EXPECT_EQ(minutes(), start + 19);
    EXPECT_EQ(mostLoaded, 10u);
    expectNothingLoaded(BASE1);
    expectNoBlinkLeft();
}

// 10 * 128 / 255 = 5 objects known: stepping goes to places below 4; with
// all known the last is never reached by stepping; with nothing known Niko
// cannot tell one thing from another.
INSTANTIATE_TEST_SUITE_P(InsideTest, KnownLevel,
                         testing::Values(LevelCase{128, 5, {1, 2, 3}},
                                         LevelCase{255, 10, {1, 2, 3, 4, 5, 6, 7, 8}},
                                         LevelCase{0, 0, {}}),
                         [](const testing::TestParamInfo<LevelCase> &i) {
                             return "Level" + std::to_string(i.param.level);
                         });

TEST_F(InsideTest, TheStatusLineNamesWhatGuardsAndFeedsAnObject) {
    struct Case {
        uint8_t flags;
        const char *line;
    } cases[] = {
        {0, "Safe"},
        {1, "Safe (on the alarm)"},
        {2, "Safe (on the mains)"},
        {3, "Safe (on the alarm, on the mains)"},
        {4, "Safe"}, // a bit without a meaning
    };
    for (const Case &c : cases) {
        LSObject o{};
        o.Type = SAFE;
        o.Flags = c.flags;
        char out[128];
        hxInsideObjectLine(&o, "on the alarm", "on the mains", out, sizeof(out));
        EXPECT_STREQ(out, c.line) << int(c.flags);
    }
}

TEST_F(InsideTest, TwoFloorsAreChosenFromTheInsideMenuAndLeftByItsFirstEntry) {
    std::vector<Obj> ground = tenInARow();
    std::vector<Obj> upper = {{KIND + 7, 400, 200}, {KIND + 8, 440, 200}, {KIND + 9, 480, 200}};
    makeHouse({ground, upper}, 255);
    keys({RET});             // Go
    keys({RT, RT, RT, RET}); // no third and fourth floor to the right: the first floor
    keys({DN, RET});         // Look, on the first floor
    keys({RT, RT, RET});     // Back
    keys({UP, RET, RET});    // Go, Leave
    DoneInsideHouse();
    expectScriptDone();

    EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
    // Shown once the floor was chosen: its own plan alone.
    EXPECT_EQ(diff(shots.at(5), planOf(upper, 3), 0, 0, 259, 139), "");
    // Its second object is the look's first (a floor of three shows only
    // places below 2 when stepping).
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0], std::make_pair(FLOOR2, int32_t(1)));
    expectNothingLoaded(BASE1);
    expectNothingLoaded(BASE2);
}

TEST_F(InsideTest, InspectingShowsTheObjectAndEachPieceOfItsLootWithItsValue) {
    makeHouse({tenInARow()}, 255);
    keys({DN, RET});     // Look, on the second object
    keys({RT, RET});     // Inspect
    keys({DN, RET});     // Guards: there are none
    keys({UP, RT, RET}); // Back
    keys({UP, RET});     // Go: out
    DoneInsideHouse();
    expectScriptDone();

    // The object, with its flags and not empty; each piece valued by the
    // pair it has with the object.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], std::to_string(BASE1 + 2) + " RasterObject:Steel door|||");
    std::vector<std::string> pieces(shown.begin() + 1, shown.end());
    std::sort(pieces.begin(), pieces.end());
    EXPECT_EQ(pieces, (std::vector<std::string>{
                          std::to_string(RINGS) + " RasterObject:Rings|2400|1|300|",
                          std::to_string(DIAMOND) + " RasterObject:the Brandt diamond|28000|1|20|",
                      }));
    EXPECT_FALSE(selfPairLeft);
    EXPECT_EQ(said, std::vector<std::string>{"7 NO_GUARD"});
    expectNothingLoaded(BASE1);
}

TEST_F(InsideTest, ThePlannerFindsTheBuildingOutOfTheStoreAndTheViewComesBack) {
    makeHouse({tenInARow()}, 128);
    SceneArgs.Choices = CHOICE_GO | CHOICE_LOOK | CHOICE_PLAN;
    SetP(obj(DB_NIKO), REL_HAS, obj(HOUSE), NO_PARAMETER);
    SetP(obj(DB_NIKO), REL_HAS, obj(1), NO_PARAMETER);
    static uint32_t atPlanning;
    atPlanning = 99;
    gpHandlers.hxOrganisation = [] {
        atPlanning = loadedOf(BASE1);
        return uint32_t(0); // left without a job
    };
    keys({DN, RT, RET}); // Plan
    keys({LT, UP, RET}); // Go: out
    DoneInsideHouse();
    expectScriptDone();

    EXPECT_EQ(atPlanning, 0u);
    EXPECT_EQ(mostLoaded, 10u);
    // Back from the organisation, the plan is the one the player had.
    EXPECT_EQ(diff(shots.back(), planOf(tenInARow(), 5), 0, 0, 259, 139), "");
    expectNothingLoaded(BASE1);
}

TEST_F(InsideTest, AFloorWithoutObjectsShowsItsEmptyPlanAndTheLookEnds) {
    makeHouse({{}}, 255);
    uint32_t start = minutes();
    keys({RET});          // the player has no idea of the inside
    keys({DN, RET, RET}); // Look: the same again
    keys({UP, RET});      // Go: out
    DoneInsideHouse();
    expectScriptDone();
    EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
    EXPECT_EQ(minutes(), start + 19);
    EXPECT_TRUE(path.empty());
    expectNothingLoaded(BASE1);
}

TEST_F(InsideTest, TheJewellersOfTheSampleWorldShowTheWatchmansRound) {
    enter(SHOP_SCENE);
    SceneArgs.Choices = film->CurrentScene->Choices;
    building(SHOP)->Exactlyness = 255;
    keys({DN, RET});     // Look: the front door first
    keys({RT, DN, RET}); // Guards
    keys({UP, RT, RET}); // Back
    keys({UP, RET});     // Go: out
    DoneInsideHouse();
    expectScriptDone();

    EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
    // The watchman walks right 60, up 40, left 60 and down 40 from his
    // start point (120, 140), drawn at half size and 4 to the right.
    Shot want = shots.at(4);
    fill(want, 64, 70, 124, 70, GUARD_PEN);
    fill(want, 124, 30, 124, 70, GUARD_PEN);
    fill(want, 64, 30, 124, 30, GUARD_PEN);
    fill(want, 64, 30, 64, 70, GUARD_PEN);
    EXPECT_EQ(diff(shots.at(5), want, 0, 0, 279, 139), "");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], std::make_pair(SHOP_FLOOR, int32_t(13)));
    EXPECT_EQ(mostLoaded, 50u);
    expectNothingLoaded(SHOP_BASE);
}

TEST_F(InsideTest, AQuitWhileTheObjectBlinksLeavesNothingBehind) {
    makeHouse({tenInARow()}, 255);
    keys({DN, RET, RT, RET}); // Look, Inspect
    ScriptStep quit;
    quit.hasEvent = true;
    quit.event.type = PlatEvQuit;
    for (int i = 0; i < 14; i++)
        keys({0}); // two time-outs: the object blinks
    play({quit});
    EXPECT_THROW(DoneInsideHouse(), InpQuit);
    EXPECT_GT(darkFrames, 0u);
    EXPECT_FALSE(selfPairLeft);
    expectNothingLoaded(BASE1);
    testEvReset(); // the game is over; the next menu must not see the quit
    expectNoBlinkLeft();
}

TEST_F(InsideTest, ABuildingSceneOfAPlaceWithoutABuildingIsAnOrdinaryPlace) {
    enter(0x580000);
    SceneArgs.Choices = film->CurrentScene->Choices;
    keys({RET}); // Go: the one way out
    DoneInsideHouse();
    expectScriptDone();
    EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
}

TEST_F(InsideTest, TheSampleBuildingsAreEnteredFromTheSquare) {
    LinkScenes(); // with this layer's handlers
    Scene *square = GetScene(SQUARE);
    std::vector<SceneId> ways;
    for (ListNode *n = LIST_HEAD(square->Successors); n->succ; n = n->succ)
        ways.push_back(reinterpret_cast<SceneIdNode *>(n)->Id);
    for (auto [scene, house] :
         {std::pair{SHOP_SCENE, SHOP}, std::pair{SceneId(0x840000), 509002u}}) {
        EXPECT_NE(std::find(ways.begin(), ways.end(), scene), ways.end()) << std::hex << scene;
        EXPECT_EQ(GetObjNrOfBuilding(uint32_t(GetScene(scene)->Location)), house);
        EXPECT_EQ(GetScene(scene)->Done, DoneInsideHouse);
    }
}

} // namespace
