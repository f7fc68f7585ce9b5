// The story file reader, the look-ups, the patch and the bindings.
#include <gtest/gtest.h>

#include <cstring>

#include "gameplay/gp_app.h"
#include "gameplay/gp_handlers.h"
#include "story_fixture.h"

namespace {

// Bytes from a hex dump; blanks and line breaks are ignored.
std::vector<uint8_t> hex(const char *text) {
    // The text must hold full pairs of digits, since a digit left without its partner at the end
    // is dropped without notice.
    std::vector<uint8_t> out;
    // Holds the first digit of a pair, or -1 while none is waiting, so that a waiting digit of 0
    // still counts.
    int high = -1;
    for (const char *p = text; *p; p++) {
        // Only capital A to F count as digits; a lower-case letter gives -1 and is passed over
        // like a blank.
        int v = *p >= '0' && *p <= '9' ? *p - '0' : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10 : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            // "EB" stores 14 in high, then pushes 14 << 4 | 11, which is 0xEB.
            out.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

// Handlers of our own in the slots of the layers above, so that every
// binding can be told apart; the stand-ins come back afterwards.
void tDoneHotelRoom() {}
void tDoneTaxi() {}
void tDoneDealer() {}
void tDoneParking() {}
void tDoneGarage() {}
void tDoneTools() {}
void thxInitFahndung() {}
void thxDoneFahndung() {}
void thxDoneFreeTicket() {}
void tDoneInsideHouse() {}
void thxDoneKaserne() {}

// Fills the slots for as long as the object lives. The destructor puts the defaults back even when
// a failed ASSERT leaves the test early. Slots not named here keep what gpResetHandlers gives
// them.
struct TestHandlers {
    TestHandlers() {
        gpResetHandlers();
        gpHandlers.DoneHotelRoom = tDoneHotelRoom;
        gpHandlers.DoneTaxi = tDoneTaxi;
        gpHandlers.DoneDealer = tDoneDealer;
        gpHandlers.DoneParking = tDoneParking;
        gpHandlers.DoneGarage = tDoneGarage;
        gpHandlers.DoneTools = tDoneTools;
        gpHandlers.hxInitFahndung = thxInitFahndung;
        gpHandlers.hxDoneFahndung = thxDoneFahndung;
        gpHandlers.hxDoneFreeTicket = thxDoneFreeTicket;
        gpHandlers.DoneInsideHouse = tDoneInsideHouse;
        gpHandlers.hxDoneKaserne = thxDoneKaserne;
    }
    ~TestHandlers() { gpResetHandlers(); }
};

// Two scenes, typed in by hand from the file format.
const char *const goldenStory =
    // header: 20 + 4 + 4 bytes not interpreted, 2 scenes, 4 not interpreted,
    // day 711900, location 3, start scene 0x240000
    "EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE"
    "02000000 EEEEEEEE DCDC0A00 03000000 00002400"
    // scene 0x200000: condition location 2, 0 required, 0 forbidden,
    // 2 successors, choices 0x1EB, 5 minutes, unlimited, occurred 3,
    // probability 7, location 0; successors 0x240000 0x280000
    "00002000 EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE"
    "02000000 00000000 00000000 EEEEEEEE EEEEEEEE 02000000 EEEEEEEE"
    "EB010000 05000000 FFFF 0300 07 EEEEEEEE EEEEEEEE 00000000"
    "00002400 00002800"
    // scene 0x240000: condition location 1, 1 required, 2 forbidden,
    // 0 successors, no choices, 90 minutes, once, occurred 0,
    // probability 200, no place; required 0x200000, forbidden 0x280000 0x3C0000
    "00002400 EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE EEEEEEEE"
    "01000000 01000000 02000000 EEEEEEEE EEEEEEEE 00000000 EEEEEEEE"
    "00000000 5A000000 0100 0000 C8 EEEEEEEE EEEEEEEE FFFFFFFF"
    "00002000 00002800 00003C00";

// The same two scenes as values. The fields run: id, location, choices, duration, most
// occurrences, occurred, probability, condition location, then the required, forbidden and
// successor ids. The numbers in the dump are little-endian, so EB010000 there is 0x1EB here.
const std::vector<TestScene> goldenScenes = {
    {0x200000, 0, 0x1EB, 5, 0xFFFF, 3, 7, 2, {}, {}, {0x240000, 0x280000}},
    {0x240000, -1, 0, 90, 1, 0, 200, 1, {0x200000}, {0x280000, 0x3C0000}, {}},
};

TEST_F(StoryTest, ReadsTheGoldenFileFieldByField) {
    // Must exist before the story is loaded, because by the end of loading the scenes already hold
    // the pointers found in gpHandlers.
    TestHandlers handlers;
    // The test's own writer agrees with the hand-typed bytes.
    ASSERT_EQ(storyFile(711900, 3, 0x240000, goldenScenes), hex(goldenStory));
    GamePlayMode = PlayModeDemo; // keeps the file's start scene
    loadBytes(hex(goldenStory));

    ASSERT_NE(film, nullptr);
    EXPECT_EQ(film->SceneCount, 2u);
    EXPECT_EQ(film->Day, 711900u);
    // The start minute is not in the file; the loader sets the clock to 543, which is 9:03.
    EXPECT_EQ(film->Minute, 543u);
    EXPECT_EQ(film->CurrentLocation, 3);
    EXPECT_EQ(film->StartScene, 0x240000u);
    // All bits set: after loading no choice is masked out until SetEnabledChoices narrows them.
    EXPECT_EQ(film->EnabledChoices, 0xFFFFFFFFu);
    EXPECT_EQ(GetNrOfNodes(film->Locations), 67u);
    EXPECT_EQ(GetCurrentScene(), nullptr);

    const Scene &a = film->Scenes[0];
    EXPECT_EQ(a.Id, 0x200000u);
    EXPECT_EQ(a.Location, 0);
    EXPECT_EQ(a.Choices, 0x1EBu);
    EXPECT_EQ(a.Duration, 5u);
    EXPECT_EQ(a.MaxOccurrences, 0xFFFF);
    EXPECT_EQ(a.Occurred, 3);
    EXPECT_EQ(a.Probability, 7);
    // A place scene without required or forbidden ids has no conditions.
    EXPECT_EQ(a.Conditions, nullptr);
    // The ids must come back in file order, as idsOf is compared with an ordered vector.
    EXPECT_EQ(idsOf(a.Successors), (std::vector<uint32_t>{0x240000, 0x280000}));
    // The hotel room is bound to its own Done handler.
    EXPECT_EQ(a.Init, StdInit);
    EXPECT_EQ(a.Done, tDoneHotelRoom);

    const Scene &b = film->Scenes[1];
    EXPECT_EQ(b.Id, 0x240000u);
    EXPECT_EQ(b.Location, -1);
    EXPECT_EQ(b.Duration, 90u);
    EXPECT_EQ(b.MaxOccurrences, 1);
    EXPECT_EQ(b.Probability, 200);
    ASSERT_NE(b.Conditions, nullptr);
    // This scene has no place of its own, so the condition location of its record is kept; scene
    // 0x200000 has place 0, and its condition location 2 is dropped.
    EXPECT_EQ(b.Conditions->Location, 1);
    EXPECT_EQ(idsOf(b.Conditions->Required), (std::vector<uint32_t>{0x200000}));
    EXPECT_EQ(idsOf(b.Conditions->Forbidden), (std::vector<uint32_t>{0x280000, 0x3C0000}));
    EXPECT_EQ(b.Successors, nullptr);
    EXPECT_EQ(b.Init, StdInit);
    // No binding names this scene, so it keeps the standard pair of handlers.
    EXPECT_EQ(b.Done, StdDone);
}

// A condition record is made when a scene has no place of its own or names at least one required
// or forbidden id. Empty id lists stay null pointers, so code that walks them has to expect null.
TEST_F(StoryTest, ConditionRecordsAndEmptyLists) {
    load({
        {0x200000, -1, 0, 0, 0xFFFF, 0, 0, 5}, // no place, no ids: a record with the place only
        {0x240000, 4, 0, 0, 0xFFFF, 0, 0, -1, {}, {0x200000}}, // a place with ids: a record
        {0x280000, 4},                                         // a place without: none
    });
    const Scene *s = film->Scenes;
    ASSERT_NE(s[0].Conditions, nullptr);
    EXPECT_EQ(s[0].Conditions->Location, 5);
    EXPECT_EQ(s[0].Conditions->Required, nullptr);
    EXPECT_EQ(s[0].Conditions->Forbidden, nullptr);
    ASSERT_NE(s[1].Conditions, nullptr);
    EXPECT_EQ(s[1].Conditions->Required, nullptr);
    EXPECT_EQ(idsOf(s[1].Conditions->Forbidden), (std::vector<uint32_t>{0x200000}));
    EXPECT_EQ(s[2].Conditions, nullptr);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(s[i].Successors, nullptr);
}

TEST_F(StoryTest, LookUpsByIdAndByPlace) {
    // Id 0x200000 and place 3 both occur twice, to pin down which duplicate each look-up returns.
    load({{0x200000, 3}, {0x240000, 3}, {0x200000, 5}, {0x280000, -1}});
    EXPECT_EQ(GetScene(0x200000), &film->Scenes[2]); // the last with the id
    EXPECT_EQ(GetScene(0x280000), &film->Scenes[3]);
    // An unknown id gives null, whereas an unknown place ends the process, so callers of
    // GetLocScene get no chance to check the result.
    EXPECT_EQ(GetScene(0x2C0000), nullptr);
    EXPECT_EQ(GetLocScene(3), &film->Scenes[0]); // the first with the place
    EXPECT_EQ(GetLocScene(5), &film->Scenes[2]);
    // EXPECT_EXIT runs the call in a child process, so the story is still loaded here for the
    // checks that follow.
    EXPECT_EXIT(GetLocScene(6), testing::ExitedWithCode(255), "");
    SetEnabledChoices(0x2A);
    EXPECT_EQ(film->EnabledChoices, 0x2Au);
}

TEST_F(StoryTest, PatchAndBindingsOnAStoryThatHasTheirScenes) {
    TestHandlers handlers;
    // The skip messages checked below are only wanted for this load, so the level is raised just
    // before it and set back to 0 after; setup is global and outlives the test.
    setup.debugLevel = 2;
    testing::internal::CaptureStderr();
    load({
        {0x2D40000, 10, 0xFF, 1},
        {0x2D00000, 11, 0xFF, 1, 0xFFFF, 0, 0, -1, {}, {}, {0x200000, 0x240000}},
        {0x1480000, 1, 0x1, 0},
        {0x1900000, -1},
        {0x1980000, -1},
        {0x200000, 0},
        {0x3080000, 12},
        {0x1380000, 8},
        {0x1240000, 52},
        {0x1280000, 53},
        {0x1780000, 7},
        {0x1440000, -1},
        {0x840000, 20},
    });
    std::string log = testing::internal::GetCapturedStderr();
    setup.debugLevel = 0;

    // Both scenes come in with choices 0xFF. The patch sets new values instead of masking: 265 is
    // 0x109, and its bit 0x100 was not in 0xFF.
    Scene *k = GetScene(0x2D40000), *d = GetScene(0x2D00000);
    EXPECT_EQ(k->Choices, 15u);
    EXPECT_EQ(d->Choices, 265u);
    EXPECT_EQ(k->Location, 66);
    EXPECT_EQ(d->Location, 65);
    EXPECT_EQ(k->Duration, 17u);
    EXPECT_EQ(d->Duration, 57u);
    EXPECT_EQ(idsOf(k->Successors), (std::vector<uint32_t>{0x2D00000}));
    // The two ids from the file are replaced, not added to; after the patch the two scenes lead
    // only to each other.
    EXPECT_EQ(idsOf(d->Successors), (std::vector<uint32_t>{0x2D40000}));
    EXPECT_EQ(GetScene(0x1480000)->Choices, 3u);
    // The file gives this scene no place, and the patch sets the place in its condition record,
    // not in Location.
    EXPECT_EQ(GetScene(0x1900000)->Conditions->Location, 3);
    EXPECT_EQ(GetScene(0x1980000)->Conditions->Location, 7);
    EXPECT_EQ(GetScene(0x3080000)->Location, 12); // add-on edition only
    EXPECT_EQ(film->StartScene, 0x1480000u);

    EXPECT_EQ(GetScene(0x1380000)->Done, tDoneTaxi);
    EXPECT_EQ(GetScene(0x1240000)->Done, tDoneDealer);
    EXPECT_EQ(GetScene(0x1280000)->Done, tDoneDealer);
    EXPECT_EQ(GetScene(0x1780000)->Init, thxInitFahndung);
    EXPECT_EQ(GetScene(0x1780000)->Done, thxDoneFahndung);
    // This binding clears Init altogether, so whoever runs a scene has to allow for a null Init.
    EXPECT_EQ(GetScene(0x1440000)->Init, nullptr);
    EXPECT_EQ(GetScene(0x1440000)->Done, thxDoneFreeTicket);
    EXPECT_EQ(GetScene(0x840000)->Init, StdInit);
    EXPECT_EQ(GetScene(0x840000)->Done, tDoneInsideHouse);
    EXPECT_EQ(GetScene(0x2D40000)->Done, thxDoneKaserne);
    // What the story lacks is skipped with a trace, never touched.
    EXPECT_NE(log.find("LinkScenes: no scene 0x2C40000"), std::string::npos) << log;
    // A binding by place reports a missing place and carries on, unlike a direct GetLocScene call,
    // which would end the program.
    EXPECT_NE(log.find("LinkScenes: no scene at location 51"), std::string::npos) << log;
    // Each scene the patch looks for is in the list above, so it has nothing to report.
    EXPECT_EQ(log.find("Story patch"), std::string::npos) << log;
}

// The patch has to cope with a story that lacks its scenes, move one more scene in the add-on
// edition, and change nothing in demo mode.
TEST_F(StoryTest, PatchSkipsMissingScenesAndLeavesTheDemoAlone) {
    setup.debugLevel = 2;
    testing::internal::CaptureStderr();
    load({{0x200000, 0, 0xFF, 3}}, 0x200000);
    std::string log = testing::internal::GetCapturedStderr();
    setup.debugLevel = 0;
    EXPECT_NE(log.find("Story patch: no scene 0x2D40000"), std::string::npos) << log;
    EXPECT_NE(log.find("Story patch: no scene at location 65"), std::string::npos) << log;
    // The start scene is replaced although 0x1480000 is not in this story, so the patch does not
    // check that it exists.
    EXPECT_EQ(film->StartScene, 0x1480000u);

    // The add-on edition also moves scene 0x3080000.
    setup.addOn = 1;
    // The add-on's place 75 needs a list of at least 76 entries; with a shorter one the load would
    // be refused.
    writeFile(dir / "texts/location.lst", locationList(82));
    load({{0x3080000, 12}});
    EXPECT_EQ(GetScene(0x3080000)->Location, 75);
    setup.addOn = 0;

    GamePlayMode = PlayModeDemo;
    // In demo mode the choices stay 0xFF and the start scene stays as the file has it, even though
    // no scene has the id 0x100000.
    load({{0x2D40000, 10, 0xFF, 1}}, 0x100000);
    EXPECT_EQ(GetScene(0x2D40000)->Choices, 0xFFu);
    EXPECT_EQ(film->StartScene, 0x100000u);
}

TEST_F(StoryTest, ALoadedStoryIsClosedBeforeTheNextAndCloseIsSafeTwice) {
    // This scene fills all three id lists, so closing it has each kind of list to release.
    load({{0x200000, 0, 0, 0, 0xFFFF, 0, 0, -1, {0x240000}, {0x280000}, {0x240000}}});
    load({{0x240000, 1}, {0x280000, 2}});
    EXPECT_EQ(film->SceneCount, 2u);
    CloseStory();
    EXPECT_EQ(film, nullptr);
    // With film already null, closing and both look-ups must still return quietly.
    CloseStory();
    EXPECT_EQ(GetCurrentScene(), nullptr);
    EXPECT_EQ(GetScene(0x240000), nullptr);
}

// Files the reader must refuse, and how.
struct BadStory {
    const char *what;
    std::vector<uint8_t> bytes;
    int status;
    // A regular expression, searched for in what the child process writes to stderr.
    const char *message;
};

// Takes the bytes by value, so the caller's file stays whole for the next case. n must not exceed
// the size, or resize would pad with zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}

TEST_F(StoryTest, RefusesTruncatedAndOversizedFiles) {
    const std::vector<TestScene> one = {{0x200000, 0, 0, 0, 0xFFFF, 0, 0, -1, {}, {}, {0x240000}}};
    // The file is 141 bytes long: 48 of header, 89 of scene record and 4 for the one successor id.
    // The cuts below are measured from these sizes.
    std::vector<uint8_t> good = storyFile(0, 0, 0x200000, one);
    std::vector<uint8_t> hugeIds = good;
    // Offset 56 in the record is the successor count. 4 * 0x40000000 is 0x100000000, which becomes
    // 0 in 32 bits and would pass for an empty list.
    pokeLE(hugeIds, 48 + 56, 0x40000000, 4); // 4 * count wraps in 32 bits
    // The scene count is checked against the file size before any record is read. That is why a
    // record one byte short, 88 of 89, is reported as a bad scene count and not as a bad record.
    const BadStory cases[] = {
        {"empty file", {}, 255, "cut short: the header"},
        {"short header", cut(good, 47), 255, "cut short: the header"},
        {"no scenes", storyFile(0, 0, 0, {}), 255, "GP\t: Error 7"},
        {"a scene count the file cannot hold", storyFile(0, 0, 0, one, 0x7FFFFFFF), 255,
         "cut short: the scene count"},
        {"the largest scene count", storyFile(0, 0, 0, one, 0xFFFFFFFE), 255,
         "cut short: the scene count"},
        {"record cut", cut(good, 48 + 88), 255, "cut short: the scene count"},
        {"ids cut", cut(good, good.size() - 1), 255, "cut short: the ids of scene 0"},
        {"id count beyond the file", hugeIds, 255, "cut short: the ids of scene 0"},
    };
    setup.debugLevel = 2;
    for (const BadStory &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "data/bad.pc", c.bytes);
        EXPECT_EXIT(InitStory("bad.pc"), testing::ExitedWithCode(c.status), c.message);
    }
}

TEST_F(StoryTest, ASecondSceneCutShortIsNamed) {
    // The file has 230 bytes: header 48, record 89, one id 4, record 89. Cut to 228 it leaves 180
    // after the header, enough for two bare records of 178, so the count check passes. Scene 0
    // then uses 93, and the 87 left are too few for scene 1.
    std::vector<uint8_t> two =
        storyFile(0, 0, 0, {{0x200000, 0, 0, 0, 0xFFFF, 0, 0, -1, {0x240000}}, {0x240000, 0}});
    setup.debugLevel = 1;
    writeFile(dir / "data/bad.pc", cut(two, two.size() - 2));
    EXPECT_EXIT(InitStory("bad.pc"), testing::ExitedWithCode(255),
                "Story file .*/data/bad.pc is cut short: the record of scene 1");
}

TEST_F(StoryTest, RefusesPlacesBeyondTheLocationList) {
    // Three entries allow places 0 to 2, so the scene at 2 passes and the one at 3 is named in the
    // message.
    writeFile(dir / "texts/location.lst", locationList(3));
    writeFile(dir / "data/story.pc", storyFile(0, 0, 0, {{0x200000, 2}, {0x240000, 3}}));
    EXPECT_EXIT(InitStory("story.pc"), testing::ExitedWithCode(20),
                "ERROR: Module GP: Scene 0x240000: location 3 is not in location.lst");
    // Only -1 stands for no place; other negative numbers are refused.
    writeFile(dir / "data/story.pc", storyFile(0, 0, 0, {{0x240000, -7}}));
    EXPECT_EXIT(InitStory("story.pc"), testing::ExitedWithCode(20), "location -7 is not in");
    // The patch's places count too: 66 needs a list of 67.
    writeFile(dir / "texts/location.lst", locationList(66));
    // Place 1 in the file is valid; it is the patch that moves this scene to 66, so places have to
    // be checked after patching.
    writeFile(dir / "data/story.pc", storyFile(0, 0, 0, {{0x2D40000, 1}}));
    EXPECT_EXIT(InitStory("story.pc"), testing::ExitedWithCode(20), "location 66 is not in");
}

TEST_F(StoryTest, AnEmptyLocationListIsFatal) {
    writeFile(dir / "texts/location.lst", ";only a comment\r\n");
    // The scene has no place, so the refusal can only come from the list itself being empty.
    writeFile(dir / "data/story.pc", storyFile(0, 0, 0, {{0x200000, -1}}));
    setup.debugLevel = 2;
    EXPECT_EXIT(InitStory("story.pc"), testing::ExitedWithCode(255), "GP\t: Error 1");
}

// The sample world's story: what LinkScenes and the patch name is all there,
// and every id it names is a scene of it.
TEST(SampleWorldStory, HasEveryBoundSceneAndNamesOnlyItsOwnScenes) {
    // This test has no fixture, so it sets the settings, play mode and root path itself before
    // InitStory reads them.
    TestHandlers handlers;
    hxDefaultSettings();
    GamePlayMode = 0;
    errSetShutdownHook(nullptr);
    dskSetRootPath(DERBRAK_WORLD_DIR);
    setup.debugLevel = 2;
    testing::internal::CaptureStderr();
    InitStory("hxstory.pc");
    std::string log = testing::internal::GetCapturedStderr();
    setup.debugLevel = 0;
    // The text is common to the messages of LinkScenes and of the patch, so one search covers
    // both.
    EXPECT_EQ(log.find("no scene"), std::string::npos) << log;

    EXPECT_EQ(film->StartScene, 0x1480000u);
    ASSERT_NE(GetScene(film->StartScene), nullptr);
    for (uint32_t id : {0x3C0000u, 0x2B40000u, 0x200000u, 0x1780000u, 0x2AC0000u})
        EXPECT_NE(GetScene(id), nullptr) << std::hex << id;
    EXPECT_EQ(GetLocScene(8)->Done, tDoneTaxi);
    EXPECT_EQ(GetLocScene(51)->Done, tDoneParking);
    EXPECT_EQ(GetLocScene(50)->Done, tDoneGarage);
    EXPECT_EQ(GetLocScene(6)->Done, tDoneTools);
    for (int fence : {52, 53, 54})
        EXPECT_EQ(GetLocScene(fence)->Done, tDoneDealer);
    EXPECT_EQ(idsOf(GetLocScene(65)->Successors), (std::vector<uint32_t>{0x2D40000}));
    EXPECT_EQ(idsOf(GetLocScene(66)->Successors), (std::vector<uint32_t>{0x2D00000}));

    uint32_t places = GetNrOfNodes(film->Locations);
    // The patch uses place 66, so the list needs at least 67 entries.
    EXPECT_GE(places, 67u);
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        const Scene &s = film->Scenes[i];
        SCOPED_TRACE(testing::Message() << "scene 0x" << std::hex << s.Id);
        // Scene ids are multiples of 0x40000; 0x200000, for example, is 8 times that.
        EXPECT_EQ(s.Id % 0x40000, 0u);
        // The -1 test comes first because the cast turns any negative place into a huge number,
        // which then fails the comparison.
        EXPECT_TRUE(s.Location == -1 || uint32_t(s.Location) < places);
        // Gathers successors, required and forbidden ids together, since an id of any of the three
        // kinds must belong to a scene of this story.
        std::vector<uint32_t> named = idsOf(s.Successors);
        if (s.Conditions)
            for (List *l : {s.Conditions->Required, s.Conditions->Forbidden})
                for (uint32_t id : idsOf(l))
                    named.push_back(id);
        for (uint32_t id : named)
            EXPECT_NE(GetScene(id), nullptr) << std::hex << id;
    }
    // film is global, so the story is closed here and not left loaded for the next test.
    CloseStory();
}

} // namespace
