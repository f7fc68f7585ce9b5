// STAND-IN for the organisation of a job and the player, until the
// burglary layer has them: planning finds no job to organise. The plan
// system's and the organisation's reset are filled by plRegister.
#include "base/error.h"
#include "gameplay/gp_handlers.h"

namespace {

uint32_t standInOrganisation() {
    DebugMsg(2, ModuleGP, "hxOrganisation: not there yet");
    return 0;
}

int32_t standInPlayer(uint32_t building, uint32_t, PlayerActionFunc) {
    DebugMsg(2, ModuleGP, "plPlayer(%u): not there yet", building);
    return PLAYER_NOT_PLAYED;
}

} // namespace

void gpStandInPlanning(GpHandlers &h) {
    h.hxOrganisation = standInOrganisation;
    h.plPlayer = standInPlayer;
}
