/*
 * Drives a trader's menu until a next scene is set, and supplies the priced lists and money sums
 * around it. The loop clears SceneArgs.NextSceneId first, then hands each choice to the place's
 * own function or to StdHandle; a nonzero scene from either ends it. Because enter runs after the
 * clearing, a scene set there skips the menu. The priced list gets its hook and width through
 * shared globals.
 */
#include "scenes/sctrade.h"

#include "base/list.h"
#include "base/text.h"
#include "data/dblist.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"

namespace {
constexpr uint32_t PRICE_COLUMN = 48; // name, blanks and price fill this many characters
}

void scRunTradePlace(const ScTradePlace &place) {
    List *menu = txtGoKey(TXT_MENU, "Mainmenu");
    ListGuard menuGuard(menu);
    SceneArgs.NextSceneId = 0;
    SceneArgs.SkipFadeOut = 1;
    if (place.enter) place.enter();
    uint32_t last = 0;
    while (!SceneArgs.NextSceneId) {
        if (place.eachRound) place.eachRound();
        inpTurnFunctionKey(0);
        inpTurnESC(0);
        uint32_t choice = Menu(menu, SceneArgs.Choices, last, nullptr, 0);
        if (!place.functionKeysOffThroughout) inpTurnFunctionKey(1);
        inpTurnESC(1);
        // The bound of 32 keeps the shift below defined. last is left alone, so the menu reopens
        // at the entry chosen before.
        if (choice == GP_CANCELLED || choice == GP_TIMED_OUT || choice >= 32) continue;
        last = choice;
        uint32_t bit = 1u << choice;
        if (bit == place.ownChoice) {
            place.own();
            continue;
        }
        if (place.escapeOffForCommon) inpTurnESC(0);
        SceneArgs.NextSceneId = StdHandle(bit);
        if (place.escapeOffForCommon) inpTurnESC(1);
    }
    if (place.functionKeysOffThroughout) inpTurnFunctionKey(1);
    if (place.leave) place.leave();
    StopAnim();
    gfxChangeColors(l_gc, 5, 4, nullptr);
}

List *scPricedList(ObjectNumber owner, ObjectTypeId type,
                   char *(*price)(uint32_t nr, uint32_t type, void *record)) {
    ObjectListSuccString = price;
    ObjectListWidth = PRICE_COLUMN;
    List *list = SetObjectListAttr(
        OLF_NORMAL | OLF_INCLUDE_NAME | OLF_PRIVATE_LIST | OLF_ADD_SUCC_STRING | OLF_ALIGNED, type);
    if (void *who = dbGetObject(owner)) AskAll(who, REL_HAS, BuildObjectList);
    // Both settings are global: without this reset a later list could inherit the price hook and
    // column.
    ObjectListSuccString = nullptr;
    ObjectListWidth = 0;
    return list;
}

char *scPriceText(int32_t price) {
    static char text[TXT_LINE_MAX];
    char format[TXT_LINE_MAX];
    txtGetNthString(TXT_REPLIES, "PRICE_AND_MONEY", 0, format);
    txtFormatLine(text, sizeof(text), format, price);
    return text;
}

void scAppendLine(List *list, const char *key) {
    char line[TXT_LINE_MAX];
    ExpandObjectList(list, txtGetNthString(TXT_REPLIES, key, 0, line));
}

uint32_t scSaturated(uint64_t v) {
    return v > UINT32_MAX ? UINT32_MAX : uint32_t(v);
}

uint32_t scAddSaturated(uint32_t a, uint64_t b) {
    // Widening a first keeps the carry: 4294967290 + 10 gives 4294967300, which is then held at
    // 4294967295.
    return scSaturated(uint64_t(a) + b);
}

void scPayPlayer(uint32_t amount) {
    if (auto *player = dbGet<PlayerRecord>(getKey(Key_Player)))
        player->Money = scAddSaturated(player->Money, amount);
}
