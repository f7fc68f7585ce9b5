// Drawing the active area into the landscape buffer, single objects redrawn
// over it, and the window moved over it.
#include "ls_fixture.h"

namespace {

// Colour indices 0 to 63 are the dark half of the palette and the same index plus 0x40 is the lit
// one, so a floor pixel of 8 becomes 72 in the light.
constexpr uint8_t LIT = 0x40;

// Tests call item before addObject, because addObject copies the size from the item record when
// the object is made. An object added earlier keeps the old size, or 0 if its kind did not exist
// yet.
class DrawTest : public LsTest {
  protected:
    // Item kinds of the test's own, of no class but the standard objects.
    ItemRecord *item(uint32_t nr, uint8_t size, uint16_t graphic, uint16_t dx = 0, uint16_t dy = 0,
                     uint16_t w = 0, uint16_t h = 0) {
        // A kind that the sample world already has is changed in place, and only a missing one is
        // created. Box values the caller leaves out are written as zeros, also over an existing
        // record.
        ItemRecord *i = dbIf<ItemRecord>(dbGetObject(nr));
        if (!i)
            i = static_cast<ItemRecord *>(
                dbCreateObject(nr, Object_Item, sizeof(ItemRecord), nullptr, 1));
        i->Size = size;
        i->GraphicIndex = graphic;
        // The turned box gets the same values as the straight one, so a test's result does not
        // depend on which of the two is read.
        i->DX = i->TurnedDX = dx;
        i->DY = i->TurnedDY = dy;
        i->Width = i->TurnedWidth = w;
        i->Height = i->TurnedHeight = h;
        return i;
    }
    // Fills a sheet with values from 2 to 61: never 0, which would be transparent, and never with
    // the light bit. Neighbours differ by 7 across and by 3 down, modulo 60, so a picture fetched
    // one pixel off is noticed. The salt makes the sheets differ from each other.
    static void pattern(MemRastPort &rp, int salt) {
        for (int y = 0; y < rp.height; y++)
            for (int x = 0; x < rp.width; x++)
                rp.pixels[y * rp.width + x] = uint8_t(2 + (x * 7 + y * 3 + salt) % 60);
    }
    static uint8_t sheetPx(const MemRastPort &rp, int x, int y) {
        return rp.pixels[y * rp.width + x];
    }
};

// The window is centred on the given point: x - 160 and y - 64, held within 0 to 319 and 0 to 127.
// So 478,190 gives 318,126, while 480,192 would give 320,128 and is cut to 319,127. The pair
// 40000,40000 must end at 0,0 and not at the far edge, as a value does that is negative when read
// as signed 16 bits.
TEST_F(DrawTest, TheWindowIsClampedToTheLandscape) {
    makeLandscape();
    struct Case {
        uint16_t x, y;
        int wx, wy;
    } cases[] = {
        {100, 300, 0, 127},   {639, 0, 319, 0},     {200, 100, 40, 36}, {480, 192, 319, 127},
        {479, 191, 319, 127}, {478, 190, 318, 126}, {160, 64, 0, 0},    {40000, 40000, 0, 0},
    };
    for (const Case &c : cases) {
        lsSetVisibleWindow(c.x, c.y);
        EXPECT_EQ(ScrX, c.wx) << c.x << "," << c.y;
        EXPECT_EQ(ScrY, c.wy) << c.x << "," << c.y;
        EXPECT_EQ(ls->WindowX, c.wx);
        EXPECT_EQ(ls->WindowY, c.wy);
    }
}

// The picture index is the item's graphic plus the low two bits of the status. A sheet has 18
// columns of 16 pixels, 10 of 32 or 6 of 48. Graphic 9 with status 2 at size 32 is index 11:
// column 1, row 1, so 32,32. Status 0x13 adds only 3, which makes graphic 2 index 5, at 240,0.
TEST_F(DrawTest, GraphicsComeFromTheirSheetBySizeIndexAndVariant) {
    makeLandscape();
    pattern(AnimRPInMem, 1);
    pattern(AddRPInMem, 2);
    pattern(LSObjectRPInMem, 3);
    struct Case {
        uint8_t size;
        uint16_t graphic;
        uint32_t status;
        MemRastPort *sheet;
        int sx, sy;
    } cases[] = {
        {16, 19, 0, &AnimRPInMem, 16, 16},       {16, 17, 1, &AnimRPInMem, 0, 16},
        {32, 23, 0, &AddRPInMem, 96, 64},        {32, 9, 2, &AddRPInMem, 32, 32},
        {48, 7, 0, &LSObjectRPInMem, 48, 48},    {48, 5, 1, &LSObjectRPInMem, 0, 48},
        {48, 2, 0x13, &LSObjectRPInMem, 240, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << " " << c.graphic);
        // The check below expects 0 around the picture, so each case needs a buffer without the
        // drawing of the case before.
        gfxLSInit();
        item(9240, c.size, c.graphic);
        // Every case uses the number TEST_BASE + 1 again, so the object of the previous case has
        // to go first.
        dbDeleteAllObjects(TEST_BASE, 10);
        LSObject *o = addObject(TEST_BASE + 1, 9240, 200, 100, c.status);
        EXPECT_EQ(lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_STD), 1);
        // The loops run one pixel past the picture on each side, so a picture drawn too large or
        // shifted fails too.
        for (int y = 99; y <= 100 + c.size; y++)
            for (int x = 199; x <= 200 + c.size; x++) {
                bool inside = x >= 200 && y >= 100 && x < 200 + c.size && y < 100 + c.size;
                // The plain sheet colour is expected, without the light bit, although the area's
                // Darkness is 0: drawing a single object this way does not light it.
                uint8_t want = inside ? sheetPx(*c.sheet, c.sx + x - 200, c.sy + y - 100) : 0;
                ASSERT_EQ(lsPx(x, y), want) << x << "," << y;
            }
    }
}

// The table holds these rules: a wall is drawn even when not present; a standard object or a door
// must be present for its own layer; LS_LAYER_ANY also draws an absent standard object; a hidden
// wall is not drawn, whichever of the listed layers is asked for.
TEST_F(DrawTest, LayersPickTheirObjects) {
    makeLandscape();
    pattern(AddRPInMem, 2);
    struct Case {
        uint32_t type;
        uint8_t present, layers, drawn;
    } cases[] = {
        {9208, 0, LS_LAYER_WALLS, 1},
        {9208, 1, LS_LAYER_STD, 0},
        {9240, 0, LS_LAYER_STD, 0},
        {9240, 1, LS_LAYER_STD, 1},
        {9240, 0, LS_LAYER_ANY, 1},
        {9201, 1, LS_LAYER_DOORS, 1},
        {9201, 1, LS_LAYER_STD, 0},
        {9201, 0, LS_LAYER_DOORS, 0},
        {9233, 1, LS_LAYER_ADDON, 1},
        {9233, 1, LS_LAYER_STD, 0},
        {ITEM_HIDDEN_WALL, 1, LS_LAYER_ANY, 0},
        {ITEM_HIDDEN_WALL, 1, LS_LAYER_WALLS, 0},
    };
    item(9240, 32, 12);
    // The hidden wall gets a picture full of visible pixels, so that an empty result can only come
    // from its kind and not from a blank graphic.
    item(ITEM_HIDDEN_WALL, 32, 8);
    for (const Case &c : cases) {
        dbDeleteAllObjects(TEST_BASE, 10);
        LSObject *o = addObject(TEST_BASE + 1, c.type, 64, 64, 0, 0, c.present);
        gfxLSInit();
        EXPECT_EQ(lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, c.layers), c.drawn)
            << c.type << " present " << int(c.present) << " layers " << int(c.layers);
        // The point 70,70 lies six pixels inside the object at 64,64. It confirms that the return
        // value agrees with what really reached the buffer.
        EXPECT_EQ(lsPx(70, 70) != 0, c.drawn != 0) << c.type;
    }
}

// From row 32 down, the 16-pixel sheet holds the grounds kept for doors instead of graphics. Index
// 34 + 2 = 36 is column 0 of row 2, so y is 32 and the drawing is refused with 0 and an untouched
// buffer. Index 35 is column 17 of row 1, at 272,16, and still counts as a graphic.
TEST_F(DrawTest, ASixteenPixelGraphicInTheDoorStoreIsRefused) {
    makeLandscape();
    pattern(AnimRPInMem, 1);
    item(9240, 16, 34);
    LSObject *o = addObject(TEST_BASE + 1, 9240, 200, 100, 2); // graphic 36: row y 32
    std::vector<uint8_t> clean = buffer();
    EXPECT_EQ(lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_ANY), 0);
    EXPECT_EQ(buffer(), clean);
    o->Status = 1; // graphic 35, the last one above the store
    EXPECT_EQ(lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_ANY), 1);
}

// The marker is the 16x16 picture at 96,16 of the small sheet. Its place is the box's corner plus
// (w - 6) / 2 - 1 across and (h - 7) / 2 + 2 down, in whole numbers. For a 32x32 box this is 13 -
// 1 = 12 and 12 + 2 = 14. A box narrower than the marker puts it left of the box.
TEST_F(DrawTest, TheTouchMarkerSitsInTheMiddleOfTheExactBox) {
    makeLandscape();
    memset(AddRPInMem.pixels, 0, 320 * 240); // the objects themselves draw nothing
    pattern(AnimRPInMem, 5);
    struct Case {
        uint16_t dx, dy, w, h;
        int mx, my; // from the object's place
    } cases[] = {
        {4, 6, 20, 9, 4 + 6, 6 + 3}, // (20 - 6) / 2 - 1, (9 - 7) / 2 + 2
        {4, 6, 2, 3, 4 - 3, 6 + 0},  // (2 - 6) / 2 is -2, (3 - 7) / 2 is -2
        {0, 0, 32, 32, 12, 14},
    };
    for (const Case &c : cases) {
        item(9240, 32, 0, c.dx, c.dy, c.w, c.h);
        dbDeleteAllObjects(TEST_BASE, 10);
        // The protected flag is what brings up the marker; with the object's own sheet blanked,
        // the marker is all that can appear.
        LSObject *o = addObject(TEST_BASE + 1, 9240, 300, 100, 0, LS_FLAG_PROTECTED);
        gfxLSInit();
        lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_ANY);
        int x0 = 300 + c.mx, y0 = 100 + c.my;
        for (int y = y0 - 1; y <= y0 + 16; y++)
            for (int x = x0 - 1; x <= x0 + 16; x++) {
                bool inside = x >= x0 && y >= y0 && x < x0 + 16 && y < y0 + 16;
                ASSERT_EQ(lsPx(x, y), inside ? sheetPx(AnimRPInMem, 96 + x - x0, 16 + y - y0) : 0)
                    << "box " << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST_F(DrawTest, ThePaletteHasADarkAndALitHalf) {
    lsInitLandScape(SHOP, 0, 0);
    gfxPrepareColl(162);
    Palette area;
    // Both collections leave their palette in ScratchRP, so this one must be copied before the
    // next gfxPrepareColl replaces it.
    memcpy(area, ScratchRP.palette, sizeof(area));
    gfxPrepareColl(137);
    Palette sprites;
    memcpy(sprites, ScratchRP.palette, sizeof(sprites));
    // Reads entry i of a palette of three bytes per colour. A shift of 1 halves each part, which
    // gives the dark version: 58 or 59 becomes 29.
    auto rgb = [](const uint8_t *p, int i, int shift) {
        return PlatColor{uint8_t(p[3 * i] >> shift), uint8_t(p[3 * i + 1] >> shift),
                         uint8_t(p[3 * i + 2] >> shift)};
    };
    auto same = [](PlatColor a, PlatColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    EXPECT_TRUE(same(testVideoColor(Screen, 0), rgb(area, 0, 0)));
    // Entry 0 stays at full brightness and is checked apart, so the halving starts at 1.
    for (int i = 1; i < 64; i++) {
        EXPECT_TRUE(same(testVideoColor(Screen, i), rgb(area, i, 1))) << i;
        EXPECT_TRUE(same(testVideoColor(Screen, 64 + i), rgb(area, i, 0))) << i;
    }
    EXPECT_TRUE(same(testVideoColor(Screen, 1), PlatColor{29, 23, 22})); // the walls, dark
    for (int i = 128; i < 192; i++)
        EXPECT_TRUE(same(testVideoColor(Screen, i), rgb(sprites, i, 0))) << i;
}

// The shop built into the buffer, composed here from its parts: floor,
// then walls, objects, statues, specials and doors in list order, the
// markers, the darkness and the spot of second 0.
std::vector<uint8_t> composedShop(bool dark) {
    // Reads the live landscape, its sheets and the spot, so it must be called while the state that
    // built the buffer still stands. Pixels that no part covers start as 0.
    std::vector<uint8_t> px(640 * 256);
    // Copies a rectangle, leaving out colour 0 as transparent and cutting at the right and bottom
    // edges. The left and top are not cut, so dx and dy must not be negative.
    auto put = [&](const MemRastPort &src, int sx, int sy, int dx, int dy, int w, int h) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t c = src.pixels[(sy + y) * src.width + sx + x];
                if (c && dx + x < 640 && dy + y < 256) px[(dy + y) * 640 + dx + x] = c;
            }
    };
    // The floor is 20 by 8 squares of 32 pixels. Square 45 is column 5 of row 2, so it starts at
    // 160,64.
    for (int i = 0; i < 160; i++) {
        int x = i % 20 * 32, y = i / 20 * 32;
        // The low four bits choose the tile from the top row of the floor sheet, and bit 0x20
        // means no floor, which leaves colour 0.
        uint8_t sq = ls->CurrFloorMap->Square[i];
        for (int j = 0; j < 32; j++)
            for (int k = 0; k < 32; k++)
                px[(y + j) * 640 + x + k] =
                    (sq & 0x20) ? 0 : LSFloorRPInMem.pixels[j * 320 + (sq & 15) * 32 + k];
    }
    // Three passes over the same list, so that later ones cover earlier ones: walls first, present
    // or not, then present objects that are neither wall nor door, and present doors last.
    for (int layer = 0; layer < 3; layer++)
        for (ListNode *n = LIST_HEAD(ls->CurrObjectList); n->succ; n = n->succ) {
            const LSObject *o =
                static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data);
            bool wall = lsIsObjectAWall(o), door = lsIsObjectADoor(o);
            if (layer == 0   ? !wall
                : layer == 1 ? (wall || door || !o->Present)
                             : (!door || !o->Present))
                continue;
            const ItemRecord *it = lsGetItem(o);
            // k is the number of pictures in a sheet row: 18 for size 16 and 6 for size 48, both
            // from 288. Size 32 uses the full 320 pixels and has 10, where 288 / 32 would give 9.
            int s = o->Size, k = s == 32 ? 10 : 288 / s, g = it->GraphicIndex + (o->Status & 3);
            const MemRastPort &sheet = s == 16   ? AnimRPInMem
                                       : s == 32 ? AddRPInMem
                                                 : LSObjectRPInMem;
            put(sheet, s * (g % k), s * (g / k), o->X, o->Y, s, s);
            // The marker follows directly after its object, so an object later in the order can
            // cover it.
            if (o->Flags & 1) {
                uint16_t l, t, r, b;
                lsCalcExactSize(o, &l, &t, &r, &b);
                put(AnimRPInMem, 96, 16, l + (r - l - 6) / 2 - 1, t + (b - t - 7) / 2 + 2, 16, 16);
            }
        }
    // Light is set only when all parts are in place, and on every pixel: one without floor becomes
    // 64 in a lit area and stays 0 in a dark one.
    for (uint8_t &p : px)
        p = dark ? p & ~LIT : p | LIT;
    // The first spot is ORed over the darkened picture. This can add the light bit to a pixel but
    // cannot clear any bit of its colour. It has to come after the darkening, which would wipe it
    // out.
    if (dark) {
        const Spot *s = reinterpret_cast<const Spot *>(LIST_HEAD(spotSys->Spots));
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 48; x++)
                px[(s->Current->Y + y) * 640 + s->Current->X + x] |=
                    spotSys->Shapes.pixels[y * 96 + x];
    }
    return px;
}

TEST_F(DrawTest, TheShopIsBuiltPixelForPixelDarkAndLit) {
    lsInitLandScape(SHOP, 0, 0);
    std::vector<uint8_t> got = buffer(), want = composedShop(true);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_EQ(got[i], want[i]) << "dark, at " << i % 640 << "," << i / 640;
    // A few places read off the picture: the street, a wall, the lit spot,
    // no floor, the marker on the front door.
    EXPECT_EQ(lsPx(100, 240), 8);                // asphalt, dark
    EXPECT_EQ(lsPx(95, 100), 1);                 // the west wall
    // The spot's square is 48 pixels wide, so 24 is its middle and 60 is already beyond its right
    // edge.
    EXPECT_TRUE(lsPx(104 + 24, 44 + 24) & LIT);  // under the spot
    EXPECT_FALSE(lsPx(104 + 60, 44 + 24) & LIT); // beside it
    EXPECT_EQ(lsPx(20, 20), 0);
    // The window shows the buffer at its place, the escape car over it.
    EXPECT_EQ(ScrX, 0);
    EXPECT_EQ(ScrY, 127);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 320; x++) {
            // The car is a 14x14 sprite at 16,200 of the landscape, which is row 73 of a window
            // that starts at 127. Its picture begins at 14,168 of the sprite sheet, and where that
            // is 0 the landscape shows through.
            bool car = x >= 16 && x < 30 && y >= 200 - 127 && y < 214 - 127;
            uint8_t sprite = car ? BobRPInMem.pixels[(168 + y - 73) * 320 + 14 + x - 16] : 0;
            ASSERT_EQ(screenPx(x, y), sprite ? sprite : lsPx(x, y + 127)) << x << "," << y;
        }

    // Only the area record changes here; the whole buffer must be built again before it shows, now
    // with every pixel lit and no spot.
    dbGet<LSArea>(SHOP_FLOOR)->Darkness = 0;
    lsBuildScrollWindow();
    got = buffer();
    want = composedShop(false);
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_EQ(got[i], want[i]) << "lit, at " << i % 640 << "," << i / 640;
}

TEST_F(DrawTest, AnOpenedDoorIsDrawnOpenOnItsGroundAndClosedAgain) {
    // The shop is dark and the museum's hall is lit, so the door's ground is put back under both
    // kinds of light.
    for (uint32_t building : {SHOP, MUSEUM}) {
        SCOPED_TRACE(building);
        lsInitLandScape(building, 0, 0);
        LSObject *door = building == SHOP ? objectAt(9201, 284, 84) : objectAt(9201, 380, 100);
        ASSERT_NE(door, nullptr);
        std::vector<uint8_t> closed = buffer();
        door->Status |= LS_STATE_OPEN;
        lsFastRefresh(door);
        std::vector<uint8_t> opened = buffer();
        // The leaf of the closed door below the open one shows the ground.
        const DoorBackground *g = nullptr;
        // The kept ground is found by its door; its X and Y are a place in the small sheet, not in
        // the landscape.
        for (ListNode *n = LIST_HEAD(ls->DoorBackgrounds); n->succ; n = n->succ)
            if (reinterpret_cast<DoorBackground *>(n)->Object == door)
                g = reinterpret_cast<DoorBackground *>(n);
        ASSERT_NE(g, nullptr);
        for (int y = door->Y + 4; y < door->Y + 32; y++)
            for (int x = door->X; x < door->X + 8; x++) {
                uint8_t ground =
                    AnimRPInMem.pixels[(g->Y + y - door->Y) * 320 + g->X + x - door->X];
                // The colour comes from the kept ground, which carries no light of its own, and
                // the light bit from what the place showed before. Taking the ground as it is
                // would leave a dark patch in a lit room.
                ASSERT_EQ(lsPx(x, y), (ground & ~LIT) | (closed[y * 640 + x] & LIT))
                    << x << "," << y;
            }
        EXPECT_NE(opened, closed);
        // The same as a landscape built with the door open, and closing it
        // gives back the picture as it was.
        lsBuildScrollWindow();
        // A quick refresh of one door must give exactly the picture of a full build, otherwise the
        // door would change its look at the next build.
        EXPECT_EQ(buffer(), opened);
        door->Status &= ~LS_STATE_OPEN;
        lsFastRefresh(door);
        EXPECT_EQ(buffer(), closed);
        EXPECT_EQ(ls->RefreshFlag, 0);
        lsDoneLandScape();
    }
}

TEST_F(DrawTest, RedrawnObjectsKeepTheLightOfTheirPlace) {
    lsInitLandScape(MUSEUM, 0, 0); // the lit hall
    LSObject *door = objectAt(9202, 300, 220);
    ASSERT_NE(door, nullptr);
    door->Status |= LS_STATE_OPEN;
    lsFastRefresh(door);
    door->Status &= ~LS_STATE_OPEN;
    lsFastRefresh(door);
    // Both the ground and the door's picture come from sheets without the light bit, so each
    // redraw has to set it again.
    for (int y = door->Y; y < door->Y + 32; y++)
        for (int x = door->X; x < door->X + 32; x++)
            ASSERT_TRUE(lsPx(x, y) & LIT) << x << "," << y;
}

TEST_F(DrawTest, DoorsAroundAnOpenedDoorAreDrawnAgain) {
    makeLandscape();
    for (uint8_t &sq : ls->CurrFloorMap->Square)
        sq = 1;
    LSObject *a = addObject(TEST_BASE + 1, 9201, 100, 100, 0x10);
    LSObject *b = addObject(TEST_BASE + 2, 9202, 120, 110, 0x10); // over a's square
    LSObject *far = addObject(TEST_BASE + 3, 9202, 200, 100, 0x10);
    listObjects();
    lsBuildScrollWindow();
    std::vector<uint8_t> before = buffer();
    // Scribbles on both other doors: a door drawn again loses its scribble.
    lsPx(140, 113) = 77;
    lsPx(210, 104) = 77;
    a->Status |= LS_STATE_OPEN;
    lsFastRefresh(a);
    for (int y = 110; y < 118; y++)
        for (int x = 120; x < 152; x++)
            ASSERT_EQ(lsPx(x, y), before[y * 640 + x]) << x << "," << y;
    EXPECT_EQ(lsPx(210, 104), 77); // out of reach: not drawn again
    (void)b;
    (void)far;
}

TEST_F(DrawTest, TheDoorStoreFillsRowAfterRowAndNeverOverlaps) {
    makeLandscape();
    for (uint8_t &sq : ls->CurrFloorMap->Square)
        sq = 2;
    ItemRecord *small = item(9207, 16, 26, 0, 0, 16, 8), *large = item(9250, 48, 8, 0, 0, 48, 16);
    (void)small;
    (void)large;
    // Ten doors of 32, one of 48 that no longer fits the row, one of 16.
    uint32_t nr = TEST_BASE;
    // Ten grounds of 32 pixels are exactly the 320 of the sheet's width, so the first row is full
    // without a gap.
    for (int i = 0; i < 10; i++)
        addObject(++nr, 9201, uint16_t(600 - 32 * i), 10);
    addObject(++nr, 9250, 100, 60);
    addObject(++nr, 9207, 100, 120);
    addObject(++nr, 9201, 100, 160);
    listObjects();
    lsBuildScrollWindow();
    std::vector<std::pair<int, int>> at;
    for (ListNode *n = LIST_HEAD(ls->DoorBackgrounds); n->succ; n = n->succ)
        at.push_back(
            {reinterpret_cast<DoorBackground *>(n)->X, reinterpret_cast<DoorBackground *>(n)->Y});
    std::vector<std::pair<int, int>> want;
    for (int i = 0; i < 10; i++)
        want.push_back({32 * i, 32});
    want.push_back({0, 64});  // the 48 starts a new row
    want.push_back({48, 64}); // the 16 beside it
    want.push_back({64, 64}); // the next 32 beside that; the row is 48 high
    EXPECT_EQ(at, want);
    // What is kept is the floor under each door.
    DoorBackground *last = reinterpret_cast<DoorBackground *>(ls->DoorBackgrounds->tail.pred);
    // Every floor square is tile 2, which starts at x 64 of the floor sheet. The door at 100,160
    // begins in column 100 % 32 = 4 of its tile and in row 0. The kept colours equal the plain
    // floor, without the light bit.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(AnimRPInMem.pixels[(64 + y) * 320 + 64 + x],
                      LSFloorRPInMem.pixels[(160 + y) % 32 * 320 + 64 + (100 + x) % 32])
                << x << "," << y;
    (void)last;
    EXPECT_EQ(ls->NextDoorBgX, 96);
    EXPECT_EQ(ls->NextDoorBgY, 64);
}

// The store has rows 32 to 239 of the sheet. Six grounds of 48 take 288 of 320 pixels, and four
// rows end at 224; a fifth would end at 272. So 24 doors get a kept ground and the 25th gets none,
// yet its refresh must match a full build.
TEST_F(DrawTest, ADoorTheFullStoreHasNoRoomForStillOpens) {
    makeLandscape();
    for (uint8_t &sq : ls->CurrFloorMap->Square)
        sq = 1;
    item(9250, 48, 8, 0, 0, 48, 16);
    // Four rows of six 48-pixel grounds fill the sheet below its graphics.
    uint32_t nr = TEST_BASE;
    for (int i = 0; i < 25; i++)
        addObject(++nr, 9250, uint16_t(20 * (i % 25)), uint16_t(8 * i), 0x10);
    listObjects();
    lsBuildScrollWindow();
    EXPECT_EQ(GetNrOfNodes(ls->DoorBackgrounds), 24u);
    for (ListNode *n = LIST_HEAD(ls->DoorBackgrounds); n->succ; n = n->succ)
        EXPECT_LE(reinterpret_cast<DoorBackground *>(n)->Y + 48, 240);
    // Numbers are counted up before use, so TEST_BASE + 25 is the door added last, the one left
    // without a ground.
    LSObject *unstored = dbGet<LSObject>(TEST_BASE + 25);
    unstored->Status |= LS_STATE_OPEN;
    lsFastRefresh(unstored);
    std::vector<uint8_t> refreshed = buffer();
    lsBuildScrollWindow();
    EXPECT_EQ(buffer(), refreshed);
}

// Only the tray's own Present is changed; whatever belongs to it must follow in the refresh. A
// full build confirms the empty state, and setting Present back must restore the first picture
// exactly.
TEST_F(DrawTest, AContainerGoesWithItsLootAndComesBackWithIt) {
    lsInitLandScape(SHOP, 0, 0);
    LSObject *tray = objectAt(9218, 176, 84);
    ASSERT_NE(tray, nullptr);
    std::vector<uint8_t> full = buffer();
    tray->Present = 0;
    lsFastRefresh(tray);
    std::vector<uint8_t> empty = buffer();
    EXPECT_NE(empty, full);
    lsBuildScrollWindow();
    EXPECT_EQ(buffer(), empty);
    tray->Present = 1;
    lsFastRefresh(tray);
    EXPECT_EQ(buffer(), full);
}

TEST_F(DrawTest, TakenPicturesLeaveAPatchAndStatuesTheirPedestal) {
    lsInitLandScape(MUSEUM, 0, 0);
    // The bust of the lit hall: the empty pedestal, lit.
    LSObject *bust = objectAt(ITEM_STATUE, 220, 100);
    ASSERT_NE(bust, nullptr);
    bust->Present = 0;
    lsFastRefresh(bust);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(lsPx(227 + x, 110 + y), AnimRPInMem.pixels[y * 320 + 16 + x] | LIT);
    // A painting of the dark gallery: its box in colour 46 around the marker.
    lsDoneActivArea(HALL);
    lsInitActivArea(GALLERY, LS_NO_POS, LS_NO_POS, nullptr);
    LSObject *portrait = objectAt(ITEM_PICTURE, 100, 30);
    ASSERT_NE(portrait, nullptr);
    portrait->Present = 0;
    lsFastRefresh(portrait);
    uint16_t l, t, r, b;
    lsCalcExactSize(portrait, &l, &t, &r, &b);
    int x0 = l + (r - l - 6) / 2 - 1, y0 = t + (b - t - 7) / 2 + 2;
    for (int y = t; y < b; y++)
        for (int x = l; x < r; x++) {
            // Only the marker's visible pixels count as marker; where its picture is 0, the patch
            // colour must show through. The box's r and b are exclusive.
            bool marker = x >= x0 && y >= y0 && x < x0 + 16 && y < y0 + 16 &&
                          AnimRPInMem.pixels[(16 + y - y0) * 320 + 96 + x - x0];
            if (!marker) {
                ASSERT_EQ(lsPx(x, y), 46) << x << "," << y;
            }
        }
    EXPECT_EQ(lsPx(x0 + 1, y0 + 1), AnimRPInMem.pixels[17 * 320 + 97]);
}

// DX and DY move the window, PX and PY the person inside it. Going right at window 0 with the
// person at 170, past the middle, scrolls; at 150 the person walks instead. At window 319 the
// person also walks, until 318 stops both. Going left, a window at 1 already counts as the edge.
TEST_F(DrawTest, TheWindowFollowsTheLivingOrScrolls) {
    lsInitLandScape(SHOP, 0, 0);
    livSetPos("Person_1", 200, 150);
    lsSetActivLiving("Person_1", LS_NO_POS, LS_NO_POS);
    struct Case {
        uint16_t wx, wy, lx, ly;
        uint8_t dir;
        int dx, dy, px, py;
    } cases[] = {
        {0, 60, 170, 70, LS_RIGHT, 1, 0, 0, 0},    {319, 60, 170, 70, LS_RIGHT, 0, 0, 1, 0},
        {319, 60, 318, 70, LS_RIGHT, 0, 0, 0, 0},  {100, 60, 150, 70, LS_RIGHT, 0, 0, 1, 0},
        {1, 60, 100, 70, LS_LEFT, 0, 0, -1, 0},    {1, 60, 2, 70, LS_LEFT, 0, 0, 0, 0},
        {100, 60, 160, 70, LS_LEFT, -1, 0, 0, 0},  {100, 60, 161, 70, LS_LEFT, 0, 0, -1, 0},
        {100, 1, 100, 64, LS_UP, 0, 0, 0, -1},     {100, 60, 100, 64, LS_UP, 0, -1, 0, 0},
        {100, 127, 100, 70, LS_DOWN, 0, 0, 0, 1},  {100, 126, 100, 70, LS_DOWN, 0, 1, 0, 0},
        {100, 127, 126, 126, LS_DOWN, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ls->WindowX = c.wx, ls->WindowY = c.wy, ls->LivingOffX = c.lx, ls->LivingOffY = c.ly;
        // The 7 is no possible result, so a value the call forgets to set is noticed.
        DX = DY = PX = PY = 7;
        lsInitScrollLandScape(c.dir, 1);
        EXPECT_EQ((std::vector<int>{DX, DY, PX, PY}), (std::vector<int>{c.dx, c.dy, c.px, c.py}))
            << "window " << c.wx << "," << c.wy << " living " << c.lx << "," << c.ly << " dir "
            << int(c.dir);
    }
}

TEST_F(DrawTest, ScrollingStopsAtAWallUnlessTheLastStepIsRepeated) {
    lsInitLandScape(SHOP, 0, 0);
    // Niko in the shop, below the counter; the window scrolls with him.
    livSetPos("Person_1", 180, 120);
    lsSetActivLiving("Person_1", LS_NO_POS, LS_NO_POS);
    // Window 20 plus offset 160 is the person's x of 180, and 160 is far enough across for a step
    // right to move the window.
    ls->WindowX = 20;
    ls->LivingOffX = 160;
    EXPECT_EQ(lsScrollLandScape(LS_RIGHT), LS_RIGHT);
    EXPECT_EQ(ls->WindowX, 22);
    EXPECT_EQ(ls->PendingDX, 2);
    // Up into the counter: refused, nothing moves.
    ls->WindowY = 60;
    ls->LivingOffY = 60;
    livSetPos("Person_1", 180, 116);
    // The result is not 0 because the counter is in the way, yet the call still stores its
    // decision, up, which the repeat further down uses.
    ASSERT_NE(lsInitScrollLandScape(LS_UP, 0), 0u);
    EXPECT_EQ(lsScrollLandScape(LS_UP), 0);
    EXPECT_EQ(ls->WindowY, 60);
    // The repeat applies the last decision, up, without looking.
    EXPECT_EQ(lsScrollLandScape(LS_REPEAT), LS_REPEAT);
    // One step is two pixels, so 60 becomes 58. WindowX keeps its 22, as the stored decision has
    // no sideways part.
    EXPECT_EQ(ls->WindowY, 58);
    EXPECT_EQ(ls->WindowX, 22);
    lsDoScroll();
    EXPECT_EQ(ls->PendingDX, 0);
}

} // namespace
