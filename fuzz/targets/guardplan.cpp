// Guard files as the planner loads them: the routes of the shop's and the
// museum's guards read into their handlers (all of a building's guards or
// none), written back and read again (the same bytes must come back).
#include "fuzz.h"
#include "planning/guards.h"
#include "planning/planfile.h"
#include "team.h"

static FuzzTeam team;

static void setUp() {
    fuzzStartWorld();
    team = fuzzMakeTeam();
}

static uint32_t loadRoutes(const void *data, uint32_t size, uint8_t first, uint8_t end) {
    PlanFile *f = plFileFromBytes(data, size);
    uint32_t ok = grdDo(f, team.sys, team.persons, first, end, GRD_LOAD);
    plFileDiscard(f);
    return ok;
}

static std::string savedRoutes(uint8_t first, uint8_t end) {
    PlanFile *f = plFileOpen("", "wb");
    grdDo(f, team.sys, team.persons, first, end, GRD_SAVE);
    std::string bytes(reinterpret_cast<const char *>(f->Data), f->Size);
    plFileDiscard(f);
    return bytes;
}

static void runBuilding(const uint8_t *data, uint32_t size, uint8_t first, uint8_t end) {
    std::string none = fuzzTeamActions(team);
    if (!loadRoutes(data, size, first, end)) {
        if (fuzzTeamActions(team) != none) fuzzFail("routes that did not load left actions");
        return;
    }
    std::string saved = savedRoutes(first, end), loaded = fuzzTeamActions(team);
    fuzzClearTeam(team);
    if (!loadRoutes(saved.data(), uint32_t(saved.size()), first, end))
        fuzzFail("saved routes did not load");
    if (fuzzTeamActions(team) != loaded) fuzzFail("saved routes loaded other actions");
    if (savedRoutes(first, end) != saved) fuzzFail("routes changed on a reload");
    fuzzClearTeam(team);
}

static void run(const uint8_t *data, size_t size) {
    uint32_t n = uint32_t(size > PLAN_FILE_MAX + 1 ? PLAN_FILE_MAX + 1 : size);
    uint8_t shop = uint8_t(team.burglars), museum = uint8_t(shop + team.shopGuards);
    runBuilding(data, n, shop, museum);
    runBuilding(data, n, museum, uint8_t(museum + team.museumGuards));
}

static void reset() {
    fuzzClearTeam(team);
}

const FuzzTarget fuzzTarget = {{"data/*.gua"}, nullptr, setUp, run, reset};
