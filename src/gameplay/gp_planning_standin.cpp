// STAND-IN for the player of a job, until the burglary layer has it: no
// job is played. The organisation, its reset and the plan system are
// filled by plRegister.
#include "base/error.h"
#include "gameplay/gp_handlers.h"

namespace {

int32_t standInPlayer(uint32_t building, uint32_t, PlayerActionFunc) {
    DebugMsg(2, ModuleGP, "plPlayer(%u): not there yet", building);
    return PLAYER_NOT_PLAYED;
}

} // namespace

void gpStandInPlanning(GpHandlers &h) {
    h.plPlayer = standInPlayer;
}
