// Speech and thought bubbles, and the menu bar.
#include "gameplay/gp_bubble.h"

#include <cstring>

#include "base/base.h"
#include "base/memory.h"
#include "data/dblist.h"
#include "gameplay/gp_dialog.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"

// Runs two modal loops that return the player's pick as a line or entry number. Bubble keeps its
// place in a BubbleState: the pointer and key helpers move the current and top lines, redraw the
// text window and report through the callback until a select or cancel ends the loop. Menu lays
// its entries out in columns of two and moves the highlight between enabled ones. When a function
// key ends it, it leaves a copy behind for RefreshMenu. Type and portrait are shared settings:
// callers set them before a Bubble, which sets them back when it closes.
uint8_t BubbleType = 3;
uint16_t MenuCoords[MENU_COLUMNS];

static int16_t PictID = BUBBLE_PORTRAIT_PLAYER;
static uint8_t LastBubbleInput;
static MenuTimeOutFn MenuTimeOutFunc;

// The menu last left by a function key. It keeps its own copy of the texts:
// the caller's list is usually freed before the menu is redrawn.
static List *RememberedMenu;
// Mask and index belong to RememberedMenu and mean nothing while that is null.
static uint32_t RememberedMask;
static uint32_t RememberedIndex;

void SetBubbleType(uint8_t type) {
    BubbleType = type;
}

void SetPictID(int16_t picture) {
    PictID = picture;
}

int16_t GetPictID() {
    return PictID;
}

// Only the low byte is kept, so input flags above bit 7 are lost here.
uint8_t GetExtBubbleActionInfo() {
    return LastBubbleInput;
}

// Unlike the bubble settings this one is not one-shot: it stays for later menus until another
// function or null is set.
void SetMenuTimeOutFunc(MenuTimeOutFn function) {
    MenuTimeOutFunc = function;
}

// Returns 1 only for a pick that can be acted on. A line with neither number, type nor data stands
// for no object and is refused. The list must hold ObjectListNode entries, since the node is cast
// to that; with a null or empty list only the two number checks count.
uint32_t ChoiceOk(uint32_t choice, uint32_t excluded, List *list) {
    if (choice == GP_CANCELLED) return 0;
    if ((choice & 0xFF) == (excluded & 0xFF)) return 0;
    if (list && LIST_HEAD(list)->succ) {
        auto *node = static_cast<ObjectListNode *>(GetNthNode(list, choice));
        if (node && node->nr == 0 && node->type == 0 && !node->data) return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Bubble

constexpr uint16_t BUBBLE_LINE_HEIGHT = 9;

namespace {

// Holds top <= current < count, and count is at least 1 because Bubble leaves early on an empty
// list. The helpers rely on that when they compute count - 1.
struct BubbleState {
    List *list;
    uint32_t count;
    uint32_t top;     // first line in the window
    uint32_t current; // highlighted line
};

const char *lineText(List *list, uint32_t n) {
    const char *name = NODE_NAME(GetNthNode(list, n));
    return name ? name : "";
}

// A leading '*' marks a line the player can choose; it is stripped before printing.
bool selectable(List *list, uint32_t n) {
    return lineText(list, n)[0] == '*';
}

// Redraws the whole window between freeze and thaw, so the cleared background is not seen before
// the text is back.
void drawBubbleWindow(const BubbleState &b) {
    gfxScreenFreeze();
    gfxSetPens(u_gc, 224, 224, 224);
    gfxRectFill(u_gc, BUBBLE_X1, BUBBLE_Y1, BUBBLE_X2, BUBBLE_Y2);
    if (b.top > 0) {
        gfxSetGC(u_gc);
        gfxShow(BUBBLE_PICT_MORE_ABOVE, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, 247, 5);
    }
    if (b.count > b.top + BUBBLE_LINES) {
        gfxSetGC(u_gc);
        gfxShow(BUBBLE_PICT_MORE_BELOW, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, 247, 40);
    }
    for (uint32_t k = 0; k < BUBBLE_LINES && b.top + k < b.count; k++) {
        uint32_t n = b.top + k;
        const char *text = lineText(b.list, n);
        bool choosable = text[0] == '*';
        if (choosable) text++;
        // Each text is printed twice: first in pen 252 one pixel lower, then in its own pen on
        // top. Choosable lines also shift the first print one pixel right. Line k = 2 stands at y
        // 22.
        uint16_t y = uint16_t(4 + BUBBLE_LINE_HEIGHT * k);
        gfxSetPens(u_gc, 252, 224, 224);
        gfxPrintExact(u_gc, text, choosable ? 113 : 112, uint16_t(y + 1));
        gfxSetPens(u_gc, choosable && n != b.current ? 253 : 254, 224, 224);
        gfxPrintExact(u_gc, text, 112, y);
    }
    gfxScreenThaw(u_gc, BUBBLE_X1, BUBBLE_Y1, BUBBLE_TEXT_WIDTH, 46);
}

void changed(const BubbleState &b, BubbleCallback callback) {
    drawBubbleWindow(b);
    if (callback) callback(b.current);
}

// The pointer scrolls while it rests above or below the text window.
void bubblePointer(BubbleState &b, BubbleCallback callback) {
    uint16_t x, y;
    gfxGetMouseXY(u_gc, &x, &y);
    if (x < BUBBLE_X1 || x > BUBBLE_X2) return;
    if (y < 4 && b.top > 0) {
        // The mouse is read again after each step, so scrolling goes on without new input events
        // and stops when the pointer leaves the strip or the list ends. gfxWaitTOS paces the
        // steps.
        while (y < 4 && b.top > 0) {
            b.top--;
            b.current = b.top;
            changed(b, callback);
            gfxWaitTOS();
            gfxGetMouseXY(u_gc, &x, &y);
        }
    } else if (y >= 49 && y <= 52 && b.count - b.top > BUBBLE_LINES) {
        while (y >= 49 && y <= 52 && b.count - b.top > BUBBLE_LINES) {
            b.top++;
            b.current = b.top + BUBBLE_LINES - 1;
            if (b.current > b.count - 1) b.current = b.count - 1;
            changed(b, callback);
            gfxWaitTOS();
            gfxGetMouseXY(u_gc, &x, &y);
        }
    } else if (y >= 4 && y <= 48) {
        // Nine pixels make one line: with top 3, y 22 gives 3 + 18 / 9 = 5. The two limits keep a
        // short list from highlighting a line that is not there.
        uint32_t line = b.top + (y - 4) / BUBBLE_LINE_HEIGHT;
        if (line > b.count - 1) line = b.count - 1;
        if (line > b.top + BUBBLE_LINES - 1) line = b.top + BUBBLE_LINES - 1;
        if (line != b.current) {
            b.current = line;
            changed(b, callback);
        }
    }
}

// Looks for the next choosable line upwards, but no further than one line above the window. With
// top 2 and current 4 there are three steps, so without a choosable line it ends on 1 and the
// window scrolls by one. Plain text can thus be read through as well.
void bubbleUp(BubbleState &b, BubbleCallback callback) {
    if (b.current == 0) return;
    uint32_t steps = b.current - b.top + 1;
    uint32_t n = b.current;
    for (uint32_t i = 0; i < steps && n > 0; i++) {
        n--;
        if (selectable(b.list, n)) break;
    }
    b.current = n;
    if (b.current < b.top) b.top = b.current;
    changed(b, callback);
}

void bubbleDown(BubbleState &b, BubbleCallback callback) {
    if (b.current >= b.count - 1) return;
    uint32_t steps = BUBBLE_LINES - (b.current - b.top);
    uint32_t n = b.current;
    for (uint32_t i = 0; i < steps && n < b.count - 1; i++) {
        n++;
        if (selectable(b.list, n)) break;
    }
    b.current = n;
    if (b.current > b.top + BUBBLE_LINES - 1) b.top = b.current - (BUBBLE_LINES - 1);
    changed(b, callback);
}

} // namespace

uint32_t Bubble(List *list, uint32_t start, BubbleCallback callback, uint32_t waitTicks) {
    // Nothing to show: cancelled, and the screen stays as it is.
    uint32_t count = list ? GetNrOfNodes(list) : 0;
    if (count == 0) return GP_CANCELLED;

    // Paired with ContinueAnim at the end. The early return above must stay before this line, or
    // the animation would remain suspended.
    SuspendAnim();
    gfxPrepareRefresh();
    gfxScreenFreeze();

    // Only the two bubbles are bubble pictures: the type before any is set
    // (3, the number of the organisation screen's picture) is the speech one.
    uint8_t type = BubbleType == BUBBLE_THINK ? BUBBLE_THINK : BUBBLE_SPEAK;
    if (PictID == BUBBLE_NO_PORTRAIT) {
        gfxShow(type, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, -1, -1);
    } else {
        gfxShow(uint16_t(PictID), GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN | GFX_SHOW_TRANSPARENT, 0, -1,
                -1);
        gfxShow(type, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, -1, -1);
        gfxShow(type == BUBBLE_SPEAK ? BUBBLE_PICT_SPEAK_TAIL : BUBBLE_PICT_THINK_TAIL,
                GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, -1, -1);
    }

    BubbleState b{list, count, 0, 0};
    if (start != 255 && start >= BUBBLE_LINES) b.top = start - (BUBBLE_LINES - 1);
    if (start != 255) b.current = start;
    // A start past the list would leave nothing highlighted in the window.
    if (b.current > count - 1) b.current = count - 1;
    if (b.top > b.current) b.top = b.current;

    drawBubbleWindow(b);
    gfxScreenThaw(u_gc, 0, 0, 320, 67);
    // Speech starts once the bubble is on screen; PlayFromCDROM does nothing unless a range has
    // been set.
    if (setup.cdAudio) PlayFromCDROM();
    if (callback) callback(b.current);

    uint32_t result;
    // A timed bubble waits for a single input and does not scroll. The wait ticks are set back to
    // 0 so that later waits do not time out.
    if (waitTicks) {
        inpSetWaitTicks(waitTicks);
        uint32_t input = inpWaitFor(InpTimeOut | InpRightButton | InpSelect);
        inpSetWaitTicks(0);
        LastBubbleInput = uint8_t(input);
        if (input & (InpTimeOut | InpRightButton | InpEscape))
            result = GP_CANCELLED;
        else if (input & InpSelect)
            result = 1;
        else
            result = start;
    } else {
        uint32_t input;
        result = 0;
        do {
            input = inpWaitFor(InpRightButton | InpSelect | InpUp | InpDown | InpLeft | InpRight);
            LastBubbleInput = uint8_t(input);
            if (input & (InpEscape | InpRightButton)) {
                result = GP_CANCELLED;
                break;
            }
            // The pointer is handled before the select test at the loop's end, so a click returns
            // the line under the pointer and not the one highlighted before.
            if (input & InpPointer) {
                bubblePointer(b, callback);
            } else {
                if (input & InpUp) bubbleUp(b, callback);
                if (input & InpDown) bubbleDown(b, callback);
            }
            result = b.current;
        } while (!(input & InpSelect));
    }

    // The first line decides for the whole list: without a '*' there it is plain text, and any
    // result but a cancel becomes 0. Lists meant for choosing must therefore start with a
    // choosable line.
    if (result != GP_CANCELLED && !selectable(list, 0)) result = 0;
    BubbleType = BUBBLE_SPEAK;
    PictID = BUBBLE_PORTRAIT_PLAYER;
    gfxRefresh();
    ContinueAnim();
    return result;
}

// ---------------------------------------------------------------------------
// Menu

namespace {

// Positions for one drawing of the menu. The list is borrowed, and x is filled only for entries
// below count.
struct MenuLayout {
    List *list;
    uint32_t count;
    uint32_t mask;
    uint16_t x[MENU_ENTRIES_MAX];
};

const char *entryText(List *list, uint32_t n) {
    void *node = GetNthNode(list, n);
    const char *name = node ? NODE_NAME(node) : nullptr;
    return name ? name : "";
}

// Testing n against count first also keeps the shift within the 32 bits of the mask.
bool enabled(const MenuLayout &m, uint32_t n) {
    return n < m.count && (m.mask >> n & 1);
}

// Columns of two: 2k above, 2k + 1 below. Fills the pointer's column starts too.
void layoutMenu(MenuLayout &m, List *list, uint32_t mask) {
    m.list = list;
    m.mask = mask;
    m.count = GetNrOfNodes(list);
    // The pointer table has room for eight columns.
    if (m.count > MENU_ENTRIES_MAX) m.count = MENU_ENTRIES_MAX;
    // Two running positions: drawX is where text is printed, coord where the pointer's column
    // begins. If the longer text of column 0 is 60 pixels wide, column 1 prints at 8 + 60 + 16 =
    // 84 but takes the pointer from 60 + 11 = 71, inside the gap.
    uint32_t drawX = MENU_X0, coord = 0;
    for (uint32_t k = 0; k < MENU_COLUMNS; k++) {
        uint32_t upper = 2 * k, lower = upper + 1;
        if (upper >= m.count) {
            MenuCoords[k] = 0;
            continue;
        }
        MenuCoords[k] = uint16_t(coord);
        m.x[upper] = uint16_t(drawX);
        size_t upLen = strlen(entryText(list, upper));
        size_t lowLen = 0;
        uint32_t lowerWidth = 0;
        if (lower < m.count) {
            m.x[lower] = uint16_t(drawX);
            lowLen = strlen(entryText(list, lower));
            lowerWidth = gfxTextWidth(m_gc, nullptr, uint32_t(lowLen)) + 11u;
        }
        uint32_t upperWidth = gfxTextWidth(m_gc, nullptr, uint32_t(upLen)) + 11u;
        coord += upperWidth > lowerWidth ? upperWidth : lowerWidth;
        size_t longer = upLen > lowLen ? upLen : lowLen;
        drawX += gfxTextWidth(m_gc, nullptr, uint32_t(longer)) + MENU_COLUMN_GAP;
    }
}

void drawEntry(const MenuLayout &m, uint32_t n, bool highlighted) {
    if (n >= m.count) return;
    gfxSetPens(m_gc, highlighted ? 249 : 248, m_gc->bgPen, m_gc->outlinePen);
    gfxPrintExact(m_gc, entryText(m.list, n), m.x[n], (n & 1) ? 36 : 24);
}

// Disabled entries are not drawn at all. The highlighted one comes last, over its normal print,
// and is drawn without a look at the mask.
void drawMenu(const MenuLayout &m, uint32_t highlighted) {
    for (uint32_t n = 0; n < m.count; n++)
        if (enabled(m, n)) drawEntry(m, n, false);
    drawEntry(m, highlighted, true);
}

// Returns the nearest enabled entry in the direction of step, or -1. A step of 2 stays in the same
// row: from 2 with entry 4 disabled it finds 6.
int32_t searchEntry(const MenuLayout &m, uint32_t from, int32_t step) {
    for (int32_t n = int32_t(from) + step; n >= 0 && n < int32_t(m.count); n += step)
        if (enabled(m, uint32_t(n))) return n;
    return -1;
}

void rememberMenu(const MenuLayout &m, uint32_t index) {
    gpForgetMenu();
    RememberedMenu = CreateList();
    for (uint32_t n = 0; n < m.count; n++)
        CreateNode(RememberedMenu, sizeof(ListNode), entryText(m.list, n));
    RememberedMask = m.mask;
    RememberedIndex = index;
}

} // namespace

void gpForgetMenu() {
    if (RememberedMenu) RemoveList(RememberedMenu);
    RememberedMenu = nullptr;
}

// Only draws: it lays the copy out again, which also refills MenuCoords, and neither waits for
// input nor calls a callback.
void RefreshMenu() {
    if (!RememberedMenu) return;
    MenuLayout m;
    layoutMenu(m, RememberedMenu, RememberedMask);
    drawMenu(m, RememberedIndex);
}

uint32_t Menu(List *menu, uint32_t enabledMask, uint32_t start, BubbleCallback callback,
              uint32_t waitTicks) {
    // Without a choice to make nothing is drawn: an empty mask gives 0, an empty list gives start
    // back.
    if (enabledMask == 0) return 0;
    if (!menu || !LIST_HEAD(menu)->succ) return start;

    MenuLayout m;
    layoutMenu(m, menu, enabledMask);
    uint32_t current = start;
    drawMenu(m, current);
    if (callback) callback(current);

    uint32_t request = InpSelect | InpUp | InpDown | InpLeft | InpRight;
    if (waitTicks) {
        request |= InpTimeOut;
        inpSetWaitTicks(waitTicks);
    }

    for (;;) {
        uint32_t input = inpWaitFor(request);
        // With a time-out function set, the menu runs it and goes on waiting; only without one
        // does the time-out end the menu.
        if (input & InpTimeOut) {
            gpForgetMenu();
            if (!MenuTimeOutFunc) return GP_TIMED_OUT;
            MenuTimeOutFunc();
        }
        // The caller sees the same result as for a cancel; the remembered copy is what sets the
        // two apart.
        if (input & InpFunctionKey) {
            rememberMenu(m, current);
            return GP_CANCELLED;
        }
        if (input & (InpEscape | InpRightButton)) return GP_CANCELLED;

        int32_t next = -1;
        if (input & InpPointer) {
            uint16_t x, y;
            gfxGetMouseXY(m_gc, &x, &y);
            if (y >= 15 && y <= 45) {
                // Only columns in use are searched, because unused ones have start 0 and would
                // match any x. With five entries there are three columns, and pointing below entry
                // 4 gives 5, which is cut back to 4.
                uint32_t columns = (m.count + 1) / 2, column = 0;
                for (uint32_t k = 1; k < columns; k++)
                    if (MenuCoords[k] <= x) column = k;
                uint32_t n = 2 * column + (y >= 32 ? 1 : 0);
                if (n > m.count - 1) n = m.count - 1;
                if (enabled(m, n) && n != current) next = int32_t(n);
            }
        } else if ((input & InpUp) && (current & 1)) {
            // The row test rejects a hit in the same row. From 5 with 4 disabled and 3 enabled the
            // search gives 3, and the highlight stays where it is.
            int32_t n = searchEntry(m, current, -1);
            if (n >= 0 && !(n & 1)) next = n;
        } else if ((input & InpDown) && !(current & 1)) {
            int32_t n = searchEntry(m, current, +1);
            if (n >= 0 && (n & 1)) next = n;
        } else if (input & InpLeft) {
            next = searchEntry(m, current, -2);
        } else if (input & InpRight) {
            next = searchEntry(m, current, +2);
        }
        if (next >= 0 && uint32_t(next) != current) {
            drawEntry(m, current, false);
            current = uint32_t(next);
            drawEntry(m, current, true);
            if (callback) callback(current);
        }

        // Tested after the move, so a click on an enabled entry picks that entry; a click
        // elsewhere picks the one already highlighted.
        if (input & InpSelect) {
            gpForgetMenu();
            return current;
        }
    }
}
