// The fences on the sample world: the rate table and the moods, offers and
// pay, the refusals, named and plain pieces, the loot list and its summary,
// the fences' place and dialogue, and a quit in the middle of a sale.
#include "trade_fixture.h"

#include "scenes/dealer.h"

namespace {

constexpr SceneId PARKER_YARD = 0x1280000, FILLING_STATION = 0x1040000, CAR_LOT = 0x280000;
constexpr uint32_t KETTLE = DB_FENCE_MALOYA; // row 0, at the pawnshop
constexpr uint32_t PARKER = DB_FENCE_RUDGE;  // row 1, at Parker Yard
constexpr uint32_t MALOYA = DB_FENCE_PARKER; // row 2, at the club

enum : uint32_t { CASH = 0, SILVER = 2, JEWELLERY = 3, PAINTINGS = 4, DOCUMENTS = 6 };

} // namespace

class DealerTest : public TradeTest {
  protected:
    // A piece of loot of Niko's; without a value its pair has none.
    uint32_t loot(uint32_t kind, uint32_t value, uint32_t name = 0, uint32_t volume = 0,
                  uint32_t weight = 0, bool valued = true) {
        uint32_t nr = nextLoot++;
        auto *l = static_cast<LootRecord *>(
            dbCreateObject(nr, Object_Loot, sizeof(LootRecord), "Loot", 0));
        l->Type = kind;
        l->Name = name;
        l->Volume = volume;
        l->Weight = uint16_t(weight);
        SetP(dbGetObject(DB_NIKO), REL_HAS, l, valued ? value : NO_PARAMETER);
        return nr;
    }
    uint8_t &mood(uint32_t fence) { return dbGet<PersonRecord>(fence)->Attr[7]; }
    void moods(uint8_t kettle, uint8_t parker, uint8_t maloya) {
        mood(KETTLE) = kettle;
        mood(PARKER) = parker;
        mood(MALOYA) = maloya;
    }
    std::vector<int> allMoods() { return {mood(KETTLE), mood(PARKER), mood(MALOYA)}; }
    static std::vector<std::string> texts(List *list) {
        std::vector<std::string> v;
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            v.push_back(n->name ? n->name : "");
        return v;
    }
    LootSummaryRecord *summary() { return dbGet<LootSummaryRecord>(getKey(Key_LootSummary)); }
    bool atLarge(uint32_t person) { return has(getKey(Key_AtLarge), person, REL_GROUP); }

    uint32_t nextLoot = 9601;
};

TEST_F(DealerTest, RatesOffersAndPayForThreeMoods) {
    EXPECT_EQ(dlrRate(0, DOCUMENTS), 200u);
    EXPECT_EQ(dlrRate(1, 9), 200u);
    EXPECT_EQ(dlrRate(2, 7), 212u);
    for (uint32_t kind : {SILVER, PAINTINGS, DOCUMENTS})
        EXPECT_EQ(dlrRate(2, kind), 0u) << kind;
    EXPECT_EQ(dlrRate(0, 10), 0u);
    EXPECT_EQ(dlrRate(3, 0), 0u);

    struct Case {
        uint32_t rate;
        uint8_t mood;
        uint32_t effective, offer, pay; // for a piece of 1000 and a share of 40
    } cases[] = {
        {200, 127, 200, 784, 313},
        {200, 0, 220, 862, 344},   // in a good mood he pays more
        {200, 255, 180, 705, 282}, // in a bad one less: -25600 / 1270 truncates to -20
        {250, 0, 255, 1000, 400},  // at most 255
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " at " + std::to_string(c.mood));
        EXPECT_EQ(dlrEffectiveRate(c.rate, c.mood), c.effective);
        EXPECT_EQ(dlrOffer(1000, c.effective), c.offer);
        EXPECT_EQ(dlrPayment(c.offer, 40), c.pay);
    }
    // A piece of 1 gets 1 and pays 1; a dear one is offered in 64 bits.
    EXPECT_EQ(dlrOffer(1, 254), 1u);
    EXPECT_EQ(dlrPayment(1, 40), 1u);
    EXPECT_EQ(dlrOffer(0, 200), 1u);
    EXPECT_EQ(dlrOffer(4000000000u, 255), 4000000000u);
    EXPECT_EQ(dlrPayment(4000000000u, 100), 4000000000u);
}

TEST_F(DealerTest, ASaleAtEachMoodPaysNikoHisShare) {
    struct Case {
        uint8_t mood;
        uint32_t offer, pay;
    } cases[] = {{127, 784, 313}, {0, 862, 344}, {255, 705, 282}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mood));
        player()->Money = 1000;
        player()->JobsValue = 50;
        player()->OwnEarnings = 20;
        player()->Share = 40;
        moods(c.mood, 100, 0);
        uint32_t piece = loot(DOCUMENTS, 1000);
        shots.clear();
        keys({bubble(PlatKeyReturn), bubble(PlatKeyReturn)}); // the offer; a deal
        run([] { hxSellLootKind(KETTLE, DOCUMENTS, 200); });
        expectBubbleOfStep(0, {"Documents, is it? Let me see.",
                               "Worth 1000. I pay " + std::to_string(c.offer) + "."});
        EXPECT_EQ(money(), 1000 + c.pay);
        EXPECT_EQ(player()->JobsValue, 50 + c.offer);
        EXPECT_EQ(player()->OwnEarnings, 20 + c.pay);
        EXPECT_FALSE(has(DB_NIKO, piece));
        // A plain piece moves the moods by one, within 0..255.
        EXPECT_EQ(allMoods(), std::vector<int>({c.mood == 255 ? 255 : c.mood + 1, 99, 0}));
    }
}

TEST_F(DealerTest, ANamedPieceMovesTheMoodsByTen) {
    player()->Share = 50;
    uint32_t before = money();
    moods(250, 5, 130);
    uint32_t piece = loot(JEWELLERY, 1000, 1);
    keys({bubble(PlatKeyReturn), bubble(PlatKeyReturn)});
    // Parker's rate for jewellery, 220, raised by his mood 5: 220 + 21.
    run([] { hxSellLootKind(PARKER, JEWELLERY, 220); });
    expectBubbleOfStep(0, {"You've got the Brandt diamond?", "For that one: 945."});
    EXPECT_FALSE(has(DB_NIKO, piece));
    EXPECT_EQ(allMoods(), std::vector<int>({240, 15, 120}));
    EXPECT_EQ(money(), before + 472);
}

TEST_F(DealerTest, AnOfferCanBeDeclinedAndTheRateHoldsForTheKind) {
    player()->Share = 100;
    uint32_t before = money();
    moods(0, 0, 0);
    uint32_t kept = loot(DOCUMENTS, 1000);
    loot(DOCUMENTS, 1000);
    loot(DOCUMENTS, 1000);
    // The newest piece is offered first. Each sale raises Kettle's mood, but
    // every piece of the kind gets the rate of 220 he started with.
    keys({bubble(PlatKeyReturn), bubble(PlatKeyReturn), // sold at 862
          bubble(PlatKeyReturn), bubble(PlatKeyReturn), // sold at 862, not 858
          bubble(PlatKeyReturn), bubble(PlatKeyDown), bubble(PlatKeyReturn)}); // kept
    run([] { hxSellLootKind(KETTLE, DOCUMENTS, 200); });
    expectBubbleOfStep(2, {"Documents, is it? Let me see.", "Worth 1000. I pay 862."});
    EXPECT_EQ(money(), before + 2 * 862);
    EXPECT_TRUE(has(DB_NIKO, kept));
    EXPECT_EQ(allMoods(), std::vector<int>({2, 0, 0}));
}

TEST_F(DealerTest, TheSaleWalksItsOwnListOfThePieces) {
    uint32_t first = loot(CASH, 100), second = loot(CASH, 200);
    // The shared display list built anew while an offer is up.
    auto rebuild = [] {
        SetObjectListAttr(OLF_NORMAL, Object_Loot);
        AskAll(dbGetObject(DB_NIKO), REL_HAS, BuildObjectList);
    };
    keys({bubble(PlatKeyReturn, rebuild), bubble(PlatKeyReturn), bubble(PlatKeyReturn, rebuild),
          bubble(PlatKeyReturn)});
    run([] { hxSellLootKind(MALOYA, CASH, 220); });
    EXPECT_FALSE(has(DB_NIKO, first));
    EXPECT_FALSE(has(DB_NIKO, second));
}

TEST_F(DealerTest, LenaMaloyaRefusesSilverPaintingsAndDocumentsOnceAKind) {
    moods(127, 127, 200);
    uint32_t cash = loot(CASH, 500);
    std::vector<uint32_t> refused = {loot(SILVER, 300), loot(SILVER, 200), loot(PAINTINGS, 900),
                                     loot(DOCUMENTS, 50)};
    keys({bubble(PlatKeyReturn), bubble(PlatKeyDown), bubble(PlatKeyReturn), // cash kept
          bubble(PlatKeyReturn), bubble(PlatKeyReturn), bubble(PlatKeyReturn)});
    run([] { hxSellAllLoot(MALOYA, 2); });
    // Her mood 200 takes 220 down to 220 - 12.
    expectBubbleOfStep(0, {"Cash, is it? Let me see.", "Worth 500. I pay 407."});
    expectBubbleOfStep(3, {"Silver? Not my line.", "Try somebody else."});
    expectBubbleOfStep(4, {"Paintings? Not my line.", "Try somebody else."});
    expectBubbleOfStep(5, {"Documents? Not my line.", "Try somebody else."});
    EXPECT_TRUE(has(DB_NIKO, cash));
    for (uint32_t piece : refused)
        EXPECT_TRUE(has(DB_NIKO, piece)) << piece;
}

TEST_F(DealerTest, TheLootListNamesAndTotalsEveryPiece) {
    // Junk in the summary that the list must clear.
    std::fill(std::begin(summary()->Value), std::end(summary()->Value), 7u);
    List *empty = hxMakeLootList(DB_NIKO, REL_HAS);
    EXPECT_TRUE(texts(empty).empty());
    RemoveList(empty);
    EXPECT_EQ(std::vector<uint32_t>(summary()->Value, summary()->Value + 10),
              std::vector<uint32_t>(10, 0));
    EXPECT_EQ(summary()->TotalWeight, 0u);

    loot(JEWELLERY, 500, 0, 20, 5);
    loot(SILVER, 1200, 2, 8, 3);     // a name of its own
    loot(12, 300, 0, 4, 1);          // no kind the game knows
    loot(CASH, 999, 0, 1, 1, false); // a pair stored without a value
    List *list = hxMakeLootList(DB_NIKO, REL_HAS);
    EXPECT_EQ(texts(list), std::vector<std::string>({"Cash", "0", "1", "1",              //
                                                     "a piece of loot", "300", "4", "1", //
                                                     "a silver clock", "1200", "8", "3", //
                                                     "Jewellery", "500", "20", "5"}));
    RemoveList(list);
    EXPECT_EQ(std::vector<uint32_t>(summary()->Value, summary()->Value + 10),
              std::vector<uint32_t>({0, 0, 1200, 500, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(summary()->TotalWeight, 10u);
    EXPECT_EQ(summary()->TotalVolume, 33u);

    // Sums past 32 bits stop at the top instead of wrapping.
    loot(1, 3000000000u);
    loot(1, 3000000000u);
    RemoveList(hxMakeLootList(DB_NIKO, REL_HAS));
    EXPECT_EQ(summary()->Value[1], UINT32_MAX);

    // The presentations list the loot through it.
    EXPECT_EQ(prHooks.MakeLootList, &hxMakeLootList);
}

TEST_F(DealerTest, TheFenceStaysAtHisPlaceWhileNikoDealsWithHim) {
    enter(PARKER_YARD);
    SceneArgs.Choices = GetScene(PARKER_YARD)->Choices;
    hxMoveAPerson(PARKER, 44);
    SetP(dbGetObject(getKey(Key_AtLarge)), REL_GROUP, dbGetObject(PARKER), NO_PARAMETER);
    uint32_t start = minutes();
    bool inPlace = false;
    keys({menu(PlatKeyRight), menu(PlatKeyRight), menu(PlatKeyReturn), // his business
          bubble(PlatKeyReturn,
                 [&] {
                     inPlace = has(PARKER, getKey(Key_FenceRudgePlace)) && !atLarge(PARKER) &&
                               has(KETTLE, getKey(Key_FenceMaloyaPlace)) &&
                               has(MALOYA, getKey(Key_FenceParkerPlace)) && !atLarge(KETTLE);
                 }),                                  // who are you
          bubble(PlatKeyReturn),                      // he tells
          bubble(PlatKeyDown), bubble(PlatKeyReturn), // I've got things to sell
          bubble(PlatKeyReturn),                      // not a thing
          bubble(PlatKeyDown), bubble(PlatKeyDown), bubble(PlatKeyReturn), // off
          menu(PlatKeyLeft), menu(PlatKeyLeft), menu(PlatKeyReturn)});     // go
    run(DoneDealer);
    EXPECT_TRUE(inPlace);
    expectBubbleOfStep(4, {"Bram Parker. Scrap and more.", "Gold and jewels, that's me.",
                           "No papers, no stamps."});
    expectBubbleOfStep(7, {"Come back with something."});
    EXPECT_EQ(SceneArgs.NextSceneId, FILLING_STATION);
    EXPECT_TRUE(has(DB_NIKO, PARKER, REL_KNOWS));
    EXPECT_EQ(minutes(), start + 17 + 11);
    for (uint32_t fence : {KETTLE, PARKER, MALOYA})
        EXPECT_TRUE(atLarge(fence)) << fence;
}

TEST_F(DealerTest, TheDialogueIsOnlyAtAFencesPlace) {
    enter(CAR_LOT);
    hxDealerDlg();
    EXPECT_TRUE(shots.empty());
    EXPECT_FALSE(has(DB_NIKO, PARKER, REL_KNOWS));
    EXPECT_EQ(dlrFenceAt(getKey(Key_FenceParkerPlace), nullptr), MALOYA);
    EXPECT_EQ(dlrFenceAt(0, nullptr), 0u);
}

TEST_F(DealerTest, AQuitInTheMiddleOfASaleLeavesNoListBehind) {
    loot(CASH, 500);
    loot(DOCUMENTS, 100);
    keys({bubble(PlatKeyReturn), bubble(PlatKeyReturn), quitIn(At::Bubble)});
    EXPECT_THROW(hxSellAllLoot(MALOYA, 2), InpQuit);
    // The fixture's end checks that every byte came back.
}
