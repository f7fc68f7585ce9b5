// The story events. Each handler plays the scripts of story_data, branches
// on Niko's choices, changes the world and names the next scene.
#include "scenes/story.h"

#include <initializer_list>

#include "base/base.h"
#include "base/error.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "data/datacalc.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_present.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "scenes/story_data.h"
#include "sound/sound.h"

// Runs the story events. storyRegister puts the handlers into gpHandlers, all but hxInitPrison
// wrapped in storyEvent, which clears stepsPlayed, runs the handler and brings the place back on
// screen if anything was played. A handler plays scripts through stPlay, which passes the steps
// one by one to playStep, and the result of the last spoken line picks the branch. The handler
// changes money, flags, relations or time and leaves the next scene's id in SceneArgs.
// showPlaceAgain reads that id, so it must be set before the handler returns.
StoryTraceFn storyTrace;

namespace {

// Steps played since the running event began.
uint32_t stepsPlayed;

// Scenes the events lead to.
constexpr SceneId SCENE_CITY_TOUR = 0x100000; // Riverside
constexpr SceneId SCENE_BLUE_LANTERN = 0x240000;
constexpr SceneId SCENE_POLICE_STATION = 0x340000;
constexpr SceneId SCENE_WALRUS = 0xFC0000;
constexpr SceneId SCENE_LOBBY = 0x11C0000;
constexpr SceneId SCENE_STREET = 0x1340000; // Canal Street, by the hotel
constexpr SceneId SCENE_SQUARE = 0x1400000;
constexpr SceneId SCENE_GROVE = 0x1FC0000;
constexpr SceneId SCENE_PORT_TOWN = 0x29C0000;

// Locations.
constexpr int32_t LOCATION_TAXI = 8;
constexpr int32_t LOCATION_PRISON = 64;
// Taxi destinations the events open.
constexpr uint32_t TAXI_HOTEL_ROOM = 0, TAXI_LOBBY = 1, TAXI_STREET = 2, TAXI_MUSEUM = 10,
                   TAXI_JEWELLER = 12, TAXI_ANTIQUES = 18, TAXI_OPERA = 20, TAXI_RIVERSIDE = 58,
                   TAXI_GROVE = 61, TAXI_ADDON_JOB = 68;

// Fixed objects by trouble key.
constexpr uint32_t KEY_BIRTHDAY_PARTY_PLACE = 15; // where the guests go on to
constexpr uint32_t KEY_PRISON_PLACE = 19;         // where arrested persons are taken

// Also the limit in hxDoneFarley: the old friend lends money only to a Niko who has less than
// this.
constexpr uint32_t HOTEL_PRICE = 10;
// Enough for the room whatever Niko had before: with 9 pounds he leaves the friend with 29, and
// the reception's test for 10 passes.
constexpr uint32_t FRIENDS_LOAN = 20;
constexpr uint32_t GREYS_MONEY = 10;
constexpr uint32_t PARROWS_ADVANCE = 15;
constexpr uint32_t AGENTS_ADVANCE = 15000;
constexpr uint32_t CHALICE_VALUE = 320;
// The largest value a byte can hold.
constexpr uint8_t BUILDING_KNOWN = 255;
constexpr int32_t FIRST_JOB_STRIKE = 5;
constexpr uint8_t PORT_TOWN_KNOWN = 175;
// The day the prison gates open again: January 1972.
constexpr uint32_t PRISON_RELEASE_DAY = 719792;
// A place's animation as its scene starts it.
constexpr int32_t PLACE_ANIM_CYCLES = 30000, PLACE_ANIM_FLAGS = 35;
// Rings and knocks.
constexpr uint32_t RING_PAUSE = 180, KNOCK_PAUSE = 50, KNOCKS = 3;
// The next morning, 08:45, for a man who left the monastery at night.
constexpr uint32_t MORNING_AFTER_MONASTERY = 1440 + 525;
// Of those Niko knows, these never come to his birthday.
constexpr ObjectNumber NOT_AT_BIRTHDAY[] = {DB_BOSS, DB_POLICE_OFFICER_1, DB_POLICE_OFFICER_2,
                                            DB_SWEETHEART, DB_CONSTABLE};
// Seven in ten of the others come.
constexpr uint32_t BIRTHDAY_ODDS = 10, BIRTHDAY_COMES = 7;

// The fences who are afraid to see Niko, by their places.
struct FencePlace {
    int32_t location;
    ObjectNumber fence;
    SceneId next;
};
// hxDoneDealerIsAfraid takes the first row whose location matches, so a second row for the same
// location would never be reached.
constexpr FencePlace FENCE_PLACES[] = {
    {52, DB_FENCE_PARKER, SCENE_SQUARE},
    {53, DB_FENCE_MALOYA, SCENE_STREET},
    {54, DB_FENCE_RUDGE, SCENE_STREET},
};

// ---------------------------------------------------------------------------
// The world

void *object(ObjectNumber nr) {
    // A missing object is reported, but null is still returned. Callers for whom absence is
    // normal, such as owns and hxDoneTerror, ask dbGetObject themselves and so cause no message.
    void *record = dbGetObject(nr);
    if (!record) DebugMsg(0, ModuleGP, "Story: object %u is not in the world", nr);
    return record;
}

// Handlers change Money directly through this pointer; no separate step stores the record.
PlayerRecord *player() {
    return dbGet<PlayerRecord>(getKey(Key_Player));
}

// The bytes are indexed by FLAG_* and carry choices from one event to another: hxWalrusTombola
// sets FLAG_SEASIDE, for example, and hxPoliceInfoTower tests it.
uint8_t *storyFlags() {
    return dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag;
}

// hxDoneBirthday later draws its guests from this relation, so calling this in a scene can also
// add somebody to the party.
void know(ObjectNumber person) {
    SetP(object(DB_NIKO), REL_KNOWS, object(person), NO_PARAMETER);
}

// The parameter is stored with the relation. The chalice is given its value this way; the job and
// the lent car go without one.
void own(ObjectNumber thing, uint32_t parameter = NO_PARAMETER) {
    SetP(object(DB_NIKO), REL_HAS, object(thing), parameter);
}

// A thing that is not in the world counts as not owned.
bool owns(ObjectNumber thing) {
    void *record = dbGetObject(thing);
    return record && AskP(object(DB_NIKO), REL_HAS, record, NO_PARAMETER, 0);
}

// Being at large means being a member of one group object. hxDoneFarley puts the old friend into
// that group or takes him out, and hxDoneBirthday asks here before inviting anybody.
bool atLarge(ObjectNumber person) {
    return AskP(object(getKey(Key_AtLarge)), REL_GROUP, object(person), NO_PARAMETER, 0);
}

// The last call wins, so a handler may name a default scene first and replace it later, as
// hxDoneDartJager does.
void next(SceneId id) {
    SceneArgs.NextSceneId = id;
}

// A scene at the place Niko is already at does not bring the place on
// screen again when it starts; after an event that may have faded it out or
// covered it with its pictures, the event does.
void showPlaceAgain() {
    Scene *s = GetScene(SceneArgs.NextSceneId);
    // Nothing is drawn when the next scene has no place of its own (a negative location) or lies
    // elsewhere. Only a scene at the current location needs its animation started here.
    if (!s || s->Location < 0 || s->Location != film->CurrentLocation) return;
    auto *place = static_cast<ListNode *>(GetNthNode(film->Locations, uint32_t(s->Location)));
    if (!place || !place->name) return;
    StoryStep step = stAnim(place->name, PLACE_ANIM_CYCLES, PLACE_ANIM_FLAGS);
    PlayAnim(step.name, uint16_t(step.a), uint8_t(step.b));
    if (storyTrace) storyTrace(step, BUBBLE_NO_PORTRAIT, 0);
}

// Taking the handler as a template argument makes a separate plain function for each event, which
// can be stored in the handler table. The counter is cleared here and not in stPlay because one
// event may play several scripts. An event that plays nothing leaves the screen alone.
template <void (*Handler)()> void storyEvent() {
    stepsPlayed = 0;
    Handler();
    if (stepsPlayed) showPlaceAgain();
}

// Does the work of a STORY_FADE step without a script. It counts as a step, so a reception visit
// with the key already given, which plays no script, still has its place shown again.
void fade(uint32_t steps) {
    StoryStep step = stFade(int32_t(steps));
    gfxChangeColors(l_gc, steps, 4, nullptr);
    stepsPlayed++;
    if (storyTrace) storyTrace(step, BUBBLE_NO_PORTRAIT, 0);
}

// ---------------------------------------------------------------------------
// Playing a script

int32_t portraitOf(int32_t who, uint32_t person) {
    // The placeholder is replaced first, so that the caller's person then goes through the same
    // lookup as a fixed speaker. Numbers below DB_FIRST_PERSON are already portraits and are
    // returned unchanged; from there on the number is an object, whose record holds the picture.
    if (who == STORY_THE_PERSON) who = int32_t(person);
    if (who < int32_t(DB_FIRST_PERSON)) return who;
    return dbGet<PersonRecord>(uint32_t(who))->PictID;
}

void showPicture(const StoryStep &s) {
    stShowPicture(uint16_t(s.a), uint32_t(s.b), uint32_t(s.c));
}

void present(const StoryStep &s) {
    void *record = object(uint32_t(s.a));
    // The record's type selects the function that fills the presentation: cars have their own, and
    // anything else is treated as a building.
    PresentFillFn fill =
        dbGetObjectType(record) == Object_Car ? InitCarPresent : InitBuildingPresent;
    Present(uint32_t(s.a), s.name, fill);
}

// Carries out one step. The result is the answer of a bubble or of a wait and 0 for the other
// steps. The portrait is written for spoken steps only, so the caller must set it beforehand.
uint32_t playStep(const StoryStep &s, uint32_t person, int32_t *portrait) {
    uint32_t result = 0;
    switch (s.op) {
    case STORY_SAY:
    case STORY_THINK:
        *portrait = portraitOf(s.a, person);
        // The type has to be set before Say puts the bubble up.
        if (s.op == STORY_THINK) SetBubbleType(BUBBLE_THINK);
        result = Say(s.text, 0, uint32_t(*portrait), s.name);
        break;
    case STORY_CHOOSE:
        // The story is never decided by a cancelled bubble.
        *portrait = portraitOf(s.a, person);
        do
            result = Say(s.text, 0, uint32_t(*portrait), s.name);
        while (result == GP_CANCELLED);
        break;
    case STORY_SHOW:
        showPicture(s);
        break;
    case STORY_MUSIC:
        sndPlaySound(s.name, 0);
        break;
    case STORY_EFFECT:
        sndPrepareFX(s.name);
        sndPlayFX();
        break;
    case STORY_STOP_ANIM:
        StopAnim();
        break;
    case STORY_FADE:
        gfxChangeColors(l_gc, uint32_t(s.a), 4, nullptr);
        break;
    case STORY_DELAY:
        inpDelay(s.a);
        break;
    case STORY_WAIT:
        // The time limit is in force for this one wait. It is set back to 0 afterwards so that
        // later waits do not inherit it.
        inpSetWaitTicks(uint32_t(s.b));
        result = inpWaitFor(uint32_t(s.a));
        inpSetWaitTicks(0);
        break;
    case STORY_TIME_TO:
        hxAsTimeGoesBy(uint32_t(s.a));
        break;
    case STORY_TIME_ON:
        // hxAsTimeGoesBy takes the minute to reach, not a length, so the current minute is added:
        // 130 minutes from minute 600 gives 730.
        hxAsTimeGoesBy(film->Minute + uint32_t(s.a));
        break;
    case STORY_ADD_TIME:
        AddVTime(uint32_t(s.a));
        break;
    case STORY_GO_TO:
        hxNikoGoesTo(s.a);
        break;
    case STORY_ANIM:
        PlayAnim(s.name, uint16_t(s.a), uint8_t(s.b));
        break;
    case STORY_PHONE:
        hxPhoneRing();
        break;
    case STORY_KNOCK:
        hxDoorKnock();
        break;
    case STORY_PRESENT:
        present(s);
        break;
    case STORY_MENU_BACKGROUND:
        ShowMenuBackground();
        break;
    }
    return result;
}

// ---------------------------------------------------------------------------
// The first day

void hxDoneFreeTicket() {
    know(DB_TAXI_DRIVER);
    stPlay(stFreeTicket);
    next(GetLocScene(LOCATION_TAXI)->Id);
}

void hxDoneArrival() {
    stPlay(stArrival);
    gpHandlers.AddTaxiLocation(TAXI_HOTEL_ROOM);
    gpHandlers.AddTaxiLocation(TAXI_RIVERSIDE);
    next(SCENE_STORY_START_ID);
}

// Niko without the ten pounds at the reception, the first time.
SceneId hotelTalk(uint8_t *flags) {
    // Questions 2 and 3 are answered and the first choice is offered again. The other lines end
    // the talk, and each way out sets FLAG_HOTEL_KEY before returning the scene to go to.
    for (;;) {
        switch (stPlay(stHotelAsk)) {
        case 0: // a promise
            if (stPlay(stHotelPromise) == 1) {
                flags[FLAG_HOTEL_KEY] = HOTEL_KEY_GIVEN;
                stPlay(stHotelBelieved);
                return SCENE_HOTEL_ROOM_ID;
            }
            stPlay(stHotelDoubted);
            stPlay(stHotelShownOut);
            flags[FLAG_HOTEL_KEY] = HOTEL_KEY_REFUSED;
            return SCENE_STREET;
        case 1: // no money
            stPlay(stHotelNoRoom);
            stPlay(stHotelShownOut);
            flags[FLAG_HOTEL_KEY] = HOTEL_KEY_REFUSED;
            return SCENE_STREET;
        case 2:
            stPlay(stHotelAnswer2);
            break;
        case 3:
            stPlay(stHotelAnswer3);
            break;
        default: // he leaves
            flags[FLAG_HOTEL_KEY] = HOTEL_KEY_REFUSED;
            return SCENE_STREET;
        }
    }
}

void hxDoneHotelReception() {
    know(DB_RECEPTIONIST);
    uint8_t *flags = storyFlags();
    // With the key in hand there is no talk and no payment, just the way on to the lobby.
    if (flags[FLAG_HOTEL_KEY] == HOTEL_KEY_GIVEN) {
        next(SCENE_LOBBY);
    } else {
        gpHandlers.AddTaxiLocation(TAXI_STREET);
        gpHandlers.AddTaxiLocation(TAXI_LOBBY);
        PlayerRecord *p = player();
        // Money is tested before the flag, so a Niko who was refused earlier can come back and
        // pay. With 12 pounds he keeps 2.
        if (p->Money >= HOTEL_PRICE) {
            stPlay(stReceptionPays);
            flags[FLAG_HOTEL_KEY] = HOTEL_KEY_GIVEN;
            p->Money -= HOTEL_PRICE;
            next(SCENE_HOTEL_ROOM_ID);
        } else if (flags[FLAG_HOTEL_KEY] == HOTEL_KEY_NOT_ASKED) {
            // The long talk is offered once. hotelTalk leaves the flag at given or refused, so a
            // later visit without money takes the short refusal below.
            next(hotelTalk(flags));
        } else {
            stPlay(stReceptionNoMoney);
            next(SCENE_STREET);
        }
    }
    fade(3);
}

// Two outcomes that must stay apart. If Niko can pay for a room, the friend joins those at large
// and nothing is played. Otherwise they meet, Niko gets the loan, and the friend leaves the group
// and is moved to the prison place.
void hxDoneFarley() {
    void *atLargeGroup = object(getKey(Key_AtLarge));
    if (player()->Money >= HOTEL_PRICE) {
        SetP(atLargeGroup, REL_GROUP, object(DB_OLD_FRIEND), NO_PARAMETER);
    } else {
        know(DB_OLD_FRIEND);
        uint32_t line = stPlay(stFarleyMeets);
        static const StoryScript *const answers[] = {&stFarleyAnswer0, &stFarleyAnswer1,
                                                     &stFarleyAnswer2};
        // A number above 2 would fall back to the last answer, which keeps the index inside the
        // table of three.
        stPlay(*answers[line < 3 ? line : 2]);
        stPlay(line == 2 ? stFarleyThanksThought : stFarleyThanks);
        player()->Money += FRIENDS_LOAN;
        // The police had been after him all along.
        UnSet(atLargeGroup, REL_GROUP, object(DB_OLD_FRIEND));
        hxMoveAPerson(DB_OLD_FRIEND, getKey(KEY_PRISON_PLACE));
    }
    next(SCENE_CITY_TOUR);
}

void hxDoneVanceMoney() {
    know(DB_POLICE_OFFICER_1);
    switch (stPlay(stGreyAsks)) {
    case 0:
        stPlay(stGreyPays);
        player()->Money += GREYS_MONEY;
        break;
    case 1:
        stPlay(stGreyWho);
        break;
    case 2:
        stPlay(stGreyNothing);
        break;
    default:
        stPlay(stGreyBye);
        break;
    }
    stPlay(stGreyAfter);
    // Set after every choice, even goodbye. The raid and the darts scene test it to decide how
    // Niko gets away.
    storyFlags()[FLAG_MET_GREY] = 1;
    next(SCENE_SQUARE);
}

void hxDoneMamiCalls() {
    stPlay(stMotherCalls);
    next(SCENE_HOTEL_ROOM_ID);
}

// ---------------------------------------------------------------------------
// Parrow's offer

void hxDoneMeetTasker() {
    know(DB_BOSS);
    if (stPlay(stParrowOffer) == 0) {
        // Ownership, knowledge of the building and its strike value are changed before
        // stParrowDeal plays, because that script presents the car and the building to the player.
        own(DB_FIRST_JOB);
        player()->Money += PARROWS_ADVANCE;
        BuildingRecord *b = dbGet<BuildingRecord>(DB_FIRST_JOB);
        b->Exactlyness = BUILDING_KNOWN;
        b->Strike = uint8_t(ChangeAbs(b->Strike, FIRST_JOB_STRIKE, 0, 255));
        own(DB_CAR_LENT);
        stPlay(stParrowDeal);
        next(SCENE_BLUE_LANTERN);
    } else if (stPlay(stParrowRefused) == 0) {
        stPlay(stAbbotStays);
        next(SCENE_RESTART_ID);
    } else {
        stPlay(stAbbotRobbed);
        own(DB_CHALICE, CHALICE_VALUE);
        // Turns a fixed target into a length of time. At minute 1200 this adds 1965 - 1200 = 765,
        // which is 08:45 on the next day.
        AddVTime(MORNING_AFTER_MONASTERY - film->Minute);
        next(SCENE_STREET);
    }
    // Reached after all three outcomes, so the destinations open whether or not Niko takes the
    // job.
    for (uint32_t place : {TAXI_MUSEUM, TAXI_ANTIQUES, TAXI_OPERA, TAXI_JEWELLER})
        gpHandlers.AddTaxiLocation(place);
    if (setup.addOn) gpHandlers.AddTaxiLocation(TAXI_ADDON_JOB);
}

// ---------------------------------------------------------------------------
// Grey, the fences and the Walrus Pub

void hxDoneVanceAsSailor() {
    know(DB_POLICE_OFFICER_1);
    if (stPlay(stSailorOffer) == 0) {
        stPlay(stSailorTrap);
        // Called directly and not through storyEvent, so the steps played so far still count. It
        // names the next scene itself, hence the return.
        hxDonePrison();
        return;
    }
    stPlay(stSailorRefused);
    next(SCENE_STREET);
}

void hxDoneCallFromTasker() {
    stPlay(stParrowCalls);
    next(SCENE_HOTEL_ROOM_ID);
}

void hxDoneNikoIsArrested() {
    stPlay(stNightInCell);
    next(SCENE_POLICE_STATION);
}

void hxDoneVanceBurnsOffice() {
    stPlay(stOfficeBurns);
    next(SCENE_SQUARE);
}

void hxDoneDealerIsAfraid() {
    for (const FencePlace &f : FENCE_PLACES)
        if (f.location == film->CurrentLocation) {
            know(f.fence);
            stPlay(stFenceAfraid, f.fence);
            next(f.next);
            return;
        }
    // Not at a fence's: nobody to be afraid.
    next(SCENE_STREET);
}

void hxDoneRaidInWalrus() {
    know(DB_CONSTABLE);
    stPlay(stRaid);
    bool metGrey = storyFlags()[FLAG_MET_GREY];
    stPlay(metGrey ? stRaidFriend : stRaidStranger);
    next(metGrey ? SCENE_HOTEL_ROOM_ID : SCENE_POLICE_STATION);
}

void hxDoneDartJager() {
    // The default for two cases: Niko has met Grey and nothing is played, or he refuses the game.
    // Losing replaces it with the restart.
    next(SCENE_POLICE_STATION);
    if (storyFlags()[FLAG_MET_GREY]) return;
    know(DB_DART_PLAYER);
    if (stPlay(stDartsOffer) == 0) {
        stPlay(stDartsLost);
        next(SCENE_RESTART_ID);
    } else {
        stPlay(stDartsRefused);
    }
}

void hxDoneCallFromRudge() {
    know(DB_FENCE_RUDGE);
    if (owns(DB_CHALICE)) stPlay(stPlay(stParkerCalls) < 2 ? stParkerPleased : stParkerWaits);
    next(SCENE_HOTEL_ROOM_ID);
}

// ---------------------------------------------------------------------------
// Lily

void hxDoneBeautifullMorning() {
    stPlay(stMorning);
    gpHandlers.AddTaxiLocation(TAXI_GROVE);
    next(SCENE_HOTEL_ROOM_ID);
}

void hxDoneVisitingRovuzu() {
    know(DB_SWEETHEART);
    stPlay(stGrove);
    next(SCENE_GROVE);
}

void hxDoneADream() {
    stPlay(stDream);
    next(SCENE_HOTEL_ROOM_ID);
}

void hxMeetingRosenblatt() {
    stPlay(stStationMeeting);
    next(SCENE_STORY_START_ID);
}

void hxTaskerAngry() {
    stPlay(stParrowAngry);
    next(SCENE_LOBBY);
}

void hxRovuzuInWalrus() {
    stPlay(stLilyInPub);
    next(SCENE_WALRUS);
}

void hxRovuzuDinner() {
    stPlay(stDinner);
    next(SCENE_WALRUS);
}

void hxWalrusTombola() {
    stPlay(stRaffle);
    storyFlags()[FLAG_SEASIDE] = 1;
    next(SCENE_WALRUS);
}

void hxPresentInHotel() {
    stPlay(stParcel);
    storyFlags()[FLAG_SEASIDE] = 1;
    next(SCENE_LOBBY);
}

void hxPoliceInfoTower() {
    // Until the raffle or the parcel has been played the notice is skipped, and Niko goes on to
    // the police station with nothing played.
    if (!storyFlags()[FLAG_SEASIDE]) {
        next(SCENE_POLICE_STATION);
        return;
    }
    // Known before the presentation shows it.
    dbGet<BuildingRecord>(DB_PORT_TOWN_JOB)->Exactlyness = PORT_TOWN_KNOWN;
    stPlay(stNoticeTower);
    next(SCENE_SQUARE);
}

void hxRainyEvening() {
    stPlay(stRainyEvening);
    next(SCENE_HOTEL_ROOM_ID);
}

void hxDoneMissedDate() {
    stPlay(stMissedDate);
    next(SCENE_HOTEL_ROOM_ID);
}

void hxDoneRovuzuCall() {
    stPlay(stLilyCalls);
    next(SCENE_HOTEL_ROOM_ID);
}

void hxDoneMeetingAgain() {
    stPlay(stMeetingAgain);
    next(SCENE_GROVE);
}

void hxDoneBirthday() {
    stPlay(stBirthdayStart);
    List *known = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Person);
    ListGuard guard(known);
    AskAll(object(DB_NIKO), REL_KNOWS, BuildObjectList);
    // The list ends in a node without a successor that carries no person, so the loop stops before
    // it.
    for (ListNode *n = LIST_HEAD(known); n->succ; n = n->succ) {
        uint32_t person = reinterpret_cast<ObjectListNode *>(n)->nr;
        bool asked = true;
        for (ObjectNumber nr : NOT_AT_BIRTHDAY)
            asked = asked && nr != person;
        // The roll comes last and is made only for persons who are asked and at large. Of the
        // numbers 0 to 9, 0 to 6 bring the guest and 7 to 9 keep him away.
        if (!asked || !atLarge(person) || CalcRandomNr(0, BIRTHDAY_ODDS) >= BIRTHDAY_COMES)
            continue;
        stPlay(stBirthdayGuest, person);
        hxMoveAPerson(person, getKey(KEY_BIRTHDAY_PARTY_PLACE));
    }
    stPlay(stBirthdayEnd);
    next(SCENE_WALRUS);
}

void hxWalkWithRovuzu() {
    stPlay(stWalk);
    storyFlags()[FLAG_WALKED] = 1;
    next(SCENE_GROVE);
}

void hxDoneAgent() {
    stPlay(stAgent);
    player()->Money += AGENTS_ADVANCE;
    next(SCENE_HOTEL_ROOM_ID);
}

void hxDoneTerror() {
    stPlay(stExplosion);
    // The car may not exist in the world, so it is looked up without the message object would
    // give.
    if (void *car = dbGetObject(DB_CAR_BLOWN_UP)) UnSet(object(DB_NIKO), REL_HAS, car);
    next(SCENE_CITY_TOUR);
}

void hxDoneThinkOfRovuzu() {
    stPlay(stThinkOfLily);
    next(SCENE_STREET);
}

void hxDoneGoAndFetchJaguar() {
    stPlay(stFetchCar);
    next(SCENE_STREET);
}

void hxDoneConfessingRovuzu() {
    // The script stops the animation after the choice, but stPlay keeps the result of the last
    // spoken step, so this is still the chosen line.
    uint32_t line = stPlay(stConfession);
    storyFlags()[FLAG_CONFESSION] = uint8_t(line);
    if (line != 0) {
        stPlay(stConfessed);
        next(SCENE_RESTART_ID);
        return;
    }
    stPlay(stKeptSilent);
    // On the road to the sea: at no place.
    film->PreviousLocation = film->CurrentLocation;
    // Set after the scripts have played. A negative number matches no place, so the next scene
    // cannot be taken for one where Niko already is.
    film->CurrentLocation = -1;
    next(SCENE_PORT_TOWN);
}

void hxDoneSouthhamptonRovuzuUnknown() {
    stPlay(stSeaWithoutWord);
    next(SCENE_PORT_TOWN);
}

void hxDoneSouthhamptonWithoutRovuzu() {
    stPlay(stSeaAlone);
    next(SCENE_PORT_TOWN);
}

void hxDoneCredits() {
    stPlay(stLetter);
    next(SCENE_HOTEL_ROOM_ID);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared with the other handlers

uint32_t stPlay(const StoryScript &script, uint32_t person) {
    // Stays 0 for a script in which nobody speaks.
    uint32_t result = 0;
    for (uint32_t i = 0; i < script.count; i++) {
        const StoryStep &s = script.steps[i];
        // Set anew for each step, so a silent step is traced without the portrait of the line
        // before it.
        int32_t portrait = BUBBLE_NO_PORTRAIT;
        uint32_t answer = playStep(s, person, &portrait);
        // Waits return a value too, but it goes to the trace alone. Taking it here would overwrite
        // the player's choice with a key or a time-out.
        if (s.op == STORY_SAY || s.op == STORY_THINK || s.op == STORY_CHOOSE) result = answer;
        stepsPlayed++;
        // Reported after the step is done, so the single rings of a telephone step are traced
        // before the step itself.
        if (storyTrace) storyTrace(s, portrait, answer);
    }
    return result;
}

namespace {

// A played effect is used up: each ring and knock loads it again.
void playAgain(const char *effect, uint32_t pause) {
    // Loading comes before the pause, so the sound starts as soon as the pause is over.
    // stepsPlayed is left alone: within a script the enclosing step is counted by stPlay.
    sndPrepareFX(effect);
    inpDelay(int32_t(pause));
    sndPlayFX();
    StoryStep step = stEffect(effect);
    if (storyTrace) storyTrace(step, BUBBLE_NO_PORTRAIT, 0);
}

} // namespace

void stShowPicture(uint16_t picture, uint32_t flags, uint32_t steps) {
    // Without a fade-in of its own the picture is first shown with a fade of no steps, which sets
    // its colours, and then again as the caller asked. Flags that already hold the fade-in need
    // the second call alone.
    if (!(flags & GFX_SHOW_FADE_IN))
        gfxShow(picture, GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN, 0, -1, -1);
    gfxShow(picture, flags, steps, -1, -1);
}

void hxPhoneRing() {
    // The limit is rolled again before each ring. A roll is 1, 2 or 3, so the first ring is
    // certain, the second follows in two cases of three and the third in one of three. One ring
    // thus comes in 3 of 9 calls, two in 4 and three in 2.
    for (uint32_t rings = 0; rings < CalcRandomNr(1, 4); rings++)
        playAgain(STORY_RING_EFFECT, RING_PAUSE);
}

void hxDoorKnock() {
    for (uint32_t knock = 0; knock < KNOCKS; knock++)
        playAgain(STORY_KNOCK_EFFECT, KNOCK_PAUSE);
}

void hxInitPrison() {
    // The old location must be saved before the next line overwrites it.
    film->PreviousLocation = film->CurrentLocation;
    film->CurrentLocation = LOCATION_PRISON;
}

void hxDonePrison() {
    // The date of the release stands in the title while the end is told.
    film->Day = PRISON_RELEASE_DAY;
    stPlay(stPrison);
    next(SCENE_RESTART_ID);
}

// hxInitPrison is stored unwrapped: it only moves Niko and names no next scene that showPlaceAgain
// could use. A new event needs its line here, wrapped in storyEvent, or its place may stay covered
// by the pictures it showed.
void storyRegister() {
    GpHandlers &h = gpHandlers;
    h.hxInitPrison = hxInitPrison;
    h.hxDonePrison = storyEvent<hxDonePrison>;
    h.hxDoneCredits = storyEvent<hxDoneCredits>;
    h.hxDoneFreeTicket = storyEvent<hxDoneFreeTicket>;
    h.hxDoneArrival = storyEvent<hxDoneArrival>;
    h.hxDoneHotelReception = storyEvent<hxDoneHotelReception>;
    h.hxDoneFarley = storyEvent<hxDoneFarley>;
    h.hxDoneVanceMoney = storyEvent<hxDoneVanceMoney>;
    h.hxDoneMamiCalls = storyEvent<hxDoneMamiCalls>;
    h.hxDoneMeetTasker = storyEvent<hxDoneMeetTasker>;
    h.hxDoneVanceAsSailor = storyEvent<hxDoneVanceAsSailor>;
    h.hxDoneCallFromTasker = storyEvent<hxDoneCallFromTasker>;
    h.hxDoneNikoIsArrested = storyEvent<hxDoneNikoIsArrested>;
    h.hxDoneDealerIsAfraid = storyEvent<hxDoneDealerIsAfraid>;
    h.hxDoneRaidInWalrus = storyEvent<hxDoneRaidInWalrus>;
    h.hxDoneDartJager = storyEvent<hxDoneDartJager>;
    h.hxDoneCallFromRudge = storyEvent<hxDoneCallFromRudge>;
    h.hxDoneVanceBurnsOffice = storyEvent<hxDoneVanceBurnsOffice>;
    h.hxDoneBeautifullMorning = storyEvent<hxDoneBeautifullMorning>;
    h.hxDoneVisitingRovuzu = storyEvent<hxDoneVisitingRovuzu>;
    h.hxDoneADream = storyEvent<hxDoneADream>;
    h.hxMeetingRosenblatt = storyEvent<hxMeetingRosenblatt>;
    h.hxTaskerAngry = storyEvent<hxTaskerAngry>;
    h.hxRovuzuInWalrus = storyEvent<hxRovuzuInWalrus>;
    h.hxRovuzuDinner = storyEvent<hxRovuzuDinner>;
    h.hxWalrusTombola = storyEvent<hxWalrusTombola>;
    h.hxPresentInHotel = storyEvent<hxPresentInHotel>;
    h.hxPoliceInfoTower = storyEvent<hxPoliceInfoTower>;
    h.hxRainyEvening = storyEvent<hxRainyEvening>;
    h.hxDoneMeetingAgain = storyEvent<hxDoneMeetingAgain>;
    h.hxDoneRovuzuCall = storyEvent<hxDoneRovuzuCall>;
    h.hxDoneBirthday = storyEvent<hxDoneBirthday>;
    h.hxWalkWithRovuzu = storyEvent<hxWalkWithRovuzu>;
    h.hxDoneAgent = storyEvent<hxDoneAgent>;
    h.hxDoneGoAndFetchJaguar = storyEvent<hxDoneGoAndFetchJaguar>;
    h.hxDoneThinkOfRovuzu = storyEvent<hxDoneThinkOfRovuzu>;
    h.hxDoneTerror = storyEvent<hxDoneTerror>;
    h.hxDoneConfessingRovuzu = storyEvent<hxDoneConfessingRovuzu>;
    h.hxDoneSouthhamptonWithoutRovuzu = storyEvent<hxDoneSouthhamptonWithoutRovuzu>;
    h.hxDoneSouthhamptonRovuzuUnknown = storyEvent<hxDoneSouthhamptonRovuzuUnknown>;
    h.hxDoneMissedDate = storyEvent<hxDoneMissedDate>;
}
