#include "planning/prepare.h"

#include "base/error.h"
#include "base/text.h"
#include "gameplay/gp_handlers.h"
#include "planning/organisation.h"

PlanSystem *plSys;

char txtTooLoud[PLAN_TEXT_MAX];
char txtTimer[PLAN_TEXT_MAX];
char txtWeight[PLAN_TEXT_MAX];
char txtSeconds[PLAN_TEXT_MAX];

void plInit() {
    txtGetNthString(TXT_PLANNER, "TXT_TOO_LOUD", 0, txtTooLoud, PLAN_TEXT_MAX);
    txtGetNthString(TXT_PLANNER, "TXT_TIMER", 0, txtTimer, PLAN_TEXT_MAX);
    txtGetNthString(TXT_PLANNER, "TXT_WEIGHT", 0, txtWeight, PLAN_TEXT_MAX);
    txtGetNthString(TXT_PLANNER, "TXT_SECONDS", 0, txtSeconds, PLAN_TEXT_MAX);
    if (!plSys) plSys = InitSystem();
    if (!plSys) ErrorMsg(ErrNoMemory, ModulePlan, 0);
}

void plDone() {
    CloseSystem(plSys);
    plSys = nullptr;
}

void plRegister() {
    gpHandlers.plInit = plInit;
    gpHandlers.plDone = plDone;
    gpHandlers.hxResetOrganisation = hxResetOrganisation;
    gpHandlers.hxOrganisation = hxOrganisation;
}
