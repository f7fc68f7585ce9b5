// What the story engine and the place menu call in the layers above them:
// the common place actions, the taxi destinations, the organisation of a
// job, the player, the plan system and the handlers of particular places
// and story events. gameplay owns this table and never calls those layers
// by name; each layer fills its slots from its own register function
// (scRegister, plRegister), which the program calls at start-up. A slot
// stays empty until then.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "gameplay/gp.h"

// What plPlayer returns.
enum : int32_t {
    PLAYER_NOT_PLAYED = 0, // the job did not start
    PLAYER_CAUGHT = 1,
    PLAYER_ESCAPED = 2,
};

// A scripted event of one building, called on the ticks of a plan second.
typedef int32_t (*PlayerActionFunc)(uint32_t second, uint32_t building);

// The scene handlers by name, once: X(name).
#define GP_SCENE_HANDLERS(X)                                                                       \
    X(DoneTaxi)                                                                                    \
    X(DoneParking)                                                                                 \
    X(DoneGarage)                                                                                  \
    X(DoneTools)                                                                                   \
    X(DoneDealer)                                                                                  \
    X(DoneInsideHouse)                                                                             \
    X(DoneHotelRoom)                                                                               \
    X(hxDoneKaserne)                                                                               \
    X(hxDoneSouthhampton)                                                                          \
    X(hxInitFahndung)                                                                              \
    X(hxDoneFahndung)                                                                              \
    X(hxInitPrison)                                                                                \
    X(hxDonePrison)                                                                                \
    X(hxDone1stBurglary)                                                                           \
    X(hxDone2ndBurglary)                                                                           \
    X(hxDone3rdBurglary)                                                                           \
    X(hxDone4thBurglary)                                                                           \
    X(hxDone5thBurglary)                                                                           \
    X(hxDone6thBurglary)                                                                           \
    X(hxDone7thBurglary)                                                                           \
    X(hxDone8thBurglary)                                                                           \
    X(hxDone9thBurglary)                                                                           \
    X(hxDoneCredits)                                                                               \
    X(hxDoneFreeTicket)                                                                            \
    X(hxDoneArrival)                                                                               \
    X(hxDoneHotelReception)                                                                        \
    X(hxDoneFarley)                                                                                \
    X(hxDoneVanceMoney)                                                                            \
    X(hxDoneMamiCalls)                                                                             \
    X(hxDoneMeetTasker)                                                                            \
    X(hxDoneVanceAsSailor)                                                                         \
    X(hxDoneCallFromTasker)                                                                        \
    X(hxDoneNikoIsArrested)                                                                        \
    X(hxDoneDealerIsAfraid)                                                                        \
    X(hxDoneRaidInWalrus)                                                                          \
    X(hxDoneDartJager)                                                                             \
    X(hxDoneCallFromRudge)                                                                         \
    X(hxDoneVanceBurnsOffice)                                                                      \
    X(hxDoneBeautifullMorning)                                                                     \
    X(hxDoneVisitingRovuzu)                                                                        \
    X(hxDoneADream)                                                                                \
    X(hxMeetingRosenblatt)                                                                         \
    X(hxTaskerAngry)                                                                               \
    X(hxRovuzuInWalrus)                                                                            \
    X(hxRovuzuDinner)                                                                              \
    X(hxWalrusTombola)                                                                             \
    X(hxPresentInHotel)                                                                            \
    X(hxPoliceInfoTower)                                                                           \
    X(hxRainyEvening)                                                                              \
    X(hxDoneMeetingAgain)                                                                          \
    X(hxDoneRovuzuCall)                                                                            \
    X(hxDoneBirthday)                                                                              \
    X(hxWalkWithRovuzu)                                                                            \
    X(hxDoneAgent)                                                                                 \
    X(hxDoneGoAndFetchJaguar)                                                                      \
    X(hxDoneThinkOfRovuzu)                                                                         \
    X(hxDoneTerror)                                                                                \
    X(hxDoneConfessingRovuzu)                                                                      \
    X(hxDoneSouthhamptonWithoutRovuzu)                                                             \
    X(hxDoneSouthhamptonRovuzuUnknown)                                                             \
    X(hxDoneMissedDate)

struct GpHandlers {
    // Common place actions.
    uint32_t (*Go)(List *successors);
    void (*hxWait)();
    void (*Look)(int32_t location);
    void (*Information)();
    uint32_t (*hxTelefon)();
    void (*Investigate)(const char *name);
    // Taxi destinations by location index; 0 when the place has no object.
    uint32_t (*AddTaxiLocation)(uint32_t location);
    uint32_t (*RemTaxiLocation)(uint32_t location);

    // The organisation of a job: the building to rob, or 0.
    // plRegister fills it; NULL while the burglary layer is not linked (the
    // place menu then has no job to organise).
    uint32_t (*hxOrganisation)();
    // plRegister fills it; NULL while the burglary layer is
    // not linked (a game loads without a job to forget).
    void (*hxResetOrganisation)();
    // The player of a planned job: one of the PLAYER_ results.
    // plRegister fills it; NULL while the burglary layer is not linked (a
    // started job is then not played).
    int32_t (*plPlayer)(uint32_t building, uint32_t second, PlayerActionFunc fn);
    // The planner of one building, for the chapters that hand the player a
    // job ready-made. plRegister fills it.
    void (*plPlaner)(uint32_t building);
    // The scripted event of the job at DB_BUILDING_KARATE.
    // scRegister fills it; NULL plays that job without its event.
    int32_t (*hxKarateOpa)(uint32_t second, uint32_t building);
    // The plan system, created once at start-up and closed at shutdown;
    // plRegister fills them before start-up needs them.
    void (*plInit)();
    void (*plDone)();

#define GP_HANDLER_SLOT(name) SceneHandler name;
    GP_SCENE_HANDLERS(GP_HANDLER_SLOT)
#undef GP_HANDLER_SLOT
};
extern GpHandlers gpHandlers;

// Empties every slot again (tests that registered their own).
void gpResetHandlers();
