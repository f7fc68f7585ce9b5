// The floor plan: its scale, how much of it the player knows, the wiring
// of alarm and power systems and the guards' routes.
#include "ls_fixture.h"

namespace {

// Each test starts with one bare area and video mode 1. Objects get item records with colours of
// their own, so that pixels on the screen tell which object was drawn.
class RasterTest : public LsCopyTest {
  protected:
    void SetUp() override {
        LsCopyTest::SetUp();
        makeLandscape();
        gfxSetVideoMode(1);
    }
    // An existing record is changed in place, so every object of that type is affected. Turned and
    // unturned sizes are made equal, so the plan looks the same whatever the turn bit says.
    ItemRecord *kind(uint32_t nr, uint8_t colour, uint16_t w = 16, uint16_t h = 16) {
        ItemRecord *i = dbIf<ItemRecord>(dbGetObject(nr));
        if (!i)
            i = static_cast<ItemRecord *>(
                dbCreateObject(nr, Object_Item, sizeof(ItemRecord), nullptr, 1));
        i->ColorNr = colour;
        i->Size = 16;
        i->Width = i->TurnedWidth = w;
        i->Height = i->TurnedHeight = h;
        return i;
    }
    // Colours of the lower context's pixels and how often each appears.
    static std::vector<int> colours() {
        std::vector<int> n(256);
        for (int y = 0; y < 140; y++)
            for (int x = 0; x < 320; x++)
                n[screenPx(x, y)]++;
        return n;
    }
    // The area's objects in the order the plan takes them.
    std::vector<LSObject *> inRelationOrder() {
        std::vector<LSObject *> v;
        List *l = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSObject);
        AskAll(dbGetObject(TEST_AREA), ConsistOfRelationID, BuildObjectList);
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
            v.push_back(static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data));
        RemoveList(l);
        return v;
    }
};

// Scales count in quarters, so 2 means half size. The tighter side decides: 640 by 560 gives 2 for
// the width in 320 pixels but 1 for the height in 140, so 1 is used. A side of zero sets no limit,
// and if both are zero the scale is 2.
TEST_F(RasterTest, TheScaleFitsTheAreaIntoThePlan) {
    struct Case {
        uint16_t w, h, scale;
    } cases[] = {{640, 256, 2}, {320, 140, 4}, {0, 256, 2},  {1280, 0, 1},
                 {0, 0, 2},     {3, 3, 2},     {640, 560, 1}};
    LSArea a{};
    for (const Case &c : cases) {
        a.Width = c.w;
        a.Height = c.h;
        EXPECT_EQ(lsPlanScale(&a), c.scale) << c.w << " x " << c.h;
    }
    EXPECT_EQ(lsPlanPoint(2, 639), 319);
    EXPECT_EQ(lsPlanPoint(4, 100), 100);
    // The product 200000 does not fit in 16 bits and leaves 3392, which is shifted down to 848.
    EXPECT_EQ(lsPlanPoint(200, 1000), uint16_t(200000) >> 2); // 16-bit arithmetic
}

// The number shown is the object count times the level, divided by 255 and rounded down. With ten
// objects level 25 gives 250 / 255, so none, and level 26 gives 260 / 255, so one. The objects are
// 40 pixels apart and 16 wide, so none hides another and a colour that appears means its object
// was drawn.
TEST_F(RasterTest, ThePlayerSeesAsManyObjectsAsHeKnowsWallsFirst) {
    for (int i = 0; i < 10; i++) {
        kind(9240 + i, uint8_t(30 + i));
        addObject(TEST_BASE + 1 + i, 9240 + i, uint16_t(20 + 40 * i), 40);
    }
    std::vector<LSObject *> order = inRelationOrder();
    struct Case {
        uint8_t level;
        uint32_t shown;
    } cases[] = {{128, 5}, {255, 10}, {25, 0}, {26, 1}};
    for (const Case &c : cases) {
        lsShowRaster(TEST_AREA, c.level);
        std::vector<int> n = colours();
        for (uint32_t i = 0; i < order.size(); i++)
            EXPECT_EQ(n[lsGetItem(order[i])->ColorNr] > 0, i < c.shown)
                << "level " << int(c.level) << " object " << i;
    }
    // A wall among them is drawn before the others, whatever its place.
    LSObject *wall = order[3];
    wall->Type = 9208; // 32 x 8
    wall->X = order[0]->X;
    wall->Y = order[0]->Y;
    lsShowRaster(TEST_AREA, 255);
    // At half size the wall is 16 pixels wide and the object on top of it 8. One pixel in, the
    // object covers the wall; twelve pixels in, only the wall reaches, so both colours prove the
    // drawing order.
    EXPECT_EQ(screenPx(lsPlanPoint(2, order[0]->X) + 1, lsPlanPoint(2, order[0]->Y) + 1),
              lsGetItem(order[0])->ColorNr);
    EXPECT_EQ(screenPx(lsPlanPoint(2, order[0]->X) + 12, lsPlanPoint(2, order[0]->Y) + 1),
              lsGetItem(wall)->ColorNr);
}

TEST_F(RasterTest, EveryObjectIsAtLeastFourPixelsWideAndHigh) {
    // One pixel at half size would vanish. The object starts at 50, half of 100, and must fill 50
    // to 53 both ways. The loops also check a margin of two pixels around it.
    kind(9240, 33, 1, 1);
    addObject(TEST_BASE + 1, 9240, 100, 100);
    lsShowRaster(TEST_AREA, 255);
    for (int y = 48; y < 56; y++)
        for (int x = 48; x < 56; x++)
            EXPECT_EQ(screenPx(x, y) == 33, x >= 50 && x <= 53 && y >= 50 && y <= 53)
                << x << "," << y;
}

TEST_F(RasterTest, AnAreaWithoutObjectsHasNoPlan) {
    // The key has to be queued before the call, as the message waits for one. That none is left
    // afterwards shows that the message came up.
    testEvPushKey(PlatKeyReturn);
    lsShowRaster(TEST_AREA, 255);
    EXPECT_EQ(testEvPending(), 0); // the player said so and the key ended it
}

TEST_F(RasterTest, WiringOfOneKindIsDrawnAloneWiringOfBothTogether) {
    kind(9240, 33);
    LSObject *alarm1 = addObject(TEST_BASE + 1, 9210, 100, 40);
    LSObject *alarm2 = addObject(TEST_BASE + 2, 9212, 100, 200);
    LSObject *power = addObject(TEST_BASE + 3, 9213, 500, 160);
    LSObject *safe = addObject(TEST_BASE + 4, 9240, 300, 120);
    for (LSObject *dev : {alarm1, alarm2})
        SetP(dev, hasAlarmRelationID, safe, NO_PARAMETER);
    // Here the alarm panel is the consumer: the power device feeds it, so the panel is the start
    // of one wire and the end of another.
    SetP(power, hasPowerRelationID, alarm1, NO_PARAMETER);
    // The devices' own boxes, as the world builder stores them.
    for (LSObject *dev : {alarm1, alarm2, power}) {
        uint16_t l, t, r, b;
        lsCalcExactSize(dev, &l, &t, &r, &b);
        // Boxes are kept relative to the object's position and in eight bits, so each offset has
        // to stay below 256.
        dev->BoxLeft = uint8_t(l - dev->X), dev->BoxTop = uint8_t(t - dev->Y);
        dev->BoxRight = uint8_t(r - dev->X), dev->BoxBottom = uint8_t(b - dev->Y);
    }
    uint8_t alarmColour = lsGetItem(alarm1)->ColorNr, powerColour = lsGetItem(power)->ColorNr;
    // The plan must be on the screen first, because the wires are drawn over it.
    lsShowRaster(TEST_AREA, 255);
    ObjectListNode entry{};
    // From the panel's centre (54, 24 at half size) across to the safe's
    // centre column 154, then down to its centre 64.
    entry.data = alarm1;
    lsShowAllConnections(TEST_AREA, &entry, 255);
    EXPECT_EQ(screenPx(130, 24), alarmColour);
    EXPECT_EQ(screenPx(154, 40), alarmColour);
    EXPECT_EQ(screenPx(155, 65), 0); // inside the square at the end
    // The second alarm: the plan is drawn again first, the first wires go.
    entry.data = alarm2;
    lsShowAllConnections(TEST_AREA, &entry, 255);
    EXPECT_NE(screenPx(130, 24), alarmColour);
    EXPECT_EQ(screenPx(130, 104), alarmColour);
    // Power wiring after alarm wiring keeps both.
    entry.data = power;
    lsShowAllConnections(TEST_AREA, &entry, 255);
    EXPECT_EQ(screenPx(130, 104), alarmColour);
    // The power device's centre is (254, 84) at half size. Its wire runs left along row 84 to the
    // panel's column 54 and then up to row 24, so these two points lie on the two legs.
    EXPECT_EQ(screenPx(180, 84), powerColour);
    EXPECT_EQ(screenPx(54, 60), powerColour);
    // Anything but a device draws nothing.
    std::vector<int> before = colours();
    entry.data = safe;
    lsShowAllConnections(TEST_AREA, &entry, 255);
    EXPECT_EQ(colours(), before);
}

// Bit 4 of the status makes an object listed, and b lacks it. Searching starts beside the given
// entry, so an unlisted one can be the start as well. Where no listed neighbour follows, the entry
// itself comes back, not null, and a caller can stay on it.
TEST_F(RasterTest, PlanChoicesStepOverWhatIsNotListed) {
    LSObject *a = addObject(TEST_BASE + 1, 9240, 0, 0, 0x10);
    LSObject *b = addObject(TEST_BASE + 2, 9240, 0, 0, 0x00);
    LSObject *c = addObject(TEST_BASE + 3, 9240, 0, 0, 0x10);
    List *list = CreateList();
    for (LSObject *o : {a, b, c})
        dbAddObjectNode(list, dbGetObjectNr(o), 0);
    auto *ea = reinterpret_cast<ObjectListNode *>(LIST_HEAD(list));
    auto *eb = reinterpret_cast<ObjectListNode *>(ea->Link.succ);
    auto *ec = reinterpret_cast<ObjectListNode *>(eb->Link.succ);
    EXPECT_EQ(lsGetSuccObject(ea), ec);
    EXPECT_EQ(lsGetSuccObject(eb), ec);
    EXPECT_EQ(lsGetSuccObject(ec), ec);
    EXPECT_EQ(lsGetPredObject(ec), ea);
    EXPECT_EQ(lsGetPredObject(ea), ea);
    RemoveList(list);
}

// Adds a building with two guards to the bare area. The start points for guards begin at index 4
// of the area's arrays. On the plan the route begins at half the coordinates with 4 added to X:
// (100, 60) becomes (54, 30).
class RouteTest : public RasterTest {
  protected:
    static constexpr uint32_t BUILDING = 509098, G1 = 509096, G2 = 509097;
    void SetUp() override {
        RasterTest::SetUp();
        LSArea *a = dbGet<LSArea>(TEST_AREA);
        a->StartX[4] = 100, a->StartY[4] = 60;  // drawn from (54, 30)
        a->StartX[5] = 200, a->StartY[5] = 100; // from (104, 50)
        dbCreateObject(BUILDING, Object_Building, sizeof(BuildingRecord), "Test", 1);
        for (uint32_t g : {G1, G2})
            dbCreateObject(g, Object_Guard, sizeof(GuardRecord), "G", 1);
    }
    // G2 is entered first, yet G1 takes the first start point in the tests below. The pair's
    // parameter is the area the guard belongs to.
    void guards(uint32_t areaOfSecond) {
        SetP(dbGetObject(BUILDING), REL_BUILDING_GUARDS, dbGetObject(G2), areaOfSecond);
        SetP(dbGetObject(BUILDING), REL_BUILDING_GUARDS, dbGetObject(G1), TEST_AREA);
    }
    // Builds one guard's record from groups of three: type, duration and a third value. The count
    // must be a multiple of three. The third value is written for types 1 and 10 alone; elsewhere
    // it just fills the group, so {2, 5, 0} becomes ACTI, 2, 5.
    static std::string route(uint32_t id, std::initializer_list<int> actions) {
        std::string s = "ACLI\r\n" + std::to_string(id) + "\r\n";
        std::vector<int> a(actions);
        for (size_t i = 0; i < a.size(); i += 3) {
            s += "ACTI\r\n" + std::to_string(a[i]) + "\r\n" + std::to_string(a[i + 1]) + "\r\n";
            if (a[i] == 1 || a[i] == 10) s += std::to_string(a[i + 2]) + "\r\n";
        }
        return s;
    }
    uint32_t read(const std::string &text, uint32_t guard, List *steps) {
        return grdReadRoute(reinterpret_cast<const uint8_t *>(text.data()), text.size(), guard,
                            steps);
    }
};

TEST_F(RouteTest, AGuardsWalksAreDrawnFromHisStartPoint) {
    guards(TEST_AREA);
    // Right 40 and down 20 for the first guard (start point 5), left 10 after
    // a wait and a control for the second (start point 6).
    writeFile(dir / "data/Testarea.gua",
              route(G2, {2, 5, 0, 10, 3, 601, 1, 10, 1}) + route(G1, {1, 40, 2, 1, 20, 8}));
    gfxSetPens(l_gc, 77, 255, 255);
    EXPECT_EQ(grdDraw(l_gc, BUILDING, TEST_AREA), 1u);
    for (int x = 54; x <= 94; x++)
        EXPECT_EQ(screenPx(x, 30), 77) << x;
    for (int y = 30; y <= 50; y++)
        EXPECT_EQ(screenPx(94, y), 77) << y;
    EXPECT_NE(screenPx(95, 30), 77);
    EXPECT_NE(screenPx(94, 51), 77);
    // The second guard's wait and control move nothing, so his line starts at 104 and ends at 94,
    // where it meets the first guard's. The pixels just beyond each end must be free, or a route
    // ran too far.
    for (int x = 94; x <= 104; x++)
        EXPECT_EQ(screenPx(x, 50), 77) << x;
    EXPECT_NE(screenPx(93, 50), 77);
}

TEST_F(RouteTest, OnlyTheGuardsOfTheAreaAreDrawn) {
    // The second guard now belongs to the hall. His 30 steps left from (104, 50) would cross (80,
    // 50), so that pixel tells whether he was drawn, though the file still holds his route.
    guards(HALL);
    writeFile(dir / "data/Testarea.gua", route(G1, {1, 40, 2}) + route(G2, {1, 30, 1}));
    gfxSetPens(l_gc, 77, 255, 255);
    EXPECT_EQ(grdDraw(l_gc, BUILDING, TEST_AREA), 1u);
    EXPECT_EQ(screenPx(94, 30), 77);
    EXPECT_NE(screenPx(80, 50), 77);
}

TEST_F(RouteTest, ABuildingWithoutGuardsDrawsNothing) {
    EXPECT_EQ(grdDraw(l_gc, BUILDING, TEST_AREA), 0u);
}

// Broken input gives 0, but steps read before the break stay in the list: an action type of 0
// after one good walk leaves one step, and the action behind it is not read. Type 6 takes two
// values after its duration. The unknown type 99 takes none and still counts, which makes three
// steps in that case.
TEST_F(RouteTest, TheRouteReaderFindsTheRecordAndStopsWhereItBreaks) {
    struct Case {
        std::string text;
        uint32_t result, steps;
    } cases[] = {
        {"", 0, 0},
        {route(G2, {1, 5, 2}), 0, 0}, // no record of his
        {route(G2, {1, 5, 2}) + route(G1, {1, 6, 4, 2, 3, 0}), 1, 2},
        {route(G1, {1, 6, 4, 0, 3, 0, 2, 1, 0}), 0, 1},      // a type of 0 ends it
        {"ACLI\r\n509096\r\nACTI\r\n1\r\n", 0, 0},           // cut in an action
        {"ACLI\r\n509096\r\nACTI\r\n5\r\n9\r\n1\r\n", 0, 0}, // a use lacks its second value
        {"ACLI\r\n509096\r\nACTI\r\n6\r\n9\r\n1\r\n2\r\nACTI\r\n99\r\n3\r\nACTI\r\n2\r\n1", 1, 3},
        {"ACLI\n509096\nACTI\n1\n4\n2\n" + std::string(500, '9') + "\n", 1, 1},
    };
    for (const Case &c : cases) {
        // The reader adds to the list it is given, so every case needs an empty one, which the
        // caller removes.
        List *steps = CreateList();
        EXPECT_EQ(read(c.text, G1, steps), c.result) << c.text.substr(0, 60);
        EXPECT_EQ(GetNrOfNodes(steps), c.steps) << c.text.substr(0, 60);
        RemoveList(steps);
    }
    List *steps = CreateList();
    read(route(G1, {1, 6, 4, 2, 3, 0}), G1, steps);
    auto *first = reinterpret_cast<GrdRouteStep *>(LIST_HEAD(steps));
    // The three numbers of a walk must land in the fields in the order they have in the text.
    EXPECT_EQ((std::vector<int>{first->Type, first->Duration, first->Direction}),
              (std::vector<int>{1, 6, 4}));
    RemoveList(steps);
}

} // namespace
