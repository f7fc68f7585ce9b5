// The start menu and the outer game loop: a story is read, a game is begun
// or loaded, the scenes run, and everything is cleared again, until the
// player quits.
#include "gameplay/gp_main.h"

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_load.h"
#include "gfx/gfx.h"
#include "gfx/input.h"

namespace {

// The add-on is tested first, so each of its two editions has its own key in the status text.
const char *editionKey() {
    if (setup.addOn)
        return setup.cdEdition ? "BITTE_WARTEN_PC_CD_ROM_ARVEN" : "BITTE_WARTEN_PC_ARVEN";
    return setup.cdEdition ? "BITTE_WARTEN_PC_CD_ROM" : "BITTE_WARTEN_PC";
}

// All four paths are resolved before the object text is reset and anything is loaded. Both object
// files come before the relation files, because relations join objects that must already exist.
void loadNewGame() {
    static const char *const files[] = {"hxmain.dat", "hxbuild.dat", "hxmain.rel", "hxbuild.rel"};
    char path[4][DSK_PATH_MAX];
    for (int i = 0; i < 4; i++)
        if (!dskBuildPathName(0, "data", files[i], path[i])) ErrorMsg(ErrDisk, ModuleBase, 1);
    txtReset(TXT_OBJECTS);
    if (!dbLoadAllObjects(path[0]) || !dbLoadAllObjects(path[1]) || !LoadRelations(path[2]) ||
        !LoadRelations(path[3]))
        ErrorMsg(ErrDisk, ModuleBase, 1);
    InitTaxiLocations();
}

// A grant between objects the world lacks is skipped.
void grant(uint32_t left, RelationId id, uint32_t right, uint32_t parameter = NO_PARAMETER) {
    void *l = dbGetObject(left), *r = dbGetObject(right);
    if (!l || !r) {
        // Names the side that is lacking; when both are, only the left number is reported.
        DebugMsg(2, ModuleBase, "Trainer: no object %u", l ? right : left);
        return;
    }
    SetP(l, id, r, parameter);
}

// Both ends are included: 509000 to 509019 covers 20 buildings.
void grantBuildings(uint32_t first, uint32_t last) {
    for (uint32_t b = first; b <= last; b++) {
        grant(DB_NIKO, REL_HAS, b);
        if (auto *building = static_cast<BuildingRecord *>(dbIsObject(b, Object_Building)))
            building->Exactlyness = 255;
    }
}

} // namespace

void hxTrainerGrants() {
    grant(DB_NIKO, REL_HAS, getKey(24), 251);
    grant(DB_NIKO, REL_HAS, getKey(21), 180);
    grant(DB_NIKO, REL_HAS, getKey(25), 180);
    // These two abilities go to persons 9832 and 9812 instead of DB_NIKO; both join the gang
    // below.
    grant(9832, REL_HAS, getKey(20), 255);
    grant(9812, REL_HAS, getKey(26), 255);
    for (uint32_t car = 3; car <= 19; car++)
        grant(DB_NIKO, REL_HAS, car);
    for (uint32_t tool = 9502; tool <= 9524; tool++)
        grant(DB_NIKO, REL_HAS, tool);
    grant(DB_NIKO, REL_HAS, 9526);
    grant(DB_NIKO, REL_HAS, 9527);

    grant(DB_NIKO, REL_GANG, 9802);
    grant(DB_NIKO, REL_GANG, 9832);
    // Together the gang grants cover 9802 to 9848 except 9822, 9823, 9846 and 9847, so the ranges
    // can't simply be merged into one loop.
    for (uint32_t p = 9804; p <= 9821; p++)
        grant(DB_NIKO, REL_GANG, p);
    for (uint32_t p = 9824; p <= 9831; p++)
        grant(DB_NIKO, REL_GANG, p);
    grant(DB_NIKO, REL_GANG, 9803);
    for (uint32_t p = 9833; p <= 9845; p++)
        grant(DB_NIKO, REL_GANG, p);
    grant(DB_NIKO, REL_GANG, 9848);

    grantBuildings(509000, 509019);
    if (setup.addOn) {
        for (uint32_t car = 20; car <= 27; car++)
            grant(DB_NIKO, REL_HAS, car);
        for (uint32_t p = 9849; p <= 9858; p++)
            grant(DB_NIKO, REL_GANG, p);
        grantBuildings(509101, 509108);
    }
}

// Returns STARTUP_NOTHING for a cancelled menu or a refused load, and MainLoop then asks again.
// The story must be initialised before the call, since loading a slot writes into film and its
// scenes.
uint8_t StartupMenu() {
    List *menu = txtGoKey(TXT_MENU, "STARTUP_MENU");
    ShowMenuBackground();
    char line[TXT_LINE_MAX];
    PrintStatus(txtGetNthString(TXT_STATUS, editionKey(), 0, line));

    inpTurnFunctionKey(0);
    inpTurnESC(0);
    // The mask 7 has bits 0 to 2 set, matching the three choices handled below.
    uint32_t choice = Menu(menu, 7, 0, nullptr, 0);
    inpTurnFunctionKey(1);
    inpTurnESC(1);

    uint8_t result = STARTUP_NOTHING;
    switch (choice) {
    case 0:
        loadNewGame();
        result = STARTUP_READY;
        break;
    case 1:
        txtReset(TXT_OBJECTS);
        if (hxLoadTheBrak()) {
            // gpFinishLoad has derived this scene from the player's saved location.
            film->StartScene = SceneArgs.NextSceneId;
            result = STARTUP_READY;
        }
        break;
    case 2:
        result = STARTUP_QUIT;
        break;
    default:
        break;
    }
    RemoveList(menu);
    return result;
}

// Relations go before the objects they join, the same order gpLoadSlot uses.
static void gpClearGame() {
    RemRelations(0, 0);
    dbDeleteAllObjects(0, 0);
    CloseStory();
}

void MainLoop() {
    gfxChangeColors(l_gc, 0, 4, nullptr);
    gfxChangeColors(m_gc, 0, 4, nullptr);
    hxSetPermanentColors();
    gfxShow(CurrentBackground, GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN | GFX_SHOW_OPAQUE, 0, -1, -1);
    gfxSetRGB(nullptr, 15, 63, 63, 63);
    gfxSetRGB(nullptr, 16, 63, 63, 63);
    SetBubbleType(BUBBLE_SPEAK);
    ShowMenuBackground();

    SceneId id = SCENE_QUIT_ID;
    do {
        // Each round needs a fresh story, because gpClearGame closed the last one.
        InitStory((GamePlayMode & PlayModeDemo) ? "hxstory.dem" : "hxstory.pc");
        uint8_t choice;
        while ((choice = StartupMenu()) == STARTUP_NOTHING) {
        }
        if (choice == STARTUP_QUIT) {
            gpClearGame();
            break;
        }
        // For a new and a loaded game alike.
        if (GamePlayMode & PlayModeTrainer) hxTrainerGrants();
        // The scene id that ends the story decides what follows: SCENE_RESTART_ID leads back to
        // the start menu, any other leaves the loop once the game is cleared.
        id = PlayStory();
        gpClearGame();
    } while (id == SCENE_RESTART_ID);
}
