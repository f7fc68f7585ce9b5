// The commands every place shares, on a new game of the sample world:
// going on, waiting, looking around, the information screens, the
// telephone, watching a building, and the taxi.
#include "places_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "data/dataappl_rules.h"
#include "scenes/places.h"

namespace {

constexpr SceneId HOTEL = 0x200000, LOBBY = 0x11C0000, STREET = 0x1340000, SQUARE = 0x1400000,
                  STATION = 0x1480000, TAXI = 0x1380000, BRANDT = 0x8C0000,
                  NO_SUCH_SCENE = 0x7FC0000;
constexpr uint32_t LOBBY_PLACE = 124, BRANDT_BUILDING = 509001;
constexpr int32_t WALRUS = 5, TOWN_HALL = 11, HOTEL_DOOR = 1;

uint32_t zeroDraw() {
    return 0;
}
uint32_t threeDraw() {
    return 3;
}

uint32_t gameClock() {
    return film->Day * 1440 + film->Minute;
}

} // namespace

class PlacesTest : public PlacesFixture {
  protected:
    void SetUp() override {
        PlacesFixture::SetUp();
        scTaxiLastChoice = 0;
    }
    // A successor list of the given ids, as the story holds one.
    List *ways(std::vector<SceneId> ids) {
        List *l = CreateList();
        for (SceneId id : ids)
            static_cast<SceneIdNode *>(CreateNode(l, sizeof(SceneIdNode), nullptr))->Id = id;
        return l;
    }
    BuildingRecord *brandt() { return dbGet<BuildingRecord>(BRANDT_BUILDING); }
};

// ---------------------------------------------------------------------------
// Go

TEST_F(PlacesTest, GoOffersTheWaysThatLeadToAPlace) {
    std::vector<SceneId> many;
    for (uint32_t i = 0; i < film->SceneCount && many.size() < 40; i++)
        if (film->Scenes[i].Location >= 0) many.push_back(film->Scenes[i].Id);
    ASSERT_EQ(many.size(), 40u);
    struct Case {
        const char *what;
        std::vector<SceneId> ids;
        int entry; // clicked in the menu; -1 no menu, -2 the menu is cancelled
        SceneId result;
    } cases[] = {
        {"one way, no menu", {LOBBY}, -1, LOBBY},
        {"no way", {}, -1, 0},
        {"an unknown scene is passed over", {NO_SUCH_SCENE, LOBBY}, -1, LOBBY},
        {"only unknown scenes", {NO_SUCH_SCENE}, -1, 0},
        {"three ways", {HOTEL, LOBBY, STREET}, 2, STREET},
        {"a scene without a place is passed over",
         {SCENE_QUIT_ID, NO_SUCH_SCENE, HOTEL, LOBBY},
         1,
         LOBBY},
        {"a cancelled menu", {HOTEL, LOBBY}, -2, 0},
        {"forty ways: the menu holds sixteen", many, 15, many[15]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        enter(SQUARE);
        List *l = ways(c.ids);
        bool menu = false;
        if (c.entry >= 0)
            cues.push_back({[&menu] {
                                menu = !(animControl().suspended & 1);
                                return menu;
                            },
                            [e = uint32_t(c.entry)] {
                                return click(MenuCoords[e / 2] + 2, 140 + (e % 2 ? 36 : 24) + 3);
                            },
                            "the ways"});
        if (c.entry == -2) then("cancel the ways", click(150, 100, 3));
        EXPECT_EQ(Go(l), c.result);
        expectAllCuesTaken();
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
            EXPECT_EQ(n->name, nullptr); // the story's list keeps no names
        RemoveList(l);
        EXPECT_EQ(IHandler.functionKeysOn, 1);
    }
}

TEST_F(PlacesTest, TheWaysAreNamedByTheirPlaces) {
    enter(SQUARE);
    Shot shown;
    cue(
        "the ways", [] { return !(animControl().suspended & 1); }, key(PlatKeyEscape));
    EXPECT_EQ(Go(GetScene(SQUARE)->Successors), 0u);
    shown = shots.back();
    // Column 0 holds the first two ways: Canal Street over Tool Shop, the
    // first highlighted.
    EXPECT_TRUE(showsAt(shown, "Canal Street", 8, 140 + 24, {249}, menuFont));
    EXPECT_TRUE(showsAt(shown, "Tool Shop", 8, 140 + 36, {248}, menuFont));
}

// ---------------------------------------------------------------------------
// Waiting

namespace {
uint32_t waitStart;
// Harry comes into the lobby after an hour, Mabel after two.
void twoArrive(uint32_t) {
    uint32_t t = gameClock() - waitStart;
    if (t >= 60) hxMoveAPerson(9802, LOBBY_PLACE);
    if (t >= 120) hxMoveAPerson(9803, LOBBY_PLACE);
}
} // namespace

TEST_F(PlacesTest, WaitingWithoutInputLastsSixteenHours) {
    enter(LOBBY);
    film->Minute = 600;
    uint32_t start = gameClock();
    onBubble(line(TXT_STATUS, "WURZEL_SEPP"), PlatKeyReturn);
    hxWait();
    EXPECT_EQ(gameClock(), start + 960);
    expectAllCuesTaken();
    EXPECT_EQ(IHandler.waitTicks, 0u);
    EXPECT_EQ(IHandler.escapeOn, 1);
}

TEST_F(PlacesTest, AKeyEndsTheWaitAfterTheHour) {
    enter(LOBBY);
    uint32_t start = gameClock();
    play({key(PlatKeyReturn)});
    hxWait();
    EXPECT_EQ(gameClock(), start + 60);
    expectAllCuesTaken();
}

TEST_F(PlacesTest, NewPeopleAreNoticedWhileWaiting) {
    enter(LOBBY);
    waitStart = gameClock();
    auto hook = gpTimeHook;
    gpTimeHook = twoArrive;
    onBubble(line(TXT_STATUS, "NEW_PEOPLE"), PlatKeyReturn); // after the second hour
    then("enough", key(PlatKeyReturn));
    hxWait();
    gpTimeHook = hook;
    EXPECT_EQ(gameClock(), waitStart + 120);
    expectAllCuesTaken();
}

// ---------------------------------------------------------------------------
// Looking around

TEST_F(PlacesTest, LookingAroundDescribesThePlace) {
    enter(LOBBY);
    clickLine(line(TXT_STATUS, "UMSEHEN", 0));
    onBubble(line(TXT_LOCATIONS, "Hotel Lobby"), PlatKeyReturn);
    onBubble(line(TXT_STATUS, "UMSEHEN", 1), PlatKeyEscape); // the menu again
    Look(GetScene(LOBBY)->Location);
    expectAllCuesTaken();
}

TEST_F(PlacesTest, LookingAtThePersonsHere) {
    // In the pub: Kettle, whom the player only knows of, and Harry, whom
    // he has taken on.
    SetP(niko(), REL_HAS, dbGetObject(9802), NO_PARAMETER);
    clickLine(line(TXT_STATUS, "UMSEHEN", 1));
    clickLine("Morley Kettle");
    onBubble(line(TXT_PERSONDESC, "Morley Kettle"), PlatKeyReturn);
    clickLine("Harry Finch");
    onPresent(PlatKeyEscape);
    clickLine(line(TXT_REPLIES, "GENUG_2"));
    onBubble(line(TXT_STATUS, "UMSEHEN", 0), PlatKeyEscape);
    Look(WALRUS);
    expectAllCuesTaken();

    // Nobody at the hotel's door; no location object at the town hall.
    for (int32_t place : {HOTEL_DOOR, TOWN_HALL}) {
        SCOPED_TRACE(place);
        clickLine(line(TXT_STATUS, "UMSEHEN", 1));
        onBubble(line(TXT_REPLIES, "NOBODY TO SEE"), PlatKeyReturn);
        onBubble(line(TXT_STATUS, "UMSEHEN", 0), PlatKeyEscape);
        Look(place);
        expectAllCuesTaken();
    }
}

// ---------------------------------------------------------------------------
// Information

TEST_F(PlacesTest, InformationAboutThePlayerAndHisThings) {
    enter(LOBBY);
    clickLine(line(TXT_STATUS, "INFORMATION", 0)); // about me: the player, then Niko
    onPresent(PlatKeyReturn, line(TXT_PRESENT, "Player"));
    onPresent(PlatKeyReturn);
    clickLine(line(TXT_STATUS, "INFORMATION", 1)); // no cars
    onBubble(line(TXT_REPLIES, "POOR"), PlatKeyReturn);
    onBubble(line(TXT_STATUS, "INFORMATION", 0), PlatKeyEscape);
    Information();
    expectAllCuesTaken();
}

TEST_F(PlacesTest, APresentationLeftWithEscapeEndsTheInformationAfterItsList) {
    enter(LOBBY);
    clickLine(line(TXT_STATUS, "INFORMATION", 3)); // the tools: his bare hands
    clickLine("Bare hands");
    onPresent(PlatKeyEscape);
    clickLine(line(TXT_REPLIES, "GENUG"));
    Information(); // ends here, without the menu again
    expectAllCuesTaken();
}

// ---------------------------------------------------------------------------
// The telephone

TEST_F(PlacesTest, TheTelephone) {
    struct Case {
        const char *what;
        uint32_t (*draw)();
        const char *person;  // chosen from the list
        const char *answer;  // of the receptionist; NULL: a conversation
        bool alreadyPhoning; // he says so first
    } cases[] = {
        {"a friend at large", zeroDraw, "Harry Finch", nullptr, false},
        {"his line is engaged", threeDraw, "Harry Finch", "OCCUPIED", false},
        {"a person not at large", zeroDraw, "Morley Kettle", "NOBODY_AT_HOME", false},
        {"the receptionist himself", threeDraw, "Jonas Weir", "OCCUPIED", true},
    };
    SetP(niko(), REL_KNOWS, dbGetObject(DB_RECEPTIONIST), 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        enter(HOTEL);
        rndSetSource(c.draw);
        uint8_t before = niko()->Attr[8];
        onBubble(line(TXT_STATUS, "CONNECT_ME"), PlatKeyReturn);
        clickLine(c.person);
        if (c.alreadyPhoning) onBubble(line(TXT_REPLIES, "ALREADY_PHONING"), PlatKeyReturn);
        if (c.answer) {
            onBubble(line(TXT_REPLIES, c.answer), PlatKeyReturn);
        } else {
            char said[TXT_LINE_MAX];
            dlgParseTalkLine(line(TXT_TALK1, "Harry Finch_KNOWN").c_str(), said, sizeof(said),
                             nullptr, nullptr);
            onBubble(said, PlatKeyReturn);
            clickLine(line(TXT_REPLIES, "Bye_says_Niko"));
        }
        EXPECT_EQ(hxTelefon(), 0u);
        rndSetSource(nullptr);
        expectAllCuesTaken();
        // A conversation begun raises the player's eagerness.
        EXPECT_EQ(niko()->Attr[8], c.answer ? before : uint8_t(before + 5));
    }
}

TEST_F(PlacesTest, TheTelephoneWithNobodyToCall) {
    for (uint32_t p = DB_FIRST_PERSON; p < DB_FIRST_PERSON + 100; p++)
        UnSet(niko(), REL_KNOWS, dbGetObject(p));
    onBubble(line(TXT_STATUS, "POOR_NIKO"), PlatKeyReturn);
    hxTelefon();
    expectAllCuesTaken();
}

// ---------------------------------------------------------------------------
// Watching a building

TEST_F(PlacesTest, TheRulesOfAWatch) {
    struct Case {
        uint8_t patrols;
        uint32_t interval, logLines, step;
    } cases[] = {
        {0, 68, 10, 10},
        {255, 4, 10, 3},
        {40, 58, 9, 10},
        {128, 36, 0, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.patrols));
        EXPECT_EQ(scPatrolInterval(c.patrols), c.interval);
        EXPECT_EQ(scKnowledgeStep(c.interval, c.logLines), c.step);
    }
}

TEST_F(PlacesTest, AnObservationLineIsShownAndTeaches) {
    struct Case {
        uint8_t known;
        bool answered;
        uint8_t after;
        uint32_t input;
    } cases[] = {{0, false, 10, 0}, {250, true, 255, InpSelect}};
    List *shown = CreateList();
    uint32_t i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.known));
        brandt()->Exactlyness = c.known;
        std::string text = "12:3" + std::to_string(i) + "  " + line(TXT_OBSERVE, "Patrolie");
        uint32_t start = frames;
        inpSetWaitTicks(SC_WATCH_TICKS);
        if (c.answered) onBubble(text, PlatKeyReturn);
        EXPECT_EQ(AddObservationLine(shown, ("12:3" + std::to_string(i)).c_str(),
                                     line(TXT_OBSERVE, "Patrolie").c_str(), i, brandt(), 10),
                  c.input);
        i++;
        EXPECT_EQ(brandt()->Exactlyness, c.after);
        // The watch's minutes keep their pace after the line's own wait.
        EXPECT_EQ(IHandler.waitTicks, SC_WATCH_TICKS);
        EXPECT_STREQ(static_cast<ListNode *>(GetNthNode(shown, i - 1))->name, text.c_str());
        if (!c.answered) {
            EXPECT_GE(frames - start, SC_WATCH_LINE_TICKS); // it stayed its time
        }
        expectAllCuesTaken();
    }
    RemoveList(shown);
}

TEST_F(PlacesTest, WatchingBrandtJewellers) {
    const std::string patrol = line(TXT_OBSERVE, "Patrolie");
    const std::string opens = line(TXT_OBSERVE, "Brandt Jewellers", 0); // 07:45
    struct Case {
        const char *what;
        uint32_t start;                 // minute of the day
        std::vector<std::string> lines; // shown on the way; the last one answered
        uint32_t minutes;
        uint8_t known;
    } cases[] = {
        // Brandt's patrols come every 58 minutes; each line teaches 10.
        {"the watch begins at a time of the log", 465, {opens}, 1, 10},
        {"before the first time of the log the clock runs on, patrols on the way",
         360,
         {"06:46  " + patrol, "07:44  " + patrol, opens},
         106,
         30},
        {"a patrol line answered ends the watch", 360, {"06:46  " + patrol}, 47, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        enter(BRANDT);
        film->Minute = c.start;
        brandt()->Exactlyness = 0;
        UnSet(niko(), REL_HAS, brandt());
        uint32_t start = gameClock();
        for (size_t k = 0; k + 1 < c.lines.size(); k++)
            cue(
                c.lines[k], [s = c.lines[k]] { return bubbleShows(s); }, idle());
        onBubble(c.lines.back(), PlatKeyReturn);
        onPresent(PlatKeyReturn);
        Investigate("Brandt Jewellers");
        expectAllCuesTaken();
        EXPECT_EQ(gameClock(), start + c.minutes);
        EXPECT_EQ(brandt()->Exactlyness, c.known);
        EXPECT_TRUE(has(DB_NIKO, REL_HAS, BRANDT_BUILDING)); // now a job can be planned there
        EXPECT_EQ(IHandler.waitTicks, 0u);
        EXPECT_EQ(IHandler.escapeOn, 1);
    }
}

TEST_F(PlacesTest, AWholeDayOfWatchingKnowsTheBuilding) {
    for (const char *log : {"Brandt Jewellers", "Abbrechen"}) { // the second has no times
        SCOPED_TRACE(log);
        enter(BRANDT);
        film->Minute = 465;
        brandt()->Exactlyness = 0;
        brandt()->Strike = 0;
        uint32_t start = gameClock();
        onBubble(line(TXT_OBSERVE, "24StundenBeobachtet"), PlatKeyReturn);
        onPresent(PlatKeyReturn);
        Investigate(log);
        expectAllCuesTaken();
        EXPECT_EQ(gameClock(), start + SC_WATCH_MINUTES);
        EXPECT_EQ(brandt()->Exactlyness, 255);
        // One minute in six the player is noticed a little more.
        EXPECT_GT(brandt()->Strike, 170);
    }
}

TEST_F(PlacesTest, WatchingWhereThereIsNoBuilding) {
    enter(LOBBY);
    uint32_t start = gameClock();
    onBubble(line(TXT_OBSERVE, "NO_BUILDING"), PlatKeyReturn);
    Investigate("Hotel Lobby");
    expectAllCuesTaken();
    EXPECT_EQ(gameClock(), start);
    EXPECT_EQ(IHandler.waitTicks, 0u);
}

// ---------------------------------------------------------------------------
// The taxi

class TaxiTest : public PlacesTest {
  protected:
    void SetUp() override {
        PlacesTest::SetUp();
        RemRelation(REL_TAXI);
        AddRelation(REL_TAXI);
    }
    // The destinations in the order the taxi lists them.
    std::vector<std::string> destinations() {
        List *l = SetObjectListAttr(OLF_PRIVATE_LIST | OLF_NORMAL, Object_Location);
        AskAll(niko(), REL_TAXI, BuildObjectList);
        std::vector<std::string> names;
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
            names.push_back(n->name);
        RemoveList(l);
        return names;
    }
    // The scene of the place of that name.
    SceneId sceneNamed(const std::string &name) {
        uint32_t location = GetNodeNr(film->Locations, name.c_str());
        return GetLocScene(int32_t(location))->Id;
    }
    SceneId ride() {
        enter(TAXI);
        SceneArgs = {CHOICE_GO, 0, 0};
        DoneTaxi();
        EXPECT_EQ(SceneArgs.SkipFadeOut, 1);
        EXPECT_EQ(SceneArgs.Choices, 0u);
        return SceneArgs.NextSceneId;
    }
};

constexpr uint32_t YARD_OBJECT = 9990;

TEST_F(TaxiTest, DestinationsNeedALocationObject) {
    EXPECT_EQ(AddTaxiLocation(51), 82u); // the car lot
    EXPECT_EQ(AddTaxiLocation(uint32_t(TOWN_HALL)), 0u);
    EXPECT_EQ(destinations(), std::vector<std::string>{"Car Lot"});
    EXPECT_EQ(RemTaxiLocation(51), 82u);
    EXPECT_EQ(RemTaxiLocation(uint32_t(TOWN_HALL)), 0u);
    EXPECT_TRUE(destinations().empty());

    // A place with an object but without a scene is not offered: the taxi
    // could not go there.
    AddTaxiLocation(51);
    auto *yard = static_cast<LocationRecord *>(
        dbCreateObject(YARD_OBJECT, Object_Location, sizeof(LocationRecord), "Police Yard", 0));
    yard->LocationNr = 59; // the police yard: where the police question, no scene of its own
    EXPECT_EQ(AddTaxiLocation(59), YARD_OBJECT);
    onBubble(line(TXT_REPLIES, "NO_CHOICE"), PlatKeyEscape);
    onBubble(line(TXT_REPLIES, "LOVELY_TAXI"), PlatKeyReturn);
    film->PreviousLocation = 2;
    EXPECT_EQ(ride(), STREET);
    expectAllCuesTaken();
    const Shot &offered = shots[shots.size() - 2];
    EXPECT_EQ(bubbleLine(offered, "Car Lot"), 0);
    EXPECT_EQ(bubbleLine(offered, line(TXT_REPLIES, "NO_CHOICE")), 1);
    EXPECT_EQ(bubbleLine(offered, "Police Yard"), -1);
}

TEST_F(TaxiTest, TheChosenDestinationIsRememberedAndShrinksWithTheList) {
    for (uint32_t l : {1, 2, 51, 6, 4})
        AddTaxiLocation(l);
    std::vector<std::string> names = destinations();
    ASSERT_EQ(names.size(), 5u);
    UnSet(niko(), REL_KNOWS, dbGetObject(DB_TAXI_DRIVER));

    clickLine(names[2]);
    EXPECT_EQ(ride(), sceneNamed(names[2]));
    EXPECT_EQ(scTaxiLastChoice, 2);
    EXPECT_TRUE(has(DB_NIKO, REL_KNOWS, DB_TAXI_DRIVER));

    // The next ride starts on that line.
    uint8_t pen = 0;
    cue(
        "the destinations", [] { return bubbleShows("Canal Hotel"); }, key(PlatKeyEscape));
    onBubble(line(TXT_REPLIES, "LOVELY_TAXI"), PlatKeyReturn);
    film->PreviousLocation = 2;
    EXPECT_EQ(ride(), STREET); // back where he came from
    EXPECT_EQ(bubbleLine(shots[shots.size() - 2], names[2], &pen), 2);
    EXPECT_EQ(pen, 254);

    // Down to two destinations: the remembered line is the last one.
    RemTaxiLocation(1);
    RemTaxiLocation(2);
    RemTaxiLocation(4);
    names = destinations();
    cue(
        "the destinations", [] { return bubbleShows("Car Lot"); }, key(PlatKeyReturn));
    SceneId chosen = ride();
    EXPECT_EQ(bubbleLine(shots.back(), names[1], &pen), 1);
    EXPECT_EQ(pen, 254);
    EXPECT_EQ(chosen, sceneNamed(names[1]));
    expectAllCuesTaken();
}

TEST_F(TaxiTest, ACancelledRideGoesBack) {
    AddTaxiLocation(51);
    struct Case {
        int32_t from;
        SceneId back;
    } cases[] = {
        {2, STREET},
        {-1, STATION}, // a game begun in the taxi: to where the story begins
        {8, STATION},  // nor does the taxi go back to itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        onBubble("Car Lot", PlatKeyEscape);
        onBubble(line(TXT_REPLIES, "LOVELY_TAXI"), PlatKeyReturn);
        film->PreviousLocation = c.from;
        EXPECT_EQ(ride(), c.back);
        expectAllCuesTaken();
    }
}

// ---------------------------------------------------------------------------
// The world's texts of its places

TEST_F(PlacesTest, EveryPlaceHasTheTextsItsCommandsShow) {
    auto valid = [](const char *l) {
        return strlen(l) > 7 && isdigit(l[0]) && isdigit(l[1]) && l[2] == ':' && isdigit(l[3]) &&
               isdigit(l[4]) && (l[0] - '0') * 10 + (l[1] - '0') < 24 && l[3] < '6' &&
               l[5] == ' ' && l[6] == ' ';
    };
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        const Scene &s = film->Scenes[i];
        if (s.Location < 0) continue;
        const char *name = static_cast<ListNode *>(GetNthNode(film->Locations, s.Location))->name;
        SCOPED_TRACE(name);
        if (s.Choices & CHOICE_LOOK) {
            EXPECT_TRUE(txtKeyExists(TXT_LOCATIONS, name));
        }
        // The car trade's and the fences' places make the entry their own
        // business; the others watch a building.
        if (!(s.Choices & CHOICE_INVESTIGATE) ||
            (s.Done != StdDone && s.Done != gpHandlers.DoneInsideHouse))
            continue;
        // Every line of a watch's log starts with a time the clock shows.
        List *log = txtGoKey(TXT_OBSERVE, name);
        EXPECT_GT(GetNrOfNodes(log), 0u);
        for (ListNode *n = LIST_HEAD(log); n->succ; n = n->succ)
            EXPECT_TRUE(valid(n->name)) << n->name;
        RemoveList(log);
    }
    for (uint32_t b = 0; b < OBJ_HASH_SIZE; b++)
        for (ListNode *n = LIST_HEAD(objHash[b]); n->succ; n = n->succ) {
            auto *h = reinterpret_cast<ObjectHeader *>(n);
            SCOPED_TRACE(h->Link.name);
            if (h->type == Object_Person) {
                EXPECT_TRUE(txtKeyExists(TXT_PERSONDESC, h->Link.name));
            }
            if (h->type == Object_Tool) {
                EXPECT_TRUE(txtKeyExists(TXT_TOOLDESC, h->Link.name));
            }
            if (h->type == Object_Building) {
                auto *r = dbGet<BuildingRecord>(h->nr);
                EXPECT_NE(GetObjNrOfLocation(r->LocationNr), 0u) << "a watched place is a place";
            }
        }
    // Tools 9501 .. 9527; the seller starts with a few, the jobs bring the
    // others, and the two never sold he never has.
    const uint32_t atStart[] = {9503, 9504, 9506, 9510, 9518};
    for (uint32_t t = DB_FIRST_TOOL; t <= DB_LAST_TOOL; t++) {
        SCOPED_TRACE(t);
        ASSERT_NE(dbGet<ToolRecord>(t), nullptr);
        EXPECT_EQ(has(DB_TOOL_SELLER, REL_HAS, t),
                  std::find(std::begin(atStart), std::end(atStart), t) != std::end(atStart));
    }
}
