// A plan system as the planner holds one for a job in the museum: the
// player and the first three persons he knows as the team, the guards of
// the shop and of the museum after them, each with a handler.
#pragma once

#include "data/dataappl.h"
#include "fuzz.h"
#include "planning/guards.h"
#include "planning/system.h"
#include "world.h"

struct FuzzTeam {
    PlanSystem *sys;
    List *persons;       // burglars first, then the shop's guards, then the museum's
    uint32_t burglars;   // persons 0 .. burglars-1
    uint32_t shopGuards; // the next ones
    uint32_t museumGuards;
};

inline FuzzTeam fuzzMakeTeam() {
    FuzzTeam team{};
    team.sys = InitSystem();
    team.persons = CreateList();
    dbAddObjectNode(team.persons, DB_NIKO, OLF_NORMAL);
    List *known = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Person);
    AskAll(dbGetObject(DB_NIKO), REL_KNOWS, BuildObjectList);
    uint32_t n = 0;
    for (ListNode *k = LIST_HEAD(known); k->succ && n < 3; k = k->succ, n++)
        dbAddObjectNode(team.persons, reinterpret_cast<ObjectListNode *>(k)->nr, OLF_NORMAL);
    RemoveList(known);
    team.burglars = GetNrOfNodes(team.persons);
    grdAddToList(FUZZ_SHOP, team.persons);
    team.shopGuards = GetNrOfNodes(team.persons) - team.burglars;
    grdAddToList(FUZZ_MUSEUM, team.persons);
    team.museumGuards = GetNrOfNodes(team.persons) - team.burglars - team.shopGuards;
    if (team.burglars < 2 || !team.shopGuards || !team.museumGuards)
        fuzzFail("the world has no team of %u and guards in both buildings", team.burglars);
    uint32_t i = 0;
    for (ListNode *p = LIST_HEAD(team.persons); p->succ; p = p->succ, i++)
        InitHandler(team.sys, reinterpret_cast<ObjectListNode *>(p)->nr,
                    i < team.burglars ? 0 : PLAN_HANDLER_LOOP);
    return team;
}

inline uint32_t fuzzPersonNr(const FuzzTeam &team, uint32_t i) {
    return static_cast<ObjectListNode *>(GetNthNode(team.persons, i))->nr;
}

// Every handler without actions again; the plan memory must be all free.
inline void fuzzClearTeam(const FuzzTeam &team) {
    for (ListNode *p = LIST_HEAD(team.persons); p->succ; p = p->succ)
        ClearHandler(team.sys, reinterpret_cast<ObjectListNode *>(p)->nr);
    team.sys->ActivHandler = nullptr;
    if (plGetPlanMemory() != 0)
        fuzzFail("%u bytes of plan memory in use without actions", plGetPlanMemory());
}

// The actions of all handlers, for comparing.
inline std::string fuzzTeamActions(const FuzzTeam &team) {
    std::string all;
    for (ListNode *p = LIST_HEAD(team.persons); p->succ; p = p->succ) {
        PlanHandler *h = FindHandler(team.sys, reinterpret_cast<ObjectListNode *>(p)->nr);
        all += std::to_string(h->Id) + ":";
        for (ListNode *a = LIST_HEAD(h->Actions); a->succ; a = a->succ) {
            PlanAction *act = reinterpret_cast<PlanAction *>(a);
            all += " " + std::to_string(act->Type) + "/" + std::to_string(act->Duration) + "/" +
                   std::to_string(act->Data1) + "/" + std::to_string(act->Data2);
        }
        all += "\n";
    }
    return all;
}
