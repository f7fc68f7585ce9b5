// Port Town and the barracks: their menus, the waiting days by the sea with
// what they tell, the team the chapters hand the player, and the two jobs
// they plan and play.
#include "scenes/chapters.h"

#include <initializer_list>

#include "base/base.h"
#include "base/error.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/datasearch.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_load.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "planning/organisation.h"
#include "scenes/inside.h"
#include "scenes/story.h"
#include "scenes/story_data.h"
#include "sound/sound.h"

namespace {

constexpr SceneId SCENE_BARRACK_ROAD = 0xE80000; // where Niko goes when he leaves Port Town
constexpr SceneId SCENE_BARRACKS = 0x2D40000;

constexpr int32_t LOCATION_DEPOT = 65;
constexpr int32_t LOCATION_BARRACKS = 66;
// What the look inside the depot offers: go, look and information.
constexpr uint32_t DEPOT_CHOICES = CHOICE_GO | CHOICE_LOOK | CHOICE_INFORMATION;

// The waiting phase offers only the ways of passing the time and the
// information; afterwards the whole menu.
constexpr uint32_t PORT_TOWN_WAITING_ENTRIES = (1u << PORT_TOWN_QUAY) | (1u << PORT_TOWN_PUB) |
                                               (1u << PORT_TOWN_SLEEP) |
                                               (1u << PORT_TOWN_INFORMATION);
constexpr uint32_t PORT_TOWN_ENTRIES = (1u << 7) - 1;
constexpr uint32_t BARRACKS_ENTRIES = (1u << 4) - 1;

// The days pass until Parrow's summer, about a month at a step.
constexpr uint32_t PORT_TOWN_DAY = 713518;
constexpr uint32_t PORT_TOWN_DAYS_STEP = 30;
// Minutes: the journey there and away, and one way of passing the time.
constexpr uint32_t JOURNEY_MIN = 560, JOURNEY_MAX = 830;
constexpr uint32_t PASS_TIME_MIN = 180, PASS_TIME_MAX = 300;
// Minutes since the waiting began after which each narration is told, and
// after which Parrow comes.
constexpr uint64_t TELL_ARRIVAL = 420, TELL_THOUGHT = 1020, TELL_WAIT = 1500, PARROW_COMES = 2100;

constexpr uint32_t CHAPTER_FADE_STEPS = 3;

// The ready-made team.
constexpr uint8_t NIKOS_SHARE = 25;
constexpr ObjectNumber TEAM[] = {DB_NIKO, DB_BOSS, DB_CAR_DEALER, DB_FIGHTER};
constexpr uint32_t PICKS_LEVEL = 210, ELECTRONICS_LEVEL = 251, BEST_LEVEL = 255;

// ---------------------------------------------------------------------------
// The world

void *object(ObjectNumber nr) {
    void *record = dbGetObject(nr);
    if (!record) DebugMsg(0, ModuleGP, "Chapter: object %u is not in the world", nr);
    return record;
}

uint8_t *storyFlags() {
    return dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag;
}

bool walkedWithLily() {
    return storyFlags()[FLAG_WALKED] != 0;
}

void link(ObjectNumber left, RelationId id, ObjectNumber right, uint32_t parameter = NO_PARAMETER) {
    SetP(object(left), id, object(right), parameter);
}

bool nikoOwns(ObjectNumber thing) {
    void *record = dbGetObject(thing);
    return record && AskP(object(DB_NIKO), REL_HAS, record, NO_PARAMETER, 0);
}

// A level of one of Niko's abilities raised to at least `level`; an ability
// he lacks counts as 0.
void raiseAbility(ObjectNumber person, uint32_t key, uint32_t level) {
    void *who = object(person), *ability = object(getKey(key));
    uint32_t has = GetP(who, REL_HAS, ability);
    if (has == NO_PARAMETER || has < level) SetP(who, REL_HAS, ability, level);
}

void emptyTeam() {
    void *niko = object(DB_NIKO);
    List *team = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Person);
    AskAll(niko, REL_TEAM, BuildObjectList);
    ObjectListPrivate = nullptr;
    ListGuard guard(team);
    for (ListNode *n = LIST_HEAD(team); n->succ; n = n->succ)
        UnSet(niko, REL_TEAM, reinterpret_cast<ObjectListNode *>(n)->data);
}

void carMadeReady() {
    CarRecord *car = dbGet<CarRecord>(DB_CAR_READY_MADE);
    car->Strike = 80;
    car->State = 255;
    car->MotorState = 255;
    car->BodyWorkState = 180;
    car->TyreState = 255;
}

// The team of four in the ready-made car, its driver at the wheel.
void organiseReadyMade(ObjectNumber building) {
    carMadeReady();
    Organisation.GuyCount = 4;
    Organisation.CarID = DB_CAR_READY_MADE;
    Organisation.DriverID = DB_CAR_DEALER;
    Organisation.BuildingID = building;
}

SceneId nextScene() {
    return SceneArgs.NextSceneId;
}

void next(SceneId id) {
    SceneArgs.NextSceneId = id;
}

// A menu of the chapter, Escape off while it waits.
uint32_t chapterMenu(List *menu, uint32_t entries, uint32_t start, bool functionKeys) {
    inpTurnESC(0);
    inpTurnFunctionKey(functionKeys ? 1 : 0);
    uint32_t choice = Menu(menu, entries, start, nullptr, 0);
    inpTurnFunctionKey(1);
    inpTurnESC(1);
    return choice;
}

void passTheTime() {
    hxAsTimeGoesBy(film->Minute + CalcRandomNr(PASS_TIME_MIN, PASS_TIME_MAX));
}

uint64_t now() {
    return uint64_t(film->Day) * 1440 + film->Minute;
}

// After a screen of the planning layer: the place's menu bar behind the menu.
void menuBarAgain() {
    SetMenuTimeOutFunc(nullptr);
    CurrentBackground = GP_PICT_MENU_BAR;
    ShowMenuBackground();
}

void information() {
    if (gpHandlers.Information) gpHandlers.Information();
}

void planner(uint32_t building) {
    if (gpHandlers.plPlaner) gpHandlers.plPlaner(building);
    menuBarAgain();
}

// Whether a plan was played.
bool play(uint32_t building) {
    int32_t r = gpHandlers.plPlayer ? gpHandlers.plPlayer(building, 0, nullptr) : PLAYER_NOT_PLAYED;
    menuBarAgain();
    return r != PLAYER_NOT_PLAYED;
}

void leave() {
    StopAnim();
    gfxChangeColors(l_gc, CHAPTER_FADE_STEPS, GFX_FADE_OUT, nullptr);
}

// ---------------------------------------------------------------------------
// Port Town

// What the waiting tells once each, by the minutes passed since it began.
// Returns whether Parrow has come.
bool tellTheWaiting(uint64_t passed) {
    uint8_t &steps = storyFlags()[FLAG_PORT_TOWN_STEPS];
    bool walked = walkedWithLily();
    if (passed > TELL_ARRIVAL && !(steps & PORT_TOWN_TOLD_ARRIVAL)) {
        steps |= PORT_TOWN_TOLD_ARRIVAL;
        stPlay(stPortTownArrives);
    }
    if (passed > TELL_THOUGHT && !(steps & PORT_TOWN_TOLD_THOUGHT)) {
        steps |= PORT_TOWN_TOLD_THOUGHT;
        stPlay(walked ? stPortTownThinksOfLily : stPortTownThinksAlone);
    }
    if (passed > TELL_WAIT && !(steps & PORT_TOWN_TOLD_WAIT)) {
        steps |= PORT_TOWN_TOLD_WAIT;
        stPlay(walked ? stPortTownPostcards : stPortTownCountsBoats);
    }
    // Deliberately past the time alone: a record that already holds
    // Parrow's bit would otherwise keep Niko waiting for ever.
    return passed > PARROW_COMES;
}

void parrowComes() {
    storyFlags()[FLAG_PORT_TOWN_STEPS] |= PORT_TOWN_PARROW_CAME;
    bool walked = walkedWithLily();
    stPlay(stPortTownParrow);
    if (walked) stPlay(stPortTownLily);
    stPlay(stPortTownDeal);
    stPlay(walked ? stPortTownNight : stPortTownNightAlone);
    link(DB_NIKO, REL_HAS, DB_PORT_TOWN_JOB);
    ShowTime(0);
    chReadyMadeTeam();
}

void waitForParrow(List *menu) {
    hxAsDaysGoBy(PORT_TOWN_DAY, PORT_TOWN_DAYS_STEP);
    uint64_t start = now();
    uint32_t last = PORT_TOWN_QUAY;
    for (;;) {
        uint32_t choice = chapterMenu(menu, PORT_TOWN_WAITING_ENTRIES, last, false);
        if (choice == PORT_TOWN_QUAY || choice == PORT_TOWN_PUB || choice == PORT_TOWN_SLEEP) {
            passTheTime();
            last = choice;
        } else if (choice == PORT_TOWN_INFORMATION) {
            information();
            last = choice;
        }
        if (tellTheWaiting(now() - start)) break;
        ShowTime(0);
    }
    parrowComes();
}

// The Customs House: whether a plan was played.
bool portTownJob() {
    chReadyMadeTeam();
    if (!play(DB_PORT_TOWN_JOB)) return false;
    stPlay(nikoOwns(DB_ITEM_PEARLS) ? stPearlsTaken : stPearlsLost);
    CurrentBackground = GP_PICT_MENU_BAR;
    stPlay(stPortTownDawn);
    return true;
}

// ---------------------------------------------------------------------------
// The barracks

void barracksSetUp() {
    for (ObjectNumber p : {DB_NIKO, DB_BOSS, DB_CAR_DEALER, DB_ELECTRICIAN})
        link(DB_NIKO, REL_TEAM, p);
    UnSet(object(DB_NIKO), REL_TEAM, object(DB_FIGHTER));
    link(DB_NIKO, REL_GANG, DB_ELECTRICIAN);
    link(DB_NIKO, REL_KNOWS, DB_ELECTRICIAN);
    dbGet<BuildingRecord>(DB_LAST_BUILDING)->Exactlyness = 255;
    link(DB_NIKO, REL_HAS, DB_LAST_BUILDING);
    // Not left at the Port Town job: the planner's notebook shows the
    // organisation's building, and this job is the depot.
    organiseReadyMade(DB_LAST_BUILDING);
}

// The last job played: the boat or prison, and the game is over.
void theEnd() {
    if (Search.LastJobOk) {
        stPlay(walkedWithLily() ? stDepotSails : stDepotSailsAlone);
    } else {
        stPlay(stDepotCaught);
        hxDonePrison();
    }
    gfxChangeColors(l_gc, CHAPTER_FADE_STEPS, GFX_FADE_OUT, nullptr);
    next(SCENE_RESTART_ID);
}

} // namespace

void chReadyMadeTeam() {
    dbGet<PlayerRecord>(getKey(Key_Player))->Share = NIKOS_SHARE;
    emptyTeam();
    for (ObjectNumber p : TEAM) {
        link(DB_NIKO, REL_TEAM, p);
        link(DB_NIKO, REL_GANG, p);
    }
    link(DB_NIKO, REL_KNOWS, DB_CAR_DEALER);
    link(DB_NIKO, REL_KNOWS, DB_FIGHTER);
    // Every tool but his bare hands and the keepsake, which are his anyway.
    for (ObjectNumber tool = DB_FIRST_TOOL + 1; tool <= DB_LAST_TOOL; tool++)
        if (tool != DB_TOOL_KEEPSAKE) link(DB_NIKO, REL_HAS, tool);
    link(DB_NIKO, REL_HAS, DB_CAR_READY_MADE);
    raiseAbility(DB_NIKO, Key_ToolAbility1, PICKS_LEVEL);
    raiseAbility(DB_NIKO, Key_ToolAbility4, ELECTRONICS_LEVEL);
    link(DB_CAR_DEALER, REL_HAS, getKey(Key_Driving), BEST_LEVEL);
    link(DB_FIGHTER, REL_HAS, getKey(Key_Fighting), BEST_LEVEL);
    organiseReadyMade(DB_PORT_TOWN_JOB);
}

void hxDoneSouthhampton() {
    SceneArgs.SkipFadeOut = 1;
    next(0);
    SetEnabledChoices(0xFFFFFFFFu);
    AddVTime(CalcRandomNr(JOURNEY_MIN, JOURNEY_MAX));
    ShowTime(0);

    List *menu = txtGoKey(STORY_MENU_PORT_TOWN.text, STORY_MENU_PORT_TOWN.key);
    ListGuard menuGuard(menu);
    uint8_t &ahead = storyFlags()[FLAG_PORT_TOWN_AHEAD];
    if (ahead) {
        ahead = 0;
        waitForParrow(menu);
    }

    uint32_t last = PORT_TOWN_QUAY;
    while (!nextScene()) {
        uint32_t choice = chapterMenu(menu, PORT_TOWN_ENTRIES, last, true);
        switch (choice) {
        case PORT_TOWN_LEAVE:
            ShowTime(0);
            AddVTime(CalcRandomNr(JOURNEY_MIN, JOURNEY_MAX));
            next(SCENE_BARRACK_ROAD);
            break;
        case PORT_TOWN_QUAY:
        case PORT_TOWN_PUB:
        case PORT_TOWN_SLEEP:
            passTheTime();
            break;
        case PORT_TOWN_PLAN:
            sndPlaySound("hotel.bk", 0);
            chReadyMadeTeam();
            planner(DB_PORT_TOWN_JOB);
            RefreshCurrScene();
            break;
        case PORT_TOWN_INFORMATION:
            information();
            break;
        case PORT_TOWN_START:
            if (portTownJob())
                next(SCENE_BARRACKS);
            else
                RefreshCurrScene();
            break;
        case GP_CANCELLED: {
            ShowTheBrakRequester(0);
            // Fetched again: a load in the requester replaced every object.
            PlayerRecord *player = dbGet<PlayerRecord>(getKey(Key_Player));
            next(player ? player->CurrScene : 0);
            continue;
        }
        default:
            continue;
        }
        last = choice;
        ShowTime(0);
    }
    leave();
}

void hxDoneKaserne() {
    barracksSetUp();
    List *menu = txtGoKey(STORY_MENU_BARRACKS.text, STORY_MENU_BARRACKS.key);
    ListGuard menuGuard(menu);
    next(0);
    uint32_t last = BARRACKS_LOOK_INSIDE;
    while (!nextScene()) {
        uint32_t choice = chapterMenu(menu, BARRACKS_ENTRIES, last, true);
        switch (choice) {
        case BARRACKS_LOOK_INSIDE:
            StopAnim();
            gfxChangeColors(l_gc, CHAPTER_FADE_STEPS, GFX_FADE_OUT, nullptr);
            film->PreviousLocation = film->CurrentLocation;
            film->CurrentLocation = LOCATION_DEPOT;
            SceneArgs.Choices = DEPOT_CHOICES;
            // It leaves only with a scene to go to, which ends the chapter.
            DoneInsideHouse();
            break;
        case BARRACKS_INFORMATION:
            last = choice;
            information();
            continue;
        case BARRACKS_PLAN:
            StopAnim();
            planner(DB_LAST_BUILDING);
            break;
        case BARRACKS_START:
            StopAnim();
            Search.LastJobOk = 0;
            if (play(DB_LAST_BUILDING)) {
                StopAnim();
                theEnd();
                return;
            }
            break;
        case GP_CANCELLED: {
            ShowTheBrakRequester(0);
            PlayerRecord *player = dbGet<PlayerRecord>(getKey(Key_Player));
            if (player && player->CurrScene) {
                next(player->CurrScene);
                leave();
                return;
            }
            last = BARRACKS_INFORMATION;
            continue;
        }
        default:
            continue;
        }
        last = choice;
        hxNikoGoesTo(LOCATION_BARRACKS);
    }
    leave();
}

void chaptersRegister() {
    gpHandlers.hxDoneSouthhampton = hxDoneSouthhampton;
    gpHandlers.hxDoneKaserne = hxDoneKaserne;
}
