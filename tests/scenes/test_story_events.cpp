// The story events on the sample world: what each handler says, shows and
// plays, in order, how Niko's choices branch, what changes in the world and
// where the story goes next.
#include "story_fixture.h"

#include "base/base.h"
#include "gameplay/gp_bubble.h"

namespace {

// Scenes.
constexpr SceneId HOTEL_ROOM = 0x200000, LOBBY = 0x11C0000, STREET = 0x1340000, SQUARE = 0x1400000,
                  POLICE = 0x340000, WALRUS = 0xFC0000, GROVE = 0x1FC0000, RIVERSIDE = 0x100000,
                  BLUE_LANTERN = 0x240000, PORT_TOWN = 0x29C0000, RESTART = SCENE_RESTART_ID;
// These are the events under test, handed to run() as the scene to play, where the ids above are
// the scenes they lead to. PRISON is the exception: its test calls Init and Done by hand.
constexpr SceneId RECEPTION = 0x1580000, FARLEY = 0x15C0000, GREY_MONEY = 0x1600000,
                  OFFER = 0x1700000, SAILOR = 0x1800000, RAID = 0x1D80000, DARTS = 0x1DC0000,
                  PARKER_CALLS = 0x1E00000, NOTICE_TOWER = 0x2340000, BIRTHDAY = 0x2500000,
                  CONFESSION = 0x26C0000, PRISON = SCENE_PRISON_ID;
// Places.
constexpr int32_t AT_HOTEL_DOOR = 1, AT_STREET = 2, AT_SQUARE = 4, AT_WALRUS = 5, AT_POLICE = 7,
                  AT_COTTAGE = 64, AT_GROVE = 61, AT_BLUE_LANTERN = 9;
// Portraits of the persons who speak.
constexpr int JONAS = 28, NED = 37, GREY = 22, PARROW = 11, LILY = 46, PIKE = 47, ANSELM = 48,
              HARLAN = 39, COBB = 38;

constexpr int PRESSED_ESCAPE = 0; // documents a step of a script

// The expected entries are compared as whole strings with what the trace recorded, so the spelling
// and spacing here must match the recorder's exactly. say(10, "KLOSTER", 125) gives "say
// 10/KLOSTER @125": the number of the text, the key in it, the portrait.
std::string say(int text, const char *key, int portrait) {
    return "say " + std::to_string(text) + "/" + key + " @" + std::to_string(portrait);
}
// Thoughts default to portrait 7, the one that Niko's spoken lines carry too.
std::string think(int text, const char *key, int portrait = 7) {
    return "think " + std::to_string(text) + "/" + key + " @" + std::to_string(portrait);
}
// The number after the arrow is the line taken, counted from 0: choose(10, "HOTEL_NIKO_1", 2)
// gives "choose 10/HOTEL_NIKO_1 @7 -> 2", the third line offered.
std::string choose(int text, const char *key, uint32_t line, int portrait = 7) {
    return "choose " + std::to_string(text) + "/" + key + " @" + std::to_string(portrait) + " -> " +
           std::to_string(line);
}
// Text 10 is the dialogue. A key counts only within its own text, so a line that moves between the
// texts must change from d to s here as well.
std::string d(const char *key, int portrait) {
    return say(10, key, portrait);
}
// Text 15 is the story.
std::string s(const char *key, int portrait) {
    return say(15, key, portrait);
}

ScriptStep down() {
    return key(PlatKeyDown);
}
ScriptStep ret() {
    return key(PlatKeyReturn);
}
// Pressed at a choice that asks again, this leaves no entry in the transcript: only the answer
// finally given is recorded.
ScriptStep escape() {
    return key(PlatKeyEscape);
}

} // namespace

// ---------------------------------------------------------------------------
// The hotel reception

TEST_F(StoryEventTest, TheReceptionGivesTheKeyForTenPoundsAndThenSaysNothing) {
    // Exactly the price, so the purse must end at 0. The next test starts one pound lower and gets
    // the questions instead.
    player()->Money = 10;
    EXPECT_EQ(run(RECEPTION, AT_HOTEL_DOOR), HOTEL_ROOM);
    EXPECT_EQ(storyTranscript, (Transcript{d("THE_KEY_PLEASE", 7), d("I_LL_FETCH_THE_KEY", JONAS),
                                           d("THANKS_FOR_KEY", 7), "fade 3"}));
    EXPECT_EQ(player()->Money, 0u);
    EXPECT_EQ(flags()[FLAG_HOTEL_KEY], HOTEL_KEY_GIVEN);
    EXPECT_TRUE(knows(DB_RECEPTIONIST));
    EXPECT_EQ(taxiAdded, (std::vector<uint32_t>{2, 1}));

    // Only the recorders are emptied. The flag and the purse carry over, so this second visit
    // finds the key already given and goes straight to the lobby, with no second payment and no
    // new taxi destinations.
    storyTranscript.clear();
    taxiAdded.clear();
    EXPECT_EQ(run(RECEPTION, AT_HOTEL_DOOR), LOBBY);
    EXPECT_EQ(storyTranscript, (Transcript{"fade 3"}));
    EXPECT_TRUE(taxiAdded.empty());
    EXPECT_EQ(player()->Money, 0u);
}

TEST_F(StoryEventTest, WithNinePoundsTheQuestionsComeBackAndNoMoneyMeansTheStreet) {
    player()->Money = 9;
    // Line 2 (a question), then line 1 (no money).
    play({down(), down(), ret(), ret(), down(), ret()});
    EXPECT_EQ(run(RECEPTION, AT_HOTEL_DOOR), STREET);
    EXPECT_EQ(storyTranscript,
              (Transcript{choose(10, "HOTEL_NIKO_1", 2), d("HOTEL_ANT_13", JONAS),
                          choose(10, "HOTEL_NIKO_1", 1), d("HOTEL_ANT_12", JONAS),
                          d("HOTEL_NIKO_3", 7), d("HOTEL_ANT_31", JONAS), "fade 3"}));
    EXPECT_EQ(flags()[FLAG_HOTEL_KEY], HOTEL_KEY_REFUSED);
    EXPECT_EQ(player()->Money, 9u);

    // The flag is still HOTEL_KEY_REFUSED from the first visit, so the porter has one line and no
    // question comes.
    storyTranscript.clear();
    EXPECT_EQ(run(RECEPTION, AT_HOTEL_DOOR), STREET);
    EXPECT_EQ(storyTranscript, (Transcript{d("YOU_HAVE_NO_MONEY", JONAS), "fade 3"}));
}

TEST_F(StoryEventTest, EscapeAtTheReceptionAsksAgainAndTheBishopGetsTheKey) {
    player()->Money = 8;
    (void)PRESSED_ESCAPE;
    // Escape on the first question would count as leaving: it is asked again.
    play({escape(), ret(), ret(), down(), ret()});
    EXPECT_EQ(run(RECEPTION, AT_HOTEL_DOOR), HOTEL_ROOM);
    EXPECT_EQ(storyTranscript,
              (Transcript{choose(10, "HOTEL_NIKO_1", 0), d("HOTEL_ANT_11", JONAS),
                          choose(10, "HOTEL_NIKO_2", 1), d("HOTEL_ANT_22", JONAS),
                          think(10, "MILLIONAIRE"), d("THANKS_FOR_KEY", 7), "fade 3"}));
    EXPECT_EQ(flags()[FLAG_HOTEL_KEY], HOTEL_KEY_GIVEN);
    EXPECT_EQ(player()->Money, 8u); // on credit
}

TEST_F(StoryEventTest, ADoubtedPromiseAndLeavingWithoutAWordBothShowNikoOut) {
    struct Case {
        std::vector<ScriptStep> keys;
        Transcript said;
    } cases[] = {
        {{ret(), ret(), ret()},
         {choose(10, "HOTEL_NIKO_1", 0), d("HOTEL_ANT_11", JONAS), choose(10, "HOTEL_NIKO_2", 0),
          d("HOTEL_ANT_21", JONAS), d("HOTEL_NIKO_3", 7), d("HOTEL_ANT_31", JONAS), "fade 3"}},
        {{down(), down(), down(), down(), ret()}, {choose(10, "HOTEL_NIKO_1", 4), "fade 3"}},
    };
    for (const Case &c : cases) {
        storyTranscript.clear();
        // The case before leaves HOTEL_KEY_REFUSED behind, and with it the next run would get only
        // the line about having no money.
        flags()[FLAG_HOTEL_KEY] = HOTEL_KEY_NOT_ASKED;
        player()->Money = 3;
        // Keys go to the end of the script, so a case must use up all of its own: keys left over
        // would be pressed in the next case.
        script.insert(script.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(run(RECEPTION, AT_HOTEL_DOOR), STREET);
        EXPECT_EQ(storyTranscript, c.said);
        EXPECT_EQ(flags()[FLAG_HOTEL_KEY], HOTEL_KEY_REFUSED);
    }
}

// ---------------------------------------------------------------------------
// The first day

TEST_F(StoryEventTest, NedLendsTwentyPoundsToABrokeNikoAndIsTakenAway) {
    // Nine pounds still count as broke and ten, further down, do not. The loan makes 9 + 20 = 29.
    player()->Money = 9;
    play({ret(), down(), down(), ret()}); // the third line: then a thought
    EXPECT_EQ(run(FARLEY, AT_STREET), RIVERSIDE);
    EXPECT_EQ(storyTranscript, (Transcript{d("FARLEY_1", NED), choose(10, "FARLEY_2", 2),
                                           d("FARLEY_23", NED), think(10, "FARLEY_3")}));
    EXPECT_EQ(player()->Money, 29u);
    EXPECT_TRUE(knows(DB_OLD_FRIEND));
    // The loan and the arrest belong together: on this path Ned stays out of reach, while the run
    // with ten pounds below leaves him at large.
    EXPECT_FALSE(atLarge(DB_OLD_FRIEND));
    EXPECT_TRUE(AskP(obj(DB_OLD_FRIEND), REL_HAS, obj(getKey(19)), NO_PARAMETER, 0));

    // A Niko with money only puts him into the city.
    storyTranscript.clear();
    // The first run made Niko know Ned. Without taking that back, the check below that the second
    // run does not introduce them would fail.
    UnSet(obj(DB_NIKO), REL_KNOWS, obj(DB_OLD_FRIEND));
    player()->Money = 10;
    EXPECT_EQ(run(FARLEY, AT_STREET), RIVERSIDE);
    EXPECT_TRUE(storyTranscript.empty());
    EXPECT_TRUE(atLarge(DB_OLD_FRIEND));
    EXPECT_FALSE(knows(DB_OLD_FRIEND));
    EXPECT_EQ(player()->Money, 10u);
}

TEST_F(StoryEventTest, GreysMoneyAndTheOtherAnswers) {
    player()->Money = 5;
    EXPECT_EQ(run(GREY_MONEY, AT_STREET), SQUARE);
    EXPECT_EQ(storyTranscript,
              (Transcript{choose(10, "POLI_NIKO_1", 0), d("POLI_ANT_11", GREY), d("POLI_NIKO_2", 7),
                          d("POLI_ANT_21", GREY), d("POLI_NIKO_5", 7), d("POLI_ANT_51", GREY),
                          think(10, "POLI_NIKO_6"), "stop", "fade 3"}));
    EXPECT_EQ(player()->Money, 15u);
    EXPECT_EQ(flags()[FLAG_MET_GREY], 1);
    EXPECT_TRUE(knows(DB_POLICE_OFFICER_1));

    // The last line: Grey's goodbye from the common replies; no money.
    storyTranscript.clear();
    play({down(), down(), down(), ret()});
    run(GREY_MONEY, AT_STREET);
    EXPECT_EQ(storyTranscript, (Transcript{choose(10, "POLI_NIKO_1", 3), say(2, "Bye", GREY),
                                           think(10, "POLI_NIKO_6"), "stop", "fade 3"}));
    EXPECT_EQ(player()->Money, 15u);
}

// ---------------------------------------------------------------------------
// Parrow's offer

TEST_F(StoryEventTest, AcceptingTheOfferGivesTheShopTheCarAndFifteenPounds) {
    player()->Money = 20;
    auto *shop = dbGet<BuildingRecord>(DB_FIRST_JOB);
    // Three below the top: a rise of more than three can end at 255 only if the handler holds it
    // there.
    shop->Strike = 252;
    // Escape would refuse: the question comes again.
    play({ret(), ret(), ret(), ret(), ret(), escape(), ret()});
    EXPECT_EQ(run(OFFER, AT_STREET), BLUE_LANTERN);
    EXPECT_EQ(storyTranscript,
              (Transcript{d("TASKER_TASKER_1", PARROW), d("TASKER_NIKO_1", 7),
                          d("TASKER_TASKER_2", PARROW), d("TASKER_NIKO_2", 7),
                          d("TASKER_TASKER_3", PARROW), choose(10, "TASKER_NIKO_3", 0),
                          d("TASKER_TASKER_4", PARROW), "present 15/Car", "present 509000/Building",
                          d("AFTER_MEETING_TASKER", 125)}));
    EXPECT_TRUE(owns(DB_FIRST_JOB));
    EXPECT_TRUE(owns(DB_CAR_LENT));
    // 20 + 15, the pounds that come with the shop and the car.
    EXPECT_EQ(player()->Money, 35u);
    EXPECT_EQ(shop->Exactlyness, 255);
    EXPECT_EQ(shop->Strike, 255); // held at the top
    EXPECT_TRUE(knows(DB_BOSS));
    EXPECT_EQ(taxiAdded, (std::vector<uint32_t>{10, 18, 20, 12}));
}

TEST_F(StoryEventTest, ARefusedOfferEndsAtTheMonasteryOrTheNextMorningWithTheChalice) {
    // Refuse, then rob the monks.
    uint32_t day = film->Day;
    // A fixed start at 10:00 makes the sum below known, and the time added stays just short of
    // midnight: 600 + 793 = 1393 of 1440 minutes. The change of day must therefore come from the
    // step to the next morning.
    film->Minute = 600;
    play({ret(), ret(), ret(), ret(), ret(), down(), ret(), ret(), ret(), ret(), ret(), down(),
          ret()});
    EXPECT_EQ(run(OFFER, AT_STREET), STREET);
    Transcript refused = {d("TASKER_TASKER_1", PARROW),
                          d("TASKER_NIKO_1", 7),
                          d("TASKER_TASKER_2", PARROW),
                          d("TASKER_NIKO_2", 7),
                          d("TASKER_TASKER_3", PARROW),
                          choose(10, "TASKER_NIKO_3", 1),
                          d("TASKER_TASKER_5", PARROW),
                          "show 170/17",
                          d("TASKER_MR_WHISKY", 125),
                          "time on 793",
                          "stop",
                          "fade 8",
                          "go 60",
                          d("KLOSTER", 125),
                          d("ABT", ANSELM)};
    // A copy, because the second half needs the common beginning unchanged.
    Transcript robbed = refused;
    robbed.insert(robbed.end(),
                  {choose(10, "HOLY_NIKO", 1), d("EVIL_NIKO", 7), d("EVIL_NIKO_ABT", ANSELM),
                   d("EVIL_NIKO_1", 7), d("EVIL_OLD_NIKO", 125), "stop", "fade 5"});
    EXPECT_EQ(storyTranscript, robbed);
    // 320 is the parameter kept with the HAS relation. The test of Parker's call gives Niko the
    // chalice by hand with the same value.
    EXPECT_EQ(GetP(obj(DB_NIKO), REL_HAS, obj(DB_CHALICE)), 320u);
    EXPECT_FALSE(owns(DB_FIRST_JOB));
    EXPECT_FALSE(owns(DB_CAR_LENT));
    // 10:00 + 793 minutes is 23:13; the next day at 08:45.
    EXPECT_EQ(film->Day, day + 1);
    EXPECT_EQ(film->Minute, 525u);
    EXPECT_EQ(film->CurrentLocation, 60);
    // The same four destinations, in the same order, as after accepting: they do not depend on the
    // answer.
    EXPECT_EQ(taxiAdded, (std::vector<uint32_t>{10, 18, 20, 12}));

    // Refuse, then stay: the game ends.
    storyTranscript.clear();
    play({ret(), ret(), ret(), ret(), ret(), down(), ret()});
    EXPECT_EQ(run(OFFER, AT_STREET), RESTART);
    Transcript stayed = refused;
    stayed.insert(stayed.end(),
                  {choose(10, "HOLY_NIKO", 0), "music end.bk", d("THE_END_MONASTERY", 155),
                   d("THE_EDGE", 125), "stop", "fade 5"});
    EXPECT_EQ(storyTranscript, stayed);
}

// ---------------------------------------------------------------------------
// Grey, the fences and the pub

TEST_F(StoryEventTest, PrisonMovesTheDateToTheReleaseAndEndsTheGame) {
    // Init and Done are called separately to see what each one does: Init moves Niko to place 64
    // and keeps where he came from, and Done tells the ending, sets the date and names the next
    // scene.
    film->CurrentScene = GetScene(PRISON);
    film->CurrentLocation = AT_SQUARE;
    film->CurrentScene->Init();
    EXPECT_EQ(film->CurrentLocation, 64);
    EXPECT_EQ(film->PreviousLocation, AT_SQUARE);
    // Cleared first, so that the id checked afterwards can only come from Done.
    SceneArgs.NextSceneId = 0;
    film->CurrentScene->Done();
    EXPECT_EQ(SceneArgs.NextSceneId, RESTART);
    EXPECT_EQ(film->Day, 719792u);
    char date[GP_DATE_MAX];
    // Turns the day number into text, so that the expected date can be read and 719792 need not be
    // taken on trust.
    BuildDate(film->Day, date);
    EXPECT_STREQ(date, "13.01.1972");
    EXPECT_EQ(storyTranscript,
              (Transcript{"music end.bk", "go 7", "show 169/33", s("THE_END_PRISON", 125), "stop",
                          "go 60", "delay 190", s("THE_END_MONASTERY", 155), "stop", "fade 0"}));
}

TEST_F(StoryEventTest, TheSailorsDealIsPrisonAndWalkingOnIsTheStreet) {
    EXPECT_EQ(run(SAILOR, AT_STREET), RESTART);
    Transcript offer = {"music vance.bk", d("SAILOR_VANCE_0", 126), d("SAILOR_NIKO_0", 7),
                        d("SAILOR_VANCE_1", 126)};
    // Only the entry into the prison is listed. What follows belongs to the prison scene, whose
    // own test holds its full transcript.
    Transcript trapped = offer;
    trapped.insert(trapped.end(), {choose(10, "SAILOR_NIKO_1", 0), d("SAILOR_VANCE_2", 126), "stop",
                                   "music end.bk", "go 7"});
    // Must be an ASSERT: with a shorter transcript the range below would reach past its end.
    ASSERT_GE(storyTranscript.size(), trapped.size());
    EXPECT_EQ(Transcript(storyTranscript.begin(), storyTranscript.begin() + trapped.size()),
              trapped);
    // The prison's release date, which shows that the prison scene itself was played and not
    // merely named as the next one.
    EXPECT_EQ(film->Day, 719792u);

    storyTranscript.clear();
    play({ret(), ret(), ret(), down(), down(), ret()});
    EXPECT_EQ(run(SAILOR, AT_STREET), STREET);
    Transcript walked = offer;
    walked.insert(walked.end(), {choose(10, "SAILOR_NIKO_1", 2), d("SAILOR_OLD_NIKO_0", 125),
                                 "music street1.bk", "anim Canal Street"});
    EXPECT_EQ(storyTranscript, walked);
}

// One scene serves all three fences. The place it is entered from decides who speaks, with which
// portrait, whom Niko gets to know and where he goes next.
TEST_F(StoryEventTest, EachFenceIsAfraidAtHisOwnPlace) {
    struct Case {
        int32_t location;
        uint32_t fence;
        int portrait;
        SceneId next;
    } cases[] = {
        {52, DB_FENCE_PARKER, 32, SQUARE},
        {53, DB_FENCE_MALOYA, 20, STREET},
        {54, DB_FENCE_RUDGE, 34, STREET},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        storyTranscript.clear();
        // Makes the check at the end of the loop depend on this run, even if Niko knew the fence
        // before.
        UnSet(obj(DB_NIKO), REL_KNOWS, obj(c.fence));
        EXPECT_EQ(run(0x1A80000, c.location), c.next);
        EXPECT_EQ(storyTranscript, (Transcript{d("DEALER_IS_AFRAID", c.portrait), "fade 5"}));
        EXPECT_TRUE(knows(c.fence));
    }
}

// The flag from the meeting with Grey decides both scenes. This test sets it only for the last
// part, so the order of the parts matters.
TEST_F(StoryEventTest, TheRaidAndTheDartsDependOnGreysMoney) {
    Transcript raid = {"music vance.bk", d("RAID_POLICE_0", PIKE), d("RAID_OLD_NIKO_0", 125),
                       d("RAID_NIKO_0", 7), d("RAID_POLICE_1", PIKE)};
    // Without Grey's money: the night at the station.
    EXPECT_EQ(run(RAID, AT_WALRUS), POLICE);
    // The raid's first five entries are the same with and without the money; only what follows
    // them differs.
    Transcript stranger = raid;
    stranger.insert(stranger.end(),
                    {d("RAID_NIKO_2", 7), d("RAID_OLD_NIKO_2", 125), "stop", "fade 0"});
    EXPECT_EQ(storyTranscript, stranger);
    EXPECT_TRUE(knows(DB_CONSTABLE));

    // Refusing Harlan's darts: thrown out to the police.
    storyTranscript.clear();
    play({ret(), down(), ret()});
    EXPECT_EQ(run(DARTS, AT_WALRUS), POLICE);
    EXPECT_EQ(storyTranscript, (Transcript{"stop", "show 169/33", d("DART_SKARN_0", HARLAN),
                                           choose(10, "DART_NIKO_1", 1), d("DART_SKARN_2", HARLAN),
                                           d("DART_OLD_NIKO_0", 125), "show 161/33"}));
    EXPECT_TRUE(knows(DB_DART_PLAYER));

    // Playing him: the loser leaves town.
    storyTranscript.clear();
    EXPECT_EQ(run(DARTS, AT_WALRUS), RESTART);
    EXPECT_EQ(
        storyTranscript,
        (Transcript{"stop", "show 169/33", d("DART_SKARN_0", HARLAN), choose(10, "DART_NIKO_1", 0),
                    d("DART_SKARN_1", HARLAN), "fx darth.voc", d("DART_JAEGER_0", 125), "fade 0",
                    "show 221/35", "fx darth.voc", d("DART_JAEGER_1", 125), "music end.bk", "go 60",
                    d("THE_END_MONASTERY", 155), "stop", "fade 3"}));

    // With Grey's money the raid lets Niko go home, and Harlan says nothing.
    flags()[FLAG_MET_GREY] = 1;
    storyTranscript.clear();
    EXPECT_EQ(run(RAID, AT_WALRUS), HOTEL_ROOM);
    Transcript friendOfGrey = raid;
    friendOfGrey.insert(friendOfGrey.end(),
                        {d("RAID_NIKO_1", 7), d("RAID_OLD_NIKO_1", 125), "stop", "fade 0"});
    EXPECT_EQ(storyTranscript, friendOfGrey);
    storyTranscript.clear();
    // The earlier runs introduced Harlan. Forgetting him here lets the last check show that the
    // silent path does not do so.
    UnSet(obj(DB_NIKO), REL_KNOWS, obj(DB_DART_PLAYER));
    // The scene still leads to the police, but without a line, a picture or a fade.
    EXPECT_EQ(run(DARTS, AT_WALRUS), POLICE);
    EXPECT_TRUE(storyTranscript.empty());
    EXPECT_FALSE(knows(DB_DART_PLAYER));
}

TEST_F(StoryEventTest, ParkerPhonesOnlyAboutTheChalice) {
    // Without the chalice there is no ring and no talk, yet Niko knows Rudge afterwards: that
    // change does not hang on the call.
    EXPECT_EQ(run(PARKER_CALLS, 0), HOTEL_ROOM);
    EXPECT_TRUE(storyTranscript.empty());
    EXPECT_TRUE(knows(DB_FENCE_RUDGE));

    // Owning the chalice is the condition for the call. It stays set, so all three cases below get
    // it.
    SetP(obj(DB_NIKO), REL_HAS, obj(DB_CHALICE), 320);
    struct Case {
        uint32_t line;
        const char *answer;
    } cases[] = {{0, "DEALER_1"}, {1, "DEALER_1"}, {2, "DEALER_2"}};
    for (const Case &c : cases) {
        storyTranscript.clear();
        storyDraws = {0}; // the phone rings once
        play({ret(), ret()});
        for (uint32_t i = 0; i < c.line; i++)
            play({down()});
        play({ret()});
        run(PARKER_CALLS, AT_STREET);
        EXPECT_EQ(storyTranscript,
                  (Transcript{"fx ring.voc", "phone", d("A_CALL_FOR_YOU", 144), d("DEALER_0", 144),
                              choose(10, "DEALER_NIKO_1", c.line), d(c.answer, 144)}));
    }
}

// ---------------------------------------------------------------------------
// Telephone and door

TEST_F(StoryEventTest, ThePhoneRingsOnceTwiceOrThreeTimesNeverMore) {
    struct Case {
        std::deque<uint32_t> draws; // a bound of 1 + draw % 3 before each ring
        size_t rings;
    } cases[] = {
        {{0}, 1},    {{1, 1}, 2}, {{2, 2, 2}, 3}, {{2, 2, 2, 2, 2}, 3},
        {{2, 0}, 1}, // the second bound is 1: one ring is enough
    };
    for (const Case &c : cases) {
        storyTranscript.clear();
        storyDraws = c.draws;
        // The counter runs on from case to case, so only the difference belongs to this one: 180
        // frames a ring, 540 for three.
        uint32_t before = frames;
        hxPhoneRing();
        EXPECT_EQ(storyTranscript, Transcript(c.rings, "fx ring.voc"));
        EXPECT_EQ(frames - before, 180 * c.rings);
    }
    storyTranscript.clear();
    uint32_t before = frames;
    // Knocking needs no draw: it is three knocks, and the 150 frames are for all of them together.
    hxDoorKnock();
    EXPECT_EQ(storyTranscript, Transcript(3, "fx klopfen.voc"));
    EXPECT_EQ(frames - before, 150u);
}

// ---------------------------------------------------------------------------
// Lily

TEST_F(StoryEventTest, ThePoliceNoticeNeedsTheSeasideInNikosMind) {
    // The record is read before and after: the silent run must leave the port's job at 0, and only
    // the run with the flag raises it to 175.
    auto *customs = dbGet<BuildingRecord>(DB_PORT_TOWN_JOB);
    EXPECT_EQ(run(NOTICE_TOWER, AT_POLICE), POLICE);
    EXPECT_TRUE(storyTranscript.empty());
    EXPECT_EQ(customs->Exactlyness, 0);

    // Set by hand here; in the story, event 0x22C0000 sets it, as the test of the world changes
    // shows.
    flags()[FLAG_SEASIDE] = 1;
    EXPECT_EQ(run(NOTICE_TOWER, AT_POLICE), SQUARE);
    EXPECT_EQ(storyTranscript,
              (Transcript{s("ST_7_OLD_0", 223), "present 509018/Building", "stop", "fade 3"}));
    EXPECT_EQ(customs->Exactlyness, 175);
}

TEST_F(StoryEventTest, TheBirthdayGuestsAreThoseNikoKnowsAtLarge) {
    // Nobody he knows is at large: the effects and the narration only.
    RemRelation(REL_KNOWS);
    // Removing the relation drops every acquaintance of the sample world at once. It must be added
    // again, empty, before anyone can be made known below.
    AddRelation(REL_KNOWS);
    // The guests' lines stand between these two halves, so an empty guest list gives exactly the
    // two joined.
    Transcript start = {"stop", "show 172/17", "fx birthd2.voc"};
    Transcript end = {"fx birthd1.voc", s("ST_11_OLD_0", 125), "show 141/17"};
    Transcript quiet = start;
    quiet.insert(quiet.end(), end.begin(), end.end());
    EXPECT_EQ(run(BIRTHDAY, 0), WALRUS);
    EXPECT_EQ(storyTranscript, quiet);

    // He knows Parrow (never asked), Mabel and Otto (at large) and Ned (in
    // the Police Yard), the latest first; of the two who may come, the draw
    // keeps Mabel away.
    for (uint32_t p : {DB_BOSS, 9803u, 9804u, DB_OLD_FRIEND})
        SetP(obj(DB_NIKO), REL_KNOWS, obj(p), NO_PARAMETER);
    storyTranscript.clear();
    // One draw for each of the two who may come, the latest known first: 6 goes to 9804, who
    // comes, and 7 to 9803, who stays away. Setting the relations above in another order would
    // swap them.
    storyDraws = {6, 7};
    run(BIRTHDAY, 0);
    Transcript party = start;
    party.push_back(s("ST_11_ALL_0", 31));
    party.insert(party.end(), end.begin(), end.end());
    EXPECT_EQ(storyTranscript, party);
    // A guest who comes is also moved in the world: he has the object of key 15 afterwards, and
    // the one who stayed away does not.
    EXPECT_TRUE(AskP(obj(9804), REL_HAS, obj(getKey(15)), NO_PARAMETER, 0));
    EXPECT_FALSE(AskP(obj(9803), REL_HAS, obj(getKey(15)), NO_PARAMETER, 0));
    // Both draws were used, so the one who stayed away was drawn for too and not simply passed
    // over.
    EXPECT_TRUE(storyDraws.empty());
}

TEST_F(StoryEventTest, AtRoseCottageTheTruthEndsTheGameAndSilenceLeadsToTheSea) {
    Transcript asked = {s("ST_18_OLD_0", 125), s("ST_18_ROVUZU_0", LILY), s("ST_18_OLD_1", 125),
                        s("ST_18_ROVUZU_1", LILY)};
    // Escape would end the game: it is asked again; then silence.
    play({ret(), ret(), ret(), ret(), escape(), ret()});
    uint32_t day = film->Day, minute = film->Minute;
    EXPECT_EQ(run(CONFESSION, AT_COTTAGE), PORT_TOWN);
    Transcript silent = asked;
    silent.insert(silent.end(), {choose(15, "ST_18_NIKO_0", 0), "stop", "time add 2713", "fade 3"});
    EXPECT_EQ(storyTranscript, silent);
    EXPECT_EQ(flags()[FLAG_CONFESSION], 0);
    EXPECT_EQ(film->CurrentLocation, -1);
    EXPECT_EQ(film->PreviousLocation, AT_COTTAGE);
    // Compared in minutes since day 0, so it does not matter how many midnights are crossed: 2713
    // minutes are one day, 21 hours and 13 minutes.
    EXPECT_EQ(uint64_t(film->Day) * 1440 + film->Minute, uint64_t(day) * 1440 + minute + 2713);

    storyTranscript.clear();
    play({ret(), ret(), ret(), ret(), down(), ret()});
    EXPECT_EQ(run(CONFESSION, AT_COTTAGE), RESTART);
    Transcript confessed = asked;
    confessed.insert(confessed.end(),
                     {choose(15, "ST_18_NIKO_0", 1), "stop", "fade 3", "menu", "show 163/35",
                      "show 152/17/3", "music rovuzu.bk", s("ST_19_OLD_0", 125), "show 164/17",
                      "wait 32/0", "fade 3"});
    EXPECT_EQ(storyTranscript, confessed);
    EXPECT_EQ(flags()[FLAG_CONFESSION], 1);
}

// The events that tell one line after the other, with no choice: every
// line, picture, tune and effect in the order of the story, and where each
// leads. Each runs with Niko at a place none of them leads to.
TEST_F(StoryEventTest, EveryStraightEventInOrder) {
    // A new event without a choice needs just a row here: its scene, its full transcript and the
    // scene it leads to. The rows share one world and run from top to bottom, so what one changes
    // is there for the next.
    struct Case {
        SceneId scene;
        Transcript said;
        SceneId next;
    } cases[] = {
        {0x1540000, {d("ST_30_OLD", 125)}, SCENE_STORY_START_ID},
        {0x1440000, {d("AEHHH", 7), d("FREE_TICKET", COBB)}, 0x1380000},
        {0x16C0000,
         {d("ST_31_OLD_0", 125), d("ST_31_NIKO_0", 7), d("ST_31_OLD_1", 125)},
         HOTEL_ROOM},
        {0x1840000,
         {"time on 130", "fx ring.voc", "phone", d("A_CALL_FOR_YOU", 144), d("CALL_TASKER_0", 144),
          d("CALL_NIKO_0", 7), d("CALL_TASKER_1", 144)},
         HOTEL_ROOM},
        {0x1980000,
         {"stop", "show 169/33", "time add 1439", d("IN_PRISON_OLD_0", 125), "show 161/33"},
         POLICE},
        {0x19C0000,
         {"stop",
          d("5TH_OLD_1", 125),
          d("5TH_NIKO_0", 7),
          d("5TH_VANCE_0", GREY),
          d("5TH_OLD_2", 125),
          d("5TH_VANCE_1", GREY),
          d("5TH_OLD_3", 125),
          d("5TH_VANCE_2", GREY),
          "fx brille.voc",
          "show 162/17",
          d("5TH_OLD_4", 125),
          d("5TH_VANCE_3", GREY),
          d("5TH_OLD_5", 125),
          d("5TH_NIKO_1", 7),
          d("5TH_VANCE_4", GREY),
          d("5TH_OLD_6", 125),
          "fx streich.voc",
          "show 153/33",
          d("5TH_VANCE_5", GREY),
          d("5TH_OLD_7", 125),
          "fade 5"},
         SQUARE},
        {0x1E80000,
         {"time on 187", s("MORNING_NIKO_0", 125), "anim Sleep", "time to 546", "stop",
          "show 173/33", s("MORNING_NIKO_1", 125)},
         HOTEL_ROOM},
        {0x1EC0000,
         {s("GROVE_ROVUZU_0", LILY), s("GROVE_NIKO_0", 7), s("GROVE_OLD_NIKO_0", 125),
          s("GROVE_ROVUZU_1", LILY), s("GROVE_NIKO_1", 7), s("GROVE_ROVUZU_2", LILY),
          s("GROVE_NIKO_2", 7), s("GROVE_ROVUZU_3", LILY), s("GROVE_OLD_NIKO_1", 125), "fade 5"},
         GROVE},
        {0x2180000,
         {s("ST1_OLD_0", 125), "anim Sleep", "time to 517", "stop", "show 173/33",
          s("ST1_OLD_1", 125), "fx ring.voc", "phone", s("ST1_TASKER_0", 144), s("ST1_NIKO_0", 7),
          s("ST1_TASKER_1", 144), s("ST1_NIKO_1", 7), s("ST1_TASKER_2", 144), s("ST1_NIKO_2", 7),
          s("ST1_TASKER_3", 144), s("ST1_NIKO_3", 7), s("ST1_TASKER_4", 144)},
         HOTEL_ROOM},
        {0x21C0000, {s("ST_2_OLD_0", 125)}, SCENE_STORY_START_ID},
        {0x2200000, {s("ST_2_NOT_OLD_0", 125)}, LOBBY},
        {0x2240000,
         {"music rovuzu.bk", "stop", s("ST_3_ROVUZU_0", LILY), s("ST_3_OLD_0", 125), "show 157/33",
          "wait 2080/200", "show 141/33"},
         WALRUS},
        {0x2280000,
         {"time to 1210", "music rovuzu.bk", s("ST_4_OLD_0", 125), "go 62", s("ST_4_OLD_1", 125),
          "time on 160", s("ST_4_OLD_2", 125), "fade 3"},
         WALRUS},
        {0x22C0000, {"music rovuzu.bk", s("ST_5_OLD_0", 125)}, WALRUS},
        {0x2300000, {s("ST_6_BEN_0", JONAS), s("ST_6_OLD_0", 125)}, LOBBY},
        {0x2380000,
         {"time to 1220", s("ST_8_NIKO_0", 7), s("ST_8_ROVUZU_0", 151), s("ST_8_OLD_0", 125),
          "anim Sleep", "time to 424", "stop", "show 173/33", s("ST_9_OLD_0", 125),
          s("ST_9_TASKER_0", PARROW), s("ST_9_OLD_1", 125)},
         HOTEL_ROOM},
        {0x2400000, {s("VERPASST_BRIEF", 125), s("DATE_VERPASST", 151)}, HOTEL_ROOM},
        {0x2980000, {s("VERPASST_BRIEF", 125), s("DATE_VERPASST", 151)}, HOTEL_ROOM},
        {0x2440000,
         {"fx ring.voc", "phone", d("A_CALL_FOR_YOU", 144), s("ST_10_ROVUZU", 144)},
         HOTEL_ROOM},
        {0x2480000, {s("ST_10_OLD_0", 125), "fade 3"}, GROVE},
        {0x2540000,
         {"music rovuzu.bk", "show 165/33", s("ST_13_OLD_0", 125), "show 158/33"},
         GROVE},
        {0x2580000,
         {s("ST_14_OLD_0", 125), "fx ring.voc", "phone", s("ST_14_AGENT_0", 144),
          s("ST_14_OLD_1", 125)},
         HOTEL_ROOM},
        {0x2640000,
         {s("ST_17_OLD_0", 125), "show 176/33", "delay 150", "fx explosio.voc", "anim Explo1",
          "delay 200", "anim Explo2", "delay 260", s("ST_17_OLD_1", 125), "fade 0"},
         RIVERSIDE},
        {0x2680000, {s("ST_16_OLD_1", 125)}, STREET},
        {0x2A40000, {s("ST_16_OLD_0", 125)}, STREET},
        {0x2780000, {s("ST_20W_OLD_0", 125), "stop", "fade 0"}, PORT_TOWN},
        {0x2A00000, {s("ST_20_OLD_0", 125)}, PORT_TOWN},
        {0x2C40000,
         {"fx klopfen.voc", "fx klopfen.voc", "fx klopfen.voc", "knock",
          say(4, "A_LETTER_FOR_YOU", JONAS), say(4, "SOME_CREDITS", 151), say(4, "SO_EIN_SCH", 7)},
         HOTEL_ROOM},
    };
    for (const Case &c : cases) {
        // Prints the scene in hex, as the table writes it, so that a failing row can be found by
        // its id.
        SCOPED_TRACE(testing::Message() << std::hex << c.scene);
        storyTranscript.clear();
        // Several of these events move the clock. Each starts again at 10:00, so no row depends on
        // the time the one before it left.
        film->Minute = 600;
        EXPECT_EQ(run(c.scene, AT_BLUE_LANTERN), c.next);
        EXPECT_EQ(storyTranscript, c.said);
    }
}

// The transcripts do not show these effects, so they are read from the world itself. Each check
// follows the run that causes it.
TEST_F(StoryEventTest, TheWorldChangesOfTheStraightEvents) {
    player()->Money = 100;
    // Niko must own the car first, or its loss in the explosion could not be seen.
    SetP(obj(DB_NIKO), REL_HAS, obj(DB_CAR_BLOWN_UP), NO_PARAMETER);
    run(0x2640000, AT_STREET);
    EXPECT_FALSE(owns(DB_CAR_BLOWN_UP));
    run(0x2580000, AT_STREET);
    // 100 + 15000: the money is added to what he has and does not replace it.
    EXPECT_EQ(player()->Money, 15100u);
    run(0x2540000, AT_GROVE);
    EXPECT_EQ(flags()[FLAG_WALKED], 1);
    run(0x22C0000, AT_WALRUS);
    EXPECT_EQ(flags()[FLAG_SEASIDE], 1);
    run(0x1EC0000, AT_GROVE);
    EXPECT_TRUE(knows(DB_SWEETHEART));
    run(0x1440000, AT_STREET);
    EXPECT_TRUE(knows(DB_TAXI_DRIVER));
    // Drops what the runs above may have added, so the list holds only the destinations of the two
    // events below, in the order they are run.
    taxiAdded.clear();
    run(0x1540000, 3);
    run(0x1E80000, 0);
    EXPECT_EQ(taxiAdded, (std::vector<uint32_t>{0, 58, 61}));
}

// Every scene the story binds runs its real handler once the layers are
// registered: no slot of the table is left empty.
TEST_F(StoryEventTest, EverySceneTheStoryBindsHasItsHandler) {
    // The names are collected and compared once at the end, so one failure lists every empty slot
    // and not just the first.
    std::vector<std::string> empty;
#define EMPTY_SLOT(name)                                                                           \
    if (!gpHandlers.name) {                                                                        \
        empty.push_back(#name);                                                                    \
    }
    // Expands the macro above once for each handler in the list, so a handler added there is
    // checked here without a change to this test.
    GP_SCENE_HANDLERS(EMPTY_SLOT)
#undef EMPTY_SLOT
    EXPECT_EQ(empty, std::vector<std::string>{});
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        const Scene &s = film->Scenes[i];
        // Restart and quit are left out of the check; every other scene must have a Done, the call
        // that plays an event.
        if (s.Id == SCENE_RESTART_ID || s.Id == SCENE_QUIT_ID) continue;
        EXPECT_NE(s.Done, nullptr) << std::hex << s.Id;
    }
}

// A quit from the window while a guest speaks unwinds through the birthday,
// which holds the list of the persons Niko knows: every byte comes back (the
// fixture's end checks it).
TEST_F(StoryEventTest, AQuitDuringTheBirthdayGivesBackItsList) {
    // Niko has to know someone at large, so that there is a guest to speak when the quit arrives.
    SetP(obj(DB_NIKO), REL_KNOWS, obj(9803), NO_PARAMETER);
    // This trace takes the place of the usual one, so it must call record itself or the transcript
    // would stay empty. The quit is pushed at the effect played just before the guests' lines.
    storyTrace = [](const StoryStep &step, int32_t portrait, uint32_t result) {
        record(step, portrait, result);
        if (step.op == STORY_EFFECT && std::string(step.name) == "birthd2.voc") testEvPushQuit();
    };
    // The quit travels as an exception out of the handler and through run(), so whatever the
    // handler holds has to be given back on the way.
    EXPECT_THROW(run(BIRTHDAY, 0), InpQuit);
    // Takes the pushed quit away again, so that nothing later meets it.
    testEvClearQuit();
    EXPECT_EQ(storyTranscript.back(), "fx birthd2.voc");
}
