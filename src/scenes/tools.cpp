// The tool shop. The seller keeps every tool of his range on offer: the
// player may buy each once, and what he sells back goes into the range.
#include "scenes/tools.h"

#include "base/error.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_present.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "scenes/scdialog.h"
#include "scenes/sctrade.h"

uint8_t scToolListPosition = 0;

namespace {

PersonRecord *niko() {
    return dbGet<PersonRecord>(DB_NIKO);
}

PersonRecord *seller() {
    return dbGet<PersonRecord>(DB_TOOL_SELLER);
}

void sellerSays(const char *key) {
    scSay(DB_TOOL_SELLER, key);
}

ObjectListNode *entryAt(List *list, uint32_t n) {
    return static_cast<ObjectListNode *>(GetNthNode(list, n));
}

// The seller's range with its prices, closed by the thanks line.
List *sellersList() {
    List *list = scPricedList(DB_TOOL_SELLER, Object_Tool, hxToolPriceText);
    scAppendLine(list, "THANKS");
    return list;
}

// The marked line of the seller's list: the one given, at most the thanks line.
uint32_t marked(List *list, uint32_t position) {
    uint32_t last = GetNrOfNodes(list) - 1;
    return position < last ? position : last;
}

// The tools the player may sell: his own but the two he keeps for good.
List *nikosToolsForSale() {
    List *list = SetObjectListAttr(OLF_NORMAL | OLF_INCLUDE_NAME | OLF_PRIVATE_LIST, Object_Tool);
    AskAll(niko(), REL_HAS, BuildObjectList);
    dbRemObjectNode(list, DB_FIRST_TOOL);
    dbRemObjectNode(list, DB_TOOL_KEEPSAKE);
    return list;
}

// Shows the seller's list until a line that is not a tool is chosen, and
// hands each chosen tool to act; the line last chosen.
uint32_t browseRange(uint32_t position, void (*act)(ObjectListNode *tool)) {
    List *list = sellersList();
    ListGuard guard(list);
    uint32_t mark = marked(list, position);
    for (;;) {
        SetPictID(BUBBLE_PORTRAIT_PLAYER);
        uint32_t c = Bubble(list, mark, nullptr, 0);
        if (!ChoiceOk(c, GP_CANCELLED, list)) break;
        act(entryAt(list, c));
        mark = c;
    }
    return mark;
}

void rememberPosition(uint32_t position) {
    scToolListPosition = position >= 255 ? 0 : uint8_t(position);
}

} // namespace

uint32_t hxToolOffer(uint32_t price) {
    // Two separate draws: one decides whether the tool is worth anything.
    if (price - price / CalcRandomNr(10, 20) < 2) return 1;
    return price - price / CalcRandomNr(10, 20);
}

char *hxToolPriceText(uint32_t, uint32_t, void *record) {
    auto *tool = dbAs<ToolRecord>(record);
    return scPriceText(tool ? int32_t(tool->Value) : 0);
}

uint32_t hxBuyTool(uint32_t position) {
    List *list = sellersList();
    ListGuard guard(list);
    uint32_t mark = marked(list, position);
    SetBubbleType(BUBBLE_THINK);
    for (;;) {
        SetPictID(BUBBLE_PORTRAIT_PLAYER);
        uint32_t c = Bubble(list, mark, nullptr, 0);
        if (!ChoiceOk(c, GP_CANCELLED, list)) break;
        ObjectListNode *entry = entryAt(list, c);
        auto *tool = dbAs<ToolRecord>(entry->data);
        if (AskP(niko(), REL_HAS, tool, NO_PARAMETER, 0)) {
            sellerSays("AUSVERKAUFT");
        } else if (hxSpendMoney(tool->Value, 0)) {
            SetP(niko(), REL_HAS, tool, NO_PARAMETER);
            sellerSays("GOOD TOOL");
        }
        mark = c;
    }
    return mark;
}

void hxSellTool() {
    List *mine = nikosToolsForSale();
    ListGuard guard(mine);
    if (!LIST_HEAD(mine)->succ) Say(TXT_REPLIES, 0, SAY_PLAYER, "NIKO_HAS_NO_TOOL");
    while (LIST_HEAD(mine)->succ) {
        scAppendLine(mine, "NO_CHOICE");
        SetPictID(BUBBLE_PORTRAIT_PLAYER);
        uint32_t c = Bubble(mine, 0, nullptr, 0);
        if (!ChoiceOk(c, GP_CANCELLED, mine)) break;
        auto *tool = dbAs<ToolRecord>(entryAt(mine, c)->data);
        uint32_t offer = hxToolOffer(tool->Value);
        List *words = txtGoKeyAndInsert(TXT_REPLIES, "ANGEBOT_WERKZ", int32_t(offer));
        ListGuard wordsGuard(words);
        scShow(DB_TOOL_SELLER, words);
        if (Say(TXT_REPLIES, 0, SAY_PLAYER, "VERKAUF") == 0) {
            scPayPlayer(offer);
            SetP(seller(), REL_HAS, tool, NO_PARAMETER);
            UnSet(niko(), REL_HAS, tool);
        }
        mine = nikosToolsForSale();
        guard.reset(mine);
    }
}

uint32_t hxLookAtTool(uint32_t position) {
    return browseRange(position,
                       [](ObjectListNode *tool) { Present(tool->nr, "Tool", InitToolPresent); });
}

uint32_t hxToolInfo(uint32_t position) {
    return browseRange(position, [](ObjectListNode *tool) {
        char name[TXT_KEY_MAX + 1];
        dbGetObjectName(tool->nr, name);
        List *words = txtGoKey(TXT_TOOLDESC, name);
        ListGuard guard(words);
        scShow(DB_TOOL_SELLER, words);
    });
}

void hxToolsShop() {
    if (!AskP(niko(), REL_KNOWS, seller(), NO_PARAMETER, 0))
        SetP(niko(), REL_KNOWS, seller(), NO_PARAMETER);
    uint32_t last = 0;
    for (;;) {
        uint32_t c = Say(TXT_REPLIES, last, SAY_PLAYER, "Tools Shop");
        switch (c) {
        case 0:
            rememberPosition(hxBuyTool(scToolListPosition));
            break;
        case 1:
            hxSellTool();
            break;
        case 2:
            rememberPosition(hxLookAtTool(scToolListPosition));
            break;
        case 3:
            rememberPosition(hxToolInfo(scToolListPosition));
            break;
        default:
            return;
        }
        last = c;
    }
}

void DoneTools() {
    scRunTradePlace({
        .ownChoice = CHOICE_TALK,
        .own =
            [] {
                hxToolsShop();
                AddVTime(9);
                ShowTime(0);
            },
        // The seller stays in his shop while the player is there: time moves
        // only the persons at large.
        .enter =
            [] {
                hxMoveAPerson(DB_TOOL_SELLER, getKey(Key_ToolShop));
                UnSet(dbGetObject(getKey(Key_AtLarge)), REL_GROUP, seller());
            },
        .eachRound =
            [] {
                hxPersonIsHere();
                if (!SceneArgs.Choices) ErrorMsg(ErrInternal, ModuleGP, 1);
            },
        .leave = [] { SetP(dbGetObject(getKey(Key_AtLarge)), REL_GROUP, seller(), NO_PARAMETER); },
        .functionKeysOffThroughout = true,
    });
}

void scToolsRegister() {
    gpHandlers.DoneTools = DoneTools;
}
