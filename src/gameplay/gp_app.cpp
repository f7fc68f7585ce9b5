// The standard scene handlers: a place comes on screen, its menu runs until
// a command leads elsewhere, and the commands are carried out. Also the
// music of the scenes and the helpers that move Niko and the other persons
// and let the time pass.
#include "gameplay/gp_app.h"

#include <cstring>

#include "base/base.h"
#include "base/error.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_load.h"
#include "gameplay/gp_handlers.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "sound/sound.h"

namespace {

constexpr SceneId SCENE_CAVE_ID = 0x3080000;
constexpr uint32_t KARATE_EVENT_SECOND = 200; // when DB_BUILDING_KARATE's scripted event comes

// No film, a location of -1 or a number past the end of the list all give an empty string, never
// NULL, so the callers pass the result on unchecked. The name still belongs to film->Locations and
// must not be freed.
const char *locationName(int32_t location) {
    if (!film || location < 0) return "";
    auto *node = static_cast<ListNode *>(GetNthNode(film->Locations, uint32_t(location)));
    return node && node->name ? node->name : "";
}

// A private display list of the objects of one type that an object is
// related to; the caller removes it.
List *relatedOfType(uint32_t nr, RelationId id, ObjectTypeId type) {
    // An object that does not exist leaves the list empty rather than NULL, so callers walk and
    // remove it the same way in every case.
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, type);
    if (void *record = dbGetObject(nr)) AskAll(record, id, BuildObjectList);
    return list;
}

bool hasRelated(uint32_t nr, RelationId id, ObjectTypeId type) {
    List *list = relatedOfType(nr, id, type);
    // A head without a successor is the end marker of an empty list. The answer is kept in any
    // because the list is gone before the return.
    bool any = LIST_HEAD(list)->succ != nullptr;
    RemoveList(list);
    return any;
}

PlayerRecord *playerRecord() {
    return dbGet<PlayerRecord>(getKey(Key_Player));
}

void greeting() {
    // Only a draw of exactly 1 goes on, so a larger gpGreetingOdds makes a greeting less likely.
    // The bound can grow here even if nobody turns out to be present.
    if (CalcRandomNr(0, uint32_t(gpGreetingOdds)) != 1) return;
    if (CalcRandomNr(0, 4) == 1) gpGreetingOdds += 2; // greetings get rarer
    if (film->CurrentLocation < 0) return;
    uint32_t place = GetObjNrOfLocation(uint32_t(film->CurrentLocation));
    if (!place) return;
    List *persons = relatedOfType(place, REL_HAS, Object_Person);
    auto *first = reinterpret_cast<ObjectListNode *>(LIST_HEAD(persons));
    // Only the first person at the place can greet, and only one Niko knows. The successor is
    // tested first because an empty list has no record behind its head.
    if (first->Link.succ && AskP(dbGetObject(DB_NIKO), REL_KNOWS, first->data, NO_PARAMETER, 0)) {
        auto *person = dbAs<PersonRecord>(first->data);
        Say(TXT_REPLIES, 0, person->PictID, "HI_NIKO");
    }
    RemoveList(persons);
}

// Go: the chosen successor, unless its place is closed at this hour.
uint32_t handleGo() {
    Scene *running = GetCurrentScene();
    uint32_t id = gpHandlers.Go(running->Successors);
    // 0 means that no successor was chosen; StdDone then stays in its loop and offers the menu
    // again.
    if (!id) return 0;
    Scene *next = GetScene(id);
    // Opening hours belong to places, so a scene without one is entered at any time. The same goes
    // for a place that has no object in the database.
    if (!next || next->Location == -1) return id;
    uint32_t place = GetObjNrOfLocation(uint32_t(next->Location));
    auto *loc = place ? dbGet<LocationRecord>(place) : nullptr;
    if (!loc) return id;
    // No wrap past midnight: a place that opens after it closes never opens.
    if (loc->OpenFromMinute <= film->Minute && film->Minute <= loc->OpenToMinute) {
        StopAnim();
        return id;
    }
    char line[TXT_LINE_MAX];
    ShowMenuBackground();
    PrintStatus(txtGetNthString(TXT_STATUS, "No_Entry", 0, line));
    inpWaitFor(InpSelect);
    ShowMenuBackground();
    hxRefreshLocationInTitle(film->CurrentLocation);
    return 0;
}

// Returns the scene that follows a burglary, or 0 to stay in the current menu. Niko needs both a
// building and a car, and the building is checked first, so with neither he hears only about the
// building.
uint32_t handlePlan() {
    if (GamePlayMode & PlayModeDemo) return 0;
    StopAnim();
    const char *refusal = nullptr;
    if (!hasRelated(DB_NIKO, REL_HAS, Object_Building))
        refusal = "NO_PLAN";
    else if (!hasRelated(DB_NIKO, REL_HAS, Object_Car))
        refusal = "NO_CAR_FOR_PLAN";
    if (refusal) {
        SetBubbleType(BUBBLE_THINK);
        Say(TXT_STATUS, 0, SAY_PLAYER, refusal);
        return 0;
    }
    gfxChangeColors(l_gc, 0, GFX_FADE_OUT, nullptr);
    // A result of 0, also when no handler is set, means that no building was chosen and no
    // burglary takes place.
    uint32_t building = gpHandlers.hxOrganisation ? gpHandlers.hxOrganisation() : 0;
    if (building) {
        // 27153 minutes are 18 days, 20 hours and 33 minutes. They pass in a single AddVTime, so
        // the time hook runs once for the whole span, and before the burglary starts.
        AddVTime(27153); // the days of getting ready
        return hxBurglary(building);
    }
    // Leaving without a burglary still costs 7 hours and 23 minutes.
    AddVTime(443);
    CurrentBackground = GP_PICT_MENU_BAR;
    ShowMenuBackground();
    gfxShow(GP_PICT_RETURN, GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN | GFX_SHOW_OPAQUE, 3, -1, -1);
    hxRefreshLocationInTitle(film->CurrentLocation);
    return 0;
}

} // namespace

// Upper bound of the draw in greeting, which raises it in steps of 2, from 4 to 6 and so on.
int32_t gpGreetingOdds = 4;
// How many more calls of hxPlayStreetSound leave a running street tune alone. Starting at 0 makes
// the first call pick a tune.
uint8_t gpStreetTunesLeft = 0;

// ---------------------------------------------------------------------------
// The standard pair

void StdInit() {
    Scene *s = GetCurrentScene();
    bool moved = false;
    // PreviousLocation changes only on a real move. Going from 5 to a scene at 8 leaves 5 as the
    // previous place, and a further scene at 8 keeps it at 5 instead of overwriting it with 8.
    if (s->Location != -1 && s->Location != film->CurrentLocation) {
        film->PreviousLocation = film->CurrentLocation;
        film->CurrentLocation = s->Location;
        moved = true;
    }
    // A scene without a place shows the place Niko is at.
    hxRefreshLocationInTitle(s->Location);
    if (moved) PlayAnim(locationName(film->CurrentLocation), 30000, 35);
    ShowTime(0);
    greeting();
    ShowTime(0);
}

void StdDone() {
    List *menu = txtGoKey(TXT_MENU, "Mainmenu");
    ListGuard menuGuard(menu);
    // The loop below runs only while this is 0, so the value that led into this scene has to be
    // cleared first.
    SceneArgs.NextSceneId = 0;
    uint32_t highlighted = 0;
    while (!SceneArgs.NextSceneId) {
        // Asked anew on each pass, since commands let time pass and the time hook moves persons.
        // hxPersonIsHere stands first because it also puts the fixed persons in their places,
        // which has to happen even when Talk is already offered.
        if (hxPersonIsHere() && !(SceneArgs.Choices & CHOICE_TALK))
            SceneArgs.Choices |= film->EnabledChoices & CHOICE_TALK;
        // Tested on each pass, so Investigate disappears from the cave's menu as soon as the flag
        // is set, without leaving the scene.
        if (setup.addOn && GetCurrentScene()->Id == SCENE_CAVE_ID) {
            auto *flags = dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags));
            if (flags && flags->Flag[7]) SceneArgs.Choices &= ~uint32_t(CHOICE_INVESTIGATE);
        }
        if (!SceneArgs.Choices) ErrorMsg(ErrInternal, ModuleGP, 1);

        inpTurnESC(0);
        inpTurnFunctionKey(1);
        uint32_t b = Menu(menu, SceneArgs.Choices, highlighted, nullptr, 0);
        // After a cancel or a timeout the menu starts at its first entry again; after a command it
        // starts at the entry just used.
        highlighted = 0;
        if (b == GP_CANCELLED) {
            ShowTheBrakRequester(0);
            // Fetched again: a load in the requester replaced every object.
            PlayerRecord *player = playerRecord();
            // The scene is taken from the player record, so after a load the story goes on where
            // the loaded game stood. A value of 0 keeps the menu running.
            SceneArgs.NextSceneId = player ? player->CurrScene : 0;
        } else if (b != GP_TIMED_OUT && b < 32) {
            // The entry number becomes its MenuChoice bit: entry 6 gives 0x40, CHOICE_TAXI. The
            // test for b < 32 keeps the shift within the width of the type.
            SceneArgs.NextSceneId = StdHandle(1u << b);
            highlighted = b;
        }
        inpTurnESC(1);
    }
    StopAnim();
    if (!SceneArgs.SkipFadeOut) gfxChangeColors(l_gc, 5, GFX_FADE_OUT, nullptr);
}

// Returns the next scene, or 0 to stay. Cases that break redraw the clock at the end; those that
// return directly leave that out. For Talk and Look the minutes pass after the handler, for the
// telephone and Information before it, so these two already run at the later time.
uint32_t StdHandle(uint32_t bit) {
    uint32_t next = 0;
    Scene *running = GetCurrentScene();
    switch (bit) {
    case CHOICE_GO:
        return handleGo();
    case CHOICE_WAIT:
        gpHandlers.hxWait();
        return 0;
    case CHOICE_TALK:
        Talk();
        AddVTime(7);
        break;
    case CHOICE_LOOK:
        gpHandlers.Look(running->Location);
        AddVTime(1);
        break;
    case CHOICE_INVESTIGATE:
        gpHandlers.Investigate(locationName(running->Location));
        break;
    case CHOICE_PLAN:
        next = handlePlan();
        break;
    case CHOICE_TAXI:
        if (CalcRandomNr(0, 10) == 1) {
            sndPrepareFX("taxi.voc");
            sndPlayFX();
        }
        return GetLocScene(8)->Id;
    case CHOICE_TELEPHONE:
        AddVTime(4);
        gpHandlers.hxTelefon();
        break;
    case CHOICE_INFORMATION:
        AddVTime(1);
        gpHandlers.Information();
        break;
    default:
        return 0;
    }
    ShowTime(0);
    return next;
}

// Carries out the burglary and returns the scene after it. Any result other than caught or
// escaped, including a missing player handler, returns 0 and leaves the building with Niko, so it
// can be planned again.
uint32_t hxBurglary(uint32_t building) {
    int32_t r = !gpHandlers.plPlayer ? PLAYER_NOT_PLAYED
                : building == DB_BUILDING_KARATE
                    ? gpHandlers.plPlayer(building, KARATE_EVENT_SECOND, gpHandlers.hxKarateOpa)
                    : gpHandlers.plPlayer(building, 0, nullptr);
    SetMenuTimeOutFunc(nullptr);
    if (r != PLAYER_CAUGHT && r != PLAYER_ESCAPED) {
        CurrentBackground = GP_PICT_MENU_BAR;
        ShowMenuBackground();
        RefreshCurrScene();
        hxPlaySound();
        return 0;
    }
    uint32_t location = 0xFFFFFFFFu;
    // The offshore building takes its location number from a separate place object, the others
    // from their own record. If neither is found, the marker value stays and no taxi destination
    // is removed.
    if (building == DB_BUILDING_OFFSHORE) {
        if (auto *loc = dbGet<LocationRecord>(getKey(Key_OffshorePlace)))
            location = loc->LocationNr;
    } else if (auto *b = dbGet<BuildingRecord>(building)) {
        location = b->LocationNr;
    }
    if (location != 0xFFFFFFFFu) gpHandlers.RemTaxiLocation(location);
    // Caught or escaped, the building is used up: without this relation hasRelated no longer
    // counts it when Niko next wants to plan.
    UnSet(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(building));
    CurrentBackground = GP_PICT_MENU_BAR;
    ShowMenuBackground();
    if (r == PLAYER_CAUGHT) {
        sndPlaySound("failed.bk", 0);
        inpDelay(300);
        return SCENE_PRISON_ID;
    }
    sndPlaySound("ok.bk", 0);
    inpDelay(300);
    return SCENE_POLICE_SEARCH_ID;
}

void RefreshCurrScene() {
    // Uses the place where Niko is, not the scene's own Location, which is -1 for scenes without a
    // place.
    hxRefreshLocationInTitle(film->CurrentLocation);
    PlayAnim(locationName(film->CurrentLocation), 30000, 35);
    RefreshMenu();
}

// ---------------------------------------------------------------------------
// Music

void hxPlaySound() {
    static const struct {
        SceneId id;
        const char *tune;
    } tunes[] = {
        {0x200000, "hotel.bk"},     {0x240000, "bar2.bk"},    {0x280000, "cars.bk"},
        {0x1000000, "cars.bk"},     {0x1040000, "cars.bk"},   {0x300000, "shop.bk"},
        {0x340000, "vance.bk"},     {0x1800000, "vance.bk"},  {0x1980000, "vance.bk"},
        {0x3C0000, "end.bk"},       {0x2AC0000, "end.bk"},    {0xFC0000, "bar1.bk"},
        {0x1100000, "maloya.bk"},   {0x1240000, "dealer.bk"}, {0x1280000, "parker.bk"},
        {0x1780000, "fahndung.bk"}, {0x2780000, "south.bk"},  {0x29C0000, "south.bk"},
        {0x2A00000, "south.bk"},    {0x2B00000, "rovuzu.bk"},
    };
    // A scene missing from the table, or no current scene at all, falls through to the street
    // music.
    Scene *s = GetCurrentScene();
    if (s)
        for (const auto &t : tunes)
            if (t.id == s->Id) {
                sndPlaySound(t.tune, 0);
                return;
            }
    hxPlayStreetSound();
}

void hxPlayStreetSound() {
    static const struct {
        SceneId id;
        const char *tune;
    } addOnTunes[] = {
        {0x2DC0000, "snd25.bk"}, {0x2E40000, "snd23.bk"}, {0x2FC0000, "snd27.bk"},
        {0x3040000, "snd28.bk"}, {0x3080000, "snd26.bk"}, {0x3100000, "snd22.bk"},
        {0x3180000, "snd24.bk"}, {0x3200000, "snd21.bk"},
    };
    Scene *s = GetCurrentScene();
    if (setup.addOn && s)
        for (const auto &t : addOnTunes)
            if (t.id == s->Id) {
                sndPlaySound(t.tune, 0);
                return;
            }
    static const char *const streets[] = {"street1.bk", "street2.bk", "street3.bk"};
    const char *current = sndGetCurrSoundName();
    bool onStreet = false;
    for (const char *name : streets)
        if (strcmp(current, name) == 0) onStreet = true;
    // With a count of 10 the next ten calls keep the tune and the eleventh picks a new one. If
    // something other than a street tune is playing, a new one is picked at once, whatever the
    // count.
    if (onStreet && gpStreetTunesLeft) {
        gpStreetTunesLeft--; // the tune goes on
        return;
    }
    gpStreetTunesLeft = uint8_t(CalcRandomNr(7, 13));
    uint32_t pick = CalcRandomNr(0, 3);
    // A draw of 3 would lie past the end of the array and is turned into the first tune.
    sndPlaySound(streets[pick < 3 ? pick : 0], 0);
}

// ---------------------------------------------------------------------------
// Niko, the persons and the time

void hxNikoGoesTo(int32_t location) {
    // Moves Niko without changing the current scene. The old place must be saved before it is
    // overwritten.
    film->PreviousLocation = film->CurrentLocation;
    film->CurrentLocation = location;
    hxRefreshLocationInTitle(location);
    ShowTime(0);
    gfxChangeColors(l_gc, 0, GFX_FADE_OUT, nullptr);
    PlayAnim(locationName(location), 30000, 35);
}

void hxAsTimeGoesBy(uint32_t minute) {
    // film->Minute stays within 0 to 1439, so a target of 1440 has to become 0 or the loop would
    // never end. A target earlier than now runs past midnight: from 1430 to 10 takes 20 steps. If
    // the target is the present minute, no time passes.
    uint32_t target = minute % 1440;
    while (film->Minute != target) {
        inpDelay(1);
        // Single minutes make the time hook run for each of them, so persons keep moving while the
        // time goes by.
        AddVTime(1);
        if (film->Minute % 60 == 0) ShowTime(0);
    }
}

void hxAsDaysGoBy(uint32_t day, uint32_t step) {
    // Below 30 the spread is 0 and every step is exactly step days; a step
    // of 0 would never arrive.
    if (step == 0) step = 1;
    while (film->Day < day) {
        inpDelay(3);
        // A step of 60 gives a spread of 2, so about 58 to 62 days at a time. The last step can go
        // past the wanted day. Day is raised directly, without AddVTime, so the minute stays and
        // the time hook is not called.
        film->Day += CalcRandomNr(step - step / 30, step + step / 30);
        hxRefreshLocationInTitle(film->CurrentLocation);
    }
}

void hxMoveAPerson(uint32_t person, uint32_t place) {
    void *who = dbGetObject(person);
    void *where = dbGetObject(place);
    // Both objects are checked before any relation is removed, so a missing place leaves the
    // person where they were.
    if (!who || !where) {
        DebugMsg(2, ModuleGP, "hxMoveAPerson: no object %u", who ? place : person);
        return;
    }
    // The old places are gathered in a list of their own first, so removing the relations does not
    // disturb the walk over them.
    List *places = relatedOfType(person, REL_HAS, Object_Location);
    for (ListNode *n = LIST_HEAD(places); n->succ; n = n->succ) {
        void *old = reinterpret_cast<ObjectListNode *>(n)->data;
        UnSet(who, REL_HAS, old);
        UnSet(old, REL_HAS, who);
    }
    RemoveList(places);
    // The relation is kept on both sides: this function finds the old places from the person,
    // while hxPersonIsHere and greeting look from the place. Setting or removing only one side
    // would make them disagree.
    SetP(who, REL_HAS, where, NO_PARAMETER);
    SetP(where, REL_HAS, who, NO_PARAMETER);
}

bool hxPersonIsHere() {
    if (!film || film->CurrentLocation < 0) return false;
    uint32_t place = GetObjNrOfLocation(uint32_t(film->CurrentLocation));
    if (!place) return false;
    // The persons who are always at their special places.
    static const struct {
        uint32_t key;
        uint32_t person;
    } fixed[] = {
        {Key_ResidentPlace1, DB_RESIDENT_1},      {Key_CarLot, DB_CAR_DEALER},
        {Key_ResidentPlace2, DB_RESIDENT_2},      {Key_MaloyaHaunt, DB_FENCE_MALOYA},
        {Key_PoliceStation, DB_POLICE_OFFICER_1}, {Key_PoliceStation, DB_POLICE_OFFICER_2},
        {Key_Reception, DB_RECEPTIONIST},
    };
    // The whole table is walked because one place can have several entries, as the police station
    // has. Bringing the persons back here undoes any move by the time hook before the question is
    // answered.
    for (const auto &f : fixed)
        if (place == getKey(f.key)) hxMoveAPerson(f.person, place);
    return hasRelated(place, REL_HAS, Object_Person);
}

void hxTheAlmighty(uint32_t minute) {
    // Each call makes two independent draws, so none, one or two persons move, or the same one
    // twice. The range starts after DB_NIKO, which keeps Niko out of it.
    for (int i = 0; i < 2; i++) {
        uint32_t p = CalcRandomNr(DB_NIKO + 1,
                                  setup.addOn ? DB_CITY_PERSONS_END_ADDON : DB_CITY_PERSONS_END);
        void *person = dbGetObject(p);
        void *atLarge = dbGetObject(getKey(Key_AtLarge));
        if (!person || !atLarge) continue;
        // Only persons in the group at large move about; the others stay where they are.
        if (!AskP(atLarge, REL_GROUP, person, NO_PARAMETER, 0)) continue;
        List *places = relatedOfType(p, REL_HAUNTS, Object_Location);
        uint32_t n = GetNrOfNodes(places);
        if (n) {
            // The day divided evenly among the person's places, in list order.
            auto *node = static_cast<ObjectListNode *>(GetNthNode(places, minute * n / 1441));
            hxMoveAPerson(p, node->nr);
        }
        RemoveList(places);
    }
}
