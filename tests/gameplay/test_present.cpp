// Presentation screens on the sample world: the lines every kind of object
// gets, how they are drawn, scrolling, and the labelled bars.
#include "dialog_fixture.h"

#include <algorithm>

#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "gameplay/gp.h"
#include "gameplay/gp_present.h"
#include "platform/platform_events.h"

namespace {

// Checks the lines that the fill functions build for persons, cars, tools and other objects, and
// how the window shows them. A fill function appends lines to a list, expectLines compares chosen
// ones with Want entries, and expectPresentation paints the expected window from the same list and
// compares it with a screenshot. Tests of the whole dialog script the input with play and look at
// the shots taken while Present runs. The fixture owns the two lists; a test that fills again
// replaces them itself, and TearDown resets the globals the tests change.
struct Want {
    uint32_t index;
    const char *label; // nullptr: no label
    uint8_t kind;
    std::string text;    // text lines
    uint32_t value, max; // bars
};

// Object and relation of the latest call of fakeLoot, so a test can see whose loot was asked for.
uint32_t lootAsked[2];
// Keeps its value from one test to the next, so a test that depends on it sets it first.
bool lootFull;
// Makes a new list on each call and keeps no pointer to it; the caller takes it over.
List *fakeLoot(uint32_t object, uint32_t relation) {
    lootAsked[0] = object;
    lootAsked[1] = relation;
    List *l = CreateList();
    if (lootFull) CreateNode(l, 0, "Gold bar");
    return l;
}
// The same number that the loot test passes to AddRelation and SetP, so the code under test finds
// the value stored there.
uint32_t fakeLootRelation() {
    return 4711;
}

class PresentTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        lines = CreateList();
        labels = nullptr;
    }
    // The labels exist only once a test has loaded them. film may still point to a local Film of
    // the finished test, so it is cleared here, and the bar preferences go back to unset, the
    // state the text bar test starts from.
    void TearDown() override {
        RemoveList(lines);
        if (labels) RemoveList(labels);
        prHooks = saved;
        prSetBarPrefs(nullptr, 0, 0, 0, 0, 0);
        film = nullptr;
        DialogTest::TearDown();
    }
    // Overwrites labels without removing the old list, so a test that calls it twice has to remove
    // the labels in between.
    void fillWith(PresentFillFn fn, uint32_t object, const char *k) {
        labels = txtGoKey(TXT_PRESENT, k);
        fn(object, lines, labels);
    }
    PresentLine *line(uint32_t n) { return static_cast<PresentLine *>(GetNthNode(lines, n)); }
    // Checks only the lines named in the entries, so random or unlisted lines need a check of
    // their own or a count. The ASSERT leaves this function, not the calling test.
    void expectLines(std::initializer_list<Want> wants) {
        for (const Want &w : wants) {
            SCOPED_TRACE("line " + std::to_string(w.index));
            PresentLine *l = line(w.index);
            ASSERT_NE(l, nullptr);
            if (w.label)
                EXPECT_STREQ(l->Link.name, w.label);
            else
                EXPECT_EQ(l->Link.name, nullptr);
            EXPECT_EQ(l->Kind, w.kind);
            if (w.kind == PRESENT_AS_TEXT) {
                EXPECT_EQ(std::string(l->Text), w.text);
            } else {
                EXPECT_EQ(l->Value, w.value);
                EXPECT_EQ(l->Max, w.max);
            }
        }
    }
    // Hides the drawing function of the same name in DialogTest, which is why the drawing calls
    // below name that class.
    static Want text(uint32_t i, const char *label, std::string t) {
        return {i, label, PRESENT_AS_TEXT, t, 0, 0};
    }
    static Want bar(uint32_t i, const char *label, uint32_t v, uint32_t max = 255) {
        return {i, label, PRESENT_AS_BAR, "", v, max};
    }

    // The window as it must look with the lines from `first`.
    Shot presentation(const Shot &base, uint32_t first) {
        // Starting from the given screen keeps the pixels outside the window as they are.
        Shot want = base;
        fill(want, 88, 3, 319, 49, 224);
        uint32_t count = GetNrOfNodes(lines);
        // The window holds five lines, 9 pixels apart: the first at y 4, the fifth at y 40.
        for (uint32_t i = first; i < first + 5 && i < count; i++) {
            PresentLine *l = line(i);
            int y = 4 + 9 * int(i - first);
            std::string label = l->Link.name ? l->Link.name : "", s;
            if (l->Kind == PRESENT_AS_BAR) {
                // Clamped before multiplying, so a huge value cannot overflow. For 128 of 255 the
                // filled part is 128 * 110 / 255 = 55 pixels; a maximum of 0 gives an empty bar
                // instead of a division by zero.
                uint32_t v = std::min(l->Value, l->Max);
                uint32_t part = l->Max ? v * 110 / l->Max : 0;
                // The order matters: the frame, then the empty inside, then the filled part over
                // both. With part 0 the last fill covers just the left edge of the frame.
                fill(want, 206, y, 316, y + 7, 251);
                fill(want, 207, y + 1, 315, y + 6, 250);
                fill(want, 206, y, 206 + int(part), y + 7, 251);
                // Centred over the 110 pixels with letters 4 pixels wide: "50 %" takes 16, so it
                // starts at 206 + 47 = 253.
                std::string pc = std::to_string(l->Max ? v * 100 / l->Max : 0) + " %";
                DialogTest::text(want, bubbleFont, pc, 206 + (110 - int(pc.size()) * 4) / 2, y,
                                 249);
                s = label;
            } else {
                size_t used = label.size() + strlen(l->Text);
                // Pads to 57 letters so that the text ends at the right: "Money" and "1500" use 9,
                // leaving 48 blanks. The test of used keeps the unsigned difference from wrapping
                // when the text is too long.
                s = label + std::string(used < 57 ? 57 - used : 0, ' ') + l->Text;
            }
            // The shadow, one pixel right and down, goes first so that the text lies on top of it.
            DialogTest::text(want, bubbleFont, s, 89, y + 1, 252);
            DialogTest::text(want, bubbleFont, s, 88, y, 254);
        }
        return want;
    }
    void expectPresentation(const Shot &shot, uint32_t first) {
        // The shot is its own base, so only the window can differ, and only the window is compared
        // below.
        Shot want = presentation(shot, first);
        uint32_t count = GetNrOfNodes(lines);
        // An arrow is due where lines are hidden: above once the window has scrolled, below while
        // a sixth line or more remains.
        bool up = first > 0, down = first + 5 < count;
        Shot masked = shot;
        for (int y = 5; y < 10; y++)
            for (int x = 120; x < 129; x++) {
                // The arrows' shapes are not drawn in the expected picture. Their places are
                // copied from it here so the first comparison passes over them; the two checks at
                // the end then require a difference there exactly when an arrow is due.
                if (up) masked[size_t(y) * SCREEN_WIDTH + x] = at(want, x, y);
                if (down) masked[size_t(y + 35) * SCREEN_WIDTH + x] = at(want, x, y + 35);
            }
        EXPECT_EQ(diff(masked, want, 88, 3, 319, 49), "");
        EXPECT_EQ(diff(shot, want, 120, 5, 128, 9) != "", up) << "arrow up";
        EXPECT_EQ(diff(shot, want, 120, 40, 128, 44) != "", down) << "arrow down";
    }

    List *lines;
    List *labels;
    // Copied when the fixture is constructed, before a test can put in its own hooks.
    PresentHooks saved = prHooks;
};

TEST_F(PresentTest, DrawsTextsNumbersAndBars) {
    // The last argument when adding a line is the index into these labels; "Health" is used twice
    // below.
    labels = DialogTest::lines({"Money", "Nerves", "Health"});
    AddPresentLine(lines, PRESENT_AS_NUMBER, 1500, 0, labels, 0);
    AddPresentLine(lines, PRESENT_AS_BAR, 128, 255, labels, 1);
    AddPresentLine(lines, PRESENT_AS_BAR, 0, 255, labels, 2);
    AddPresentTextLine(lines, "a heading", 0, labels, PRESENT_NO_LABEL);
    // A null text, so both the list and the drawing have to cope with a line that brings only its
    // label.
    AddPresentTextLine(lines, nullptr, 0, labels, 2);
    DrawPresent(lines, 0, u_gc, GetNrOfNodes(lines));
    Shot shot = screen();
    expectPresentation(shot, 0);
    // 128 of 255: filled from 206 to 261 (a row the percent text leaves free).
    int row = 14;
    // The second line's bar has its inside at y 14 to 19. The loop looks for a row where the
    // percent text covers neither of the two pixels at the end of the filled part.
    while (row < 19 && (at(shot, 261, row) == 249 || at(shot, 262, row) == 249))
        row++;
    EXPECT_EQ(at(shot, 261, row), 251);
    EXPECT_EQ(at(shot, 262, row), 250);
    EXPECT_STREQ(line(0)->Text, "1500");
}

TEST_F(PresentTest, BarsAreClampedToTheirMaximum) {
    AddPresentLine(lines, PRESENT_AS_BAR, 300, 255, nullptr, PRESENT_NO_LABEL);
    // Multiplying this value by the width would overflow 32 bits, so the drawing has to clamp it
    // to 7 first.
    AddPresentLine(lines, PRESENT_AS_BAR, 0xFFFFFFFF, 7, nullptr, PRESENT_NO_LABEL);
    AddPresentLine(lines, PRESENT_AS_BAR, 50, 0, nullptr, PRESENT_NO_LABEL);
    DrawPresent(lines, 0, u_gc, 3);
    Shot shot = screen();
    expectPresentation(shot, 0);
    // Full bars end at the frame; an empty maximum leaves the bar empty.
    EXPECT_EQ(at(shot, 315, 6), 251);
    // The frame ends at x 316; beyond it the window's background must be untouched.
    EXPECT_EQ(at(shot, 317, 6), 224);
    EXPECT_EQ(at(shot, 210, 24), 250);
}

TEST_F(PresentTest, LabelsAndValuesAreBounded) {
    labels = DialogTest::lines({"Name"});
    std::string longText(300, 'x');
    AddPresentTextLine(lines, longText.c_str(), 0, labels, 0);
    // Index 5 lies past the single label, so the line must end up without one.
    AddPresentTextLine(lines, "y", 0, labels, 5);
    AddPresentLine(lines, PRESENT_AS_NUMBER, 4294967295u, 0, labels, PRESENT_NO_LABEL);
    // The text is cut so that the terminator still fits.
    EXPECT_EQ(strlen(line(0)->Text), PRESENT_TEXT_MAX - 1);
    EXPECT_EQ(line(1)->Link.name, nullptr);
    EXPECT_STREQ(line(2)->Text, "4294967295");
    DrawPresent(lines, 0, u_gc, 3);
}

TEST_F(PresentTest, ATextKindIsAnInternalError) {
    // Text lines have their own function, AddPresentTextLine; this one takes numbers and bars and
    // ends the program on the text kind.
    EXPECT_EXIT(AddPresentLine(lines, PRESENT_AS_TEXT, 1, 1, nullptr, 0),
                testing::ExitedWithCode(255), "");
}

TEST_F(PresentTest, Person) {
    fillWith(InitPersonPresent, 9802, "Person");
    ASSERT_EQ(GetNrOfNodes(lines), 19u);
    // Nerves are shown reversed, 255 minus the stored 110. The 19 lines are 16 fixed ones, the
    // heading "Abilities" and two abilities.
    expectLines({text(0, "Name", "Harry Finch"), text(1, "Job", "driver"), text(2, "Sex", "male"),
                 text(3, "Age", "41"), bar(4, "Health", 180), bar(13, "Greed", 150),
                 bar(14, "Nerves", 255 - 110), bar(15, "Record", 120), text(16, "Abilities", ""),
                 bar(17, "Driving", 200), bar(18, "Fighting", 170)});
    RemoveList(lines);
    lines = CreateList();
    RemoveList(labels);
    fillWith(InitPersonPresent, DB_FENCE_MALOYA, "Person");
    // A person without abilities gets no heading either, which leaves the 16 fixed lines.
    EXPECT_EQ(GetNrOfNodes(lines), 16u);
}

TEST_F(PresentTest, Car) {
    Film f{};
    // Day 711900 divided by 365 days gives the year 1950, from which the age of the car is worked
    // out.
    f.Day = 711900; // 1950
    film = &f;
    fillWith(InitCarPresent, 1, "Car");
    ASSERT_EQ(GetNrOfNodes(lines), 13u);
    auto *car = dbGet<CarRecord>(1);
    // The price falls with the state: 4200 * 180 / 255 is about 2964, shown as 2960. The capacity
    // bar has a maximum of its own instead of 255.
    expectLines({text(0, "Name", "Marlow Six"), text(1, "Made in", "England"),
                 text(2, "Age (years)", "3"), text(3, "Price", "2960"), // 4200 * 180 / 255, rounded
                 text(4, "Horse power", "60"), text(5, "Top speed", "120"), text(6, "Seats", "4"),
                 bar(7, "State", 180), bar(8, "Body", 190), bar(9, "Tyres", 180),
                 bar(10, "Motor", 170), bar(11, "Capacity", 2400000, 7000000),
                 bar(12, "Conspicuous", uint32_t(hxGetCarStrike(car)))});
    // A car made this year is a year old.
    car->YearOfMake = 1950;
    RemoveList(lines);
    lines = CreateList();
    InitCarPresent(1, lines, labels);
    expectLines({text(2, "Age (years)", "1")});
}

TEST_F(PresentTest, Tool) {
    // A new pair goes in front: the gloves are listed first.
    SetP(dbGetObject(9503), REL_TOOL_NEEDS, dbGetObject(9508), NO_PARAMETER);
    SetP(dbGetObject(9503), REL_TOOL_NEEDS, dbGetObject(9506), NO_PARAMETER);
    // The offer is random. The test draws the two numbers itself, then sets the same seed again so
    // that the fill function draws the same ones.
    rndSetSeed(9);
    uint32_t d1 = CalcRandomNr(10, 20), d2 = CalcRandomNr(10, 20);
    rndSetSeed(9);
    // The first draw decides whether the offer is worth at least 2, the second gives the amount
    // shown. With d2 = 10 that is 180 - 18 = 162.
    uint32_t offer = 180 - 180 / d1 >= 2 ? 180 - 180 / d2 : 1;
    fillWith(InitToolPresent, 9503, "Tool");
    ASSERT_EQ(GetNrOfNodes(lines), 12u);
    expectLines({text(0, "Name", "Hand drill"), text(1, "Resale value", std::to_string(offer)),
                 bar(2, "Handiness", 60), bar(3, "Noise", 120), text(4, "Needs", "Gloves"),
                 text(5, "and", "Torch"), text(6, "Needs abilities", ""), bar(7, "Explosives", 20),
                 text(8, "Works on", ""), text(9, "Wooden door", "01:30"),
                 text(10, "Steel door", "04:00"), text(11, "Safe", "15:00")});
}

TEST_F(PresentTest, Building) {
    ASSERT_EQ(dbLoadAllObjects(file("hxbuild.dat").c_str()), 1u);
    fillWith(InitBuildingPresent, 509001, "Building");
    ASSERT_EQ(GetNrOfNodes(lines), 10u);
    // The estimate is random, so only its limits are checked: 85 percent of 42000 is 35700, giving
    // 6300 to 77700 in whole thousands.
    int32_t value = atoi(line(2)->Text);
    EXPECT_GE(value, 42000 - 42000 * 85 / 100);
    EXPECT_LE(value, 42000 + 42000 * 85 / 100);
    EXPECT_EQ(value % 1000, 0);
    expectLines({text(0, "Name", "Brandt Jewellers"), text(1, "Police arrive after", "03:00"),
                 text(3, "Escape route", "Side streets"), bar(4, "Known", 0), bar(5, "Patrols", 40),
                 bar(6, "Attention", 0), bar(7, "Radio alarm", 60), bar(8, "Guards", 80),
                 bar(9, "Loudness tolerance", 90)});
}

TEST_F(PresentTest, PlayerLootAndEvidence) {
    fillWith(InitPlayerPresent, getKey(Key_Player), "Player");
    expectLines({text(0, "Money", "8"), text(1, "Value of the jobs", "0"),
                 text(3, "Share (percent)", "50"), text(4, "Investigations", "0")});
    RemoveList(labels);
    RemoveList(lines);
    lines = CreateList();

    prHooks.MakeLootList = fakeLoot;
    auto *summary = dbGet<LootSummaryRecord>(getKey(Key_LootSummary));
    for (uint32_t k = 0; k < LOOT_KINDS; k++)
        summary->Value[k] = 100 * k;
    fillWith(InitLootPresent, 0, "Beute");
    // The object passed was 0, yet the loot is asked for by DB_NIKO: this screen does not depend
    // on its object number.
    EXPECT_EQ(lootAsked[0], DB_NIKO);
    EXPECT_EQ(lootAsked[1], 4u);
    ASSERT_EQ(GetNrOfNodes(lines), 11u);
    // The kinds hold 0, 100 and so on up to 900, which add up to 4500.
    expectLines({text(0, "Cash", "0"), text(9, "Instruments", "900"), text(10, "Total", "4500")});
    RemoveList(labels);
    RemoveList(lines);
    lines = CreateList();

    auto *evidence = dbGet<EvidenceRecord>(getKey(Key_Evidence));
    evidence->Person = 9802;
    evidence->Total = 70;
    for (uint32_t k = 0; k < EVIDENCE_KINDS; k++)
        evidence->Evidence[k] = uint8_t(10 + k);
    fillWith(InitEvidencePresent, getKey(Key_Evidence), "Fahndung");
    ASSERT_EQ(GetNrOfNodes(lines), 9u);
    expectLines({text(0, "Suspect", "Harry Finch"), bar(1, "Evidence", 70),
                 bar(2, "Seen walking", 10), bar(6, "Radio overheard", 14),
                 bar(7, "Seen in a light", 16), bar(8, "Police files", 15)});
}

TEST_F(PresentTest, LootAndLandscapeObjects) {
    prHooks.MakeLootList = fakeLoot;
    prHooks.LootRelationID = fakeLootRelation;
    auto *loot = static_cast<LootRecord *>(
        dbCreateObject(600, Object_Loot, sizeof(LootRecord), "Gold bar", 0));
    loot->Weight = 12;
    loot->Volume = 3000;
    AddRelation(4711);
    // The value of a piece of loot is the parameter of this pair, not a field of the record.
    SetP(loot, 4711, loot, 5000);
    fillWith(InitOneLootPresent, 600, "RasterObject");
    expectLines({text(0, "Name", "Gold bar"), text(1, "Value", "5000"), text(2, "Weight", "12"),
                 text(3, "Volume", "3000")});
    // A name number other than 0 replaces the object's own name with a text.
    loot->Name = 1;
    RemoveList(lines);
    lines = CreateList();
    InitOneLootPresent(600, lines, labels);
    expectLines({text(0, "Name", "the Brandt diamond")});

    auto *clock = static_cast<ItemRecord *>(
        dbCreateObject(ITEM_TIME_CLOCK, Object_Item, sizeof(ItemRecord), "Clock", 0));
    clock->Name = 7;
    auto *object = static_cast<LSObject *>(
        dbCreateObject(501001, Object_LSObject, sizeof(LSObject), "Clock", 0));
    object->Type = ITEM_TIME_CLOCK;
    object->Flags = 3;
    // The steps left are stored as the parameter of a pair of the object with itself.
    SetP(object, REL_CLOCK_LEFT, object, 12);
    RemoveList(lines);
    lines = CreateList();
    // An empty loot list is what brings the line "Empty".
    lootFull = false;
    InitObjectPresent(501001, lines, labels);
    expectLines({text(0, "Object", "Time clock"), text(1, "Protected", ""),
                 text(2, "Supplied with power", ""), text(3, "Clock steps left", "12"),
                 text(4, "Empty", "")});
    EXPECT_EQ(lootAsked[0], 501001u);
    EXPECT_EQ(lootAsked[1], 4711u);
    // An object with loot and without a clock or wiring shows only its kind.
    object->Type = 9215;
    object->Flags = 0;
    lootFull = true;
    RemoveList(lines);
    lines = CreateList();
    InitObjectPresent(501001, lines, labels);
    // The pair with the clock steps is still there, so the single line shows that the type of the
    // object decides about the clock line.
    EXPECT_EQ(GetNrOfNodes(lines), 1u);
    expectLines({text(0, "Object", "Safe")});
}

TEST_F(PresentTest, ScrollsAndLeaves) {
    labels = txtGoKey(TXT_PRESENT, "Person");
    // These lines serve as the expected content; Present fills a list of its own for the same
    // person.
    InitPersonPresent(9802, lines, labels);
    Shot scene = screen();
    // Down, Down, Up, then the pointer below the window to the end, Return.
    play(
        {key(PlatKeyDown), key(PlatKeyDown), key(PlatKeyUp), pointAt(200, 55), key(PlatKeyReturn)});
    uint32_t t0 = platGetTicks();
    EXPECT_EQ(Present(9802, "Person", InitPersonPresent), 1u);
    // One shot for each input, taken before that input acts, so shots[0] shows the window as it
    // opened.
    ASSERT_EQ(shots.size(), 5u);
    expectPresentation(shots[0], 0);
    expectPresentation(shots[1], 1);
    expectPresentation(shots[2], 2);
    expectPresentation(shots[3], 1);
    // The last possible first line is 19 - 5 = 14.
    expectPresentation(shots[4], 14);
    // The frame around the lines.
    EXPECT_EQ(at(shots[0], 86, 20), 254);
    EXPECT_EQ(at(shots[0], 87, 52), 254);
    EXPECT_GE(platGetTicks() - t0, 13u * 250);
    // Present puts back what the window covered and leaves the count of enabled function keys
    // balanced.
    EXPECT_EQ(screen(), scene);
    EXPECT_EQ(IHandler.functionKeysOn, 0);

    // Up at the top and Down at the end change nothing; Escape leaves.
    shots.clear();
    play({key(PlatKeyUp), key(PlatKeyEscape)});
    EXPECT_EQ(Present(9802, "Person", InitPersonPresent), 255u);
    expectPresentation(shots[1], 0);
    shots.clear();
    // The third mouse button leaves like Escape, with 255; Return gave 1.
    play({click(200, 4, 3)});
    EXPECT_EQ(Present(9802, "Person", InitPersonPresent), 255u);
}

TEST_F(PresentTest, EveryKindIsDrawn) {
    ASSERT_EQ(dbLoadAllObjects(file("hxbuild.dat").c_str()), 1u);
    Film f{};
    f.Day = 711900;
    film = &f;
    auto *evidence = dbGet<EvidenceRecord>(getKey(Key_Evidence));
    evidence->Person = 9803;
    evidence->Evidence[5] = 200;
    struct Case {
        uint32_t object;
        const char *key;
        PresentFillFn fill;
        uint32_t count;
    } cases[] = {
        {9805, "Person", InitPersonPresent, 19},
        {2, "Car", InitCarPresent, 13},
        {9505, "Tool", InitToolPresent, 9},
        {509002, "Building", InitBuildingPresent, 10},
        {getKey(Key_Player), "Player", InitPlayerPresent, 5},
        {0, "Beute", InitLootPresent, 11},
        {getKey(Key_Evidence), "Fahndung", InitEvidencePresent, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        RemoveList(lines);
        lines = CreateList();
        if (labels) RemoveList(labels);
        labels = txtGoKey(TXT_PRESENT, c.key);
        // The same seed is set before this fill and again before Present, because the tool's offer
        // and the building's estimate are random and both lists must show the same numbers.
        rndSetSeed(3);
        c.fill(c.object, lines, labels);
        EXPECT_EQ(GetNrOfNodes(lines), c.count);
        rndSetSeed(3);
        shots.clear();
        play({key(PlatKeyDown), key(PlatKeyEscape)});
        EXPECT_EQ(Present(c.object, c.key, c.fill), 255u);
        ASSERT_EQ(shots.size(), 2u);
        expectPresentation(shots[0], 0);
        // Down moves the window by one line, but only if there are more lines than the five it
        // shows.
        expectPresentation(shots[1], c.count > 5 ? 1 : 0);
    }
}

TEST_F(PresentTest, FiveLinesDoNotScroll) {
    labels = txtGoKey(TXT_PRESENT, "Player");
    InitPlayerPresent(getKey(Key_Player), lines, labels);
    ASSERT_EQ(GetNrOfNodes(lines), 5u);
    // Five lines fill the window exactly, so neither the key nor the pointer below it may scroll,
    // and no arrow appears.
    play({key(PlatKeyDown), pointAt(200, 55), click(200, 20)});
    EXPECT_EQ(Present(getKey(Key_Player), "Player", InitPlayerPresent), 1u);
    ASSERT_EQ(shots.size(), 3u);
    for (const Shot &s : shots)
        expectPresentation(s, 0);
}

TEST_F(PresentTest, TextBars) {
    Shot base = screen();
    // Nothing before the preferences are set.
    prDrawTextBar("Driving", 30, 60, 10, 20);
    EXPECT_EQ(screen(), base);

    // The bar is 100 pixels wide and 8 high, with pen 251 for the filled part, 250 for the rest
    // and 254 for the text.
    prSetBarPrefs(u_gc, 100, 8, 251, 250, 254);
    struct Case {
        uint32_t value, max;
        int filled; // pixels of bar pen from x 10
    } cases[] = {{30, 60, 50}, {0, 60, 0}, {90, 60, 100}, {5, 0, 0}, {60, 60, 100}};
    // 30 of 60 fills 50 of the 100 pixels; 90 of 60 is clamped to the full width, and a maximum of
    // 0 leaves the bar empty.
    for (const Case &c : cases) {
        gfxShow(1, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
        Shot before = screen();
        prDrawTextBar("Driving", c.value, c.max, 10, 20);
        Shot want = before;
        fill(want, 10, 20, 109, 27, 250);
        // Skipped for an empty bar, where the right edge, x 9, would lie left of the start.
        if (c.filled) fill(want, 10, 20, 9 + c.filled, 27, 251);
        // "Driving" has 7 letters of 4 pixels, 28 in all, so centred it starts at 10 + 36 = 46.
        DialogTest::text(want, bubbleFont, "Driving", 10 + (100 - 28) / 2, 22, 254);
        EXPECT_EQ(diff(screen(), want, 0, 0, 319, 139), "") << c.value << "/" << c.max;
    }
}

} // namespace
