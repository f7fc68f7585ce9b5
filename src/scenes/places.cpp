// The commands of the place menu that every place shares, and the taxi.
#include "scenes/places.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/error.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_load.h"
#include "gameplay/gp_present.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "sound/sound.h"

uint8_t scTaxiLastChoice = 0;

namespace {

constexpr uint16_t PICT_TELEPHONE = 175;
constexpr uint16_t PICT_PLACE_AGAIN = 173; // the place after a screen of its own
constexpr uint16_t PICT_DEMO_END = 224;
constexpr uint32_t ENDS_WATCH = InpEscape | InpSelect | InpRightButton;

// The name of a location (its line of the location list), or NULL.
const char *placeName(int32_t location) {
    if (!film || location < 0) return nullptr;
    auto *node = static_cast<ListNode *>(GetNthNode(film->Locations, uint32_t(location)));
    return node && node->name ? node->name : nullptr;
}

// The first scene of a location without the fatal message of GetLocScene:
// the callers here pick among places that may have none.
Scene *sceneOfPlace(int32_t location) {
    if (!film || location < 0) return nullptr;
    for (uint32_t i = 0; i < film->SceneCount; i++)
        if (film->Scenes[i].Location == location) return &film->Scenes[i];
    return nullptr;
}

// A private display list of the objects of one type that an object is
// related to, named and choosable; the caller removes it.
List *relatedList(void *record, RelationId id, ObjectTypeId type) {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST | OLF_INCLUDE_NAME | OLF_NORMAL, type);
    if (record) AskAll(record, id, BuildObjectList);
    return list;
}

bool isEmpty(List *list) {
    return !LIST_HEAD(list)->succ;
}

ObjectListNode *entryAt(List *list, uint32_t n) {
    return static_cast<ObjectListNode *>(GetNthNode(list, n));
}

void appendLine(List *list, TextId id, const char *key) {
    char line[TXT_LINE_MAX];
    ExpandObjectList(list, txtGetNthString(id, key, 0, line));
}

uint32_t think(List *lines, uint32_t start) {
    SetBubbleType(BUBBLE_THINK);
    return Bubble(lines, start, nullptr, 0);
}

// The lines of a key in a thought bubble.
void thinkKey(TextId id, const char *key) {
    List *lines = txtGoKey(id, key);
    ListGuard guard(lines);
    think(lines, 0);
}

// Shows a list of objects again and again, the last choice highlighted,
// until a line that is not an object is chosen; each chosen object goes to
// show. The result of the last show, or `result` when nothing was shown.
uint32_t pickAndShow(List *list, uint32_t (*show)(uint32_t), uint32_t result) {
    uint32_t last = 0;
    for (;;) {
        uint32_t c = think(list, last);
        if (!ChoiceOk(c, GP_CANCELLED, list)) return result;
        result = show(entryAt(list, c)->nr);
        last = c;
    }
}

uint32_t personsAt(uint32_t place) {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Person);
    AskAll(dbGet<LocationRecord>(place), REL_HAS, BuildObjectList);
    uint32_t n = GetNrOfNodes(list);
    RemoveList(list);
    return n;
}

PersonRecord *niko() {
    return dbGet<PersonRecord>(DB_NIKO);
}

} // namespace

// ---------------------------------------------------------------------------
// Going and waiting

uint32_t Go(List *successors) {
    inpTurnFunctionKey(0);
    // The ways are offered by the names of their places. A way to a scene
    // the story lacks, or to one without a place, cannot be named and is
    // passed over; the menu bar holds at most 16 entries.
    List *ways = CreateList();
    ListGuard waysGuard(ways);
    uint32_t count = 0;
    if (successors)
        for (ListNode *n = LIST_HEAD(successors); n->succ; n = n->succ) {
            SceneId id = reinterpret_cast<SceneIdNode *>(n)->Id;
            Scene *scene = GetScene(id);
            const char *name = scene ? placeName(scene->Location) : nullptr;
            if (!name) {
                DebugMsg(2, ModuleGP, "Go: the way to scene 0x%X leads to no place", id);
                continue;
            }
            if (count == SC_GO_WAYS_MAX) {
                DebugMsg(2, ModuleGP, "Go: more than %u ways, the others are left out",
                         SC_GO_WAYS_MAX);
                break;
            }
            auto *way = static_cast<SceneIdNode *>(CreateNode(ways, sizeof(SceneIdNode), name));
            way->Id = id;
            count++;
        }

    uint32_t id = 0;
    if (count == 1) {
        id = reinterpret_cast<SceneIdNode *>(LIST_HEAD(ways))->Id;
    } else if (count > 1) {
        ShowMenuBackground();
        char line[TXT_LINE_MAX];
        PrintStatus(txtGetNthString(TXT_STATUS, "Gehen", 0, line));
        uint32_t choice = Menu(ways, (1u << count) - 1, 0, nullptr, 0);
        if (choice < count) id = static_cast<SceneIdNode *>(GetNthNode(ways, choice))->Id;
    }
    inpTurnFunctionKey(1);
    return id;
}

void hxWait() {
    uint32_t place = GetObjNrOfLocation(uint32_t(film->CurrentLocation));
    inpTurnESC(0);
    ShowMenuBackground();
    ShowTime(0);
    inpSetWaitTicks(25);
    char line[TXT_LINE_MAX];
    gfxSetRect(0, 320);
    gfxSetPens(m_gc, 249, 0, 255);
    gfxPrint(m_gc, txtGetNthString(TXT_STATUS, "WAIT", 0, line), 22, GFX_PRINT_CENTER);

    uint32_t before = 0;
    for (uint32_t hour = 1; hour <= SC_WAIT_HOURS; hour++) {
        AddVTime(60);
        ShowTime(0);
        if (place) {
            uint32_t n = personsAt(place);
            if (before && n > before) {
                SetBubbleType(BUBBLE_THINK);
                Say(TXT_STATUS, 0, SAY_PLAYER, "NEW_PEOPLE");
                ShowTime(0);
            }
            before = n;
        }
        uint32_t input = inpWaitFor(InpTimeOut | InpRightButton | InpSelect | InpEscape);
        if (hour == SC_WAIT_HOURS) {
            SetBubbleType(BUBBLE_THINK);
            Say(TXT_STATUS, 0, SAY_PLAYER, "WURZEL_SEPP");
        } else if (input & (InpSelect | InpRightButton | InpEscape)) {
            break;
        }
    }
    inpSetWaitTicks(0);
    ShowMenuBackground();
    hxRefreshLocationInTitle(film->CurrentLocation);
    inpTurnESC(1);
    ShowTime(0);
}

// ---------------------------------------------------------------------------
// Looking around and the information screens

uint32_t ShowPersonInfo(uint32_t person) {
    auto *who = dbGet<PersonRecord>(person);
    if (!who) return 0;
    if (AskP(niko(), REL_HAS, who, NO_PARAMETER, 0))
        return Present(person, "Person", InitPersonPresent);
    char name[TXT_KEY_MAX + 1];
    dbGetObjectName(person, name);
    thinkKey(TXT_PERSONDESC, name);
    return 0;
}

void Look(int32_t location) {
    inpTurnESC(1);
    List *menu = txtGoKey(TXT_STATUS, "UMSEHEN");
    ListGuard menuGuard(menu);
    uint32_t last = 0;
    for (;;) {
        uint32_t c = think(menu, last);
        if (c == 0) {
            if (const char *name = placeName(location))
                thinkKey(TXT_LOCATIONS, name);
            else
                DebugMsg(2, ModuleGP, "Look: location %d has no name", location);
        } else if (c == 1) {
            uint32_t place = location >= 0 ? GetObjNrOfLocation(uint32_t(location)) : 0;
            List *persons =
                relatedList(place ? dbGet<LocationRecord>(place) : nullptr, REL_HAS, Object_Person);
            ListGuard personsGuard(persons);
            if (isEmpty(persons)) {
                Say(TXT_REPLIES, 0, SAY_PLAYER, "NOBODY TO SEE");
            } else {
                appendLine(persons, TXT_REPLIES, "GENUG_2");
                pickAndShow(persons, ShowPersonInfo, 0);
            }
        } else {
            break;
        }
        last = c;
    }
}

namespace {

uint32_t presentCar(uint32_t car) {
    return Present(car, "Car", InitCarPresent);
}
uint32_t presentTool(uint32_t tool) {
    return Present(tool, "Tool", InitToolPresent);
}
uint32_t presentBuilding(uint32_t building) {
    return Present(building, "Building", InitBuildingPresent);
}

// One of the player's lists of the information menu: each object chosen
// is shown until a line that is not one; "POOR" when there is nothing.
uint32_t informAbout(RelationId id, ObjectTypeId type, uint32_t (*show)(uint32_t),
                     uint32_t result) {
    List *list = relatedList(niko(), id, type);
    ListGuard guard(list);
    if (isEmpty(list)) {
        Say(TXT_REPLIES, 0, SAY_PLAYER, "POOR");
    } else {
        appendLine(list, TXT_REPLIES, "GENUG");
        result = pickAndShow(list, show, result);
    }
    return result;
}

} // namespace

void Information() {
    inpTurnESC(1);
    List *menu = txtGoKey(TXT_STATUS, "INFORMATION");
    ListGuard menuGuard(menu);
    // A presentation left with Escape ends the information after its list.
    uint32_t a = 0, last = 0;
    while (a != GP_CANCELLED) {
        uint32_t c = think(menu, last);
        switch (c) {
        case 0:
            if (Present(getKey(Key_Player), "Player", InitPlayerPresent) != GP_CANCELLED)
                Present(DB_NIKO, "Person", InitPersonPresent);
            break;
        case 1:
            a = informAbout(REL_HAS, Object_Car, presentCar, a);
            break;
        case 2:
            a = informAbout(REL_KNOWS, Object_Person, ShowPersonInfo, a);
            break;
        case 3:
            a = informAbout(REL_HAS, Object_Tool, presentTool, a);
            break;
        case 4:
            a = informAbout(REL_HAS, Object_Building, presentBuilding, a);
            break;
        case 5:
            Present(0, "Beute", InitLootPresent);
            break;
        default:
            return;
        }
        last = c;
    }
}

// ---------------------------------------------------------------------------
// The telephone

uint32_t hxTelefon() {
    // The receptionist puts the calls through and answers with his own face;
    // a world without him still has the voice on the line.
    auto *operatorRecord = dbGet<PersonRecord>(DB_RECEPTIONIST);
    uint32_t voice = operatorRecord ? operatorRecord->PictID : SAY_TELEPHONE;
    gfxShow(PICT_TELEPHONE, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);

    List *known = relatedList(niko(), REL_KNOWS, Object_Person);
    ListGuard knownGuard(known);
    if (isEmpty(known)) {
        Say(TXT_STATUS, 0, SAY_PLAYER, "POOR_NIKO");
    } else {
        appendLine(known, TXT_REPLIES, "DONT_CONNECT_ME");
        inpTurnESC(0);
        uint32_t asked = Say(TXT_STATUS, 0, SAY_PLAYER, "CONNECT_ME");
        inpTurnESC(1);
        uint32_t c = asked == GP_CANCELLED ? GP_CANCELLED : Bubble(known, 0, nullptr, 0);
        if (ChoiceOk(c, GP_CANCELLED, known)) {
            ObjectListNode *entry = entryAt(known, c);
            if (entry->nr == DB_RECEPTIONIST) Say(TXT_REPLIES, 0, voice, "ALREADY_PHONING");
            if (!AskP(dbGetObject(getKey(Key_AtLarge)), REL_GROUP, entry->data, NO_PARAMETER, 0)) {
                Say(TXT_REPLIES, 0, voice, "NOBODY_AT_HOME");
            } else if (CalcRandomNr(0, 9) == 3) {
                Say(TXT_REPLIES, 0, voice, "OCCUPIED");
            } else {
                inpTurnESC(0);
                DynamicTalk(DB_NIKO, entry->nr, 2);
                inpTurnESC(1);
            }
        }
    }
    gfxShow(PICT_PLACE_AGAIN, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    return 0;
}

// ---------------------------------------------------------------------------
// Watching a building

uint32_t scPatrolInterval(uint8_t patrols) {
    return (270u - patrols) / 4u + 1u;
}

uint32_t scKnowledgeStep(uint32_t interval, uint32_t logLines) {
    return 255u / ((SC_WATCH_MINUTES - 1) / interval + logLines + 1u) + 3u;
}

namespace {

void raise(uint8_t &value, uint32_t by) {
    value = uint8_t(ChangeAbs(value, int32_t(by), 0, 255));
}

// A new line of the watch stays up for its own ticks; the minutes of the
// watch keep theirs afterwards (the bubble clears the wait ticks).
uint32_t showWatchLine(List *shown, uint32_t index) {
    uint32_t ticks = IHandler.waitTicks;
    SetBubbleType(BUBBLE_THINK);
    Bubble(shown, index, nullptr, SC_WATCH_LINE_TICKS);
    inpSetWaitTicks(ticks);
    return GetExtBubbleActionInfo();
}

// The last line of the log that happens at time t, or NULL.
ListNode *logLineAt(List *log, const char *t) {
    ListNode *found = nullptr;
    for (ListNode *n = LIST_HEAD(log); n->succ; n = n->succ)
        if (n->name && strncmp(n->name, t, 5) == 0) found = n;
    return found;
}

struct Watch {
    BuildingRecord *building;
    List *log, *shown;
    const char *patrol;
    uint32_t interval, step;
    uint32_t index = 0;   // of the next shown line
    uint32_t minutes = 0; // of game time the watch has taken
    uint32_t input = 0;   // that ended the last line or wait

    void patrolLine(const char *t) {
        input = AddObservationLine(shown, t, patrol, index++, building, step);
    }
    void passMinute() {
        if (CalcRandomNr(0, 6) == 1) raise(building->Strike, 1);
        AddVTime(1);
        minutes++;
    }
    // Until the clock reaches a time of the log: the minutes run without
    // waiting, with the patrols on the way. Each minute has one patrol
    // check, its line showing that minute, and an answered patrol line ends
    // the watch here as later on. NULL when the day ran out first or the
    // player ended the watch.
    ListNode *findPlace() {
        for (;;) {
            char t[GP_TIME_MAX];
            BuildTime(film->Minute, t);
            if (film->Minute % 60 == 0) ShowTime(0);
            if (ListNode *line = logLineAt(log, t)) return line;
            if (minutes == SC_WATCH_MINUTES) return nullptr;
            if (film->Minute % interval == 0) patrolLine(t);
            passMinute();
            if (input & ENDS_WATCH) return nullptr;
        }
    }
    void observe(ListNode *current) {
        while (minutes < SC_WATCH_MINUTES && !(input & ENDS_WATCH)) {
            if (film->Minute % 60 == 0) ShowTime(0);
            char t[GP_TIME_MAX];
            BuildTime(film->Minute, t);
            bool patrolled = false;
            if (film->Minute % interval == 0) {
                patrolLine(t);
                patrolled = input != 0;
            }
            if (!patrolled) {
                input = 0;
                if (strncmp(current->name, t, 5) == 0) {
                    CreateNode(shown, 0, current->name);
                    input = showWatchLine(shown, index++);
                    raise(building->Exactlyness, step);
                    ShowTime(0);
                    current = current->succ->succ ? current->succ : LIST_HEAD(log);
                }
            }
            passMinute();
            if (!input) input = inpWaitFor(InpTimeOut | InpRightButton | InpSelect | InpEscape);
        }
    }
};

void demoClosingPicture() {
    SuspendAnim();
    gfxPrepareRefresh();
    Palette palette;
    gfxGetPaletteFromReg(palette);
    gfxShow(PICT_DEMO_END,
            GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN | GFX_SHOW_FADE_OUT | GFX_SHOW_OPAQUE, 2, -1, -1);
    inpWaitFor(InpSelect);
    gfxChangeColors(l_gc, 5, 4, nullptr);
    gfxClearArea(l_gc);
    gfxChangeColors(l_gc, 0, 2, palette);
    gfxRefresh();
    ContinueAnim();
}

} // namespace

uint32_t AddObservationLine(List *shown, const char *time, const char *text, uint32_t index,
                            BuildingRecord *building, uint32_t step) {
    char line[TXT_LINE_MAX];
    snprintf(line, sizeof(line), "%s  %s", time, text);
    CreateNode(shown, 0, line);
    uint32_t input = showWatchLine(shown, index);
    raise(building->Exactlyness, step);
    return input;
}

void Investigate(const char *name) {
    uint32_t nr =
        film->CurrentLocation >= 0 ? GetObjNrOfBuilding(uint32_t(film->CurrentLocation)) : 0;
    auto *building = nr ? dbGet<BuildingRecord>(nr) : nullptr;
    if (!building) {
        // Nothing here keeps watch on anything: the player says so.
        SetBubbleType(BUBBLE_THINK);
        Say(TXT_OBSERVE, 0, SAY_PLAYER, "NO_BUILDING");
        return;
    }
    if (setup.addOn && nr == DB_BUILDING_UNWATCHED) {
        thinkKey(TXT_OBSERVE, "BuckinghamBeobachtet");
        return;
    }

    sndPlaySound("invest.bk", 0);
    inpTurnESC(0);
    ShowMenuBackground();
    ShowTime(0);
    inpSetWaitTicks(SC_WATCH_TICKS);
    char line[TXT_LINE_MAX], patrol[TXT_LINE_MAX];
    // The hint goes out in the menu area, so its pens are the menu's.
    gfxSetPens(m_gc, 249, 255, 0);
    gfxSetRect(0, 320);
    gfxPrint(m_gc, txtGetNthString(TXT_OBSERVE, "Abbrechen", 0, line), 24, GFX_PRINT_CENTER);
    txtGetNthString(TXT_OBSERVE, "Patrolie", 0, patrol);

    Watch w;
    w.building = building;
    w.log = txtGoKey(TXT_OBSERVE, name);
    w.shown = CreateList();
    ListGuard logGuard(w.log), shownGuard(w.shown);
    w.patrol = patrol;
    w.interval = scPatrolInterval(building->GRate);
    w.step = scKnowledgeStep(w.interval, GetNrOfNodes(w.log));
    // Watching it makes the building one the player can plan a job on.
    SetP(niko(), REL_HAS, building, NO_PARAMETER);

    // The whole watch, the search for the log's first time included, lasts
    // at most a day, so a log whose times the clock never reaches ends too.
    if (ListNode *current = w.findPlace()) w.observe(current);
    if (w.minutes == SC_WATCH_MINUTES) thinkKey(TXT_OBSERVE, "24StundenBeobachtet");

    Present(nr, "Building", InitBuildingPresent);
    ShowMenuBackground();
    hxRefreshLocationInTitle(film->CurrentLocation);
    inpSetWaitTicks(0);
    ShowTime(0);
    hxPlayStreetSound();
    if (GamePlayMode & PlayModeDemo) demoClosingPicture();
    inpTurnESC(1);
}

// ---------------------------------------------------------------------------
// The taxi

namespace {

// Where a taxi the player leaves without a destination takes him: back to
// where he came from; a game that began in the taxi has no such place and
// goes to the place of the story's start, or the hotel.
SceneId taxiHome() {
    constexpr int32_t TAXI = 8;
    int32_t from = film->PreviousLocation;
    if (from != TAXI)
        if (Scene *s = sceneOfPlace(from)) return s->Id;
    Scene *start = GetScene(film->StartScene);
    if (start && start->Location != TAXI)
        if (Scene *s = sceneOfPlace(start->Location)) return s->Id;
    return SCENE_HOTEL_ROOM_ID;
}

} // namespace

void DoneTaxi() {
    PersonRecord *me = niko();
    SetP(me, REL_KNOWS, dbGet<PersonRecord>(DB_TAXI_DRIVER), NO_PARAMETER);

    // One choosable line per destination; its number is the location
    // index + 1, so the closing line (number 0) is not a choice.
    List *places = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Location);
    AskAll(me, REL_TAXI, BuildObjectList);
    List *list = CreateList();
    ListGuard listGuard(list);
    for (ListNode *n = LIST_HEAD(places); n->succ; n = n->succ) {
        auto *place = reinterpret_cast<ObjectListNode *>(n);
        auto *loc = dbAs<LocationRecord>(place->data);
        if (!sceneOfPlace(int32_t(loc->LocationNr))) {
            DebugMsg(2, ModuleGP, "DoneTaxi: no scene at location %u", loc->LocationNr);
            continue;
        }
        char name[TXT_KEY_MAX + 1], text[TXT_KEY_MAX + 2];
        dbGetObjectName(place->nr, name);
        snprintf(text, sizeof(text), "*%s", name);
        auto *line = static_cast<ObjectListNode *>(CreateNode(list, sizeof(ObjectListNode), text));
        line->nr = loc->LocationNr + 1;
    }
    RemoveList(places);

    uint32_t count = GetNrOfNodes(list);
    if (count && scTaxiLastChoice > count - 1) scTaxiLastChoice = uint8_t(count - 1);
    appendLine(list, TXT_REPLIES, "NO_CHOICE");
    uint32_t c = Bubble(list, count ? scTaxiLastChoice : 0, nullptr, 0);
    SceneId next;
    if (ChoiceOk(c, GP_CANCELLED, list)) {
        scTaxiLastChoice = uint8_t(c);
        next = sceneOfPlace(int32_t(entryAt(list, c)->nr - 1))->Id;
    } else {
        Say(TXT_REPLIES, 0, SAY_PLAYER, "LOVELY_TAXI");
        next = taxiHome();
    }
    SceneArgs.NextSceneId = next;
    SceneArgs.SkipFadeOut = 1;
    SceneArgs.Choices = 0;
    gfxChangeColors(l_gc, 2, 4, nullptr);
}

uint32_t AddTaxiLocation(uint32_t location) {
    uint32_t place = GetObjNrOfLocation(location);
    if (!place) {
        DebugMsg(2, ModuleGP, "AddTaxiLocation(%u): the place has no location object", location);
        return 0;
    }
    SetP(niko(), REL_TAXI, dbGet<LocationRecord>(place), NO_PARAMETER);
    return place;
}

uint32_t RemTaxiLocation(uint32_t location) {
    uint32_t place = GetObjNrOfLocation(location);
    if (!place) return 0;
    UnSet(niko(), REL_TAXI, dbGet<LocationRecord>(place));
    return place;
}

void scPlacesRegister() {
    gpHandlers.Go = Go;
    gpHandlers.hxWait = hxWait;
    gpHandlers.Look = Look;
    gpHandlers.Information = Information;
    gpHandlers.hxTelefon = hxTelefon;
    gpHandlers.Investigate = Investigate;
    gpHandlers.AddTaxiLocation = AddTaxiLocation;
    gpHandlers.RemTaxiLocation = RemTaxiLocation;
    gpHandlers.DoneTaxi = DoneTaxi;
}
