// The scripts of the story events, in story order.
#include "scenes/story_data.h"

#include "gfx/gfx.h"
#include "gfx/input.h"

namespace {

// Holds the story as data: each STORY_SCRIPT line builds a constant array of steps and a script
// object that points to it. The handlers choose a script and hand it to stPlay, which carries out
// the steps in the order written here, so a picture, sound or passage of time belongs exactly
// where it should happen between the lines. stPlay returns the result of the last spoken step, so
// in a script that asks the player something the choice must come after all other speech; silent
// steps may follow it. The tables at the end gather the menus and scripts for code that goes
// through all of them.
constexpr uint8_t D = TEXT_DIALOGUE, S = TEXT_STORY;
// Speakers who are not persons of the world, apart from Niko, who speaks as the player. They stand
// in the same argument as the persons below, and portraitOf tells the two apart by number: what
// lies below DB_FIRST_PERSON is used as the portrait itself, with no record looked up.
constexpr int32_t NIKO = SPEAKER_PLAYER, OLD = SPEAKER_NARRATOR, PHONE = SPEAKER_PHONE;
// Short names for object numbers in the world. portraitOf reads the picture from the person's
// record when the line is spoken, so a script never names a portrait. They are signed because a
// step's speaker is, and the object numbers are converted here once instead of in every line. A
// speaker who differs from call to call is written STORY_THE_PERSON and given to stPlay by the
// handler, as for the fences and the birthday guests.
constexpr int32_t PARROW = DB_BOSS, GREY = DB_POLICE_OFFICER_1, LILY = DB_SWEETHEART,
                  JONAS = DB_RECEPTIONIST, NED = DB_OLD_FRIEND, ABBOT = DB_ABBOT,
                  HARLAN = DB_DART_PLAYER, PIKE = DB_CONSTABLE, MABEL = DB_ELECTRICIAN;

// Pictures shown over the scene, and the scene replaced.
constexpr int32_t OVER = GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT;               // 17
// Has no fade-in flag, so stShowPicture first sets the picture's colours with a fade of no steps
// and then shows it with these flags. Scripts use it in pairs to change the scene and change it
// back: the night in the cell shows 169, lets the time pass and then shows 161.
constexpr int32_t WHOLE = GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE;                   // 33
// WHOLE already contains GFX_SHOW_NO_SAVE, so the fade-in is the one thing added: 33 becomes 35.
// With that flag present stShowPicture makes a single call and skips setting the colours
// beforehand. Both scripts that use it, DartsLost and Confessed, fade the screen out first, so the
// picture comes up out of the dark.
constexpr int32_t WHOLE_FADED_IN = GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN | WHOLE; // 35

// Sleeping the time away: the animation "Sleep" without its background.
constexpr int32_t SLEEP_CYCLES = 30000;
// Goes into the flags of stAnim, which playStep narrows to a byte; 64 fits, but a flag above 255
// would be lost. The cycle count is narrowed to 16 bits, where 30000 fits as well. The sleep
// scripts rely on that large count: the animation runs on while stTimeTo moves the clock, and the
// stStopAnim after it brings it to an end.
constexpr int32_t OVER_THE_SCENE = 64;

// What a picture waits for: Return, or Return within a number of frames.
constexpr int32_t WAIT_SELECT = InpSelect;
// The number of frames is the second argument of stWait. playStep sets it as the time limit just
// before waiting and clears it afterwards. LilyInPub uses 200, so its picture gives way to the
// next one even if the player does nothing, while Confessed waits with WAIT_SELECT until Return is
// pressed.
constexpr int32_t WAIT_SELECT_OR_TIME_OUT = InpSelect | InpTimeOut;

// Targets for stGoTo, which moves Niko in the middle of a script. The lines after such a step are
// spoken at the new place, so its position among the lines matters: the prison ending goes to the
// police first, shows its picture and text there, stops the animation and only then goes on to the
// monastery.
constexpr int32_t LOCATION_POLICE = 7, LOCATION_MONASTERY = 60, LOCATION_FOREST_LODGE = 62;
// Where Mabel shows the plan of the last job, back in the city.
constexpr int32_t LOCATION_BISHOP_LANE = 25;
// The fade between two chapters in PortTownDawn. It stands before the 420 minutes that pass and
// before the move to Bishop Lane, so the harbour picture is gone when the scene changes.
constexpr int32_t CHAPTER_FADE = 3;

} // namespace

// Makes two objects from one line: the step array and the script that points to it.
// STORY_SCRIPT(FreeTicket, ...) with its two lines gives FreeTicketSteps and stFreeTicket, which
// holds the name "FreeTicket", the array and the count 2. The count comes from the array's size,
// so steps can be added or removed without touching a number. At least one step is needed, as an
// array cannot be empty. The script is const, which in C++ keeps a name local to its file unless a
// declaration with extern has been seen before, so each script must also be declared in the
// header.
#define STORY_SCRIPT(name, ...)                                                                    \
    static const StoryStep name##Steps[] = {__VA_ARGS__};                                          \
    const StoryScript st##name = {#name, name##Steps,                                              \
                                  uint32_t(sizeof(name##Steps) / sizeof(name##Steps[0]))};

// ---------------------------------------------------------------------------
// The first day

STORY_SCRIPT(Arrival, stSay(D, OLD, "ST_30_OLD"))
STORY_SCRIPT(FreeTicket, stSay(D, NIKO, "AEHHH"), stSay(D, DB_TAXI_DRIVER, "FREE_TICKET"))

STORY_SCRIPT(ReceptionPays, stSay(D, NIKO, "THE_KEY_PLEASE"), stSay(D, JONAS, "I_LL_FETCH_THE_KEY"),
             stSay(D, NIKO, "THANKS_FOR_KEY"))
STORY_SCRIPT(ReceptionNoMoney, stSay(D, JONAS, "YOU_HAVE_NO_MONEY"))
// Lines 0 a promise, 1 no money, 2 and 3 questions, 4 leave.
STORY_SCRIPT(HotelAsk, stChoose(D, NIKO, "HOTEL_NIKO_1", 5))
STORY_SCRIPT(HotelPromise, stSay(D, JONAS, "HOTEL_ANT_11"), stChoose(D, NIKO, "HOTEL_NIKO_2", 3))
STORY_SCRIPT(HotelBelieved, stSay(D, JONAS, "HOTEL_ANT_22"), stThink(D, NIKO, "MILLIONAIRE"),
             stSay(D, NIKO, "THANKS_FOR_KEY"))
STORY_SCRIPT(HotelDoubted, stSay(D, JONAS, "HOTEL_ANT_21"))
STORY_SCRIPT(HotelNoRoom, stSay(D, JONAS, "HOTEL_ANT_12"))
STORY_SCRIPT(HotelShownOut, stSay(D, NIKO, "HOTEL_NIKO_3"), stSay(D, JONAS, "HOTEL_ANT_31"))
STORY_SCRIPT(HotelAnswer2, stSay(D, JONAS, "HOTEL_ANT_13"))
STORY_SCRIPT(HotelAnswer3, stSay(D, JONAS, "HOTEL_ANT_14"))

STORY_SCRIPT(FarleyMeets, stSay(D, NED, "FARLEY_1"), stChoose(D, NIKO, "FARLEY_2", 3))
STORY_SCRIPT(FarleyAnswer0, stSay(D, NED, "FARLEY_21"))
STORY_SCRIPT(FarleyAnswer1, stSay(D, NED, "FARLEY_22"))
STORY_SCRIPT(FarleyAnswer2, stSay(D, NED, "FARLEY_23"))
STORY_SCRIPT(FarleyThanks, stSay(D, NIKO, "FARLEY_3"))
STORY_SCRIPT(FarleyThanksThought, stThink(D, NIKO, "FARLEY_3"))

// Lines 0 take the money, 1 and 2 answers, 3 goodbye.
STORY_SCRIPT(GreyAsks, stChoose(D, NIKO, "POLI_NIKO_1", 4))
STORY_SCRIPT(GreyPays, stSay(D, GREY, "POLI_ANT_11"), stSay(D, NIKO, "POLI_NIKO_2"),
             stSay(D, GREY, "POLI_ANT_21"), stSay(D, NIKO, "POLI_NIKO_5"),
             stSay(D, GREY, "POLI_ANT_51"))
STORY_SCRIPT(GreyWho, stSay(D, GREY, "POLI_ANT_12"))
STORY_SCRIPT(GreyNothing, stSay(D, GREY, "POLI_ANT_13"))
STORY_SCRIPT(GreyBye, stSay(TEXT_REPLIES, GREY, "Bye"))
STORY_SCRIPT(GreyAfter, stThink(D, NIKO, "POLI_NIKO_6"), stStopAnim(), stFade(3))

STORY_SCRIPT(MotherCalls, stSay(D, OLD, "ST_31_OLD_0"), stSay(D, NIKO, "ST_31_NIKO_0"),
             stSay(D, OLD, "ST_31_OLD_1"))

// ---------------------------------------------------------------------------
// Parrow's offer, and the monastery for a man who turns it down

// Lines 0 accept, 1 refuse.
STORY_SCRIPT(ParrowOffer, stSay(D, PARROW, "TASKER_TASKER_1"), stSay(D, NIKO, "TASKER_NIKO_1"),
             stSay(D, PARROW, "TASKER_TASKER_2"), stSay(D, NIKO, "TASKER_NIKO_2"),
             stSay(D, PARROW, "TASKER_TASKER_3"), stChoose(D, NIKO, "TASKER_NIKO_3", 2))
STORY_SCRIPT(ParrowDeal, stSay(D, PARROW, "TASKER_TASKER_4"), stPresent(DB_CAR_LENT, "Car"),
             stPresent(DB_FIRST_JOB, "Building"), stSay(D, OLD, "AFTER_MEETING_TASKER"))
// Ends with lines 0 stay with the monks, 1 rob them.
STORY_SCRIPT(ParrowRefused, stSay(D, PARROW, "TASKER_TASKER_5"), stShow(170, OVER),
             stSay(D, OLD, "TASKER_MR_WHISKY"), stTimeOn(793), stStopAnim(), stFade(8),
             stGoTo(LOCATION_MONASTERY), stSay(D, OLD, "KLOSTER"), stSay(D, ABBOT, "ABT"),
             stChoose(D, NIKO, "HOLY_NIKO", 2))
STORY_SCRIPT(AbbotStays, stMusic("end.bk"), stSay(D, SPEAKER_MONASTERY, "THE_END_MONASTERY"),
             stSay(D, OLD, "THE_EDGE"), stStopAnim(), stFade(5))
STORY_SCRIPT(AbbotRobbed, stSay(D, NIKO, "EVIL_NIKO"), stSay(D, ABBOT, "EVIL_NIKO_ABT"),
             stSay(D, NIKO, "EVIL_NIKO_1"), stSay(D, OLD, "EVIL_OLD_NIKO"), stStopAnim(), stFade(5))

// ---------------------------------------------------------------------------
// Grey's net

// Line 0 takes the bait.
STORY_SCRIPT(SailorOffer, stMusic("vance.bk"), stSay(D, SPEAKER_SAILOR, "SAILOR_VANCE_0"),
             stSay(D, NIKO, "SAILOR_NIKO_0"), stSay(D, SPEAKER_SAILOR, "SAILOR_VANCE_1"),
             stChoose(D, NIKO, "SAILOR_NIKO_1", 3))
STORY_SCRIPT(SailorRefused, stSay(D, OLD, "SAILOR_OLD_NIKO_0"), stMusic("street1.bk"))
STORY_SCRIPT(SailorTrap, stSay(D, SPEAKER_SAILOR, "SAILOR_VANCE_2"), stStopAnim())

STORY_SCRIPT(ParrowCalls, stTimeOn(130), stPhone(), stSay(D, PHONE, "A_CALL_FOR_YOU"),
             stSay(D, PHONE, "CALL_TASKER_0"), stSay(D, NIKO, "CALL_NIKO_0"),
             stSay(D, PHONE, "CALL_TASKER_1"))

STORY_SCRIPT(NightInCell, stStopAnim(), stShow(169, WHOLE), stAddTime(1439),
             stSay(D, OLD, "IN_PRISON_OLD_0"), stShow(161, WHOLE))

STORY_SCRIPT(OfficeBurns, stStopAnim(), stSay(D, OLD, "5TH_OLD_1"), stSay(D, NIKO, "5TH_NIKO_0"),
             stSay(D, GREY, "5TH_VANCE_0"), stSay(D, OLD, "5TH_OLD_2"),
             stSay(D, GREY, "5TH_VANCE_1"), stSay(D, OLD, "5TH_OLD_3"),
             stSay(D, GREY, "5TH_VANCE_2"), stEffect("brille.voc"), stShow(162, OVER),
             stSay(D, OLD, "5TH_OLD_4"), stSay(D, GREY, "5TH_VANCE_3"), stSay(D, OLD, "5TH_OLD_5"),
             stSay(D, NIKO, "5TH_NIKO_1"), stSay(D, GREY, "5TH_VANCE_4"),
             stSay(D, OLD, "5TH_OLD_6"), stEffect("streich.voc"), stShow(153, WHOLE),
             stSay(D, GREY, "5TH_VANCE_5"), stSay(D, OLD, "5TH_OLD_7"), stFade(5))

// Said by the fence of the place.
STORY_SCRIPT(FenceAfraid, stSay(D, STORY_THE_PERSON, "DEALER_IS_AFRAID"), stFade(5))

STORY_SCRIPT(Raid, stMusic("vance.bk"), stSay(D, PIKE, "RAID_POLICE_0"),
             stSay(D, OLD, "RAID_OLD_NIKO_0"), stSay(D, NIKO, "RAID_NIKO_0"),
             stSay(D, PIKE, "RAID_POLICE_1"))
STORY_SCRIPT(RaidFriend, stSay(D, NIKO, "RAID_NIKO_1"), stSay(D, OLD, "RAID_OLD_NIKO_1"),
             stStopAnim(), stFade(0))
STORY_SCRIPT(RaidStranger, stSay(D, NIKO, "RAID_NIKO_2"), stSay(D, OLD, "RAID_OLD_NIKO_2"),
             stStopAnim(), stFade(0))

// Line 0 plays for the stake.
STORY_SCRIPT(DartsOffer, stStopAnim(), stShow(169, WHOLE), stSay(D, HARLAN, "DART_SKARN_0"),
             stChoose(D, NIKO, "DART_NIKO_1", 2))
STORY_SCRIPT(DartsLost, stSay(D, HARLAN, "DART_SKARN_1"), stEffect("darth.voc"),
             stSay(D, OLD, "DART_JAEGER_0"), stFade(0), stShow(221, WHOLE_FADED_IN),
             stEffect("darth.voc"), stSay(D, OLD, "DART_JAEGER_1"), stMusic("end.bk"),
             stGoTo(LOCATION_MONASTERY), stSay(D, SPEAKER_MONASTERY, "THE_END_MONASTERY"),
             stStopAnim(), stFade(3))
STORY_SCRIPT(DartsRefused, stSay(D, HARLAN, "DART_SKARN_2"), stSay(D, OLD, "DART_OLD_NIKO_0"),
             stShow(161, WHOLE))

// Lines 0 and 1 please the fence, 2 keeps him waiting.
STORY_SCRIPT(ParkerCalls, stPhone(), stSay(D, PHONE, "A_CALL_FOR_YOU"), stSay(D, PHONE, "DEALER_0"),
             stChoose(D, NIKO, "DEALER_NIKO_1", 3))
STORY_SCRIPT(ParkerPleased, stSay(D, PHONE, "DEALER_1"))
STORY_SCRIPT(ParkerWaits, stSay(D, PHONE, "DEALER_2"))

// ---------------------------------------------------------------------------
// Lily

STORY_SCRIPT(Morning, stTimeOn(187), stSay(S, OLD, "MORNING_NIKO_0"),
             stAnim("Sleep", SLEEP_CYCLES, OVER_THE_SCENE), stTimeTo(546), stStopAnim(),
             stShow(173, WHOLE), stSay(S, OLD, "MORNING_NIKO_1"))
STORY_SCRIPT(Grove, stSay(S, LILY, "GROVE_ROVUZU_0"), stSay(S, NIKO, "GROVE_NIKO_0"),
             stSay(S, OLD, "GROVE_OLD_NIKO_0"), stSay(S, LILY, "GROVE_ROVUZU_1"),
             stSay(S, NIKO, "GROVE_NIKO_1"), stSay(S, LILY, "GROVE_ROVUZU_2"),
             stSay(S, NIKO, "GROVE_NIKO_2"), stSay(S, LILY, "GROVE_ROVUZU_3"),
             stSay(S, OLD, "GROVE_OLD_NIKO_1"), stFade(5))
STORY_SCRIPT(Dream, stSay(S, OLD, "ST1_OLD_0"), stAnim("Sleep", SLEEP_CYCLES, OVER_THE_SCENE),
             stTimeTo(517), stStopAnim(), stShow(173, WHOLE), stSay(S, OLD, "ST1_OLD_1"), stPhone(),
             stSay(S, PHONE, "ST1_TASKER_0"), stSay(S, NIKO, "ST1_NIKO_0"),
             stSay(S, PHONE, "ST1_TASKER_1"), stSay(S, NIKO, "ST1_NIKO_1"),
             stSay(S, PHONE, "ST1_TASKER_2"), stSay(S, NIKO, "ST1_NIKO_2"),
             stSay(S, PHONE, "ST1_TASKER_3"), stSay(S, NIKO, "ST1_NIKO_3"),
             stSay(S, PHONE, "ST1_TASKER_4"))
STORY_SCRIPT(StationMeeting, stSay(S, OLD, "ST_2_OLD_0"))
STORY_SCRIPT(ParrowAngry, stSay(S, OLD, "ST_2_NOT_OLD_0"))
STORY_SCRIPT(LilyInPub, stMusic("rovuzu.bk"), stStopAnim(), stSay(S, LILY, "ST_3_ROVUZU_0"),
             stSay(S, OLD, "ST_3_OLD_0"), stShow(157, WHOLE), stWait(WAIT_SELECT_OR_TIME_OUT, 200),
             stShow(141, WHOLE))
STORY_SCRIPT(Dinner, stTimeTo(1210), stMusic("rovuzu.bk"), stSay(S, OLD, "ST_4_OLD_0"),
             stGoTo(LOCATION_FOREST_LODGE), stSay(S, OLD, "ST_4_OLD_1"), stTimeOn(160),
             stSay(S, OLD, "ST_4_OLD_2"), stFade(3))
STORY_SCRIPT(Raffle, stMusic("rovuzu.bk"), stSay(S, OLD, "ST_5_OLD_0"))
STORY_SCRIPT(Parcel, stSay(S, JONAS, "ST_6_BEN_0"), stSay(S, OLD, "ST_6_OLD_0"))
STORY_SCRIPT(NoticeTower, stSay(S, SPEAKER_POSTER, "ST_7_OLD_0"),
             stPresent(DB_PORT_TOWN_JOB, "Building"), stStopAnim(), stFade(3))
STORY_SCRIPT(RainyEvening, stTimeTo(1220), stSay(S, NIKO, "ST_8_NIKO_0"),
             stSay(S, SPEAKER_LETTER, "ST_8_ROVUZU_0"), stSay(S, OLD, "ST_8_OLD_0"),
             stAnim("Sleep", SLEEP_CYCLES, OVER_THE_SCENE), stTimeTo(424), stStopAnim(),
             stShow(173, WHOLE), stSay(S, OLD, "ST_9_OLD_0"), stSay(S, PARROW, "ST_9_TASKER_0"),
             stSay(S, OLD, "ST_9_OLD_1"))
STORY_SCRIPT(MissedDate, stSay(S, OLD, "VERPASST_BRIEF"), stSay(S, SPEAKER_LETTER, "DATE_VERPASST"))
STORY_SCRIPT(LilyCalls, stPhone(), stSay(D, PHONE, "A_CALL_FOR_YOU"),
             stSay(S, PHONE, "ST_10_ROVUZU"))
STORY_SCRIPT(MeetingAgain, stSay(S, OLD, "ST_10_OLD_0"), stFade(3))
STORY_SCRIPT(BirthdayStart, stStopAnim(), stShow(172, OVER), stEffect("birthd2.voc"))
// Said by each guest.
STORY_SCRIPT(BirthdayGuest, stSay(S, STORY_THE_PERSON, "ST_11_ALL_0"))
STORY_SCRIPT(BirthdayEnd, stEffect("birthd1.voc"), stSay(S, OLD, "ST_11_OLD_0"), stShow(141, OVER))
STORY_SCRIPT(Walk, stMusic("rovuzu.bk"), stShow(165, WHOLE), stSay(S, OLD, "ST_13_OLD_0"),
             stShow(158, WHOLE))
STORY_SCRIPT(Agent, stSay(S, OLD, "ST_14_OLD_0"), stPhone(), stSay(S, PHONE, "ST_14_AGENT_0"),
             stSay(S, OLD, "ST_14_OLD_1"))
STORY_SCRIPT(Explosion, stSay(S, OLD, "ST_17_OLD_0"), stShow(176, WHOLE), stDelay(150),
             stEffect("explosio.voc"), stAnim("Explo1", 1, OVER_THE_SCENE), stDelay(200),
             stAnim("Explo2", 50, OVER_THE_SCENE), stDelay(260), stSay(S, OLD, "ST_17_OLD_1"),
             stFade(0))
STORY_SCRIPT(ThinkOfLily, stSay(S, OLD, "ST_16_OLD_1"))
STORY_SCRIPT(FetchCar, stSay(S, OLD, "ST_16_OLD_0"))
// Line 0 keeps silent, line 1 tells her everything.
STORY_SCRIPT(Confession, stSay(S, OLD, "ST_18_OLD_0"), stSay(S, LILY, "ST_18_ROVUZU_0"),
             stSay(S, OLD, "ST_18_OLD_1"), stSay(S, LILY, "ST_18_ROVUZU_1"),
             stChoose(S, NIKO, "ST_18_NIKO_0", 2), stStopAnim())
STORY_SCRIPT(Confessed, stFade(3), stMenuBackground(), stShow(163, WHOLE_FADED_IN),
             stShow(152, OVER, 3), stMusic("rovuzu.bk"), stSay(S, OLD, "ST_19_OLD_0"),
             stShow(164, OVER), stWait(WAIT_SELECT), stFade(3))
STORY_SCRIPT(KeptSilent, stAddTime(2713), stFade(3))
STORY_SCRIPT(SeaWithoutWord, stSay(S, OLD, "ST_20W_OLD_0"), stStopAnim(), stFade(0))
STORY_SCRIPT(SeaAlone, stSay(S, OLD, "ST_20_OLD_0"))

// ---------------------------------------------------------------------------
// Endings and letters

STORY_SCRIPT(Prison, stMusic("end.bk"), stGoTo(LOCATION_POLICE), stShow(169, WHOLE),
             stSay(S, OLD, "THE_END_PRISON"), stStopAnim(), stGoTo(LOCATION_MONASTERY),
             stDelay(190), stSay(S, SPEAKER_MONASTERY, "THE_END_MONASTERY"), stStopAnim(),
             stFade(0))
STORY_SCRIPT(Letter, stKnock(), stSay(TEXT_LETTERS, JONAS, "A_LETTER_FOR_YOU"),
             stSay(TEXT_LETTERS, SPEAKER_LETTER, "SOME_CREDITS"),
             stSay(TEXT_LETTERS, NIKO, "SO_EIN_SCH"))

// ---------------------------------------------------------------------------
// Port Town and the barracks

// The waiting days by the sea, each told once as the time goes by; the
// second of each pair when Niko never walked with Lily.
STORY_SCRIPT(PortTownArrives, stSay(S, OLD, "ST_21_OLD"))
STORY_SCRIPT(PortTownThinksOfLily, stThink(S, NIKO, "ST_22_NIKO"))
STORY_SCRIPT(PortTownThinksAlone, stThink(S, NIKO, "ST_22O_NIKO"))
STORY_SCRIPT(PortTownPostcards, stSay(S, OLD, "ST_23_NIKO"))
STORY_SCRIPT(PortTownCountsBoats, stSay(S, OLD, "ST_23O_NIKO"))
// Parrow comes with the job; Niko speaks of Lily when he has walked with her.
STORY_SCRIPT(PortTownParrow, stSay(S, OLD, "ST_24_OLD_0"), stSay(S, PARROW, "ST_24_TASKER_0"),
             stSay(S, NIKO, "ST_24_NIKO_0"), stSay(S, PARROW, "ST_24_TASKER_1"),
             stSay(S, NIKO, "ST_24_NIKO_1"), stSay(S, PARROW, "ST_24_TASKER_2"))
STORY_SCRIPT(PortTownLily, stSay(S, NIKO, "ST_24_NIKO_2"), stSay(S, PARROW, "ST_24_TASKER_3"))
STORY_SCRIPT(PortTownDeal, stSay(S, OLD, "ST_24_OLD_1"), stSay(S, NIKO, "ST_24_NIKO_3"),
             stSay(S, OLD, "ST_24_OLD_2"))
STORY_SCRIPT(PortTownNight, stSay(S, OLD, "ST_24_OLD_3"))
STORY_SCRIPT(PortTownNightAlone, stSay(S, OLD, "ST_24O_OLD_3"))

// After the Customs House: with the pearls or without them, then dawn in
// the harbour, Mabel, and the plan of the last job in Bishop Lane.
STORY_SCRIPT(PearlsTaken, stSay(S, OLD, "ST_25_OLD_0"))
STORY_SCRIPT(PearlsLost, stSay(S, OLD, "ST_25O_OLD_0"))
STORY_SCRIPT(PortTownDawn, stMenuBackground(), stShow(168, WHOLE), stSay(S, MABEL, "ST_25_PATE_0"),
             stSay(S, OLD, "ST_25_OLD_1"), stSay(S, PARROW, "ST_25_TASKER_0"),
             stSay(S, NIKO, "ST_25_NIKO_0"), stSay(S, OLD, "ST_25_OLD_2"), stMusic("street1.bk"),
             stFade(CHAPTER_FADE), stTimeOn(420), stGoTo(LOCATION_BISHOP_LANE),
             stSay(S, OLD, "ST_26_OLD_0"), stSay(S, MABEL, "ST_26_PATE_0"),
             stSay(S, MABEL, "KEN_PLAN"), stSay(S, OLD, "ST_26_OLD_1"))

// The last job's end: the boat, or the floodlight and the soldiers.
STORY_SCRIPT(DepotSails, stMusic("end.bk"), stSay(S, OLD, "ST_27_OLD_0"), stShow(224, WHOLE),
             stSay(S, OLD, "ST_29_OLD_0"))
STORY_SCRIPT(DepotSailsAlone, stMusic("end.bk"), stSay(S, OLD, "ST_28_OLD_0"), stShow(224, WHOLE),
             stSay(S, OLD, "ST_29_OLD_0"))
STORY_SCRIPT(DepotCaught, stSay(S, OLD, "ST_28_OLD_1"))

const StoryMenu storyMenus[] = {STORY_MENU_PORT_TOWN, STORY_MENU_BARRACKS};
// Worked out from the array's size, so it follows the list above: two menus give 2. This has to be
// done here, where the initializer fixes the length; a file that sees just a declaration without a
// length cannot use sizeof on the array.
const uint32_t storyMenuCount = uint32_t(sizeof(storyMenus) / sizeof(storyMenus[0]));

// Turns one name of the STORY_SCRIPTS list into one table entry: Arrival becomes the address of
// stArrival followed by a comma. The comma left after the last entry is allowed in an initializer.
// The macro serves the next line alone and is removed straight after it.
#define STORY_LIST_SCRIPT(name) &st##name,
// The order is that of the STORY_SCRIPTS list, not of the definitions above. The table stores
// addresses, so an entry is the very object the handlers pass to stPlay and not a copy of it. A
// script that is defined here but left out of the list can still be played, yet code that walks
// this table will not find it. Both the pointers and the scripts they point to are constant.
const StoryScript *const storyScripts[] = {STORY_SCRIPTS(STORY_LIST_SCRIPT)};
#undef STORY_LIST_SCRIPT
// Dividing the table's size by that of one pointer gives the number of entries, so a name added to
// the list is counted without a change here. Valid indexes run from 0 to one less than this.
const uint32_t storyScriptCount = uint32_t(sizeof(storyScripts) / sizeof(storyScripts[0]));
