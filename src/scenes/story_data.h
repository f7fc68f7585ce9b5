// The scripts of the story events: what is said, by whom and from which
// text, what is shown, played and waited for, step by step. They are data
// so that the handlers stay short and so that the world builder can check
// every key, picture, tune and effect of the story against the world it
// builds: it reads the same list the game plays.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "data/dataids.h"

enum StoryOp : uint8_t {
    STORY_SAY,    // a line: text, speaker, key
    STORY_THINK,  // a line in a thought bubble
    STORY_CHOOSE, // lines to choose from: text, speaker, key, how many lines the handler expects
    STORY_SHOW,   // a picture: number, show flags, steps
    STORY_MUSIC,  // a tune by name
    STORY_EFFECT, // a sound effect by name
    STORY_STOP_ANIM,
    STORY_FADE,     // the scene area fades out in a number of steps
    STORY_DELAY,    // frames
    STORY_WAIT,     // waits for an input of a mask, at most a number of frames (0: no limit)
    STORY_TIME_TO,  // the clock runs to a minute of the day
    STORY_TIME_ON,  // the clock runs on by a number of minutes
    STORY_ADD_TIME, // minutes pass at once
    STORY_GO_TO,    // Niko goes to a location
    STORY_ANIM,     // a scene animation by name: cycles, show flags
    STORY_PHONE,    // the telephone rings (its effect by name)
    STORY_KNOCK,    // somebody knocks at the door (its effect by name)
    STORY_PRESENT,  // the presentation screen of an object: number, label key of text 9
    STORY_MENU_BACKGROUND,
};

struct StoryStep {
    StoryOp op;
    uint8_t text;     // the TextId of a line
    int32_t a, b, c;  // by op, as told above
    const char *name; // key, tune, effect, animation or label
};

struct StoryScript {
    const char *name;
    const StoryStep *steps;
    uint32_t count;
};

// Speakers of a line: a picture number below DB_FIRST_PERSON, otherwise a
// person, whose own portrait is shown.
constexpr int32_t STORY_THE_PERSON = 0; // the person the handler names
constexpr int32_t SPEAKER_PLAYER = 7;
constexpr int32_t SPEAKER_NARRATOR = 125; // Niko grown old, telling his story
constexpr int32_t SPEAKER_PHONE = 144;
constexpr int32_t SPEAKER_SAILOR = 126;    // Grey dressed as a sailor
constexpr int32_t SPEAKER_LETTER = 151;    // a letter
constexpr int32_t SPEAKER_MONASTERY = 155; // St Ebba's on the hill
constexpr int32_t SPEAKER_POSTER = 223;    // the poster on the police notice tower

// The texts the story speaks from.
constexpr uint8_t TEXT_DIALOGUE = TXT_DIALOGUES;
constexpr uint8_t TEXT_STORY = TXT_STORY;
constexpr uint8_t TEXT_REPLIES = TXT_REPLIES;
constexpr uint8_t TEXT_LETTERS = TXT_STATUS;

// The two effects of the door and the telephone, shared with the code
// that plays them outside a script.
constexpr const char *STORY_RING_EFFECT = "ring.voc";
constexpr const char *STORY_KNOCK_EFFECT = "klopfen.voc";

constexpr StoryStep stSay(uint8_t text, int32_t who, const char *key) {
    return {STORY_SAY, text, who, 0, 0, key};
}
constexpr StoryStep stThink(uint8_t text, int32_t who, const char *key) {
    return {STORY_THINK, text, who, 0, 0, key};
}
constexpr StoryStep stChoose(uint8_t text, int32_t who, const char *key, int32_t lines) {
    return {STORY_CHOOSE, text, who, lines, 0, key};
}
constexpr StoryStep stShow(int32_t picture, int32_t flags, int32_t steps = 0) {
    return {STORY_SHOW, 0, picture, flags, steps, nullptr};
}
constexpr StoryStep stMusic(const char *tune) {
    return {STORY_MUSIC, 0, 0, 0, 0, tune};
}
constexpr StoryStep stEffect(const char *effect) {
    return {STORY_EFFECT, 0, 0, 0, 0, effect};
}
constexpr StoryStep stStopAnim() {
    return {STORY_STOP_ANIM, 0, 0, 0, 0, nullptr};
}
constexpr StoryStep stFade(int32_t steps) {
    return {STORY_FADE, 0, steps, 0, 0, nullptr};
}
constexpr StoryStep stDelay(int32_t frames) {
    return {STORY_DELAY, 0, frames, 0, 0, nullptr};
}
constexpr StoryStep stWait(int32_t mask, int32_t frames = 0) {
    return {STORY_WAIT, 0, mask, frames, 0, nullptr};
}
constexpr StoryStep stTimeTo(int32_t minute) {
    return {STORY_TIME_TO, 0, minute, 0, 0, nullptr};
}
constexpr StoryStep stTimeOn(int32_t minutes) {
    return {STORY_TIME_ON, 0, minutes, 0, 0, nullptr};
}
constexpr StoryStep stAddTime(int32_t minutes) {
    return {STORY_ADD_TIME, 0, minutes, 0, 0, nullptr};
}
constexpr StoryStep stGoTo(int32_t location) {
    return {STORY_GO_TO, 0, location, 0, 0, nullptr};
}
constexpr StoryStep stAnim(const char *name, int32_t cycles, int32_t flags) {
    return {STORY_ANIM, 0, cycles, flags, 0, name};
}
constexpr StoryStep stPhone() {
    return {STORY_PHONE, 0, 0, 0, 0, STORY_RING_EFFECT};
}
constexpr StoryStep stKnock() {
    return {STORY_KNOCK, 0, 0, 0, 0, STORY_KNOCK_EFFECT};
}
constexpr StoryStep stPresent(int32_t object, const char *label) {
    return {STORY_PRESENT, TXT_PRESENT, object, 0, 0, label};
}
constexpr StoryStep stMenuBackground() {
    return {STORY_MENU_BACKGROUND, 0, 0, 0, 0, nullptr};
}

// Every script, once: X(name) declares st<name>.
#define STORY_SCRIPTS(X)                                                                           \
    X(Arrival)                                                                                     \
    X(FreeTicket)                                                                                  \
    X(ReceptionPays)                                                                               \
    X(ReceptionNoMoney)                                                                            \
    X(HotelAsk)                                                                                    \
    X(HotelPromise)                                                                                \
    X(HotelBelieved)                                                                               \
    X(HotelDoubted)                                                                                \
    X(HotelNoRoom)                                                                                 \
    X(HotelShownOut)                                                                               \
    X(HotelAnswer2)                                                                                \
    X(HotelAnswer3)                                                                                \
    X(FarleyMeets)                                                                                 \
    X(FarleyAnswer0)                                                                               \
    X(FarleyAnswer1)                                                                               \
    X(FarleyAnswer2)                                                                               \
    X(FarleyThanks)                                                                                \
    X(FarleyThanksThought)                                                                         \
    X(GreyAsks)                                                                                    \
    X(GreyPays)                                                                                    \
    X(GreyWho)                                                                                     \
    X(GreyNothing)                                                                                 \
    X(GreyBye)                                                                                     \
    X(GreyAfter)                                                                                   \
    X(MotherCalls)                                                                                 \
    X(ParrowOffer)                                                                                 \
    X(ParrowDeal)                                                                                  \
    X(ParrowRefused)                                                                               \
    X(AbbotStays)                                                                                  \
    X(AbbotRobbed)                                                                                 \
    X(SailorOffer)                                                                                 \
    X(SailorRefused)                                                                               \
    X(SailorTrap)                                                                                  \
    X(ParrowCalls)                                                                                 \
    X(NightInCell)                                                                                 \
    X(OfficeBurns)                                                                                 \
    X(FenceAfraid)                                                                                 \
    X(Raid)                                                                                        \
    X(RaidFriend)                                                                                  \
    X(RaidStranger)                                                                                \
    X(DartsOffer)                                                                                  \
    X(DartsLost)                                                                                   \
    X(DartsRefused)                                                                                \
    X(ParkerCalls)                                                                                 \
    X(ParkerPleased)                                                                               \
    X(ParkerWaits)                                                                                 \
    X(Morning)                                                                                     \
    X(Grove)                                                                                       \
    X(Dream)                                                                                       \
    X(StationMeeting)                                                                              \
    X(ParrowAngry)                                                                                 \
    X(LilyInPub)                                                                                   \
    X(Dinner)                                                                                      \
    X(Raffle)                                                                                      \
    X(Parcel)                                                                                      \
    X(NoticeTower)                                                                                 \
    X(RainyEvening)                                                                                \
    X(MissedDate)                                                                                  \
    X(LilyCalls)                                                                                   \
    X(MeetingAgain)                                                                                \
    X(BirthdayStart)                                                                               \
    X(BirthdayGuest)                                                                               \
    X(BirthdayEnd)                                                                                 \
    X(Walk)                                                                                        \
    X(Agent)                                                                                       \
    X(Explosion)                                                                                   \
    X(ThinkOfLily)                                                                                 \
    X(FetchCar)                                                                                    \
    X(Confession)                                                                                  \
    X(Confessed)                                                                                   \
    X(KeptSilent)                                                                                  \
    X(SeaWithoutWord)                                                                              \
    X(SeaAlone)                                                                                    \
    X(Prison)                                                                                      \
    X(Letter)                                                                                      \
    X(PortTownArrives)                                                                             \
    X(PortTownThinksOfLily)                                                                        \
    X(PortTownThinksAlone)                                                                         \
    X(PortTownPostcards)                                                                           \
    X(PortTownCountsBoats)                                                                         \
    X(PortTownParrow)                                                                              \
    X(PortTownLily)                                                                                \
    X(PortTownDeal)                                                                                \
    X(PortTownNight)                                                                               \
    X(PortTownNightAlone)                                                                          \
    X(PearlsTaken)                                                                                 \
    X(PearlsLost)                                                                                  \
    X(PortTownDawn)                                                                                \
    X(DepotSails)                                                                                  \
    X(DepotSailsAlone)                                                                             \
    X(DepotCaught)

#define STORY_DECLARE_SCRIPT(name) extern const StoryScript st##name;
STORY_SCRIPTS(STORY_DECLARE_SCRIPT)
#undef STORY_DECLARE_SCRIPT

// All of them, in the order of the list, for the world builder's check.
extern const StoryScript *const storyScripts[];
extern const uint32_t storyScriptCount;

// The menus of the two chapters that run their own instead of the place
// menu: the text and key they are read from and how many entries their
// handlers offer (the world builder checks them as it checks the scripts).
struct StoryMenu {
    uint8_t text;
    const char *key;
    uint32_t entries;
};
constexpr StoryMenu STORY_MENU_PORT_TOWN = {TXT_MENU, "SouthhamptonMenu", 7};
constexpr StoryMenu STORY_MENU_BARRACKS = {TXT_MENU, "KaserneMenu", 4};
extern const StoryMenu storyMenus[];
extern const uint32_t storyMenuCount;
