// The plan slots of the buildings and the sample plans. Every building gets
// datadisk/<stem>.pll with no slot used; every world/plans/<name>.plan.txt
// becomes plans/<name>.pln, a plan file as the planner saves it, which the
// tests (and a player who wants a plan to play before making one) copy into
// a slot: datadisk/<stem><slot>.pln, with the slot's bit in the .pll.
//
// A plan source: "building <nr>", "tools <nr> ..." (the tools the player
// owned when the plan was saved: he needs all of them to load it),
// optionally "slot <1..4>" (the plan ships in that slot of the building's
// datadisk, its bit set in the .pll: a plan the game offers from the start),
// then per burglar "burglar <nr>" and his actions in time order, one a line:
//   walk left|right|up|down <units>   wait <units>
//   signal <person> <units>           waitsignal <person> <units>
//   use <object> <tool, or the area a stair leaves> <units>
//   take <container> <loot> <units>   drop <bag or container> <loot> <units>
//   open <object> <units>             close <object> <units>
// A unit is a third of a second and two pixels of a walk. The file is
// written through the game's plan writer and read back through its reader.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "planning/guards.h"
#include "planning/plans.h"
#include "planning/system.h"
#include "worldbuild.h"

namespace {

struct Step {
    uint16_t type;
    uint32_t d1, d2, duration;
};

struct PlanSource {
    std::string name, path;
    uint32_t building = 0, slot = 0;
    std::vector<uint32_t> tools;
    std::vector<std::pair<uint32_t, std::vector<Step>>> burglars;
};

uint32_t number(const PlanSource &p, size_t line, const std::string &text) {
    char *end = nullptr;
    unsigned long v = strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end || v > 0xFFFFFFFFul)
        wbFail("%s:%zu: '%s' is not a number", p.path.c_str(), line, text.c_str());
    return uint32_t(v);
}

void needObject(const PlanSource &p, size_t line, uint32_t nr) {
    if (!dbGetObject(nr)) wbFail("%s:%zu: there is no object %u", p.path.c_str(), line, nr);
}

PlanSource readSource(const std::string &path, const std::string &name) {
    PlanSource p;
    p.path = path;
    p.name = name;
    std::vector<std::string> lines = wbReadLines(path);
    for (size_t n = 1; n <= lines.size(); n++) {
        std::vector<std::string> w = wbWords(lines[n - 1]);
        if (w.empty()) continue;
        auto num = [&](size_t i) { return number(p, n, w[i]); };
        const std::string &k = w[0];
        if (k == "building" && w.size() == 2) {
            p.building = num(1);
            if (!dbIf<BuildingRecord>(dbGetObject(p.building)))
                wbFail("%s:%zu: %u is no building", path.c_str(), n, p.building);
            continue;
        }
        if (k == "slot" && w.size() == 2) {
            p.slot = num(1);
            if (p.slot < 1 || p.slot > PLAN_SLOTS)
                wbFail("%s:%zu: a slot is 1 to %u", path.c_str(), n, PLAN_SLOTS);
            continue;
        }
        if (k == "tools") {
            for (size_t i = 1; i < w.size(); i++) {
                p.tools.push_back(num(i));
                if (!dbIf<ToolRecord>(dbGetObject(p.tools.back())))
                    wbFail("%s:%zu: %u is no tool", path.c_str(), n, p.tools.back());
            }
            continue;
        }
        if (k == "burglar" && w.size() == 2) {
            uint32_t who = num(1);
            if (!dbIf<PersonRecord>(dbGetObject(who)))
                wbFail("%s:%zu: %u is no person", path.c_str(), n, who);
            p.burglars.push_back({who, {}});
            continue;
        }
        if (p.burglars.empty())
            wbFail("%s:%zu: actions follow a 'burglar <nr>' line", path.c_str(), n);
        Step s{};
        static const std::map<std::string, uint16_t> dirs = {
            {"left", 1}, {"right", 2}, {"up", 4}, {"down", 8}};
        static const std::map<std::string, std::pair<uint16_t, size_t>> kinds = {
            {"wait", {ACTION_WAIT, 0}},
            {"signal", {ACTION_SIGNAL, 1}},
            {"waitsignal", {ACTION_WAIT_SIGNAL, 1}},
            {"use", {ACTION_USE, 2}},
            {"take", {ACTION_TAKE, 2}},
            {"drop", {ACTION_DROP, 2}},
            {"open", {ACTION_OPEN, 1}},
            {"close", {ACTION_CLOSE, 1}},
        };
        if (k == "walk" && w.size() == 3) {
            auto d = dirs.find(w[1]);
            if (d == dirs.end()) wbFail("%s:%zu: no direction '%s'", path.c_str(), n, w[1].c_str());
            s = {ACTION_GO, d->second, 0, num(2)};
        } else if (auto kind = kinds.find(k);
                   kind != kinds.end() && w.size() == kind->second.second + 2) {
            s.type = kind->second.first;
            if (kind->second.second >= 1) s.d1 = num(1);
            if (kind->second.second >= 2) s.d2 = num(2);
            s.duration = num(w.size() - 1);
            if (s.type != ACTION_WAIT) needObject(p, n, s.d1);
            if ((s.type == ACTION_TAKE || s.type == ACTION_DROP) &&
                !dbIf<LootRecord>(dbGetObject(s.d2)))
                wbFail("%s:%zu: %u is no loot", path.c_str(), n, s.d2);
        } else {
            wbFail("%s:%zu: expected an action (walk, wait, signal, waitsignal, use, take, drop, "
                   "open, close) with its values and units",
                   path.c_str(), n);
        }
        if (s.duration == 0 || s.duration > 0xFFFF)
            wbFail("%s:%zu: an action lasts 1 to 65535 units", path.c_str(), n);
        p.burglars.back().second.push_back(s);
    }
    if (!p.building || p.burglars.empty())
        wbFail("%s: a plan names its building and at least one burglar", path.c_str());
    return p;
}

int32_t byNumber(ObjectListNode *a, ObjectListNode *b) {
    return b->nr < a->nr ? -1 : 1;
}

// The persons as a plan of the building has them: the team by number, then
// its guards by number.
List *personsOf(const PlanSource &p) {
    List *persons = CreateList();
    for (auto &[who, steps] : p.burglars)
        dbAddObjectNode(persons, who, OLF_NORMAL);
    dbSortObjectList(&persons, byNumber);
    List *guards = CreateList();
    grdAddToList(p.building, guards);
    dbSortObjectList(&guards, byNumber);
    for (ListNode *n = LIST_HEAD(guards); n->succ; n = n->succ)
        dbAddObjectNode(persons, reinterpret_cast<ObjectListNode *>(n)->nr, OLF_NORMAL);
    RemoveList(guards);
    return persons;
}

PlanSystem *systemFor(List *persons, uint32_t burglars) {
    PlanSystem *sys = InitSystem();
    uint32_t i = 0;
    for (ListNode *n = LIST_HEAD(persons); n->succ; n = n->succ, i++)
        InitHandler(sys, reinterpret_cast<ObjectListNode *>(n)->nr,
                    i < burglars ? 0 : PLAN_HANDLER_LOOP);
    return sys;
}

void closeSystem(PlanSystem *sys, List *persons) {
    for (ListNode *n = LIST_HEAD(persons); n->succ; n = n->succ)
        CloseHandler(sys, reinterpret_cast<ObjectListNode *>(n)->nr);
    CloseSystem(sys);
}

std::vector<Step> stepsOf(PlanSystem *sys, uint32_t who) {
    std::vector<Step> out;
    PlanHandler *h = FindHandler(sys, who);
    for (ListNode *n = h ? LIST_HEAD(h->Actions) : nullptr; n && n->succ; n = n->succ) {
        auto *a = reinterpret_cast<PlanAction *>(n);
        out.push_back({a->Type, a->Data1, a->Data2, a->Duration});
    }
    return out;
}

bool same(const std::vector<Step> &a, const std::vector<Step> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].type != b[i].type || a[i].d1 != b[i].d1 || a[i].d2 != b[i].d2 ||
            a[i].duration != b[i].duration)
            return false;
    return true;
}

// The player owns exactly the plan's tools while it is written and read.
void giveTools(const std::vector<uint32_t> &tools) {
    void *niko = dbGetObject(DB_NIKO);
    for (uint32_t t = DB_FIRST_TOOL; t <= DB_LAST_TOOL; t++)
        if (void *tool = dbGetObject(t)) UnSet(niko, REL_HAS, tool);
    for (uint32_t t : tools)
        SetP(niko, REL_HAS, dbGetObject(t), NO_PARAMETER);
}

// The plan in its slot of datadisk, with the slot's bit in the mask, as
// the planner saves one; then read back from there.
void shipInSlot(const PlanSource &p, List *persons, uint32_t burglars) {
    char stem[PLAN_STEM_MAX];
    uint32_t mask = 0;
    if (!plGetBuildingStem(p.building, stem) || !plReadSlotMask(stem, &mask))
        wbFail("%s: building %u has no slot mask to set", p.path.c_str(), p.building);
    if (mask & (1u << (p.slot - 1)))
        wbFail("%s: slot %u of %s is taken by another plan", p.path.c_str(), p.slot, stem);
    PlanSystem *sys = systemFor(persons, burglars);
    for (auto &[who, steps] : p.burglars) {
        SetActivHandler(sys, who);
        for (const Step &s : steps)
            InitAction(sys, s.type, s.d1, s.d2, s.duration);
    }
    PlanFile *out = plOpenSlot(stem, p.slot, 1);
    if (!out) wbFail("cannot write slot %u of %s", p.slot, stem);
    plWritePlan(out, sys, persons, burglars);
    if (!plCloseSlot(out, stem, p.slot, mask)) wbFail("cannot write slot %u of %s", p.slot, stem);
    closeSystem(sys, persons);
    uint32_t written = 0;
    if (!plReadSlotMask(stem, &written) || written != (mask | (1u << (p.slot - 1))))
        wbFail("the slot mask of %s does not hold slot %u", stem, p.slot);

    sys = systemFor(persons, burglars);
    PlanFile *file = plOpenSlot(stem, p.slot, 0);
    List *missingPersons = nullptr, *missingTools = nullptr;
    uint32_t ok = file && plReadPlan(file, sys, persons, burglars, &missingPersons, &missingTools);
    RemoveList(missingPersons);
    RemoveList(missingTools);
    if (file) plFileClose(file);
    if (!ok) wbFail("%s does not load back from slot %u of %s", p.path.c_str(), p.slot, stem);
    for (auto &[who, steps] : p.burglars)
        if (!same(stepsOf(sys, who), steps))
            wbFail("%s: the plan of %u does not come back from its slot", p.path.c_str(), who);
    closeSystem(sys, persons);
}

void writePlan(const WorldContext &ctx, const PlanSource &p) {
    std::vector<uint32_t> team;
    for (auto &[who, steps] : p.burglars)
        team.push_back(who);
    std::sort(team.begin(), team.end());
    if (team.size() > 4 || std::adjacent_find(team.begin(), team.end()) != team.end())
        wbFail("%s: a team of one to four different burglars", p.path.c_str());
    giveTools(p.tools);
    List *persons = personsOf(p);
    uint32_t burglars = uint32_t(team.size());
    PlanSystem *sys = systemFor(persons, burglars);
    for (auto &[who, steps] : p.burglars) {
        SetActivHandler(sys, who);
        for (const Step &s : steps)
            if (!InitAction(sys, s.type, s.d1, s.d2, s.duration))
                wbFail("%s: the plan is more than the plan memory holds", p.path.c_str());
    }
    std::string path = ctx.out + "/plans/" + p.name + ".pln";
    PlanFile *file = plFileOpen(path.c_str(), "wb");
    plWritePlan(file, sys, persons, burglars);
    if (!plFileClose(file)) wbFail("cannot write %s", path.c_str());
    closeSystem(sys, persons);

    // Back through the game's reader, for the same team.
    sys = systemFor(persons, burglars);
    file = plFileOpen(path.c_str(), "rb");
    List *missingPersons = nullptr, *missingTools = nullptr;
    uint32_t ok = plReadPlan(file, sys, persons, burglars, &missingPersons, &missingTools);
    RemoveList(missingPersons);
    RemoveList(missingTools);
    plFileClose(file);
    if (!ok) wbFail("%s does not load back", path.c_str());
    for (auto &[who, steps] : p.burglars)
        if (!same(stepsOf(sys, who), steps))
            wbFail("%s: the plan of %u does not come back as written", path.c_str(), who);
    closeSystem(sys, persons);

    if (p.slot) shipInSlot(p, persons, burglars);
    RemoveList(persons);
}

void buildPlans(const WorldContext &ctx) {
    setup.addOn = 0;
    txtInit('e'); // the objects take their names from the texts
    dbInit();
    std::string data = ctx.out + "/data/";
    for (const char *f : {"hxmain.dat", "hxbuild.dat"})
        if (!dbLoadAllObjects((data + f).c_str())) wbFail("the objects of %s do not load", f);
    for (const char *f : {"hxmain.rel", "hxbuild.rel"})
        if (!LoadRelations((data + f).c_str())) wbFail("the relations of %s do not load", f);

    // No building has a saved plan in a new game. The objects of its areas
    // are loaded for the plans to name.
    for (uint32_t b = DB_FIRST_BUILDING; b <= DB_LAST_BUILDING; b++) {
        if (!dbIf<BuildingRecord>(dbGetObject(b))) continue;
        char stem[PLAN_STEM_MAX];
        if (!plGetBuildingStem(b, stem)) wbFail("building %u has no area to name its plans", b);
        if (!plWriteSlotMask(stem, 0)) wbFail("cannot write the slot mask of %s", stem);
        List *areas = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSArea);
        AskAll(dbGetObject(b), REL_BUILDING_AREAS, BuildObjectList);
        ObjectListPrivate = nullptr;
        for (ListNode *n = LIST_HEAD(areas); n->succ; n = n->succ) {
            char name[TXT_LINE_MAX];
            dbGetObjectName(reinterpret_cast<ObjectListNode *>(n)->nr, name);
            dbSetLoadObjectsMode(0);
            uint32_t ok = dbLoadAllObjects((data + name + ".dat").c_str());
            dbSetLoadObjectsMode(1);
            if (!ok) wbFail("the objects of area %s do not load", name);
        }
        RemoveList(areas);
    }

    std::string src = ctx.src + "/plans";
    std::vector<std::string> names;
    if (std::filesystem::is_directory(src))
        for (auto &e : std::filesystem::directory_iterator(src)) {
            std::string f = e.path().filename().string();
            const std::string ext = ".plan.txt";
            if (f.size() > ext.size() && f.compare(f.size() - ext.size(), ext.size(), ext) == 0)
                names.push_back(f.substr(0, f.size() - ext.size()));
        }
    std::sort(names.begin(), names.end());
    wbMakeDir(ctx.out + "/plans");
    for (const std::string &n : names)
        writePlan(ctx, readSource(src + "/" + n + ".plan.txt", n));

    RemRelations(0, 0);
    dbDone();
    txtDone();
}

} // namespace

// After the objects and the buildings, before the texts are checked.
static WorldStage plansStage(17, "plans", buildPlans);
