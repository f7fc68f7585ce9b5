// Speech bubbles and the menu bar on the test platform, with scripted input
// and the pixels they draw.
#include "dialog_fixture.h"

#include "data/dblist.h"

#include <algorithm>
#include <set>
#include "platform/platform_events.h"

namespace {

// The entry numbers that Bubble and Menu report to recordHighlight, in order of arrival. The
// callback gets a bare number and no test object, so the record lives outside the fixture and has
// to be emptied between tests.
std::vector<uint32_t> highlights;
void recordHighlight(uint32_t n) {
    highlights.push_back(n);
}

class BubbleTest : public DialogTest {
  protected:
    // The base set-up runs first because it loads the world and draws the scene the bubbles appear
    // over. The record is emptied afterwards, since it outlives the test object and would still
    // hold the previous test's numbers.
    void SetUp() override {
        DialogTest::SetUp();
        highlights.clear();
    }
    // Turns the list into plain strings and leaves the pixel comparison to expectBubbleAt. The
    // walk stops at the closing node, whose succ is null and which carries no text. A leading '*'
    // is kept, because expectBubbleAt uses it to recognise a selectable line.
    void expectWindow(const Shot &shot, List *list, uint32_t top, uint32_t current) {
        std::vector<std::string> texts;
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            texts.push_back(n->name);
        expectBubble(shot, texts, top, current);
    }
};

// The scene is copied before the bubble opens, so it serves twice: to show that portrait and tail
// changed the screen while the bubble was up, and that the same pixels are back once Bubble has
// returned.
TEST_F(BubbleTest, DrawsTheWindowAndRestoresTheScreenAfterwards) {
    Shot scene = screen();
    List *l = lines({"Nobody comes here", "after midnight.", "Not even the police."});
    play({key(PlatKeyReturn)});
    EXPECT_EQ(Bubble(l, 255, recordHighlight, 0), 0u);
    // The probe copies the screen just before handing over an input, so one Return gives one
    // picture, showing the open bubble. ASSERT ends the test here if it is absent, before shots[0]
    // is read.
    ASSERT_EQ(shots.size(), 1u);
    expectWindow(shots[0], l, 0, 0);
    // The player's portrait beside the bubble, and the bubble's tail.
    EXPECT_NE(diff(shots[0], scene, 24, 2, 87, 65), "");
    EXPECT_NE(diff(shots[0], scene, 92, 20, 107, 35), "");
    // The whole upper area with portrait and bubble is presented at once.
    bool upper = false;
    for (const PlatRect &r : testVideoPresented())
        upper |= r.x == 0 && r.y == 0 && r.w >= 320 && r.h >= 67;
    EXPECT_TRUE(upper);
    EXPECT_EQ(screen(), scene);
    EXPECT_EQ(highlights, std::vector<uint32_t>{0});
    RemoveList(l);
}

// Plain lines give 0 on Return whatever the start, so a start of 1 still yields 0, while lines
// with '*' give the index of the highlighted one. Escape and the right button both give 255, and
// the action info tells them apart: 0x10 against 0x80. Return and Space share 0x20.
TEST_F(BubbleTest, ResultsOfPlainAndSelectableBubbles) {
    struct Case {
        std::initializer_list<const char *> texts;
        uint32_t start;
        ScriptStep input;
        uint32_t result;
        uint8_t info;
    } cases[] = {
        {{"one", "two", "three"}, 255, key(PlatKeyReturn), 0, 0x20},
        {{"one", "two", "three"}, 1, key(PlatKeyReturn), 0, 0x20},
        {{"one", "two", "three"}, 255, key(PlatKeyEscape), 255, 0x10},
        {{"one", "two", "three"}, 255, click(150, 10, 3), 255, 0x80},
        {{"*one", "*two", "*three"}, 2, key(PlatKeyReturn), 2, 0x20},
        {{"*one", "*two", "*three"}, 2, key(PlatKeySpace), 2, 0x20},
    };
    for (const Case &c : cases) {
        List *l = lines(c.texts);
        play({c.input});
        EXPECT_EQ(Bubble(l, c.start, nullptr, 0), c.result);
        EXPECT_EQ(GetExtBubbleActionInfo(), c.info);
        RemoveList(l);
    }
}

TEST_F(BubbleTest, KeysStepToSelectableLinesAndScrollTheWindow) {
    List *l = lines(
        {"*Go north", "a plain line", "*Go south", "*Wait", "*Knock", "*Run", "*Hide", "*Leave"});
    // Down skips the plain line; four more Downs scroll by one; Up goes back.
    play({key(PlatKeyDown), key(PlatKeyDown), key(PlatKeyDown), key(PlatKeyDown), key(PlatKeyDown),
          key(PlatKeyUp), key(PlatKeyReturn)});
    EXPECT_EQ(Bubble(l, 255, recordHighlight, 0), 5u);
    // Seven inputs give seven pictures, and shots[i] shows the state after the first i of them. So
    // shots[0] is the untouched bubble, and the effect of the final Return is in no picture.
    ASSERT_EQ(shots.size(), 7u);
    expectWindow(shots[0], l, 0, 0);
    expectWindow(shots[1], l, 0, 2);
    expectWindow(shots[3], l, 0, 4);
    expectWindow(shots[4], l, 1, 5);
    expectWindow(shots[5], l, 2, 6);
    expectWindow(shots[6], l, 2, 5);
    EXPECT_EQ(highlights, (std::vector<uint32_t>{0, 2, 3, 4, 5, 6, 5}));
    RemoveList(l);
}

TEST_F(BubbleTest, StartBeyondTheWindowShowsItAtTheBottom) {
    List *l = lines({"*a", "*b", "*c", "*d", "*e", "*f", "*g", "*h", "*i"});
    play({key(PlatKeyReturn)});
    EXPECT_EQ(Bubble(l, 6, nullptr, 0), 6u);
    expectWindow(shots[0], l, 2, 6);
    RemoveList(l);
}

TEST_F(BubbleTest, ThePointerChoosesAndScrolls) {
    List *l = lines({"*a", "*b", "*c", "*d", "*e", "*f", "*g", "*h", "*i"});
    // A click on the third line of the window chooses it.
    play({click(150, 4 + 9 * 2 + 4)});
    EXPECT_EQ(Bubble(l, 255, nullptr, 0), 2u);
    // A click beside the text window takes the highlighted line.
    play({click(40, 20)});
    EXPECT_EQ(Bubble(l, 3, nullptr, 0), 3u);

    // Resting above the window scrolls up to the first line, 250 ms a line.
    highlights.clear();
    play({pointAt(150, 1), key(PlatKeyReturn)});
    uint32_t t0 = platGetTicks();
    EXPECT_EQ(Bubble(l, 7, recordHighlight, 0), 0u);
    EXPECT_EQ(highlights, (std::vector<uint32_t>{7, 2, 1, 0}));
    expectWindow(shots.back(), l, 0, 0);
    EXPECT_GE(platGetTicks() - t0, 750u);

    // Below the window it scrolls down, highlighting the bottom line.
    highlights.clear();
    play({pointAt(150, 50), key(PlatKeyReturn)});
    EXPECT_EQ(Bubble(l, 255, recordHighlight, 0), 8u);
    EXPECT_EQ(highlights, (std::vector<uint32_t>{0, 5, 6, 7, 8}));
    expectWindow(shots.back(), l, 4, 8);
    RemoveList(l);
}

// The last argument limits the wait. With no script nothing answers, and the bubble gives 255
// after exactly 140 calls of the probe. The limit must be gone from IHandler afterwards, or it
// would carry over into later waits. A click before the time is up gives a real result instead of
// 255.
TEST_F(BubbleTest, TimedBubble) {
    List *plain = lines({"The clock strikes ten."});
    List *choice = lines({"*Yes", "*No"});
    uint32_t f0 = frames;
    EXPECT_EQ(Bubble(plain, 255, nullptr, 140), 255u);
    EXPECT_EQ(frames - f0, 140u);
    EXPECT_EQ(IHandler.waitTicks, 0u);
    play({click(40, 20)});
    EXPECT_EQ(Bubble(choice, 255, nullptr, 140), 1u);
    play({click(40, 20)});
    EXPECT_EQ(Bubble(plain, 255, nullptr, 140), 0u);
    RemoveList(plain);
    RemoveList(choice);
}

TEST_F(BubbleTest, TypeAndPortraitAreOneShot) {
    Shot scene = screen();
    List *l = lines({"Hmm."});
    SetBubbleType(BUBBLE_THINK);
    SetPictID(BUBBLE_NO_PORTRAIT);
    play({key(PlatKeyReturn)});
    Bubble(l, 255, nullptr, 0);
    // Both settings are read back after the bubble has closed: it used them once and put the
    // defaults back, so a caller must set them again before each bubble that needs them.
    EXPECT_EQ(BubbleType, BUBBLE_SPEAK);
    EXPECT_EQ(GetPictID(), BUBBLE_PORTRAIT_PLAYER);
    // No portrait and no tail were drawn.
    EXPECT_EQ(diff(shots[0], scene, 0, 0, 105, 65), "");
    RemoveList(l);
}

TEST_F(BubbleTest, AnEmptyBubbleIsCancelledWithoutDrawing) {
    Shot scene = screen();
    // Drawing the scene in SetUp has already presented rectangles. They are dropped here so that
    // an empty record proves the two calls presented nothing.
    testVideoClearPresented();
    List *l = CreateList();
    EXPECT_EQ(Bubble(l, 0, nullptr, 0), 255u);
    EXPECT_EQ(Bubble(nullptr, 0, nullptr, 0), 255u);
    EXPECT_TRUE(testVideoPresented().empty());
    EXPECT_EQ(screen(), scene);
    // The probe counts a frame whenever the game waits, so zero means that neither call waited for
    // input. That is why no script is played here.
    EXPECT_EQ(frames, 0u);
    RemoveList(l);
}

TEST_F(BubbleTest, EveryPersonCarAndToolOfTheWorldHasItsPicture) {
    // Numbers the game gives other pictures cannot be an object's.
    const uint16_t taken[] = {3, 5, 9, 10, 12, 13, 21, 23, 25, 26, 27, 125, 144, 145, 146};
    uint32_t portraits = 0, things = 0;
    std::set<uint16_t> faces, pictured;
    for (uint32_t b = 0; b < OBJ_HASH_SIZE; b++)
        for (ListNode *n = LIST_HEAD(objHash[b]); n->succ; n = n->succ) {
            // The list node is the start of the object's header, and the record for its type
            // follows directly behind the header, at h + 1. The type must be checked before the
            // cast, because the records differ.
            auto *h = reinterpret_cast<ObjectHeader *>(n);
            uint16_t pict;
            if (h->type == Object_Person)
                pict = reinterpret_cast<PersonRecord *>(h + 1)->PictID;
            else if (h->type == Object_Car)
                pict = reinterpret_cast<CarRecord *>(h + 1)->PictID;
            else if (h->type == Object_Tool)
                pict = reinterpret_cast<ToolRecord *>(h + 1)->PictID;
            else
                continue;
            SCOPED_TRACE(h->Link.name);
            EXPECT_EQ(std::find(std::begin(taken), std::end(taken), pict), std::end(taken))
                << "picture " << pict << " is another picture";
            Picture *p = gfxGetPicture(pict);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->width, 64);
            EXPECT_EQ(p->height, 64);
            // A 64 by 64 picture at (24, 2) covers x 24 to 87 and y 2 to 65, the rectangle the
            // tests compare for the portrait.
            EXPECT_EQ(p->destX, 24);
            EXPECT_EQ(p->destY, 2);
            // The portraits' sheets, and the sheets of the cars and tools.
            if (h->type == Object_Person) {
                EXPECT_TRUE(p->collection == 128 || p->collection == 138 ||
                            (p->collection >= 130 && p->collection <= 133))
                    << p->collection;
                faces.insert(pict);
                portraits++;
            } else {
                EXPECT_TRUE(p->collection >= 140 && p->collection <= 142) << p->collection;
                pictured.insert(pict);
                things++;
            }
        }
    // The minimum counts keep the test from passing on an empty or half-loaded world, where the
    // loop would have little or nothing to check.
    EXPECT_GE(portraits, 10u);
    EXPECT_GE(things, 14u);
    // A car or tool under a person's number would show his face.
    for (uint16_t pict : pictured)
        EXPECT_EQ(faces.count(pict), 0u) << "picture " << pict << " is a face and a thing";

    // Two persons look different, and the bubble before any type is set
    // is drawn like the speech bubble (its tail belongs to the speech type).
    List *l = lines({"Hello."});
    // One Return for each of the three bubbles. The picture number is set again before each one
    // because a bubble uses it up.
    play({key(PlatKeyReturn), key(PlatKeyReturn), key(PlatKeyReturn)});
    SetPictID(8);
    Bubble(l, 255, nullptr, 0);
    SetPictID(11);
    Bubble(l, 255, nullptr, 0);
    SetBubbleType(3);
    SetPictID(8);
    Bubble(l, 255, nullptr, 0);
    EXPECT_NE(diff(shots[0], shots[1], 24, 2, 87, 65), "");
    // The tail's columns 92 to 107 are left out of the two comparisons, since type 3 may differ
    // from the speech bubble there. Text window and portrait must be identical.
    EXPECT_EQ(diff(shots[0], shots[2], 108, 0, 319, 67), "");
    EXPECT_EQ(diff(shots[0], shots[2], 0, 0, 91, 67), "");
    RemoveList(l);
}

TEST(ChoiceOk, RefusesCancelTheExcludedChoiceAndTextOnlyEntries) {
    List *l = CreateList();
    auto *person = static_cast<ObjectListNode *>(CreateNode(l, sizeof(ObjectListNode), "*Finch"));
    person->nr = 9802;
    person->type = 9900;
    // The entry points at itself, which gives it a non-null data pointer without needing an object
    // from the world. This test runs without the fixture, so no world is loaded.
    person->data = person;
    CreateNode(l, sizeof(ObjectListNode), "*Never mind."); // text only
    List *empty = CreateList();
    EXPECT_EQ(ChoiceOk(255, 7, l), 0u);
    EXPECT_EQ(ChoiceOk(0, 0, l), 0u);
    EXPECT_EQ(ChoiceOk(0x100, 0, l), 0u);
    EXPECT_EQ(ChoiceOk(0, 255, l), 1u);
    EXPECT_EQ(ChoiceOk(1, 255, l), 0u);
    // With an empty list there is no entry to examine, so the comparison with the excluded number
    // decides alone: 2 against 2 is refused, 3 against 2 is accepted.
    EXPECT_EQ(ChoiceOk(2, 2, empty), 0u);
    EXPECT_EQ(ChoiceOk(3, 2, empty), 1u);
    RemoveList(l);
    RemoveList(empty);
}

// ---------------------------------------------------------------------------
// Menu

class MenuTest : public BubbleTest {
  protected:
    // Entry texts at their places, plain or highlighted, over the bar.
    Shot bar(const Shot &base, List *list, uint32_t mask, uint32_t highlighted) {
        // The base must be a screen from before the menu was drawn, because text lays ink over it
        // and erases nothing. Entries 2k and 2k + 1 share column k, upper and lower row. A
        // disabled entry is left out but still counts for the width, so the columns do not move
        // when the mask changes.
        Shot want = base;
        uint32_t n = GetNrOfNodes(list), x = 8;
        for (uint32_t k = 0; 2 * k < n && k < 8; k++) {
            for (uint32_t e = 2 * k; e < 2 * k + 2 && e < n; e++) {
                if (!(mask >> e & 1) && e != highlighted) continue;
                text(want, menuFont, NODE_NAME(GetNthNode(list, e)), int(x),
                     140 + (e & 1 ? 36 : 24), e == highlighted ? 249 : 248);
            }
            size_t a = strlen(NODE_NAME(GetNthNode(list, 2 * k)));
            size_t b = 2 * k + 1 < n ? strlen(NODE_NAME(GetNthNode(list, 2 * k + 1))) : 0;
            x += uint32_t(std::max(a, b)) * 5 + 16;
        }
        return want;
    }
};

TEST_F(MenuTest, DrawsTwoRowsOfEnabledEntries) {
    Shot before = screen();
    List *l = lines({"Go", "Wait", "Talk", "Look around", "Plan"});
    play({key(PlatKeyReturn)});
    // Mask 0x1d is binary 11101, which leaves out entry 1. Unlike a bubble, the menu stays on the
    // screen after the choice, so the screen is compared after the call.
    EXPECT_EQ(Menu(l, 0x1d, 2, recordHighlight, 0), 2u);
    // Entry 1 is disabled and not drawn.
    EXPECT_EQ(diff(screen(), bar(before, l, 0x1d, 2), 0, 140, 319, 199), "");
    // MenuCoords holds the left bounds for the pointer, not the text positions: a column adds its
    // text width plus 11 here but plus 16 in the drawing. The bounds are 0, 31 and 97, while the
    // texts start at 8, 44 and 115.
    EXPECT_EQ(MenuCoords[0], 0);
    EXPECT_EQ(MenuCoords[1], 31);           // "Wait" + 11
    EXPECT_EQ(MenuCoords[2], 31 + 55 + 11); // "Look around" + 11
    EXPECT_EQ(highlights, std::vector<uint32_t>{2});
    RemoveList(l);
}

// Mask 0x2d enables 0, 2, 3 and 5, so the columns are 0 over nothing, 2 over 3, and nothing over
// 5. Left and Right stay in their row, as from 5 to 3. A move towards a disabled or absent entry
// leaves the highlight alone, as Down from 0 does.
TEST_F(MenuTest, KeysMoveOverTheEnabledEntries) {
    List *l = lines({"zero", "one", "two", "three", "four", "five"});
    struct Case {
        uint32_t start;
        int key;
        uint32_t result;
    } cases[] = {
        {0, PlatKeyRight, 2}, {2, PlatKeyDown, 3}, {3, PlatKeyUp, 2},   {5, PlatKeyLeft, 3},
        {3, PlatKeyRight, 5}, {0, PlatKeyLeft, 0}, {2, PlatKeyUp, 2},   {0, PlatKeyDown, 0},
        {5, PlatKeyRight, 5}, {3, PlatKeyDown, 3}, {2, PlatKeyLeft, 0},
    };
    for (const Case &c : cases) {
        play({key(c.key), key(PlatKeyReturn)});
        EXPECT_EQ(Menu(l, 0x2d, c.start, nullptr, 0), c.result)
            << "from " << c.start << " key " << c.key;
    }
    RemoveList(l);
}

TEST_F(MenuTest, ThePointerHighlightsTheEntryUnderIt) {
    Shot before = screen();
    List *l = lines({"Go", "Wait", "Talk", "Look", "Plan"});
    // MenuCoords: 0, 31, 62. Column 1 lower row is entry 3; past the end of
    // the last column the last entry is taken.
    play({pointAt(40, 140 + 34), click(70, 140 + 40)});
    highlights.clear();
    // The click at x 70 lies in column 2, lower row, which would be entry 5. The list ends at 4,
    // so entry 4 is taken.
    EXPECT_EQ(Menu(l, 0x1f, 0, recordHighlight, 0), 4u);
    EXPECT_EQ(highlights, (std::vector<uint32_t>{0, 3, 4}));
    EXPECT_EQ(diff(shots[1], bar(before, l, 0x1f, 3), 0, 140, 319, 199), "");
    // Outside the rows nothing changes; a click anywhere chooses.
    play({click(40, 140 + 10)});
    EXPECT_EQ(Menu(l, 0x1f, 1, nullptr, 0), 1u);
    // A disabled entry under the pointer is not taken.
    play({click(40, 140 + 34)});
    // Mask 0x17 clears bit 3, the entry at this spot, so the click confirms the start entry 1.
    EXPECT_EQ(Menu(l, 0x17, 1, nullptr, 0), 1u);
    RemoveList(l);
}

TEST_F(MenuTest, ReturnsAtOnceWithoutEntries) {
    Shot before = screen();
    testVideoClearPresented();
    List *l = lines({"Go", "Wait"});
    List *empty = CreateList();
    // A mask without enabled entries gives 0 whatever the start, while an empty or null list gives
    // the start value back.
    EXPECT_EQ(Menu(l, 0, 1, nullptr, 0), 0u);
    EXPECT_EQ(Menu(empty, 3, 1, nullptr, 0), 1u);
    EXPECT_EQ(Menu(nullptr, 3, 4, nullptr, 0), 4u);
    EXPECT_TRUE(testVideoPresented().empty());
    EXPECT_EQ(screen(), before);
    EXPECT_EQ(frames, 0u);
    RemoveList(l);
    RemoveList(empty);
}

int timeOuts;
uint32_t timeOutFrames[8];
const uint32_t *timeOutClock;
// Notes the frame of each call, up to the size of the array, and pushes a Return on the fourth.
// Without that key the menu would go on waiting and calling this function. The frame counter is
// reached through a pointer because the callback takes no arguments.
void countTimeOut() {
    if (timeOuts < 8) timeOutFrames[timeOuts] = *timeOutClock;
    if (++timeOuts == 4) testEvPushKey(PlatKeyReturn);
}

TEST_F(MenuTest, TimeOutWithAndWithoutAFunction) {
    List *l = lines({"Go", "Wait", "Talk"});
    // With no function set, running out of time ends the menu with 254, a value distinct from the
    // 255 of a menu left by F1.
    EXPECT_EQ(Menu(l, 7, 1, nullptr, 3), 254u);
    EXPECT_EQ(frames, 3u);

    timeOuts = 0;
    timeOutClock = &frames;
    frames = 0;
    SetMenuTimeOutFunc(countTimeOut);
    EXPECT_EQ(Menu(l, 7, 2, nullptr, 3), 2u);
    EXPECT_EQ(timeOuts, 4);
    // The wait starts afresh after each call, so the calls come at frames 3, 6, 9 and 12, and the
    // menu then returns its highlighted entry 2.
    EXPECT_EQ(timeOutFrames[0], 3u);
    EXPECT_EQ(timeOutFrames[3], 12u);
    RemoveList(l);
}

TEST_F(MenuTest, TheRememberedMenuOutlivesItsList) {
    Shot before = screen();
    List *l = lines({"Go", "Wait", "Talk", "Look"});
    play({key(PlatKeyRight), key(PlatKeyF1)});
    // Right goes from 0 to 2, as mask 0x0d keeps both in the upper row. F1 leaves without a
    // choice, and that is what keeps the menu remembered for RefreshMenu.
    EXPECT_EQ(Menu(l, 0x0d, 0, nullptr, 0), 255u);
    Shot drawn = screen();
    EXPECT_EQ(diff(drawn, bar(before, l, 0x0d, 2), 0, 140, 319, 199), "");
    // The caller frees its list and overwrites the texts' memory.
    for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
        memset(n->name, 'X', strlen(n->name));
    RemoveList(l);

    gfxShow(21, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    // The bare bar has just been drawn over the menu, so the entries can come back only from what
    // the menu itself kept. Had it held on to the caller's texts, the overwritten memory would
    // show up here as a difference.
    RefreshMenu();
    EXPECT_EQ(screen(), drawn);

    // A choice forgets it.
    List *other = lines({"Yes", "No"});
    play({key(PlatKeyReturn)});
    EXPECT_EQ(Menu(other, 3, 0, nullptr, 0), 0u);
    gfxShow(21, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    Shot bare = screen();
    RefreshMenu();
    EXPECT_EQ(screen(), bare);
    RemoveList(other);
}

TEST_F(MenuTest, MoreThanSixteenEntriesAreCapped) {
    List *l = CreateList();
    for (int i = 0; i < 40; i++)
        CreateNode(l, 0, ("e" + std::to_string(i)).c_str());
    // Right from entry 14 finds nothing beyond the sixteenth entry.
    play({key(PlatKeyRight), key(PlatKeyReturn)});
    // Sixteen entries fill eight columns of two. Entry 14 is the upper one of the last column, so
    // Right would need entry 16, which is cut off although the mask enables it.
    EXPECT_EQ(Menu(l, 0xFFFFFFFF, 14, nullptr, 0), 14u);
    EXPECT_EQ(MenuCoords[7], 5 * (10 + 11) + 2 * (15 + 11)); // e0..e9, then e10..e13
    // The pointer far right takes the last entry of the eighth column.
    play({click(319, 140 + 40)});
    EXPECT_EQ(Menu(l, 0xFFFFFFFF, 0, nullptr, 0), 15u);
    RemoveList(l);
}

} // namespace
