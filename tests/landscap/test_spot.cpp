// Collision read from the landscape buffer, the microphones' loudness read
// from the floor map, and the spotlights.
#include "ls_fixture.h"

namespace {

// Starts from a buffer in which each pixel holds 5, a colour that no probe treats as blocking, so
// a test paints only the pixels it wants to block.
class CollisionTest : public LsTest {
  protected:
    void SetUp() override {
        LsTest::SetUp();
        gfxSetVideoMode(2);
        memset(LSRPInMem.pixels, 5, 640 * 256); // floor everywhere
    }
};

// The answer is a mask of the border sides the point touches, whatever direction is asked: x 2
// gives 1 and y 2 gives 4, so the corner (2, 2) gives 5. In the same way (623, 239) gives 2 + 8 =
// 10.
TEST_F(CollisionTest, TheBorderAnswersWithoutLookingAtPixels) {
    memset(LSRPInMem.pixels, 0, 640 * 256); // no floor anywhere
    struct Case {
        uint16_t x, y;
        uint32_t want;
    } cases[] = {{2, 100, 1}, {623, 100, 2}, {100, 2, 4}, {100, 239, 8}, {2, 2, 5}, {623, 239, 10}};
    for (const Case &c : cases)
        for (uint8_t dir : {LS_LEFT, LS_RIGHT, LS_UP, LS_DOWN})
            EXPECT_EQ(lsIsCollision(c.x, c.y, dir), c.want) << c.x << "," << c.y << " " << int(dir);
    // The buffer still holds no floor, so a probe would block here. The 0 shows that none ran, and
    // also that 3 is already inside the left and upper border.
    EXPECT_EQ(lsIsCollision(3, 3, 3), 0u); // not one direction: nothing is probed
}

// Blocking colours are 0 and 1 and the same two with 64 added; 2, 63, 66 and 129 let the figure
// through. To the left the columns x - 1 and x - 2 are probed, to the right x + 16 and x + 17,
// upwards the rows y - 3 and y - 4, downwards y + 13 and y + 14. Only certain points of such a
// line are sampled: at x - 2 a wall at y blocks, one at y + 1 does not.
TEST_F(CollisionTest, ProbesBlockOnNoFloorAndWallsDarkOrLit) {
    struct Case {
        uint8_t dir;
        int px, py; // the one blocked pixel, relative to (100, 100)
        uint8_t colour;
        uint32_t want;
    } cases[] = {
        {LS_LEFT, -2, 0, 1, LS_LEFT},   {LS_LEFT, -1, 10, 65, LS_LEFT},
        {LS_LEFT, -3, 0, 1, 0},         {LS_LEFT, -2, 11, 1, 0},
        {LS_LEFT, -2, 1, 1, 0},         {LS_RIGHT, 16, -2, 64, LS_RIGHT},
        {LS_RIGHT, 17, 8, 0, LS_RIGHT}, {LS_RIGHT, 15, 0, 0, 0},
        {LS_UP, 6, -3, 1, LS_UP},       {LS_UP, 11, -4, 1, LS_UP},
        {LS_UP, 5, -3, 1, 0},           {LS_UP, 6, -2, 1, 0},
        {LS_DOWN, 9, 13, 1, LS_DOWN},   {LS_DOWN, 3, 14, 65, LS_DOWN},
        {LS_DOWN, 9, 15, 1, 0},         {LS_DOWN, 9, 13, 2, 0},
        {LS_DOWN, 9, 13, 63, 0},        {LS_DOWN, 9, 13, 66, 0},
        {LS_DOWN, 9, 13, 129, 0},
    };
    for (const Case &c : cases) {
        // Wipes the pixel of the case before, so that an answer can come only from the one painted
        // next.
        memset(LSRPInMem.pixels, 5, 640 * 256);
        lsPx(100 + c.px, 100 + c.py) = c.colour;
        EXPECT_EQ(lsIsCollision(100, 100, c.dir), c.want)
            << int(c.dir) << " at " << c.px << "," << c.py << " colour " << int(c.colour);
    }
    // This is the pixel at x + 6, y - 3 that blocked upwards in the table, so the 0 below comes
    // from the play mode alone.
    lsPx(106, 97) = 1;
    GamePlayMode = PlayModeNoCollision;
    EXPECT_EQ(lsIsCollision(100, 100, LS_UP), 0u);
}

// A line whose two ends both block still lets the figure pass while its middle is free. Once the
// middle is blocked too, or when only one end is, the direction bit comes back.
TEST_F(CollisionTest, AFigurePassesAGapWhoseMiddleIsFree) {
    // Up: both ends of row y - 3 lit wall, the middle free, and row y - 4
    // blocked only at x + 4.
    lsPx(103, 97) = 64;
    lsPx(111, 97) = 64;
    lsPx(104, 96) = 1;
    EXPECT_EQ(lsIsCollision(100, 100, LS_UP), 0u);
    lsPx(106, 97) = 64; // the middle closes
    EXPECT_EQ(lsIsCollision(100, 100, LS_UP), uint32_t(LS_UP));
    // Left, second line: the ends at rows y - 2 and y + 10, the middle y + 4 free.
    memset(LSRPInMem.pixels, 5, 640 * 256);
    lsPx(99, 98) = 1;
    lsPx(99, 110) = 1;
    EXPECT_EQ(lsIsCollision(100, 100, LS_LEFT), 0u);
    lsPx(99, 108) = 0; // blocks, but the gap holds
    EXPECT_EQ(lsIsCollision(100, 100, LS_LEFT), 0u);
    // Row 104 is y + 4, the middle of the left line. The pixel at y + 8 above did not close the
    // gap, this one does.
    lsPx(99, 104) = 0;
    EXPECT_EQ(lsIsCollision(100, 100, LS_LEFT), uint32_t(LS_LEFT));
    // One end only is no gap.
    memset(LSRPInMem.pixels, 5, 640 * 256);
    // Column 98 is x - 2 and row 98 the upper end of that line. Its lower end, row 110, is floor,
    // so the rule of the gap does not apply.
    lsPx(98, 98) = 1;
    EXPECT_EQ(lsIsCollision(100, 100, LS_LEFT), uint32_t(LS_LEFT));
}

// A point belongs to the square x / 32, y / 32 of a map 20 squares wide. The answer is 15 on a
// microphone's square, 50 on the squares around it and 255 elsewhere; a lower number means a more
// sensitive place.
TEST_F(CollisionTest, LoudnessIsHighestOnAMicrophoneSquareAndAroundIt) {
    EXPECT_EQ(lsGetLoudness(10, 10), 255u); // no landscape
    makeLandscape();
    uint8_t *map = ls->CurrFloorMap->Square;
    // Square 65 covers x 160 to 191 and y 96 to 127. The cases test its first and last pixel,
    // neighbours on several sides, and squares two away, where 255 begins again.
    map[3 * 20 + 5] = LS_FLOOR_MICRO | 1;
    struct Case {
        uint16_t x, y;
        uint32_t want;
    } cases[] = {
        {5 * 32, 3 * 32, 15},  {5 * 32 + 31, 3 * 32 + 31, 15}, {6 * 32, 4 * 32, 50},
        {4 * 32, 2 * 32, 50},  {5 * 32, 4 * 32 + 31, 50},      {7 * 32, 3 * 32, 255},
        {5 * 32, 5 * 32, 255}, {3 * 32 + 31, 3 * 32, 255},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lsGetLoudness(c.x, c.y), c.want) << c.x << "," << c.y;
    // Squares go by index: the right end of a row neighbours the next row's start.
    map[3 * 20 + 5] = 1;
    // The point (608, 64) lies in square 2 * 20 + 19 = 59 and the microphone in square 60. They
    // are at opposite edges of the map, yet their indexes differ by 1, which counts as adjacent.
    map[3 * 20 + 0] = LS_FLOOR_MICRO;
    EXPECT_EQ(lsGetLoudness(19 * 32, 2 * 32), 50u);
    // A microphone over no floor does not count; below the map nothing does.
    map[3 * 20 + 0] = LS_FLOOR_MICRO | LS_FLOOR_NONE;
    EXPECT_EQ(lsGetLoudness(0, 3 * 32), 255u);
    // Rows 8, 9 and 10 lie below the map but still give the indexes 160, 180 and 200. The first
    // two are 1 and 21 away from 159, which are neighbour distances; 200 is 41 away and hears
    // nothing.
    map[159] = LS_FLOOR_MICRO;
    EXPECT_EQ(lsGetLoudness(19 * 32, 7 * 32), 15u);
    EXPECT_EQ(lsGetLoudness(0, 8 * 32 + 16), 50u); // index 160, next to 159
    EXPECT_EQ(lsGetLoudness(0, 9 * 32), 50u);      // 180, diagonal to it
    EXPECT_EQ(lsGetLoudness(0, 10 * 32), 255u);
}

class SpotTest : public LsTest {
  protected:
    // Its thousands, 450, agree with the 450000 given to makeLandscape; lsSpotAreaOf turns them
    // into area 508043.
    static constexpr uint32_t LAMP = 450123;
    void SetUp() override {
        LsTest::SetUp();
        makeLandscape(TEST_AREA, 450000, 255);
        addObject(LAMP, 9213, 20, 20);
        listObjects();
        lsInitSpots();
    }
    // The length goes with the bytes, so a test can end the text at any point. The result is 1
    // when all promised spots were read and 0 when the text gives out or a number is refused.
    static uint32_t read(const std::string &text) {
        return lsReadSpots(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    }
    static Spot *spot(uint32_t n) { return static_cast<Spot *>(GetNthNode(spotSys->Spots, n)); }
    // Builds a file of one spot, one number to a line: the count of spots, then size, speed,
    // object, the count of positions and an x and y for each. The reader takes 9 from x and adds
    // 19 to y, so {109, 31} becomes (100, 50).
    static std::string oneSpot(int size, int speed, uint32_t object,
                               std::vector<std::pair<int, int>> at) {
        std::string s = "1\r\n" + std::to_string(size) + "\r\n" + std::to_string(speed) + "\r\n" +
                        std::to_string(object) + "\r\n" + std::to_string(at.size()) + "\r\n";
        for (auto &p : at)
            s += std::to_string(p.first) + "\r\n" + std::to_string(p.second) + "\r\n";
        return s;
    }
};

TEST_F(SpotTest, ASpotWalksToAndFro) {
    // Positions A, B, C at file x 109, 209, 309 (landscape x 100, 200, 300).
    ASSERT_EQ(read(oneSpot(48, 3, LAMP, {{109, 31}, {209, 31}, {309, 31}})), 1u);
    Spot *s = spot(0);
    EXPECT_STREQ(NODE_NAME(s), "*s0");
    EXPECT_EQ(s->AreaId, 508043u); // the thousands 450 give 508043
    std::string path;
    for (uint32_t t = 0; t < 16; t++) {
        lsShowAllSpots(t, 1);
        path += s->Current->X == 100 ? 'A' : s->Current->X == 200 ? 'B' : 'C';
        EXPECT_EQ(s->Current->Y, 50);
    }
    // Speed 3 keeps the spot three seconds at each position. It turns at C and A without staying
    // there twice as long, so a full round takes 12 seconds and second 15 is at B again.
    EXPECT_EQ(path, "AAABBBCCCBBBAAAB");
    // Drawn where it stands now, erased where it stood.
    EXPECT_EQ(lsPx(100 + 24, 50 + 24), 0);
    EXPECT_EQ(lsPx(200 + 24, 50 + 24), LIT_BIT);
    EXPECT_EQ(s->LastX, 200);
}

TEST_F(SpotTest, ASpotOfOnePositionIsDrawnOnceAndNeverMoved) {
    ASSERT_EQ(read(oneSpot(32, 2, LAMP, {{59, 1}})), 1u);
    lsShowAllSpots(0, 1);
    EXPECT_EQ(lsPx(50 + 15, 20 + 15), LIT_BIT);
    // The light is wiped by hand so that drawing it again would show. Seconds 2 and 4 are
    // multiples of the speed 2, when a spot with more positions would step.
    lsPx(50 + 15, 20 + 15) = 0;
    lsMoveAllSpots(2);
    lsMoveAllSpots(4);
    EXPECT_EQ(lsPx(50 + 15, 20 + 15), 0);
}

TEST_F(SpotTest, SwitchedOffItIsErasedAndSwitchedOnErasedAgainAndDrawn) {
    ASSERT_EQ(read(oneSpot(16, 1, LAMP, {{109, 81}, {209, 81}})), 1u);
    Spot *s = spot(0);
    lsShowAllSpots(0, 1);
    EXPECT_EQ(lsPx(108, 108), LIT_BIT);
    lsSetSpotStatus(LAMP, SPOT_OFF);
    lsMoveAllSpots(1);
    EXPECT_EQ(s->Current->X, 100); // off: it does not move
    lsShowAllSpots(1, 2);
    EXPECT_EQ(lsPx(108, 108), 0);
    EXPECT_EQ(s->LastX, 100); // it keeps where it was
    // Puts light back on the old place by hand. The 3 read afterwards shows that the first showing
    // after switching on takes away only the light bit at LastX and keeps the colour, before the
    // spot steps to x 200.
    lsPx(108, 108) = LIT_BIT | 3;
    lsSetSpotStatus(LAMP, SPOT_ON);
    lsShowAllSpots(1, 1);
    EXPECT_EQ(lsPx(108, 108), 3);
    EXPECT_EQ(lsPx(208, 108), LIT_BIT);
    EXPECT_EQ(s->LastX, 200);
}

TEST_F(SpotTest, ASpotOfAnotherAreaStaysWhereItIs) {
    // SetUp adds no object 450999, so although its thousands are those of LAMP this spot is
    // neither drawn nor moved.
    ASSERT_EQ(read(oneSpot(16, 1, 450999, {{109, 81}, {209, 81}})), 1u);
    lsShowAllSpots(0, 1);
    lsMoveAllSpots(1);
    EXPECT_EQ(spot(0)->LastX, -1);
    EXPECT_EQ(lsPx(108, 108), 0);
}

TEST_F(SpotTest, InALitAreaSpotsLeaveTheLightAlone) {
    dbGet<LSArea>(TEST_AREA)->Darkness = 0;
    // Each pixel starts lit, so an erase that ignored the area's Darkness of 0 would show as a
    // missing light bit in the comparison below.
    memset(LSRPInMem.pixels, LIT_BIT | 7, 640 * 256);
    ASSERT_EQ(read(oneSpot(48, 1, LAMP, {{109, 31}, {209, 31}})), 1u);
    std::vector<uint8_t> lit = buffer();
    for (uint32_t t = 0; t < 4; t++)
        lsShowAllSpots(t, 1);
    lsSetSpotStatus(LAMP, SPOT_OFF);
    lsShowAllSpots(4, 2);
    EXPECT_EQ(buffer(), lit);
    EXPECT_EQ(spot(0)->Current->X, 200); // it still moves, and catches
}

TEST_F(SpotTest, SpeedZeroStepsEverySecondAndXBelowNineIsClipped) {
    // File x 3 would become -6 and is held at 0, and file y -19 becomes exactly 0. The speed 0 is
    // stored as 1, so the spot steps at second 1.
    ASSERT_EQ(read(oneSpot(16, 0, LAMP, {{3, -19}, {109, 0}})), 1u);
    Spot *s = spot(0);
    EXPECT_EQ(s->Speed, 1);
    SpotPosition *first = s->Current;
    EXPECT_EQ(first->X, 0);
    EXPECT_EQ(first->Y, 0);
    lsShowAllSpots(1, 1);
    EXPECT_EQ(s->Current->X, 100);
    EXPECT_EQ(s->Current->Y, 19);
}

// For a light of size 48 at (100, 50) a burglar counts from x 103 to 141 and from y 53 to 91. He
// must also be in the spot's area, and a coordinate of 0xFFFF stands for nobody.
TEST_F(SpotTest, BurglarsAreCaughtStrictlyInsideTheLight) {
    ASSERT_EQ(read(oneSpot(48, 1, LAMP, {{109, 31}})), 1u);
    lsShowAllSpots(0, 1); // at (100, 50)
    struct Case {
        uint16_t x, y;
        uint32_t area;
        uint8_t hits;
    } cases[] = {
        {102, 70, 508043, 0}, {103, 70, 508043, 1},    {141, 70, 508043, 1}, {142, 70, 508043, 0},
        {120, 52, 508043, 0}, {120, 53, 508043, 1},    {120, 91, 508043, 1}, {120, 92, 508043, 0},
        {120, 70, 508016, 0}, {0xFFFF, 70, 508043, 0},
    };
    for (const Case &c : cases) {
        // The hits add up from call to call, so they are cleared before each case.
        memset(Search.SpotHits, 0, sizeof(Search.SpotHits));
        uint16_t xs[4] = {0xFFFF, c.x, 0xFFFF, 0xFFFF}, ys[4] = {0xFFFF, c.y, 0xFFFF, 0xFFFF};
        uint32_t areas[4] = {0, c.area, 0, 0};
        lsGuyInsideSpot(xs, ys, areas);
        EXPECT_EQ(Search.SpotHits[1], c.hits) << c.x << "," << c.y << " in " << c.area;
        EXPECT_EQ(Search.SpotHits[0] + Search.SpotHits[2] + Search.SpotHits[3], 0);
    }
    // Switched off it catches nobody; the count stops at 255.
    uint16_t xs[4] = {120, 120, 120, 120}, ys[4] = {70, 70, 70, 70};
    uint32_t areas[4] = {508043, 508043, 508043, 508043};
    // The table's last case left the other counts at 0. Two calls therefore bring burglar 1 to 2,
    // while burglar 0 goes from 254 to 255 and stays there instead of wrapping to 0.
    Search.SpotHits[0] = 254;
    lsGuyInsideSpot(xs, ys, areas);
    lsGuyInsideSpot(xs, ys, areas);
    EXPECT_EQ(Search.SpotHits[0], 255);
    lsSetSpotStatus(LAMP, SPOT_OFF);
    lsGuyInsideSpot(xs, ys, areas);
    EXPECT_EQ(Search.SpotHits[1], 2);
}

TEST_F(SpotTest, TheAreaOfASpotComesFromItsObjectsThousands) {
    struct Case {
        uint32_t object, area;
    } cases[] = {{170001, 508016}, {170999, 508016}, {171000, 0},      {450000, 508043},
                 {460555, 508045}, {330061, 508032}, {670001, 508116}, {999, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(lsSpotAreaOf(c.object), c.area) << c.object;
    // A spot of no area catches nobody, not even a burglar of area 0.
    ASSERT_EQ(read(oneSpot(48, 1, 999, {{109, 31}})), 1u);
    // Current is set by hand because no showing has placed this spot. The burglar then stands
    // inside the light and both areas are 0, so only the rule about area 0 keeps the count down.
    spot(0)->Current = static_cast<SpotPosition *>(GetNthNode(spot(0)->Positions, 0));
    uint16_t xs[4] = {120, 0xFFFF, 0xFFFF, 0xFFFF}, ys[4] = {70, 0xFFFF, 0xFFFF, 0xFFFF};
    uint32_t areas[4] = {0, 0, 0, 0};
    lsGuyInsideSpot(xs, ys, areas);
    EXPECT_EQ(Search.SpotHits[0], 0);
}

// A spot cut off among its positions stays in the list although the result is 0, while one cut
// before its object, or with 70000 positions, leaves nothing. Text after the promised spots is
// ignored, and a negative count reads as no spots, with success.
TEST_F(SpotTest, TheReaderStopsAtTheEndOfShortFiles) {
    struct Case {
        std::string text;
        uint32_t result, spots;
    } cases[] = {
        {"", 0, 0},
        {"2\r\n16\r\n1\r\n450123\r\n1\r\n10\r\n10\r\n16\r\n1\r\n", 0, 1},
        {"1\r\n16\r\n1\r\n450123\r\n3\r\n10\r\n10\r\n20\r\n", 0, 1},
        {"1\r\n16\r\n1\r\n450123\r\n1\r\n10\r\n10\r\n99\r\n98\r\njunk\n", 1, 1},
        {"1\n16\n1\n450123\n1\n10\n10", 1, 1}, // LF lines, no last line end
        {"1\r\n16\r\n1\r\n450123\r\n70000\r\n", 0, 0},
        {"-3\r\n", 1, 0},
        {std::string(400, '7') + "\r\n", 0, 0}, // a number cut to its line's room
    };
    for (const Case &c : cases) {
        lsInitSpots();
        EXPECT_EQ(read(c.text), c.result) << c.text.substr(0, 40);
        EXPECT_EQ(GetNrOfNodes(spotSys->Spots), c.spots) << c.text.substr(0, 40);
    }
}

class SpotFileTest : public LsCopyTest {};

TEST_F(SpotFileTest, AShortSpotFileIsFatalAndNamesIt) {
    // Promises six positions and ends after the first x, so the file opens but its only spot
    // cannot be completed.
    writeFile(dir / "data/Brandt.spo", "1\r\n48\r\n2\r\n170044\r\n6\r\n113\r\n");
    EXPECT_EXIT(lsInitLandScape(SHOP, 0, 0), testing::ExitedWithCode(20),
                "ERROR: Module Land: Spot file .*Brandt.spo ends before its last spot");
}

TEST_F(SpotFileTest, AMissingSpotFileIsTheFatalOpen) {
    std::filesystem::remove(dir / "data/Brandt.spo");
    EXPECT_EXIT(lsInitLandScape(SHOP, 0, 0), testing::ExitedWithCode(20), "Open :.*Brandt.spo");
}

} // namespace
