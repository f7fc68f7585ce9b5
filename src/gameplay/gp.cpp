// The story: reading the story file, the fixed corrections to it, the
// handler bindings, looking scenes up, the scene loop and the game clock.
#include "gameplay/gp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "base/byteview.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "gameplay/gp_app.h"
#include "gfx/anim.h"
#include "gameplay/gp_handlers.h"

// Loads the story from a binary file into one heap-allocated Film, binds handlers to its scenes,
// plays them one after another and keeps the game's date and time. InitStory comes first and fills
// film: scene records, then the place names, then the bindings, then the corrections. PlayStory
// walks from scene to scene, and each scene's Done handler names its follower through SceneArgs.
// The lookups and the text helpers that read film give NULL, an empty string or no effect while no
// story is loaded, but PlayStory and AddVTime need one. CloseStory frees everything the Film owns.
Film *film;
// The channel between PlayStory and the handlers: the loop clears it before a scene runs and puts
// the permitted choices in, and Done must leave the next scene's id in it.
SceneArgsRecord SceneArgs;
// Called by AddVTime with the new minute of the day, not with the minutes added; NULL turns it
// off.
void (*gpTimeHook)(uint32_t minute) = hxTheAlmighty;

// The player's taxi destinations.

// ---------------------------------------------------------------------------
// Reading the story file

// The story file ends before what its counts promise: the read that would
// have run past its end is the disk module's short read.
[[noreturn]] static void gpStoryCutShort(const char *path, const char *what, int64_t scene = -1) {
    // The file header belongs to no scene, so the default of -1 picks the message without a scene
    // number.
    if (scene < 0)
        DebugMsg(1, ModuleGP, "Story file %s is cut short: %s", path, what);
    else
        DebugMsg(1, ModuleGP, "Story file %s is cut short: %s of scene %u", path, what,
                 uint32_t(scene));
    // The function is declared noreturn, so this call must not come back; the callers read on
    // without any check of their own.
    ErrorMsg(ErrDisk, ModuleDsk, 3);
}

// Gives NULL for a count of 0, which gpReadScene and gpConditionsHold take as "no such ids". The
// caller has to make sure beforehand that count * 4 bytes are left in the view.
static List *gpReadIdList(ByteView &view, uint32_t count, uint32_t memCode) {
    if (!count) return nullptr;
    List *list = CreateList();
    if (!list) ErrorMsg(ErrNoMemory, ModuleGP, memCode);
    for (uint32_t i = 0; i < count; i++) {
        auto *node = static_cast<SceneIdNode *>(CreateNode(list, sizeof(SceneIdNode), nullptr));
        if (!node) ErrorMsg(ErrNoMemory, ModuleGP, memCode);
        node->Id = view.u32le();
    }
    return list;
}

// Reads one fixed-size record and the id arrays that follow it. The fields come in file order, and
// the skips keep the cursor aligned with the record, so no read or skip may be moved or dropped.
static void gpReadScene(ByteView &view, Scene *scene, const char *path, uint32_t index) {
    if (!view.has(STORY_SCENE_SIZE)) gpStoryCutShort(path, "the record", index);
    scene->Id = view.u32le();
    view.skip(20 + 12);
    int32_t condLocation = view.s32le();
    uint32_t required = view.u32le();
    uint32_t forbidden = view.u32le();
    view.skip(8);
    uint32_t successors = view.u32le();
    view.skip(4);
    scene->Choices = view.u32le();
    scene->Duration = view.u32le();
    scene->MaxOccurrences = view.u16le();
    scene->Occurred = view.u16le();
    scene->Probability = view.u8();
    view.skip(8);
    scene->Location = view.s32le();

    // All three id arrays must be there before any of them is allocated.
    uint64_t idBytes = (uint64_t(required) + forbidden + successors) * 4;
    // The sum is taken in 64 bits because the counts come straight from the file: a count of
    // 0x40000000 times 4 would wrap to 0 in 32 bits and pass this test.
    if (idBytes > view.remaining()) gpStoryCutShort(path, "the ids", index);

    // The arrays lie in the file as required, forbidden, successors, so the three lists must be
    // read in that order.
    List *req = gpReadIdList(view, required, 8);
    List *forb = gpReadIdList(view, forbidden, 9);
    // A scene that has a place and no ids gets no conditions record, and the condition place read
    // above is dropped. gpConditionsHold does not look at the conditions of a scene with a place
    // anyway.
    if (scene->Location == -1 || req || forb) {
        auto *cond = static_cast<SceneConditions *>(HXAllocMem(sizeof(SceneConditions), 1));
        if (!cond) ErrorMsg(ErrNoMemory, ModuleGP, 8);
        cond->Location = condLocation;
        cond->Required = req;
        cond->Forbidden = forb;
        scene->Conditions = cond;
    }
    // Defaults for every scene; LinkScenes later replaces them for the scenes it knows.
    scene->Init = StdInit;
    scene->Done = StdDone;
    scene->Successors = gpReadIdList(view, successors, 10);
}

// Fills the scene array and the starting state of film. The clock's start is fixed here, while
// day, place and start scene come from the file.
static void gpReadStoryFile(const char *name) {
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "data", name, path);
    uint32_t length = 0;
    void *data = dskLoadSized(path, &length);
    ByteView view(data, length);

    if (!view.has(STORY_HEADER_SIZE)) gpStoryCutShort(path, "the header");
    view.skip(20);
    view.skip(8);
    film->SceneCount = view.u32le();
    view.skip(4);
    film->Day = view.u32le();
    film->Minute = 543; // 09:03
    film->CurrentLocation = view.s32le();
    film->StartScene = view.u32le();
    if (film->SceneCount == 0) ErrorMsg(ErrDisk, ModuleGP, 7);

    // A count the file cannot hold is refused before anything is allocated.
    if (uint64_t(film->SceneCount) * STORY_SCENE_SIZE > view.remaining())
        gpStoryCutShort(path, "the scene count");
    film->Scenes =
        static_cast<Scene *>(HXAllocMem(memArraySize(film->SceneCount, sizeof(Scene)), 1));
    if (!film->Scenes) ErrorMsg(ErrNoMemory, ModuleGP, 6);
    for (uint32_t i = 0; i < film->SceneCount; i++)
        gpReadScene(view, &film->Scenes[i], path, i);
    // The view reads out of this buffer, so it can go only after the last scene; the scenes hold
    // copies of the values and no pointers into it.
    free(data);
}

// A place is an index into the location list or -1 for none. With 76 names, 0 to 75 pass, while 76
// and -2 are reported.
static void gpCheckLocations() {
    uint32_t count = GetNrOfNodes(film->Locations);
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        const Scene &s = film->Scenes[i];
        if (s.Location != -1 && (s.Location < 0 || uint32_t(s.Location) >= count))
            DebugMsg(0, ModuleGP, "Scene 0x%X: location %d is not in location.lst (%u places)",
                     s.Id, s.Location, count);
    }
}

// ---------------------------------------------------------------------------
// Looking scenes up

Scene *GetScene(SceneId id) {
    if (!film) return nullptr;
    // The last scene with the id: it is the one that counts.
    for (uint32_t i = film->SceneCount; i-- > 0;)
        if (film->Scenes[i].Id == id) return &film->Scenes[i];
    return nullptr;
}

// Gives the first scene in file order at the place, whereas GetScene gives the last one with an
// id. Passing -1 would find the first scene without a place.
static Scene *gpFindLocScene(int32_t location) {
    if (!film) return nullptr;
    for (uint32_t i = 0; i < film->SceneCount; i++)
        if (film->Scenes[i].Location == location) return &film->Scenes[i];
    return nullptr;
}

// For callers that cannot go on without the scene: a place without one is raised as an internal
// error instead of being handed back as NULL.
Scene *GetLocScene(int32_t location) {
    Scene *s = gpFindLocScene(location);
    if (!s) ErrorMsg(ErrInternal, ModuleGP, 12);
    return s;
}

Scene *GetCurrentScene() {
    return film ? film->CurrentScene : nullptr;
}

// The mask is not applied here: PlayStory combines it with a scene's own choices just before that
// scene's Done runs. A call without a loaded story is lost, and InitStory enables all choices
// again.
void SetEnabledChoices(uint32_t mask) {
    if (film) film->EnabledChoices = mask;
}

// An id that is not in the story counts as never visited, so as a forbidden scene it blocks
// nothing and as a required scene it can never be met.
static uint16_t gpOccurred(SceneId id) {
    Scene *s = GetScene(id);
    return s ? s->Occurred : 0;
}

// ---------------------------------------------------------------------------
// The story patch and the bindings

enum GpPatchField {
    PATCH_COND_LOCATION,
    PATCH_CHOICES,
    // Adds bits to the choices from the file, where PATCH_CHOICES replaces them altogether.
    PATCH_ADD_CHOICES,
    PATCH_LOCATION,
    PATCH_DURATION
};

struct GpPatch {
    SceneId id;
    GpPatchField field;
    // Holds choice bits, minutes or a place depending on field; places are cast back to signed
    // when they are applied.
    uint32_t value;
    bool addOnOnly;
};

// Corrections the shipped story file needs, in the order they are made.
static const GpPatch gpStoryPatch[] = {
    {0x1900000, PATCH_COND_LOCATION, 3, false},
    {0x1980000, PATCH_COND_LOCATION, 7, false},
    {0x2D40000, PATCH_CHOICES, CHOICE_GO | CHOICE_WAIT | CHOICE_TALK | CHOICE_LOOK, false},
    {0x2D00000, PATCH_CHOICES, CHOICE_GO | CHOICE_LOOK | CHOICE_INFORMATION, false},
    {0x2D40000, PATCH_LOCATION, 66, false},
    {0x2D00000, PATCH_LOCATION, 65, false},
    {0x2D40000, PATCH_DURATION, 17, false},
    {0x2D00000, PATCH_DURATION, 57, false},
    {SCENE_STORY_START_ID, PATCH_ADD_CHOICES, CHOICE_WAIT, false},
    {0x3080000, PATCH_LOCATION, 75, true},
};

// Builds the same kind of list as gpReadIdList, so gpFreeScene can release either without knowing
// where it came from.
static List *gpSingleSuccessor(SceneId id) {
    List *list = CreateList();
    if (!list) ErrorMsg(ErrNoMemory, ModuleGP, 10);
    auto *node = static_cast<SceneIdNode *>(CreateNode(list, sizeof(SceneIdNode), nullptr));
    if (!node) ErrorMsg(ErrNoMemory, ModuleGP, 10);
    node->Id = id;
    return list;
}

static void gpReplaceSuccessors(int32_t location, SceneId id) {
    Scene *s = gpFindLocScene(location);
    if (!s) {
        DebugMsg(2, ModuleGP, "Story patch: no scene at location %d", location);
        return;
    }
    RemoveList(s->Successors);
    s->Successors = gpSingleSuccessor(id);
}

// Applies the table from top to bottom. An entry whose scene is not in the story is logged and
// passed over, so the remaining corrections still take effect.
static void gpPatchStory() {
    for (const GpPatch &p : gpStoryPatch) {
        if (p.addOnOnly && !setup.addOn) continue;
        Scene *s = GetScene(p.id);
        if (!s) {
            DebugMsg(2, ModuleGP, "Story patch: no scene 0x%X", p.id);
            continue;
        }
        switch (p.field) {
        case PATCH_COND_LOCATION:
            // Only a scene without a place has conditions worth a place.
            if (s->Conditions)
                s->Conditions->Location = int32_t(p.value);
            else
                DebugMsg(2, ModuleGP, "Story patch: scene 0x%X has no conditions", p.id);
            break;
        case PATCH_CHOICES:
            s->Choices = p.value;
            break;
        case PATCH_ADD_CHOICES:
            s->Choices |= p.value;
            break;
        case PATCH_LOCATION:
            s->Location = int32_t(p.value);
            break;
        case PATCH_DURATION:
            s->Duration = p.value;
            break;
        }
    }
    // These lookups go by place and rely on the table having just put 0x2D00000 at 65 and
    // 0x2D40000 at 66. Unless an earlier scene in the file shares the place, the two scenes become
    // each other's sole successor.
    gpReplaceSuccessors(65, 0x2D40000);
    gpReplaceSuccessors(66, 0x2D00000);
    // Overrides the start scene read from the file. In demo mode InitStory leaves this function
    // out, so the file's value stands there.
    film->StartScene = SCENE_STORY_START_ID;
}

// The bindings name slots of gpHandlers, read when the story is linked, so a
// layer registered at start-up (or a test's own handler) is what runs.
typedef SceneHandler GpHandlers::*GpSlot;

// Sets only the Done of the first scene at a place; its Init stays as it was.
struct GpLocBinding {
    int32_t location;
    GpSlot done;
};

static const GpLocBinding gpLocBindings[] = {
    {8, &GpHandlers::DoneTaxi},    {51, &GpHandlers::DoneParking}, {50, &GpHandlers::DoneGarage},
    {6, &GpHandlers::DoneTools},   {54, &GpHandlers::DoneDealer},  {53, &GpHandlers::DoneDealer},
    {52, &GpHandlers::DoneDealer},
};

struct GpBinding {
    SceneId id;
    SceneHandler init; // NULL: the scene has no Init, or its Init is a slot
    GpSlot done;
    // When set, it wins over init. It is needed for an Init that lives in gpHandlers, whose value
    // is known only when the story is linked.
    GpSlot initSlot = nullptr;
};

static const GpBinding gpBindings[] = {
    {0x2D40000, StdInit, &GpHandlers::hxDoneKaserne},
    {SCENE_HOTEL_ROOM_ID, StdInit, &GpHandlers::DoneHotelRoom},
    {0x2C40000, nullptr, &GpHandlers::hxDoneCredits},
    {0x1440000, nullptr, &GpHandlers::hxDoneFreeTicket},
    {0x1540000, nullptr, &GpHandlers::hxDoneArrival},
    {0x1580000, nullptr, &GpHandlers::hxDoneHotelReception},
    {0x15C0000, nullptr, &GpHandlers::hxDoneFarley},
    {0x1600000, nullptr, &GpHandlers::hxDoneVanceMoney},
    {0x16C0000, nullptr, &GpHandlers::hxDoneMamiCalls},
    {0x1700000, nullptr, &GpHandlers::hxDoneMeetTasker},
    {SCENE_POLICE_SEARCH_ID, nullptr, &GpHandlers::hxDoneFahndung, &GpHandlers::hxInitFahndung},
    {0x1800000, nullptr, &GpHandlers::hxDoneVanceAsSailor},
    {0x1840000, nullptr, &GpHandlers::hxDoneCallFromTasker},
    {0x17C0000, nullptr, &GpHandlers::hxDone1stBurglary},
    {0x1880000, nullptr, &GpHandlers::hxDone2ndBurglary},
    {0x18C0000, nullptr, &GpHandlers::hxDone3rdBurglary},
    {0x1900000, nullptr, &GpHandlers::hxDone4thBurglary},
    {0x1940000, nullptr, &GpHandlers::hxDone5thBurglary},
    {0x1B40000, nullptr, &GpHandlers::hxDone6thBurglary},
    {0x1B80000, nullptr, &GpHandlers::hxDone7thBurglary},
    {0x1BC0000, nullptr, &GpHandlers::hxDone8thBurglary},
    {0x1C00000, nullptr, &GpHandlers::hxDone9thBurglary},
    {0x1980000, nullptr, &GpHandlers::hxDoneNikoIsArrested},
    {0x1A80000, nullptr, &GpHandlers::hxDoneDealerIsAfraid},
    {0x1AC0000, nullptr, &GpHandlers::hxDoneDealerIsAfraid},
    {0x1B00000, nullptr, &GpHandlers::hxDoneDealerIsAfraid},
    {0x1D80000, nullptr, &GpHandlers::hxDoneRaidInWalrus},
    {0x1DC0000, nullptr, &GpHandlers::hxDoneDartJager},
    {0x1E00000, nullptr, &GpHandlers::hxDoneCallFromRudge},
    {0x19C0000, nullptr, &GpHandlers::hxDoneVanceBurnsOffice},
    {0x1E80000, nullptr, &GpHandlers::hxDoneBeautifullMorning},
    {0x1EC0000, nullptr, &GpHandlers::hxDoneVisitingRovuzu},
    {0x2180000, nullptr, &GpHandlers::hxDoneADream},
    {0x21C0000, nullptr, &GpHandlers::hxMeetingRosenblatt},
    {0x2200000, nullptr, &GpHandlers::hxTaskerAngry},
    {0x2240000, nullptr, &GpHandlers::hxRovuzuInWalrus},
    {0x2280000, nullptr, &GpHandlers::hxRovuzuDinner},
    {0x22C0000, nullptr, &GpHandlers::hxWalrusTombola},
    {0x2300000, nullptr, &GpHandlers::hxPresentInHotel},
    {0x2340000, nullptr, &GpHandlers::hxPoliceInfoTower},
    {0x2380000, nullptr, &GpHandlers::hxRainyEvening},
    {0x2480000, nullptr, &GpHandlers::hxDoneMeetingAgain},
    {0x2440000, nullptr, &GpHandlers::hxDoneRovuzuCall},
    {0x2500000, nullptr, &GpHandlers::hxDoneBirthday},
    {0x2540000, nullptr, &GpHandlers::hxWalkWithRovuzu},
    {0x2580000, nullptr, &GpHandlers::hxDoneAgent},
    {0x2A40000, nullptr, &GpHandlers::hxDoneGoAndFetchJaguar},
    {0x2680000, nullptr, &GpHandlers::hxDoneThinkOfRovuzu},
    {0x2640000, nullptr, &GpHandlers::hxDoneTerror},
    {0x26C0000, nullptr, &GpHandlers::hxDoneConfessingRovuzu},
    {SCENE_PRISON_ID, nullptr, &GpHandlers::hxDonePrison, &GpHandlers::hxInitPrison},
    {0x2A00000, nullptr, &GpHandlers::hxDoneSouthhamptonWithoutRovuzu},
    {0x2780000, nullptr, &GpHandlers::hxDoneSouthhamptonRovuzuUnknown},
    {0x29C0000, StdInit, &GpHandlers::hxDoneSouthhampton},
    {0x2400000, nullptr, &GpHandlers::hxDoneMissedDate},
    {0x2980000, nullptr, &GpHandlers::hxDoneMissedDate},
};

// The buildings that can be looked into.
static const SceneId gpHouseScenes[] = {
    0x840000, 0x8C0000, 0x500000, 0x580000, 0x600000, 0x680000, 0x700000, 0x940000, 0x9C0000,
    0xA40000, 0xB40000, 0xBC0000, 0xC40000, 0xCC0000, 0xD40000, 0xDC0000, 0xE40000, 0x2D00000,
};
static const SceneId gpAddOnHouseScenes[] = {
    0x31C0000, 0x30C0000, 0x2E00000, 0x3140000, 0x2D80000, 0x2F80000, 0x3000000,
};

// Replaces both handlers. A NULL init therefore takes away the StdInit given by gpReadScene, and
// PlayStory then skips the Init step for that scene.
static void gpBind(SceneId id, SceneHandler init, SceneHandler done) {
    Scene *s = GetScene(id);
    if (!s) {
        DebugMsg(2, ModuleGP, "LinkScenes: no scene 0x%X", id);
        return;
    }
    s->Init = init;
    s->Done = done;
}

// Copies the handlers out of gpHandlers, so a slot changed afterwards has no effect until the
// story is linked again. Bindings by id come after those by place and win when both hit the same
// scene. The place lookups see the places from the file, since InitStory applies the patch later.
void LinkScenes() {
    for (const GpLocBinding &b : gpLocBindings) {
        Scene *s = gpFindLocScene(b.location);
        if (!s) {
            DebugMsg(2, ModuleGP, "LinkScenes: no scene at location %d", b.location);
            continue;
        }
        s->Done = gpHandlers.*b.done;
    }
    for (const GpBinding &b : gpBindings)
        gpBind(b.id, b.initSlot ? gpHandlers.*b.initSlot : b.init, gpHandlers.*b.done);
    for (SceneId id : gpHouseScenes)
        gpBind(id, StdInit, gpHandlers.DoneInsideHouse);
    if (setup.addOn)
        for (SceneId id : gpAddOnHouseScenes)
            gpBind(id, StdInit, gpHandlers.DoneInsideHouse);
}

// ---------------------------------------------------------------------------
// Loading and closing

void InitStory(const char *name) {
    // Loading over an open story frees the old one first, so film never points at two sets of
    // scenes.
    if (film) CloseStory();
    film = static_cast<Film *>(HXAllocMem(sizeof(Film), 1));
    // All bits set: no choice is masked out until SetEnabledChoices narrows them.
    film->EnabledChoices = 0xFFFFFFFF;

    gpReadStoryFile(name);

    char path[DSK_PATH_MAX];
    film->Locations = CreateList();
    dskBuildPathName(0, "texts", "location.lst", path);
    if (!ReadList(film->Locations, 0, path)) ErrorMsg(ErrDisk, ModuleGP, 1);

    LinkScenes();
    if (!(GamePlayMode & PlayModeDemo)) gpPatchStory();
    // After the patch, which gives some scenes their place.
    gpCheckLocations();
}

// Frees what a scene owns but not the scene itself, which is an element of the array that
// CloseStory releases as a whole.
static void gpFreeScene(Scene *s) {
    if (s->Conditions) {
        RemoveList(s->Conditions->Required);
        RemoveList(s->Conditions->Forbidden);
        HXFreeMem(s->Conditions, sizeof(SceneConditions));
        s->Conditions = nullptr;
    }
    RemoveList(s->Successors);
    s->Successors = nullptr;
}

void CloseStory() {
    if (!film) return;
    RemoveList(film->Locations);
    if (film->Scenes) {
        for (uint32_t i = 0; i < film->SceneCount; i++)
            gpFreeScene(&film->Scenes[i]);
        // The size must be worked out exactly as at the allocation, from the same SceneCount,
        // which is why film itself is freed after the array.
        HXFreeMem(film->Scenes, memArraySize(film->SceneCount, sizeof(Scene)));
    }
    HXFreeMem(film, sizeof(Film));
    // With film cleared, a second CloseStory does nothing and the lookups report no story instead
    // of reading freed memory.
    film = nullptr;
}

void InitTaxiLocations() {
    // AddRelation refuses an id that already exists and would leave its old pairs in place, so the
    // table is removed first to start empty.
    RemRelation(REL_TAXI);
    AddRelation(REL_TAXI);

    static const uint8_t story[] = {0, 58};
    static const uint8_t skipStory[] = {1, 12, 14, 27, 45};
    static const uint8_t skipStoryFull[] = {0,  2,  10, 16, 18, 20, 22, 25, 29,
                                            31, 33, 35, 37, 39, 41, 43, 47, 58};
    static const uint8_t skipStoryAddOn[] = {81, 79, 77, 75, 74, 72, 70, 68};
    // The normal story opens with two destinations and gains nothing from the add-on here. With
    // the story skipped there are 5 in the demo and 5 + 18 = 23 in the full game, plus 8 with the
    // add-on.
    if (!(GamePlayMode & PlayModeSkipStory)) {
        for (uint8_t l : story)
            gpHandlers.AddTaxiLocation(l);
        return;
    }
    for (uint8_t l : skipStory)
        gpHandlers.AddTaxiLocation(l);
    if (!(GamePlayMode & PlayModeDemo))
        for (uint8_t l : skipStoryFull)
            gpHandlers.AddTaxiLocation(l);
    if (setup.addOn)
        for (uint8_t l : skipStoryAddOn)
            gpHandlers.AddTaxiLocation(l);
}

// ---------------------------------------------------------------------------
// The scene loop

bool gpConditionsHold(const Scene *s) {
    // Conditions and visit limits apply only to scenes without a place; one with a place can be
    // entered at any time.
    if (s->Location != -1) return true;
    // With a limit of 3, the scene is refused once it has been counted three times.
    if (s->MaxOccurrences != SCENE_UNLIMITED && s->Occurred >= s->MaxOccurrences) return false;
    const SceneConditions *c = s->Conditions;
    if (!c) return true;
    // A condition place of -1 means anywhere.
    if (c->Location != -1 && c->Location != film->CurrentLocation) return false;
    // One visited scene of this list is enough to refuse, while the list below needs every scene
    // visited. Both loops stop at the node without a successor, which is the list's end marker and
    // carries no id.
    if (c->Forbidden)
        for (ListNode *n = LIST_HEAD(c->Forbidden); n->succ; n = n->succ)
            if (gpOccurred(reinterpret_cast<SceneIdNode *>(n)->Id)) return false;
    if (c->Required)
        for (ListNode *n = LIST_HEAD(c->Required); n->succ; n = n->succ)
            if (!gpOccurred(reinterpret_cast<SceneIdNode *>(n)->Id)) return false;
    return true;
}

// One draw per scene visited, up to the one taken.
static Scene *gpFindEvent(const Scene *running) {
    // Scenes are tried in file order and the first that passes is taken, so an earlier scene has
    // the first chance over a later one.
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        Scene *s = &film->Scenes[i];
        if (s->Location != -1 || s == running) continue;
        // Drawn before the conditions are looked at, so a scene that cannot happen still uses up a
        // random number. Testing the conditions first would change the sequence for everything
        // drawn afterwards.
        uint32_t d = CalcRandomNr(0, 255);
        // With a Probability of 127, draws from 0 to 127 pass and 128 and above fail.
        if (s->Probability >= d && gpConditionsHold(s)) return s;
    }
    return nullptr;
}

static void gpCountScene(SceneId id) {
    Scene *s = GetScene(id);
    // The counter stops at 0xFFFF; wrapping to 0 would make gpOccurred report the scene as never
    // visited.
    if (s && s->Occurred != 0xFFFF) s->Occurred++;
}

// These two ids only mark an ending: PlayStory stops on reaching them and runs neither their Init
// nor their Done. They must still exist in the story, because the loop looks up every next scene.
static bool gpEndsStory(const Scene *s) {
    return s->Id == SCENE_QUIT_ID || s->Id == SCENE_RESTART_ID;
}

// The start money is added to what the player already has, so each call in the full game with the
// story skipped pays it again.
static Scene *gpStartScene() {
    SceneId id = film->StartScene;
    if (GamePlayMode & PlayModeSkipStory) {
        if (GamePlayMode & PlayModeDemo) {
            id = SCENE_DEMO_START_ID;
        } else {
            id = SCENE_HOTEL_ROOM_ID;
            auto *player = dbGet<PlayerRecord>(getKey(Key_Player));
            if (player)
                player->Money += 5000;
            else
                DebugMsg(2, ModuleGP, "PlayStory: no player record for the start money");
        }
    }
    Scene *q = GetScene(id);
    if (!q) DebugMsg(0, ModuleGP, "Start scene 0x%X is not in the story", id);
    return q;
}

// Each round runs a scene's Init, then either lets an event take over or runs Done, counts the
// visit, moves the clock and goes to the scene Done chose. The id returned tells the caller
// whether the story ended in quit or restart.
SceneId PlayStory() {
    Scene *q = gpStartScene();
    film->PreviousLocation = film->CurrentLocation;
    film->CurrentLocation = -2; // the first StdInit sees a change of place
    film->CurrentScene = q;

    if (!gpEndsStory(q)) {
        Scene *r = q;
        // Cleared for the round of an event scene, so an event cannot be interrupted by another
        // one; it is set again once that scene's Done has run.
        bool eventsAllowed = true;
        bool byEvent = false;
        for (;;) {
            // This also tests the scene a Done handler picked, so a handler may only name a scene
            // without a place if its conditions hold at that moment.
            if (!gpConditionsHold(r)) ErrorMsg(ErrInternal, ModuleGP, 2);
            // Cleared each round so that a Done which chooses nothing is caught below instead of
            // silently reusing the previous scene's choice.
            SceneArgs.NextSceneId = 0;
            SceneArgs.SkipFadeOut = 0;
            // A scene entered as an event does not call this.
            if (!byEvent) hxPlaySound();
            if (r->Init) r->Init();

            Scene *next = nullptr;
            if (eventsAllowed && !(GamePlayMode & PlayModeSkipStory)) next = gpFindEvent(r);
            if (next) {
                // The event interrupts r: r's Done does not run and r does not count.
                eventsAllowed = false;
                byEvent = true;
            } else {
                // Cleared a second time, so a value set during Init does not reach Done.
                SceneArgs.SkipFadeOut = 0;
                if (!r->Done) ErrorMsg(ErrInternal, ModuleGP, 3);
                SceneArgs.Choices = r->Choices & film->EnabledChoices;
                r->Done();
                // Counted after Done, so during a first visit the handler still finds Occurred at
                // 0. The time passes after that, and both are settled before the next scene's
                // conditions are tested.
                gpCountScene(r->Id);
                AddVTime(r->Duration);
                if (!SceneArgs.NextSceneId) ErrorMsg(ErrInternal, ModuleGP, 4);
                next = GetScene(SceneArgs.NextSceneId);
                if (!next)
                    DebugMsg(0, ModuleGP,
                             "Scene 0x%X leads to scene 0x%X, which is not in the story", r->Id,
                             SceneArgs.NextSceneId);
                eventsAllowed = true;
                byEvent = false;
            }
            // Stored before the end test, because the return value is read from CurrentScene.
            film->CurrentScene = next;
            if (gpEndsStory(next)) break;
            r = next;
        }
    }
    StopAnim();
    return film->CurrentScene->Id;
}

// ---------------------------------------------------------------------------
// The clock

void AddVTime(uint32_t minutes) {
    // From minute 1430, a scene of 57 minutes gives 1487, which becomes the next day at minute 47.
    // The division also carries several days at once.
    uint32_t m = film->Minute + minutes;
    if (m >= 1440) {
        film->Day += m / 1440;
        m %= 1440;
    }
    film->Minute = m;
    if (gpTimeHook) gpTimeHook(m);
}

// Returns the length of the text, which the callers use as the offset for the next part. snprintf
// reports the full length even when it cuts, so the buffers must be large enough for those offsets
// to hold.
static int gpTwoDigits(char *out, size_t size, uint32_t n) {
    return snprintf(out, size, n < 10 ? "0%u" : "%u", n);
}

// Turns a day count from 0 into day.month.year with every year 365 days long and no leap days. Day
// 59 gives d = 59, passes the ends 31 and 59, and so becomes "01.03.00". out must hold GP_DATE_MAX
// bytes.
void BuildDate(uint32_t day, char *out) {
    static const uint32_t monthEnds[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    uint32_t year = day / 365;
    uint32_t d = day % 365;
    uint32_t month = 0;
    // Ends within the table, since d is at most 364 and the last entry is 365.
    while (monthEnds[month] <= d)
        month++;
    uint32_t dayOfMonth = d - (month ? monthEnds[month - 1] : 0) + 1;
    int n = gpTwoDigits(out, GP_DATE_MAX, dayOfMonth);
    // The dot overwrites the NUL of the part before it, and the next gpTwoDigits call ends the
    // string again.
    out[n++] = '.';
    n += gpTwoDigits(out + n, GP_DATE_MAX - n, month + 1);
    out[n++] = '.';
    gpTwoDigits(out + n, GP_DATE_MAX - n, year);
}

// Minute 543 gives "09:03"; hours wrap at 24, so 1440 shows as "00:00". out must hold GP_TIME_MAX
// bytes.
void BuildTime(uint32_t minute, char *out) {
    int n = gpTwoDigits(out, GP_TIME_MAX, minute / 60 % 24);
    out[n++] = ':';
    gpTwoDigits(out + n, GP_TIME_MAX - n, minute % 60);
}

// ---------------------------------------------------------------------------
// Names and titles

static const char *gpLocationName(int32_t location) {
    // Negative places, such as the -2 that PlayStory starts with, must be caught before the cast,
    // which would turn them into huge indexes. The name returned belongs to the location list and
    // is gone after CloseStory.
    if (!film || location < 0) return nullptr;
    auto *node = static_cast<ListNode *>(GetNthNode(film->Locations, uint32_t(location)));
    return node ? node->name : nullptr;
}

// Never gives NULL: without a scene or a known place name the result is an empty string.
const char *GetCurrLocName() {
    Scene *s = GetCurrentScene();
    if (!s) return "";
    // A scene without a place is where the player is.
    const char *name = gpLocationName(s->Location == -1 ? film->CurrentLocation : s->Location);
    return name ? name : "";
}

// Writes the name and the current date, or the date alone when the place has no name. The text is
// cut to fit size, and without a story out is left empty.
void gpLocationTitle(int32_t location, char *out, uint32_t size) {
    if (!size) return;
    *out = 0;
    if (!film) return;
    char date[GP_DATE_MAX];
    BuildDate(film->Day, date);
    // A scene without a place shows the place the player is at.
    const char *name = gpLocationName(location == -1 ? film->CurrentLocation : location);
    if (name)
        snprintf(out, size, "%s %s", name, date);
    else
        snprintf(out, size, "%s", date);
}

// Ends the text at the first match among its first n characters by overwriting every match there
// with NUL. "Ann Lee" cut at a blank becomes "Ann" with n = 4, but stays whole with n = 3, as the
// blank has index 3. The length is taken beforehand because the loop itself shortens the string.
void hxCutName(char *text, char character, uint32_t n) {
    size_t k = strlen(text);
    if (n < k) k = n;
    for (size_t i = 0; i < k; i++)
        if (text[i] == character) text[i] = 0;
}

// Takes everything after the first blank, so a name of three words gives the last two. At most n
// bytes are copied and a NUL is added, so out needs n + 1 bytes: "Carl Miller" with n = 4 gives
// "Mill".
void hxGetLastName(const char *text, char *out, uint32_t n) {
    // A name of one word is its own last name.
    const char *blank = strchr(text, ' ');
    const char *last = blank ? blank + 1 : text;
    size_t len = strlen(last);
    if (len > n) len = n;
    memcpy(out, last, len);
    out[len] = 0;
}
