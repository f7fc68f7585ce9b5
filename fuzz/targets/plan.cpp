// Plan files: a plan read into the team's handlers as the planner loads a
// slot; what loads is written and read back (the same bytes must come
// back), what does not load leaves every handler as it was.
#include "fuzz.h"
#include "planning/planfile.h"
#include "planning/plans.h"
#include "team.h"

static FuzzTeam team;
constexpr uint32_t CROWBAR = 9511, PICK = 9502;

static void setUp() {
    fuzzStartWorld();
    team = fuzzMakeTeam();
}

// Every kind of action for each burglar, with the data the planner gives it.
static void planActions() {
    for (uint32_t i = 0; i < team.burglars; i++) {
        uint32_t me = fuzzPersonNr(team, i), next = fuzzPersonNr(team, (i + 1) % team.burglars);
        SetActivHandler(team.sys, me);
        InitAction(team.sys, ACTION_GO, uint16_t(1u << (i % 4)), 0, 12 + i);
        InitAction(team.sys, ACTION_WAIT, 0, 0, 3);
        InitAction(team.sys, ACTION_SIGNAL, next, 0, 1);
        InitAction(team.sys, ACTION_WAIT_SIGNAL, next, 0, 4);
        InitAction(team.sys, ACTION_USE, 540042, PICK, 40);
        InitAction(team.sys, ACTION_OPEN, 540042, 0, 2);
        InitAction(team.sys, ACTION_TAKE, 540042, 9601, 6);
        InitAction(team.sys, ACTION_DROP, DB_FIRST_BAG, 9601, 6);
        InitAction(team.sys, ACTION_CLOSE, 540042, 0, 2);
        InitAction(team.sys, ACTION_GO, 8, 0, 65535);
    }
}

static void writeSeed(const std::string &path) {
    PlanFile *f = plFileOpen(path.c_str(), "wb");
    plWritePlan(f, team.sys, team.persons, team.burglars);
    if (!plFileClose(f)) fuzzFail("cannot write %s", path.c_str());
}

// A plan of the team, an empty one, one made by a larger team, and one
// made while the player had a tool he lacks now.
static void makeSeeds(const std::string &folder) {
    writeSeed(folder + "/empty.pln");
    planActions();
    writeSeed(folder + "/team.pln");
    InitHandler(team.sys, 9805, 0);
    writeSeed(folder + "/larger-team.pln");
    CloseHandler(team.sys, 9805);
    void *player = dbGetObject(DB_NIKO);
    SetP(player, REL_HAS, dbGetObject(CROWBAR), NO_PARAMETER);
    writeSeed(folder + "/more-tools.pln");
    UnSet(player, REL_HAS, dbGetObject(CROWBAR));
    fuzzClearTeam(team);
}

static uint32_t readPlan(const void *data, uint32_t size) {
    PlanFile *f = plFileFromBytes(data, size);
    List *missingPersons = nullptr, *missingTools = nullptr;
    uint32_t ok =
        plReadPlan(f, team.sys, team.persons, team.burglars, &missingPersons, &missingTools);
    if (ok && (missingPersons || missingTools))
        fuzzFail("a plan loaded with persons or tools missing");
    RemoveList(missingPersons);
    RemoveList(missingTools);
    plFileDiscard(f);
    return ok;
}

static std::string writtenPlan() {
    PlanFile *f = plFileOpen("", "wb");
    plWritePlan(f, team.sys, team.persons, team.burglars);
    std::string bytes(reinterpret_cast<const char *>(f->Data), f->Size);
    plFileDiscard(f);
    return bytes;
}

static void run(const uint8_t *data, size_t size) {
    std::string none = fuzzTeamActions(team);
    if (!readPlan(data, uint32_t(size > PLAN_FILE_MAX + 1 ? PLAN_FILE_MAX + 1 : size))) {
        if (fuzzTeamActions(team) != none) fuzzFail("a plan that did not load left actions");
        return;
    }
    std::string first = writtenPlan(), loaded = fuzzTeamActions(team);
    fuzzClearTeam(team);
    if (!readPlan(first.data(), uint32_t(first.size()))) fuzzFail("a written plan did not load");
    if (fuzzTeamActions(team) != loaded) fuzzFail("a written plan loaded other actions");
    if (writtenPlan() != first) fuzzFail("a plan changed on a reload");
}

static void reset() {
    fuzzClearTeam(team);
}

const FuzzTarget fuzzTarget = {{}, makeSeeds, setUp, run, reset};
