// The tool shop on a new game of the sample world: the seller's offers,
// buying, selling back, the remembered line, and the shop's own place menu.
#include "places_fixture.h"

#include <string>

#include "scenes/tools.h"

namespace {

constexpr SceneId TOOL_SHOP = 0x300000, SQUARE = 0x1400000;
// What the shop has in a new game: the hand drill, the saw, the gloves,
// the glass cutter and the dynamite; the jobs bring the others.
constexpr uint32_t SHOP_PLACE = 83, LOCK_PICK = 9502, SAW = 9504, GLASS_CUTTER = 9510,
                   DYNAMITE = 9518;

uint32_t drawn;
uint32_t fixedDraw() {
    return drawn;
}
// A first draw of divisor 19, then one of 10.
uint32_t draws[2], drawCount;
uint32_t twoDraws() {
    return draws[drawCount++ % 2];
}

} // namespace

class ToolsTest : public PlacesFixture {
  protected:
    void SetUp() override {
        PlacesFixture::SetUp();
        scToolListPosition = 0;
    }
    void TearDown() override {
        rndSetSource(nullptr);
        PlacesFixture::TearDown();
    }
    uint32_t money() { return player()->Money; }
    // A line of the seller's list as it is shown: name, blanks, price.
    std::string priceLine(uint32_t tool) {
        std::string name = objectName(tool);
        std::string price = std::to_string(dbGet<ToolRecord>(tool)->Value) +
                            line(TXT_REPLIES, "PRICE_AND_MONEY").substr(2);
        return name + std::string(48 - name.size() - price.size(), ' ') + price;
    }
};

TEST_F(ToolsTest, TheSellersOfferForATool) {
    struct Case {
        uint32_t price;
        uint32_t offers[10]; // for the divisors 10 .. 19
    } cases[] = {
        {100, {90, 91, 92, 93, 93, 94, 94, 95, 95, 95}},
        {1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {3200, {2880, 2910, 2934, 2954, 2972, 2987, 3000, 3012, 3023, 3032}},
    };
    rndSetSource(fixedDraw);
    for (const Case &c : cases)
        for (uint32_t d = 0; d < 10; d++) {
            SCOPED_TRACE(std::to_string(c.price) + " / " + std::to_string(10 + d));
            drawn = d;
            EXPECT_EQ(hxToolOffer(c.price), c.offers[d]);
        }
    // The first draw only decides that the tool is worth something; the
    // offer is the second.
    rndSetSource(twoDraws);
    draws[0] = 9;
    draws[1] = 0;
    drawCount = 0;
    EXPECT_EQ(hxToolOffer(11), 10u);
    EXPECT_EQ(drawCount, 2u);
}

TEST_F(ToolsTest, ThePriceColumnOfTheSellersList) {
    EXPECT_STREQ(hxToolPriceText(LOCK_PICK, Object_Tool, dbGetObject(LOCK_PICK)), "240 pounds");
    onBubble(priceLine(GLASS_CUTTER), PlatKeyEscape);
    hxBuyTool(0);
    expectAllCuesTaken();
    // "*", then name, blanks and price filling 48 characters.
    EXPECT_EQ(bubbleLine(shots.back(), priceLine(GLASS_CUTTER)), 3);
    EXPECT_EQ(priceLine(GLASS_CUTTER).size(), 48u);
}

TEST_F(ToolsTest, BuyingATool) {
    ownTools({DB_FIRST_TOOL});
    player()->Money = 100;
    // The list starts on the saw's line, the second.
    clickLine(priceLine(SAW));
    onBubble(line(TXT_REPLIES, "GOOD TOOL"), PlatKeyReturn);
    clickLine(priceLine(SAW)); // once more: he has one
    onBubble(line(TXT_REPLIES, "AUSVERKAUFT"), PlatKeyReturn);
    onBubble(priceLine(SAW), PlatKeyEscape);
    uint32_t last = hxBuyTool(1);
    expectAllCuesTaken();
    EXPECT_EQ(money(), 10u);
    EXPECT_TRUE(has(DB_NIKO, REL_HAS, SAW));
    EXPECT_TRUE(has(DB_TOOL_SELLER, REL_HAS, SAW)); // still on offer
    // The saw's line was the last one chosen.
    List *range = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Tool);
    AskAll(dbGetObject(DB_TOOL_SELLER), REL_HAS, BuildObjectList);
    EXPECT_EQ(GetNthNode(range, last), dbHasObjectNode(range, SAW));
    RemoveList(range);
}

TEST_F(ToolsTest, WithoutTheMoneyNothingIsBought) {
    ownTools({DB_FIRST_TOOL});
    player()->Money = 119;
    clickLine(priceLine(GLASS_CUTTER));
    onBubble(line(TXT_REPLIES, "NO MONEY"), PlatKeyReturn);
    onBubble(priceLine(GLASS_CUTTER), PlatKeyEscape);
    hxBuyTool(0);
    expectAllCuesTaken();
    EXPECT_EQ(money(), 119u);
    EXPECT_FALSE(has(DB_NIKO, REL_HAS, GLASS_CUTTER));
}

TEST_F(ToolsTest, TheBareHandsAndTheGoldKeyAreNeverSold) {
    ownTools({DB_FIRST_TOOL, DB_TOOL_KEEPSAKE});
    onBubble(line(TXT_REPLIES, "NIKO_HAS_NO_TOOL"), PlatKeyReturn);
    hxSellTool();
    expectAllCuesTaken();

    ownTools({DB_FIRST_TOOL, DB_TOOL_KEEPSAKE, LOCK_PICK});
    onBubble(line(TXT_REPLIES, "NO_CHOICE"), PlatKeyEscape);
    hxSellTool();
    expectAllCuesTaken();
    const Shot &list = shots.back();
    EXPECT_EQ(bubbleLine(list, "Lock pick"), 0);
    EXPECT_EQ(bubbleLine(list, line(TXT_REPLIES, "NO_CHOICE")), 1);
    EXPECT_EQ(bubbleLine(list, "Bare hands"), -1);
    EXPECT_EQ(bubbleLine(list, "Gold key"), -1);
}

TEST_F(ToolsTest, SellingAToolAndBuyingItBack) {
    ownTools({DB_FIRST_TOOL, LOCK_PICK});
    rndSetSource(fixedDraw);
    drawn = 0; // divisor 10: 240 - 24
    player()->Money = 100;
    uint32_t before = money();
    clickLine("Lock pick");
    std::string offer = line(TXT_REPLIES, "ANGEBOT_WERKZ");
    offer.replace(offer.find("%u"), 2, "216");
    onBubble(offer, PlatKeyReturn);
    clickLine(line(TXT_REPLIES, "VERKAUF", 0));
    hxSellTool(); // nothing left to sell: the shop's menu again
    expectAllCuesTaken();
    EXPECT_EQ(money(), before + 216);
    EXPECT_FALSE(has(DB_NIKO, REL_HAS, LOCK_PICK));
    EXPECT_TRUE(has(DB_TOOL_SELLER, REL_HAS, LOCK_PICK));

    clickLine(priceLine(LOCK_PICK)); // back at its full price
    onBubble(line(TXT_REPLIES, "GOOD TOOL"), PlatKeyReturn);
    onBubble(priceLine(LOCK_PICK), PlatKeyEscape);
    hxBuyTool(0);
    expectAllCuesTaken();
    EXPECT_EQ(money(), before + 216 - 240);
    EXPECT_TRUE(has(DB_NIKO, REL_HAS, LOCK_PICK));
}

// The money stops at its largest value instead of wrapping round to a few
// coins.
TEST_F(ToolsTest, ASaleNeverWrapsTheMoney) {
    ownTools({DB_FIRST_TOOL, LOCK_PICK});
    rndSetSource(fixedDraw);
    drawn = 0; // an offer of 216
    player()->Money = UINT32_MAX - 100;
    clickLine("Lock pick");
    std::string offer = line(TXT_REPLIES, "ANGEBOT_WERKZ");
    onBubble(offer.replace(offer.find("%u"), 2, "216"), PlatKeyReturn);
    clickLine(line(TXT_REPLIES, "VERKAUF", 0));
    hxSellTool();
    expectAllCuesTaken();
    EXPECT_EQ(money(), UINT32_MAX);
    EXPECT_TRUE(has(DB_TOOL_SELLER, REL_HAS, LOCK_PICK));
}

TEST_F(ToolsTest, KeepingATool) {
    ownTools({DB_FIRST_TOOL, LOCK_PICK});
    rndSetSource(fixedDraw);
    drawn = 9; // divisor 19: 240 - 12
    uint32_t before = money();
    clickLine("Lock pick");
    std::string offer = line(TXT_REPLIES, "ANGEBOT_WERKZ");
    onBubble(offer.replace(offer.find("%u"), 2, "228"), PlatKeyReturn);
    clickLine(line(TXT_REPLIES, "VERKAUF", 1));
    clickLine(line(TXT_REPLIES, "NO_CHOICE")); // the list again, still with it
    hxSellTool();
    expectAllCuesTaken();
    EXPECT_EQ(money(), before);
    EXPECT_TRUE(has(DB_NIKO, REL_HAS, LOCK_PICK));
}

TEST_F(ToolsTest, TheShopRemembersTheLineLastChosen) {
    // Looking at the fourth tool, then asking about the fifth, then buying:
    // each list starts on the line the one before left.
    std::string fourth = priceLine(GLASS_CUTTER), fifth = priceLine(DYNAMITE);
    uint8_t askStartsOn = 0, buyStartsOn = 0;
    auto highlighted = [](const std::string &s, uint8_t *pen) {
        return [s, pen] { return bubbleLine(screen(), s, pen) >= 0; };
    };
    clickLine(line(TXT_REPLIES, "Tools Shop", 2));
    clickLine(fourth);
    onPresent(PlatKeyEscape);
    onBubble(fourth, PlatKeyEscape);
    clickLine(line(TXT_REPLIES, "Tools Shop", 3));
    cue("asking begins", highlighted(fourth, &askStartsOn), idle());
    clickLine(fifth);
    onBubble(line(TXT_TOOLDESC, "Dynamite"), PlatKeyReturn);
    onBubble(fifth, PlatKeyEscape);
    clickLine(line(TXT_REPLIES, "Tools Shop", 0));
    cue("buying begins", highlighted(fifth, &buyStartsOn), idle());
    onBubble(fifth, PlatKeyEscape);
    clickLine(line(TXT_REPLIES, "Tools Shop", 4));
    hxToolsShop();
    expectAllCuesTaken();
    EXPECT_EQ(askStartsOn, 254);
    EXPECT_EQ(buyStartsOn, 254);
    EXPECT_EQ(scToolListPosition, 4);
    EXPECT_TRUE(has(DB_NIKO, REL_KNOWS, DB_TOOL_SELLER));
}

TEST_F(ToolsTest, TheShopsPlaceMenu) {
    enter(TOOL_SHOP);
    SceneArgs = {GetScene(TOOL_SHOP)->Choices, 0, 0};
    film->Minute = 600;
    bool atLargeInShop = true;
    // A cancelled menu is no command: the menu comes again. Then the shop's
    // own entry (talk), and the way out to the square.
    cue(
        "cancel", [] { return !(animControl().suspended & 1); }, click(150, 100, 3));
    clickMenu(2, "the shop");
    cues.push_back({[this, &atLargeInShop] {
                        if (!bubbleShows(line(TXT_REPLIES, "Tools Shop", 4))) return false;
                        atLargeInShop = has(getKey(Key_AtLarge), REL_GROUP, DB_TOOL_SELLER);
                        return true;
                    },
                    [] { return key(PlatKeyEscape); }, "leave the shop"});
    clickMenu(0, "go");
    DoneTools();
    expectAllCuesTaken();
    EXPECT_EQ(SceneArgs.NextSceneId, SQUARE);
    EXPECT_EQ(SceneArgs.SkipFadeOut, 1);
    EXPECT_EQ(film->Minute, 609u);
    EXPECT_FALSE(atLargeInShop); // time does not move him while the player is there
    EXPECT_TRUE(has(getKey(Key_AtLarge), REL_GROUP, DB_TOOL_SELLER));
    EXPECT_TRUE(has(DB_TOOL_SELLER, REL_HAS, SHOP_PLACE));
    EXPECT_EQ(IHandler.functionKeysOn, 1);
}
