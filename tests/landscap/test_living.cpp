// The livings: their frames, the backward cycle, visibility, walking and
// the view test, and the readers of template.lst and livings.lst.
#include "ls_fixture.h"

namespace {

// Holds a fresh set of livings for an area numbered 7, seen through a window of 320 by 128 pixels.
// The map buffer is filled with colour 5, which counts as free floor, so a test has to draw its
// own obstacles.
class LivingTest : public LsTest {
  protected:
    void SetUp() override {
        LsTest::SetUp();
        gfxSetVideoMode(2);
        memset(LSRPInMem.pixels, 5, 640 * 256);
        livInit(0, 0, 320, 128, 640, 256, 8, 7);
    }
    void TearDown() override {
        // The livings go before the landscape base is torn down, in the reverse order of the
        // setup.
        livDone();
        LsTest::TearDown();
    }
    // The name must belong to a living, as the result of livFind is used without a test.
    static const Bob *bob(const char *name) { return BobGet(uint16_t(livFind(name)->Bob)); }
    // The sheet block of frame n of a 14 x 24 template.
    static std::pair<int, int> block(int n) { return {14 * n % 308, 14 * n / 308 * 24}; }
    static std::pair<int, int> shown(const char *name) {
        return {bob(name)->sheetX, bob(name)->sheetY};
    }
    static uint32_t readTemplates(const std::string &s) {
        return livReadTemplates(reinterpret_cast<const uint8_t *>(s.data()), s.size());
    }
    static uint32_t readLivings(const std::string &s) {
        return livReadLivings(reinterpret_cast<const uint8_t *>(s.data()), s.size());
    }
};

TEST_F(LivingTest, TheListsGiveEightLivingsOfTwoTemplates) {
    EXPECT_EQ(GetNrOfNodes(livSys->Livings), 8u);
    Living *p = livFind("Person_1"), *g = livFind("Police_8");
    ASSERT_TRUE(p && g);
    EXPECT_STREQ(NODE_NAME(p->Template), "Person");
    EXPECT_STREQ(NODE_NAME(g->Template), "Police");
    EXPECT_EQ(g->Template->FirstFrame, 72);
    EXPECT_EQ(p->AreaId, 7u);
    EXPECT_EQ(p->Status, 0);
    EXPECT_EQ(bob("Police_8")->width, 14);
    EXPECT_EQ(bob("Police_8")->height, 24);
}

// Each direction owns eight frames, and those for right start at 2 * 8. The living moves before it
// is drawn: from 100 with step 2 the first tick shows it at 102 and the eighth at 116. After the
// eighth it stands by itself, shows frame 4 of the same direction and moves no further.
TEST_F(LivingTest, AWalkShowsItsEightFramesAndThenStands) {
    livSetPos("Person_1", 100, 50);
    livAnimate("Person_1", LIV_RIGHT, 2, 0);
    for (int k = 0; k < 8; k++) {
        livDoAnims(1, 1);
        EXPECT_EQ(shown("Person_1"), block(2 * 8 + k)) << k;
        EXPECT_EQ(bob("Person_1")->x, 102 + 2 * k);
        EXPECT_EQ(bob("Person_1")->flags, BOB_IN_USE | BOB_VISIBLE);
    }
    Living *l = livFind("Person_1");
    EXPECT_EQ(l->Action, LIV_STAND);
    EXPECT_EQ(l->StepX, 0);
    for (int k = 0; k < 3; k++) {
        livDoAnims(1, 1);
        EXPECT_EQ(shown("Person_1"), block(2 * 8 + 4));
        EXPECT_EQ(livGetXPos("Person_1"), 116);
    }
    EXPECT_EQ(livGetViewDirection("Person_1"), LIV_RIGHT);
}

TEST_F(LivingTest, AStandingLivingWalksFromItsStandingFrameEitherWay) {
    livSetPos("Person_2", 100, 50);
    livAnimate("Person_2", LIV_STAND, 0, 0);
    livDoAnims(1, 1); // drawn standing: frame 4
    // The walk takes over the frame counter from standing, so it begins at frame 4 and is over
    // after four ticks, not eight.
    livAnimate("Person_2", LIV_UP, 0, -2);
    std::vector<std::pair<int, int>> frames;
    for (int k = 0; k < 4; k++) {
        livDoAnims(1, 1);
        frames.push_back(shown("Person_2"));
    }
    EXPECT_EQ(frames, (std::vector<std::pair<int, int>>{block(4), block(5), block(6), block(7)}));
    EXPECT_EQ(livFind("Person_2")->Action, LIV_STAND);

    livSetPlayMode(LIV_BACKWARD | LIV_FORWARD); // backward wins
    livDoAnims(1, 1);
    livAnimate("Person_2", LIV_DOWN, 0, 2);
    frames.clear();
    // Backward the cycle runs from frame 4 down to 0, which takes five ticks. The frames for down
    // start at 8, hence 12 to 8. Four steps of -2 and five of 2 take Y from 50 to 42 and on to 52.
    for (int k = 0; k < 5; k++) {
        livDoAnims(1, 1);
        frames.push_back(shown("Person_2"));
    }
    EXPECT_EQ(frames, (std::vector<std::pair<int, int>>{block(12), block(11), block(10), block(9),
                                                        block(8)}));
    EXPECT_EQ(livFind("Person_2")->Action, LIV_STAND);
    EXPECT_EQ(livFind("Person_2")->Frame, 7); // back at the first frame of the backward cycle
    EXPECT_EQ(livGetYPos("Person_2"), 52);
}

// The window covers X 100 to 419 and Y 20 to 147, and one overlapping pixel is enough. At X 87 a
// sprite 14 wide reaches 100 and is seen; at 86 it ends at 99. Y 65532 stands for -4, so 24 rows
// end at 19, just above the window.
TEST_F(LivingTest, OnlyLivingsOfTheAreaInsideTheWindowAreShown) {
    livSetVisLScape(100, 20);
    struct Case {
        uint16_t x, y;
        uint32_t area;
        bool visible;
    } cases[] = {
        {86, 40, 7, false},   {87, 40, 7, true},   {419, 40, 7, true},
        {420, 40, 7, false},  {200, 0, 7, true},   {200, 65532, 7, false},
        {200, 148, 7, false}, {200, 147, 7, true}, {200, 40, 8, false},
    };
    for (const Case &c : cases) {
        livSetPos("Police_5", c.x, c.y);
        livLivesInArea("Police_5", c.area);
        livAnimate("Police_5", LIV_STAND, 0, 0);
        livDoAnims(0, 0);
        EXPECT_EQ((bob("Police_5")->flags & BOB_VISIBLE) != 0, c.visible)
            << c.x << "," << c.y << " area " << c.area;
    }
    // A living the tick leaves alone keeps its sprite as it was.
    livTurn("Police_5", 0);
    livSetPos("Police_5", 500, 200);
    livDoAnims(1, 1);
    EXPECT_EQ(bob("Police_5")->x, 200);
    livSetAllInvisible();
    EXPECT_EQ(bob("Police_5")->flags & BOB_VISIBLE, 0u);
}

TEST_F(LivingTest, OnlyAWalkingLivingCanWalkAndOnlyOntoFreeFloor) {
    livSetPos("Person_3", 100, 100);
    livAnimate("Person_3", LIV_STAND, 0, 0);
    EXPECT_EQ(livCanWalk("Person_3"), 0u);
    livAnimate("Person_3", LIV_RIGHT, 2, 0);
    EXPECT_EQ(livCanWalk("Person_3"), 1u);
    // The test looks ahead from the next position, 100 + 2, and not from the present one. The same
    // wall does not matter once the living walks left.
    lsPx(102 + 16, 100) = 1; // a wall right in front
    EXPECT_EQ(livCanWalk("Person_3"), 0u);
    livAnimate("Person_3", LIV_LEFT, -2, 0);
    EXPECT_EQ(livCanWalk("Person_3"), 1u);
    livAnimate("Person_3", 5, 0, 0); // working
    EXPECT_EQ(livCanWalk("Person_3"), 0u);
}

TEST_F(LivingTest, AFaceDownTemplateWorksFacingTheViewer) {
    // The template has to be read before the living, because a living finds its template by name
    // at the time it is read.
    ASSERT_EQ(readTemplates("bullemax,14,24,0\r\n"), 1u);
    ASSERT_EQ(readLivings("Big,bullemax,14,24,0,0\r\n"), 1u);
    livSetPos("Big", 50, 50);
    livAnimate("Big", LIV_LEFT, 0, 0);
    livDoAnims(1, 0);
    livAnimate("Big", 4, 0, 0);
    livDoAnims(1, 0);
    // The frame counter runs on when the action changes. The tick facing left used frame 0, so
    // action 4 begins with its frame 1, block 33.
    EXPECT_EQ(shown("Big"), block(4 * 8 + 1));
    EXPECT_EQ(livGetViewDirection("Big"), LIV_DOWN);
    livAnimate("Person_4", LIV_LEFT, 0, 0);
    livDoAnims(1, 0);
    livAnimate("Person_4", 4, 0, 0);
    livDoAnims(1, 0);
    // With the same calls, a living of the ordinary template keeps the direction it had before it
    // began to work.
    EXPECT_EQ(livGetViewDirection("Person_4"), LIV_LEFT);
}

// The view is a half plane: one coordinate decides and distance does not count. For up, Y must not
// be greater than the viewer's, so (50, 10) is seen from (10, 10) though it lies far to the side.
// A direction outside the four sees nothing, not even its own spot.
TEST_F(LivingTest, TheViewDirectionIncludesItsEdge) {
    struct Case {
        uint16_t x1, y1, x2, y2;
        uint8_t dir;
        uint32_t want;
    } cases[] = {
        {10, 10, 50, 10, LIV_UP, 1},   {10, 10, 10, 9, LIV_UP, 1},    {10, 10, 10, 11, LIV_UP, 0},
        {10, 10, 10, 10, LIV_DOWN, 1}, {10, 10, 0, 9, LIV_DOWN, 0},   {10, 10, 10, 0, LIV_RIGHT, 1},
        {10, 10, 9, 99, LIV_RIGHT, 0}, {10, 10, 10, 99, LIV_LEFT, 1}, {10, 10, 11, 0, LIV_LEFT, 0},
        {10, 10, 10, 10, 4, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(livIsPositionInViewDirection(c.x1, c.y1, c.x2, c.y2, c.dir), c.want)
            << c.x2 << "," << c.y2 << " dir " << int(c.dir);
}

TEST_F(LivingTest, TheReadersSkipEmptyAndCommentLinesAndCutLongOnes) {
    livDone();
    livInit(0, 0, 320, 128, 640, 256, 8, 7); // a fresh system, then more records
    uint32_t before = GetNrOfNodes(livSys->Livings);
    EXPECT_EQ(readLivings(""), 0u);
    EXPECT_EQ(readLivings("\r\n\r\n;nobody\r\n"), 0u);
    // Four records are added, yet the result is 1, so it tells that something was read and not how
    // much. The text mixes both line endings, and the last record has none at all.
    EXPECT_EQ(readLivings("\r\nA,Person,14,24,1,2\r\n\r\nB,Police\r\nD,Person,14,24,3,0," +
                          std::string(600, 'x') + "\nC,Person,14,24,-2,0"),
              1u);
    EXPECT_EQ(GetNrOfNodes(livSys->Livings), before + 4);
    EXPECT_EQ(livFind("A")->StepY, 2);
    EXPECT_EQ(livFind("C")->StepX, -2);
    EXPECT_NE(livFind("B"), nullptr);  // fields it lacks are read as the list reader gives them
    EXPECT_EQ(livFind("D")->StepX, 3); // a long line is cut to the list's room
    EXPECT_EQ(readTemplates("; only a comment\r\n"), 0u);
}

TEST_F(LivingTest, ALivingOfAMissingTemplateIsFatalAndNamesIt) {
    EXPECT_EXIT(readLivings("Person_9,Ghost,14,24,0,0\r\n"), testing::ExitedWithCode(20),
                "ERROR: Module Liv: Living Person_9: there is no template Ghost");
}

TEST_F(LivingTest, ANameOfNoLivingIsFatal) {
    // This ends with 255, whereas the missing template above ends with 20. The empty pattern
    // accepts any message.
    EXPECT_EXIT(livGetXPos("Person_0"), testing::ExitedWithCode(255), "");
}

class LivingFileTest : public LsCopyTest {};

// Each failing start runs in a child process, so nothing is initialised here until the last call.
// The template list is repaired before the livings are emptied, otherwise the second exit would
// still come from the first list.
TEST_F(LivingFileTest, EmptyListsAreFatal) {
    writeFile(dir / "texts/template.lst", "\r\n");
    EXPECT_EXIT(livInit(0, 0, 320, 128, 640, 256, 8, 7), testing::ExitedWithCode(255), "");
    writeFile(dir / "texts/template.lst", "Person,14,24,0\r\n");
    writeFile(dir / "texts/livings.lst", "");
    EXPECT_EXIT(livInit(0, 0, 320, 128, 640, 256, 8, 7), testing::ExitedWithCode(255), "");
    writeFile(dir / "texts/livings.lst", "Person_1,Person,14,24,0,0");
    livInit(0, 0, 320, 128, 640, 256, 8, 7);
    EXPECT_EQ(GetNrOfNodes(livSys->Livings), 1u);
    livDone();
    livDone(); // a second time does nothing
}

} // namespace
