// Saving and loading whole games, the requester of a cancelled place menu,
// and the status line of the menu area.
//
// A slot is five files in "datadisk": the objects and relations of the main
// and of the building database and the story state (enabled choices and
// the occurrence count of every scene). Their titles are in games.lst; the
// titles of empty slots in origin.lst.
#include "gameplay/gp_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "base/atomic.h"
#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/list.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_handlers.h"
#include "gfx/gfx.h"
#include "gfx/input.h"

namespace {

const char *const slotFiles[GP_SLOT_FILES] = {
    "hxmain%u.dat", "hxmain%u.rel", "hxbuild%u.dat", "hxbuild%u.rel", "hxstory%u.dat",
};

PlayerRecord *playerRecord() {
    return dbGet<PlayerRecord>(getKey(Key_Player));
}

void statusKey(const char *key) {
    char line[TXT_LINE_MAX];
    PrintStatus(txtGetNthString(TXT_STATUS, key, 0, line));
}

// A list file of datadisk, or NULL when it is missing or empty.
List *readSlotList(const char *name) {
    char path[DSK_PATH_MAX];
    if (!dskBuildPathName(0, "datadisk", name, path)) return nullptr;
    List *list = CreateList();
    if (!ReadList(list, 0, path)) {
        RemoveList(list);
        return nullptr;
    }
    return list;
}

const char *lineOf(List *list, uint32_t n) {
    auto *node = static_cast<ListNode *>(GetNthNode(list, n));
    return node ? (node->name ? node->name : "") : nullptr;
}

// Reads one "%u" and the blanks and line ends after it; false at the end of
// the text or where no number stands.
bool readNumber(const char *&at, const char *end, uint32_t *value) {
    if (at >= end || *at < '0' || *at > '9') return false;
    uint32_t v = 0;
    while (at < end && *at >= '0' && *at <= '9')
        v = v * 10 + uint32_t(*at++ - '0'); // wraps as scanf's %u does
    while (at < end && (*at == '\r' || *at == '\n' || *at == ' ' || *at == '\t'))
        at++;
    *value = v;
    return true;
}

} // namespace

void PrintStatus(const char *text) {
    gfxSetDrMd(m_gc, 0);
    gfxSetRect(0, 320);
    gfxSetPens(m_gc, 249, 254, 255);
    gfxPrint(m_gc, text, 10, GFX_PRINT_CENTER | GFX_PRINT_SHADOW);
}

void gpSlotFileName(uint32_t slot, uint32_t file, char *out, uint32_t size) {
    snprintf(out, size, slotFiles[file < GP_SLOT_FILES ? file : 0], slot);
}

void gpSlotTitle(uint32_t slot, char *out, uint32_t size) {
    char name[LIST_LINE_MAX];
    snprintf(name, sizeof(name), "%s", GetCurrLocName());
    hxCutName(name, ' ', 15);
    char date[GP_DATE_MAX];
    BuildDate(film ? film->Day : 0, date);
    snprintf(out, size, "%s, %s(%u)", name, date, slot + 1);
}

// ---------------------------------------------------------------------------
// The story state

bool gpWriteStoryState(const char *path, AtomicSave *save) {
    HXString text;
    char line[32];
    snprintf(line, sizeof(line), "%u\r\n", film->EnabledChoices);
    text += line;
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        snprintf(line, sizeof(line), "%u\r\n%u\r\n", film->Scenes[i].Id,
                 uint32_t(film->Scenes[i].Occurred));
        text += line;
    }
    return atomWrite(save, path, text.data(), text.size());
}

namespace {

// Reads a story state; with apply the choices and counts are set as they
// come. Unknown ids fail it, but the counts of the known ones are still set.
bool gpWalkStoryState(const char *path, const char *data, uint32_t length, bool apply) {
    const char *at = data, *end = data + length;
    uint32_t value = 0;
    if (!readNumber(at, end, &value)) {
        DebugMsg(1, ModuleGP, "Story state %s holds no choices", path);
        return false;
    }
    if (apply) SetEnabledChoices(value);
    bool ok = true;
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        uint32_t id = 0, count = 0;
        // A file that ends before every scene has its count is no game.
        if (!readNumber(at, end, &id) || !readNumber(at, end, &count)) {
            if (ok)
                DebugMsg(1, ModuleGP, "Story state %s ends after %u of %u scenes", path, i,
                         film->SceneCount);
            return false;
        }
        Scene *s = GetScene(id);
        if (!s) {
            if (ok) DebugMsg(1, ModuleGP, "Story state %s names no scene 0x%X", path, id);
            ok = false;
            continue;
        }
        if (apply) s->Occurred = uint16_t(count);
    }
    return ok;
}

} // namespace

bool gpReadStoryState(const char *path) {
    uint32_t length = 0;
    char *data = static_cast<char *>(dskLoadSized(path, &length));
    bool ok = gpWalkStoryState(path, data, length, true);
    free(data);
    return ok;
}

bool gpCheckStoryState(const char *path) {
    uint32_t length = 0;
    char *data = static_cast<char *>(dskTryLoad(path, &length));
    if (!data) {
        DebugMsg(1, ModuleGP, "Cannot read %s", path);
        return false;
    }
    bool ok = gpWalkStoryState(path, data, length, false);
    free(data);
    return ok;
}

// ---------------------------------------------------------------------------
// Slots

void gpRecoverSaves() {
    char folder[DSK_PATH_MAX];
    if (dskBuildPathName(2, "datadisk", "", folder)) atomRecover(folder);
}

bool gpSaveSlot(uint32_t slot, List *games) {
    static const char *const what[GP_SLOT_FILES] = {
        "main objects", "main relations", "building objects", "building relations", "story state"};
    // Every file is staged first; the slot's old files and its title are
    // replaced together, in one commit, once all of them are complete.
    AtomicSave save;
    atomBegin(&save);
    char path[DSK_PATH_MAX];
    for (uint32_t i = 0; i < GP_SLOT_FILES; i++) {
        char name[32];
        gpSlotFileName(slot, i, name, sizeof(name));
        bool ok = dskBuildPathName(1, "datadisk", name, path);
        switch (ok ? i : GP_SLOT_FILES) {
        case 0:
            ok = dbSaveAllObjects(path, DB_MAIN_OFFSET, DB_RANGE_SIZE, &save);
            break;
        case 1:
            ok = SaveRelations(path, DB_MAIN_OFFSET, DB_RANGE_SIZE, &save);
            break;
        case 2:
            ok = dbSaveAllObjects(path, DB_BUILD_OFFSET, DB_RANGE_SIZE, &save);
            break;
        case 3:
            ok = SaveRelations(path, DB_BUILD_OFFSET, DB_RANGE_SIZE, &save);
            break;
        case 4:
            ok = gpWriteStoryState(path, &save);
            break;
        default:
            break;
        }
        if (!ok) {
            DebugMsg(1, ModuleGP, "Saving slot %u: the %s could not be written", slot + 1, what[i]);
            atomAbort(&save);
            return false;
        }
    }
    if (games) {
        // The slot's line by its position (two empty slots may carry the
        // same title).
        void *line = GetNthNode(games, slot);
        char title[GP_TITLE_MAX + 8];
        gpSlotTitle(slot, title, sizeof(title));
        if (!line || !dskBuildPathName(1, "datadisk", "games.lst", path)) {
            atomAbort(&save);
            return false;
        }
        ReplaceNodeByAddr(games, line, CreateNode(nullptr, 0, title));
        if (!WriteList(games, path, &save)) {
            DebugMsg(1, ModuleGP, "Saving slot %u: the titles could not be written", slot + 1);
            atomAbort(&save);
            return false;
        }
    }
    if (!atomCommit(&save)) {
        DebugMsg(1, ModuleGP, "Saving slot %u: the files could not be put in place", slot + 1);
        atomAbort(&save);
        return false;
    }
    return true;
}

namespace {

bool inSavedRange(ObjectNumber nr) {
    auto in = [nr](uint32_t offset) { return nr > offset && nr - offset <= DB_RANGE_SIZE; };
    return in(DB_MAIN_OFFSET) || in(DB_BUILD_OFFSET);
}

} // namespace

bool gpCheckSlot(uint32_t slot) {
    char path[GP_SLOT_FILES][DSK_PATH_MAX];
    for (uint32_t i = 0; i < GP_SLOT_FILES; i++) {
        char name[32];
        gpSlotFileName(slot, i, name, sizeof(name));
        if (!dskBuildPathName(0, "datadisk", name, path[i])) {
            DebugMsg(1, ModuleGP, "Slot %u lacks %s", slot + 1, name);
            return false;
        }
    }
    DbFileObjects objects;
    if (!dbCheckObjectFile(path[0], &objects) || !dbCheckObjectFile(path[2], &objects))
        return false;

    // The kind each number will have after the load: the first record of it
    // in load order; objects outside the two ranges stay and come first.
    std::unordered_map<ObjectNumber, ObjectTypeId, std::hash<ObjectNumber>,
                       std::equal_to<ObjectNumber>,
                       HXAllocator<std::pair<const ObjectNumber, ObjectTypeId>>>
        kinds;
    for (const DbFileObject &o : objects)
        kinds.emplace(o.nr, o.type);
    auto kindOf = [&kinds](ObjectNumber nr) -> ObjectTypeId {
        if (!inSavedRange(nr))
            if (void *kept = dbGetObject(nr)) return dbGetObjectType(kept);
        auto it = kinds.find(nr);
        return it == kinds.end() ? 0 : it->second;
    };
    char why[ERR_MSG_MAX];
    if (!dbFixedObjectsFit(kindOf, why, sizeof(why))) {
        DebugMsg(1, ModuleGP, "Slot %u: %s in %s", slot + 1, why, path[0]);
        return false;
    }
    auto known = [&kindOf](uint32_t nr) { return kindOf(nr) != 0; };
    return CheckRelations(path[1], known) && CheckRelations(path[3], known) &&
           gpCheckStoryState(path[4]);
}

bool gpLoadSlot(uint32_t slot) {
    ShowMenuBackground();
    statusKey("LOADING");
    if (!gpCheckSlot(slot)) {
        DebugMsg(1, ModuleGP, "Slot %u is damaged: not loaded", slot + 1);
        return false;
    }
    if (gpHandlers.hxResetOrganisation) gpHandlers.hxResetOrganisation();
    RemRelations(DB_MAIN_OFFSET, DB_RANGE_SIZE);
    RemRelations(DB_BUILD_OFFSET, DB_RANGE_SIZE);
    dbDeleteAllObjects(DB_MAIN_OFFSET, DB_RANGE_SIZE);
    dbDeleteAllObjects(DB_BUILD_OFFSET, DB_RANGE_SIZE);
    txtReset(TXT_OBJECTS);

    char path[GP_SLOT_FILES][DSK_PATH_MAX];
    for (uint32_t i = 0; i < GP_SLOT_FILES; i++) {
        char name[32];
        gpSlotFileName(slot, i, name, sizeof(name));
        dskBuildPathName(0, "datadisk", name, path[i]);
    }
    // The object files first, in the order their names are in the text.
    // The check has read the same files: a failure now is the disk's.
    bool loaded = dbLoadAllObjects(path[0]) && dbLoadAllObjects(path[2]) &&
                  LoadRelations(path[1]) && LoadRelations(path[3]) && gpReadStoryState(path[4]);
    if (!loaded) gpFinishLoad(false);
    dbCheckFixedObjects();
    return true;
}

void gpFinishLoad(bool loaded) {
    PlayerRecord *player = playerRecord();
    if (!loaded || !player) {
        if (player) player->CurrScene = 0;
        ErrorMsg(ErrDisk, ModuleLS, 2);
    }
    film->Day = player->CurrDay;
    film->Minute = player->CurrMinute;
    film->PreviousLocation = film->CurrentLocation;
    film->CurrentLocation = -1;
    SceneArgs.NextSceneId = GetLocScene(int32_t(player->CurrLocation))->Id;
}

bool hxSaveTheBrak() {
    ShowMenuBackground();
    if (PlayerRecord *player = playerRecord()) {
        Scene *s = GetCurrentScene();
        player->CurrScene = s ? s->Id : 0;
        player->CurrDay = film->Day;
        player->CurrMinute = film->Minute;
        player->CurrLocation = uint32_t(film->CurrentLocation);
    }
    gpRecoverSaves(); // the titles of an interrupted save first
    List *games = readSlotList("games.lst");
    if (!games) return false;
    ListGuard gamesGuard(games);

    inpTurnESC(1);
    inpTurnFunctionKey(0);
    uint32_t a = Menu(games, 15, 0, nullptr, 0);
    inpTurnFunctionKey(1);
    if (a >= GP_SLOTS || a >= GetNrOfNodes(games)) return false;

    statusKey("SAVING");
    bool saved = gpSaveSlot(a, games);
    if (!saved) {
        ShowMenuBackground();
        statusKey("NOT_SAVING");
        inpWaitFor(InpSelect);
    }
    return saved;
}

bool hxLoadTheBrak() {
    gpRecoverSaves();
    List *games = readSlotList("games.lst");
    List *origin = readSlotList("origin.lst");
    if (!games || !origin) {
        RemoveList(games);
        RemoveList(origin);
        ErrorMsg(ErrDisk, ModuleLS, 1);
    }
    ListGuard gamesGuard(games), originGuard(origin);
    ShowMenuBackground();
    inpTurnFunctionKey(0);
    inpTurnESC(1);
    uint32_t a = Menu(games, 15, 0, nullptr, 0);
    inpTurnFunctionKey(1);

    const char *title = a < GP_SLOTS ? lineOf(games, a) : nullptr;
    const char *empty = a < GP_SLOTS ? lineOf(origin, a) : nullptr;
    // A damaged slot is refused as an empty one is: the game goes on.
    if (title && (!empty || strcmp(title, empty) != 0) && gpLoadSlot(a)) {
        gpFinishLoad(true);
        return true;
    }

    ShowMenuBackground();
    statusKey("NOT_LOADING");
    inpWaitFor(InpSelect);
    ShowMenuBackground();
    if (film) {
        film->PreviousLocation = film->CurrentLocation;
        film->CurrentLocation = -1;
    }
    if (PlayerRecord *player = playerRecord()) {
        Scene *s = GetCurrentScene();
        player->CurrScene = s ? s->Id : 0;
        SceneArgs.NextSceneId = player->CurrScene;
    }
    return false;
}

void ShowTheBrakRequester(uint32_t) {
    inpTurnESC(0);
    ShowMenuBackground();
    List *menu = txtGoKey(TXT_MENU, "ESCMenu_STD");
    ListGuard menuGuard(menu);
    inpTurnFunctionKey(0);
    uint32_t a = Menu(menu, (GamePlayMode & PlayModeDemo) ? 3 : 15, 0, nullptr, 0);
    inpTurnFunctionKey(1);

    // The player record is fetched after each step: a load replaces it.
    switch (a) {
    case 1:
        if (PlayerRecord *player = playerRecord()) player->CurrScene = SCENE_QUIT_ID;
        ShowMenuBackground();
        break;
    case 3:
        hxLoadTheBrak();
        ShowMenuBackground();
        break;
    case 2:
        hxSaveTheBrak();
        [[fallthrough]];
    default:
        // Continue, and a cancelled requester likewise: the place menu comes
        // back (a scene left in the record by an earlier load is not gone to).
        if (PlayerRecord *player = playerRecord()) player->CurrScene = 0;
        ShowMenuBackground();
        hxRefreshLocationInTitle(film->CurrentLocation);
        break;
    }
    inpTurnESC(1);
}
