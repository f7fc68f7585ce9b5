/*
 * Prints the planner's name and clock, its messages and its speech bubbles. The name and the clock
 * each paint their own black box before printing, so either can be redrawn alone. All text goes
 * through the shared m_gc, whose pens, draw mode and print rectangle are set anew before each
 * print. Redrawing the clock also moves the spotlights, which keeps the light and the time shown
 * together.
 */
#include "planning/status.h"

#include <cstdio>

#include "base/base.h"
#include "base/list.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/spot.h"
#include "planning/prepare.h"

namespace {

// The pens and the print rectangle of the status line.
void statusPens() {
    gfxSetDrMd(m_gc, 0);
    gfxSetPens(m_gc, 248, 255, 255);
}

// Leaves the pens at 0, so the text pens have to be set after this call.
void fill(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    gfxSetPens(m_gc, 0, 0, 0);
    gfxRectFill(m_gc, x1, y1, x2, y2);
}

} // namespace

// Minutes and seconds wrap, hours do not: 3725 gives 1, 62 % 60 = 2 and 5, printed as 01:02:05.
void plTimerText(uint32_t seconds, char *out, size_t size) {
    uint32_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (GamePlayMode & PlayModeGuardEdit) {
        const char *name = Planing_Name[CurrentPerson < PLAN_MAX_PERSONS ? CurrentPerson : 0];
        uint32_t x = 0, y = 0;
        if (livFind(name)) {
            x = livGetXPos(name);
            y = livGetYPos(name);
        }
        snprintf(out, size, "x:%u, y:%u   %s %.2u:%.2u:%.2u %s", x, y, txtTimer, h, m, s,
                 txtSeconds);
    } else {
        snprintf(out, size, "%s %.2u:%.2u:%.2u %s", txtTimer, h, m, s, txtSeconds);
    }
}

void plDisplayInfo() {
    char name[TXT_LINE_MAX];
    if (!dbGetObjectName(plPersonId(CurrentPerson), name)) name[0] = 0;
    fill(0, 0, 120, 10);
    gfxSetDrMd(m_gc, 0);
    gfxSetPens(m_gc, 248, 255, 255);
    gfxSetRect(2, 320);
    gfxPrint(m_gc, name, 2, GFX_PRINT_SHADOW);
}

void plDisplayTimer(uint32_t seconds, uint8_t) {
    // Plan time runs in three units to the second: a timer of 375 is shown as second 125.
    if (!seconds) seconds = CurrentTimer(plSys) / 3;
    char text[TXT_LINE_MAX];
    plTimerText(seconds, text, sizeof(text));
    // Guard-edit mode prints the position as well, so its box begins where the name's box ends.
    fill(GamePlayMode & PlayModeGuardEdit ? 120 : 220, 0, 320, 10);
    statusPens();
    gfxSetRect(2, 316);
    gfxPrint(m_gc, text, 2, GFX_PRINT_RIGHT);
    // The spotlights stand where they will be at this second of the play.
    if (ls) lsMoveAllSpots(seconds);
}

void plDrawWait(uint32_t seconds) {
    char text[16];
    snprintf(text, sizeof(text), "%.2u:%.2u", seconds / 60, seconds % 60);
    gfxSetPens(m_gc, 248, 255, 255);
    gfxSetRect(0, 320);
    gfxSetDrMd(m_gc, 1);
    gfxPrint(m_gc, text, 31, GFX_PRINT_CENTER);
    gfxSetDrMd(m_gc, 0);
}

void plMessage(const char *key, uint32_t flags) {
    char line[TXT_LINE_MAX];
    txtGetNthString(TXT_PLANNER, key, 0, line);
    if (flags & PLAN_MSG_BACKGROUND) ShowMenuBackground();
    gfxSetDrMd(m_gc, 0);
    gfxSetPens(m_gc, 249, 255, 255);
    gfxSetRect(2, 320);
    // An empty line is passed unchanged, since skipping a character would step past its
    // terminator.
    gfxPrint(m_gc, line[0] ? line + 1 : line, 12, GFX_PRINT_CENTER);
    if (flags & PLAN_MSG_WAIT) {
        inpSetWaitTicks(PLAN_MSG_TICKS);
        inpWaitFor(InpTimeOut | InpSelect);
        inpSetWaitTicks(0);
    }
}

int16_t plPortrait(uint32_t person) {
    void *record = dbGetObject(plPersonId(person));
    // A burglar's picture number is returned even when it is 0; only a guard's 0 falls back to the
    // player's portrait.
    if (PersonRecord *p = dbIf<PersonRecord>(record)) return int16_t(p->PictID);
    GuardRecord *g = dbIf<GuardRecord>(record);
    return g && g->PictID ? int16_t(g->PictID) : BUBBLE_PORTRAIT_PLAYER;
}

uint32_t plSay(const char *key, uint32_t person) {
    List *lines = txtGoKey(TXT_PLANNER, key);
    ListGuard guard(lines);
    SetBubbleType(BUBBLE_SPEAK);
    SetPictID(plPortrait(person));
    // Escape would leave the planner's own waits; what is said is only shown.
    uint8_t escape = IHandler.escapeOn, functionKeys = IHandler.functionKeysOn;
    inpTurnESC(0);
    inpTurnFunctionKey(0);
    uint32_t result;
    // Both ways out restore the two switches, so an exception from the bubble cannot leave Escape
    // and the function keys off.
    try {
        result = Bubble(lines, 255, nullptr, PLAN_SAY_TICKS);
    } catch (...) {
        inpTurnESC(escape);
        inpTurnFunctionKey(functionKeys);
        throw;
    }
    inpTurnESC(escape);
    inpTurnFunctionKey(functionKeys);
    plDisplayTimer(0, 1);
    plDisplayInfo();
    return result;
}

void plRefresh(uint32_t object) {
    if (!ls) return;
    if (LSObject *o = dbIs<LSObject>(object))
        if (lsIsLSObjectInActivArea(o)) lsFastRefresh(o);
    // The car is drawn only while its own area is shown; the bags are refreshed whatever object
    // was passed.
    if (plStartArea(ls->BuildingId) == lsGetActivAreaID()) lsShowEscapeCar();
    lsRefreshAllLootBags();
}
