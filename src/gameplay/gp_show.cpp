// The story's few drawings in the upper and the menu area: the clock, the
// status line with place and date, the menu background.
#include "base/base.h"
#include "base/error.h"
#include "gameplay/gp.h"
#include "gameplay/gp_load.h"
#include "gfx/gfx.h"

void ShowTime(uint32_t mode) {
    char time[GP_TIME_MAX];
    BuildTime(film ? film->Minute : 0, time);
    gfxShow(GP_PICT_CLOCK, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, mode, -1, -1);
    gfxSetFont(u_gc, bubbleFont);
    // Light digits over a black shadow: they read on the clock's dark plate
    // and on any backdrop around it (black on grey was lost in a night sky).
    gfxSetPens(u_gc, 249, 254, 255);
    gfxSetRect(280, 32);
    gfxSetDrMd(u_gc, 0);
    gfxPrint(u_gc, time, 5, GFX_PRINT_CENTER | GFX_PRINT_SHADOW);
}

void ShowMenuBackground() {
    if (CurrentBackground == 0)
        gfxClearArea(m_gc);
    else
        gfxShow(CurrentBackground, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
}

void hxRefreshLocationInTitle(int32_t location) {
    char title[GP_TITLE_MAX];
    gpLocationTitle(location, title, sizeof(title));
    ShowMenuBackground();
    PrintStatus(title);
}
