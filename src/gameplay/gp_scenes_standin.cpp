// STAND-IN for the story's own handlers (the police, prison, the burglary
// outcomes, the hotel room, the inside of buildings, the chapters and the
// story events), until the story layer exists.
#include "base/base.h"
#include "base/error.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_handlers.h"

// A place runs its menu. A story event whose handler is not written yet has
// no menu to show: it passes, and the story goes on where the scene leads,
// or back to the place the player is at.
void gpStandInDone() {
    Scene *scene = GetCurrentScene();
    if (!scene || (scene->Choices & film->EnabledChoices)) {
        StdDone();
        return;
    }
    if (scene->Successors && GetNrOfNodes(scene->Successors)) {
        SceneArgs.NextSceneId = static_cast<SceneIdNode *>(GetNthNode(scene->Successors, 0))->Id;
    } else {
        int32_t location =
            film->CurrentLocation >= 0 ? film->CurrentLocation : film->PreviousLocation;
        Scene *next = location >= 0 ? GetLocScene(location) : nullptr;
        // An event that is its place's own scene (prison) would come back to
        // itself for ever: back where the player came from.
        if (next == scene && film->PreviousLocation >= 0 && film->PreviousLocation != location)
            next = GetLocScene(film->PreviousLocation);
        SceneArgs.NextSceneId = next && next != scene ? next->Id : SCENE_HOTEL_ROOM_ID;
    }
    DebugMsg(2, ModuleGP, "Scene 0x%x: its event is not written yet, going on to 0x%x", scene->Id,
             SceneArgs.NextSceneId);
}

void gpStandInStory(GpHandlers &h) {
#define GP_STAND_IN(name) h.name = gpStandInDone;
    GP_SCENE_HANDLERS(GP_STAND_IN)
#undef GP_STAND_IN
    h.hxInitFahndung = StdInit;
    h.hxInitPrison = StdInit;
}
