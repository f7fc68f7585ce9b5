// STAND-IN for the place and story handlers, until each is written. Every
// handler runs as the standard pair does; when its own module lands, its
// line here is deleted (the bindings in LinkScenes stay as they are).
#include "base/base.h"
#include "base/error.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_scenes.h"

#define GP_STAND_IN_INIT(name)                                                                     \
    void name() {                                                                                  \
        StdInit();                                                                                 \
    }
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
        int32_t location = film->CurrentLocation >= 0 ? film->CurrentLocation : film->PreviousLocation;
        SceneArgs.NextSceneId = location >= 0 ? GetLocScene(location)->Id : SCENE_HOTEL_ROOM_ID;
    }
    DebugMsg(2, ModuleGP, "Scene 0x%x: its event is not written yet, going on to 0x%x", scene->Id,
             SceneArgs.NextSceneId);
}

#define GP_STAND_IN_DONE(name)                                                                     \
    void name() { gpStandInDone(); }

GP_STAND_IN_DONE(DoneTaxi)
GP_STAND_IN_DONE(DoneParking)
GP_STAND_IN_DONE(DoneGarage)
GP_STAND_IN_DONE(DoneTools)
GP_STAND_IN_DONE(DoneDealer)
GP_STAND_IN_DONE(DoneInsideHouse)
GP_STAND_IN_DONE(DoneHotelRoom)

GP_STAND_IN_DONE(hxDoneKaserne)
GP_STAND_IN_DONE(hxDoneSouthhampton)

GP_STAND_IN_INIT(hxInitFahndung)
GP_STAND_IN_DONE(hxDoneFahndung)
GP_STAND_IN_INIT(hxInitPrison)
GP_STAND_IN_DONE(hxDonePrison)

GP_STAND_IN_DONE(hxDone1stBurglary)
GP_STAND_IN_DONE(hxDone2ndBurglary)
GP_STAND_IN_DONE(hxDone3rdBurglary)
GP_STAND_IN_DONE(hxDone4thBurglary)
GP_STAND_IN_DONE(hxDone5thBurglary)
GP_STAND_IN_DONE(hxDone6thBurglary)
GP_STAND_IN_DONE(hxDone7thBurglary)
GP_STAND_IN_DONE(hxDone8thBurglary)
GP_STAND_IN_DONE(hxDone9thBurglary)

GP_STAND_IN_DONE(hxDoneCredits)
GP_STAND_IN_DONE(hxDoneFreeTicket)
GP_STAND_IN_DONE(hxDoneArrival)
GP_STAND_IN_DONE(hxDoneHotelReception)
GP_STAND_IN_DONE(hxDoneFarley)
GP_STAND_IN_DONE(hxDoneVanceMoney)
GP_STAND_IN_DONE(hxDoneMamiCalls)
GP_STAND_IN_DONE(hxDoneMeetTasker)
GP_STAND_IN_DONE(hxDoneVanceAsSailor)
GP_STAND_IN_DONE(hxDoneCallFromTasker)
GP_STAND_IN_DONE(hxDoneNikoIsArrested)
GP_STAND_IN_DONE(hxDoneDealerIsAfraid)
GP_STAND_IN_DONE(hxDoneRaidInWalrus)
GP_STAND_IN_DONE(hxDoneDartJager)
GP_STAND_IN_DONE(hxDoneCallFromRudge)
GP_STAND_IN_DONE(hxDoneVanceBurnsOffice)
GP_STAND_IN_DONE(hxDoneBeautifullMorning)
GP_STAND_IN_DONE(hxDoneVisitingRovuzu)
GP_STAND_IN_DONE(hxDoneADream)
GP_STAND_IN_DONE(hxMeetingRosenblatt)
GP_STAND_IN_DONE(hxTaskerAngry)
GP_STAND_IN_DONE(hxRovuzuInWalrus)
GP_STAND_IN_DONE(hxRovuzuDinner)
GP_STAND_IN_DONE(hxWalrusTombola)
GP_STAND_IN_DONE(hxPresentInHotel)
GP_STAND_IN_DONE(hxPoliceInfoTower)
GP_STAND_IN_DONE(hxRainyEvening)
GP_STAND_IN_DONE(hxDoneMeetingAgain)
GP_STAND_IN_DONE(hxDoneRovuzuCall)
GP_STAND_IN_DONE(hxDoneBirthday)
GP_STAND_IN_DONE(hxWalkWithRovuzu)
GP_STAND_IN_DONE(hxDoneAgent)
GP_STAND_IN_DONE(hxDoneGoAndFetchJaguar)
GP_STAND_IN_DONE(hxDoneThinkOfRovuzu)
GP_STAND_IN_DONE(hxDoneTerror)
GP_STAND_IN_DONE(hxDoneConfessingRovuzu)
GP_STAND_IN_DONE(hxDoneSouthhamptonWithoutRovuzu)
GP_STAND_IN_DONE(hxDoneSouthhamptonRovuzuUnknown)
GP_STAND_IN_DONE(hxDoneMissedDate)

// Needs the location objects; until then no place becomes a destination.
uint32_t AddTaxiLocation(uint32_t location) {
    DebugMsg(2, ModuleGP, "AddTaxiLocation(%u): not there yet", location);
    return 0;
}
