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

uint8_t scToolListPosition = 0;

namespace {

constexpr uint32_t PRICE_COLUMN = 48; // name, blanks and price fill this many characters

PersonRecord *niko() {
    return dbGet<PersonRecord>(DB_NIKO);
}

PersonRecord *seller() {
    return dbGet<PersonRecord>(DB_TOOL_SELLER);
}

uint32_t sellerPicture() {
    PersonRecord *s = seller();
    return s ? s->PictID : SAY_PLAYER;
}

void sellerSays(const char *key) {
    Say(TXT_REPLIES, 0, sellerPicture(), key);
}

void appendLine(List *list, const char *key) {
    char line[TXT_LINE_MAX];
    ExpandObjectList(list, txtGetNthString(TXT_REPLIES, key, 0, line));
}

ObjectListNode *entryAt(List *list, uint32_t n) {
    return static_cast<ObjectListNode *>(GetNthNode(list, n));
}

// The seller's range with its prices, closed by the thanks line.
List *sellersList() {
    ObjectListSuccString = hxToolPriceText;
    ObjectListWidth = PRICE_COLUMN;
    List *list = SetObjectListAttr(OLF_NORMAL | OLF_INCLUDE_NAME | OLF_PRIVATE_LIST |
                                       OLF_ADD_SUCC_STRING | OLF_ALIGNED,
                                   Object_Tool);
    if (PersonRecord *s = seller()) AskAll(s, REL_HAS, BuildObjectList);
    ObjectListSuccString = nullptr;
    ObjectListWidth = 0;
    appendLine(list, "THANKS");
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
    static char text[TXT_LINE_MAX];
    char format[TXT_LINE_MAX];
    txtGetNthString(TXT_REPLIES, "PRICE_AND_MONEY", 0, format);
    auto *tool = dbAs<ToolRecord>(record);
    txtFormatLine(text, sizeof(text), format, tool ? int32_t(tool->Value) : 0);
    return text;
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
        appendLine(mine, "NO_CHOICE");
        SetPictID(BUBBLE_PORTRAIT_PLAYER);
        uint32_t c = Bubble(mine, 0, nullptr, 0);
        if (!ChoiceOk(c, GP_CANCELLED, mine)) break;
        auto *tool = dbAs<ToolRecord>(entryAt(mine, c)->data);
        uint32_t offer = hxToolOffer(tool->Value);
        List *words = txtGoKeyAndInsert(TXT_REPLIES, "ANGEBOT_WERKZ", int32_t(offer));
        ListGuard wordsGuard(words);
        SetPictID(int16_t(sellerPicture()));
        Bubble(words, 0, nullptr, 0);
        if (Say(TXT_REPLIES, 0, SAY_PLAYER, "VERKAUF") == 0) {
            auto *player = dbGet<PlayerRecord>(getKey(Key_Player));
            player->Money += offer;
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
        SetPictID(int16_t(sellerPicture()));
        Bubble(words, 0, nullptr, 0);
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
    List *menu = txtGoKey(TXT_MENU, "Mainmenu");
    ListGuard menuGuard(menu);
    SceneArgs.NextSceneId = 0;
    SceneArgs.SkipFadeOut = 1;
    // The seller stays in his shop while the player is there: time moves
    // only the persons at large.
    void *atLarge = dbGetObject(getKey(Key_AtLarge));
    hxMoveAPerson(DB_TOOL_SELLER, getKey(Key_ToolShop));
    UnSet(atLarge, REL_GROUP, seller());

    uint32_t last = 0;
    while (!SceneArgs.NextSceneId) {
        hxPersonIsHere();
        if (!SceneArgs.Choices) ErrorMsg(ErrInternal, ModuleGP, 1);
        inpTurnFunctionKey(0);
        inpTurnESC(0);
        uint32_t choice = Menu(menu, SceneArgs.Choices, last, nullptr, 0);
        inpTurnESC(1);
        // A cancelled or timed-out menu is no command.
        if (choice == GP_CANCELLED || choice == GP_TIMED_OUT || choice >= 32) continue;
        last = choice;
        uint32_t bit = 1u << choice;
        if (bit == CHOICE_TALK) {
            hxToolsShop();
            AddVTime(9);
            ShowTime(0);
        } else {
            SceneArgs.NextSceneId = StdHandle(bit);
        }
    }
    inpTurnFunctionKey(1);
    SetP(atLarge, REL_GROUP, seller(), NO_PARAMETER);
    StopAnim();
    gfxChangeColors(l_gc, 5, 4, nullptr);
}

void scToolsRegister() {
    gpHandlers.DoneTools = DoneTools;
}
