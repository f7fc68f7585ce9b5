// The car lot and the garage on the sample world: the garage's prices, the
// dealer's asking price and offer, buying and selling, choosing a car, the
// repairs run by time-outs, the overhaul, the paint shop and its colours,
// and the two places' menus.
#include "trade_fixture.h"

#include "data/dataappl_rules.h"
#include "scenes/cars.h"

namespace {

constexpr SceneId CAR_LOT = 0x280000, GARAGE = 0x1000000, FILLING_STATION = 0x1040000;
constexpr uint32_t BANGER = 13;    // value 1000
constexpr uint32_t LIMOUSINE = 15; // value 20000, nobody's at the start
constexpr uint32_t SABLE = 10;     // the car the dealer will not paint

std::vector<uint8_t> paint(uint32_t first) {
    uint8_t palette[768];
    gfxGetPaletteFromReg(palette);
    std::vector<uint8_t> v;
    for (uint32_t c = first; c < first + 4; c++)
        v.insert(v.end(), palette + 3 * c, palette + 3 * c + 3);
    return v;
}

} // namespace

class CarsTest : public TradeTest {
  protected:
    // The dealer keeps only the given cars.
    void stockOnly(std::initializer_list<uint32_t> cars) {
        for (uint32_t nr = 1; nr <= 19; nr++)
            UnSet(dbGetObject(DB_CAR_DEALER), REL_HAS, dbGetObject(nr));
        for (uint32_t nr : cars)
            SetP(dbGetObject(DB_CAR_DEALER), REL_HAS, dbGetObject(nr), NO_PARAMETER);
    }
    void parts(uint32_t nr, uint8_t motor, uint8_t body, uint8_t tyres) {
        CarRecord *c = car(nr);
        c->MotorState = motor;
        c->BodyWorkState = body;
        c->TyreState = tyres;
        c->State = uint8_t((motor + body + tyres) / 3);
    }
    std::vector<int> partsOf(uint32_t nr) {
        CarRecord *c = car(nr);
        return {c->MotorState, c->BodyWorkState, c->TyreState, c->State};
    }
};

TEST_F(CarsTest, GaragePricesFollowTheCarsValue) {
    struct Case {
        uint32_t value, motor, body, tyres, total, overhaul, repaint;
    } cases[] = {
        {1000, 2, 2, 1, 5, 159, 5},
        {20000, 39, 31, 7, 78, 2486, 100},
        {0, 2, 2, 1, 5, 159, 1},
        {1529, 2, 2, 1, 5, 159, 7}, // the overhaul's floor ends here
        {1530, 3, 2, 1, 6, 191, 7},
        {2350, 4, 3, 1, 9, 286, 10}, // the repaint rounded down to tens
        // Products past 32 bits.
        {200000000, 392156, 313725, 78431, 784313, 24999976, 1000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(carRepairStepPrice(c.value, CAR_REPAIR_MOTOR), c.motor);
        EXPECT_EQ(carRepairStepPrice(c.value, CAR_REPAIR_BODY), c.body);
        EXPECT_EQ(carRepairStepPrice(c.value, CAR_REPAIR_TYRES), c.tyres);
        EXPECT_EQ(carRepairStepPrice(c.value, CAR_REPAIR_TOTAL), c.total);
        EXPECT_EQ(carOverhaulEstimate(c.value), c.overhaul);
        EXPECT_EQ(carRepaintPrice(c.value), c.repaint);
    }
    CarRepairKind kind;
    EXPECT_FALSE(carRepairKindOf("WheelRepair", &kind));
    EXPECT_TRUE(carRepairKindOf("TyreRepair", &kind));
    EXPECT_EQ(kind, CAR_REPAIR_TYRES);
}

TEST_F(CarsTest, ColourSetsAreLoadedAndClamped) {
    struct Case {
        uint32_t colour;
        std::vector<uint8_t> full, half;
    } cases[] = {
        {0,
         {128, 128, 128, 112, 112, 112, 96, 96, 96, 80, 80, 80},
         {64, 64, 64, 56, 56, 56, 48, 48, 48, 40, 40, 40}},
        {3,
         {192, 0, 112, 160, 0, 144, 144, 0, 128, 112, 0, 96},
         {96, 0, 56, 80, 0, 72, 72, 0, 64, 56, 0, 48}},
        {9,
         {240, 240, 96, 208, 208, 48, 176, 176, 48, 144, 144, 16},
         {120, 120, 48, 104, 104, 24, 88, 88, 24, 72, 72, 8}},
        {12,
         {240, 240, 96, 208, 208, 48, 176, 176, 48, 144, 144, 16}, // above 9: the last set
         {120, 120, 48, 104, 104, 24, 88, 88, 24, 72, 72, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        SetCarColors(c.colour);
        EXPECT_EQ(paint(8), c.full);
        EXPECT_EQ(paint(40), c.half);
    }
}

TEST_F(CarsTest, TheAskingPriceStandsBehindEachCar) {
    struct Case {
        uint32_t value;
        uint8_t state;
        const char *text;
    } cases[] = {
        {10000, 128, "5010 pounds"}, // 10000 * 128 / 255 = 5019
        {100, 200, "100 pounds"},    // below 25755 the floor of 100
        {4200, 180, "2960 pounds"},
    };
    for (const Case &c : cases) {
        car(1)->Value = c.value;
        car(1)->State = c.state;
        EXPECT_STREQ(hxCarPriceText(1, Object_Car, car(1)), c.text);
    }
    EXPECT_STREQ(hxCarPriceText(9801, Object_Person, dbGetObject(9801)), "");
}

TEST_F(CarsTest, BuyingACarPaysItsPriceAndTakesItFromTheDealer) {
    stockOnly({1});
    player()->Money = 5000;
    uint32_t start = minutes();
    keys({bubble(PlatKeyReturn),                        // the first car
          bubble(PlatKeyReturn),                        // its presentation
          bubble(PlatKeyDown), bubble(PlatKeyReturn),   // "I'll take her"
          bubble(PlatKeyReturn),                        // the dealer is pleased
          bubble(PlatKeyDown), bubble(PlatKeyReturn)}); // that's all
    run(hxBuyCar);
    // The stock: the name, blanks to 48 characters, the price.
    std::string line = "*Marlow Six";
    line += std::string(48 - 10 - 11, ' ') + "2960 pounds";
    expectBubbleOfStep(0, {line, "*Nothing for me, thanks."});
    expectBubbleOfStep(2, {"*Let me see the others.", "*I'll take her."});
    EXPECT_EQ(money(), 5000u - 2960);
    EXPECT_TRUE(has(DB_NIKO, 1));
    EXPECT_FALSE(has(DB_CAR_DEALER, 1));
    EXPECT_EQ(minutes(), start + 7);
}

TEST_F(CarsTest, WithoutTheMoneyTheCarStaysWithTheDealer) {
    stockOnly({1});
    player()->Money = 2959;
    keys({bubble(PlatKeyReturn), bubble(PlatKeyReturn), bubble(PlatKeyDown),
          bubble(PlatKeyReturn),                        // "I'll take her"
          bubble(PlatKeyReturn),                        // the thought: no money
          bubble(PlatKeyDown), bubble(PlatKeyReturn)}); // that's all
    run(hxBuyCar);
    expectBubbleOfStep(4, {"I can't afford that."});
    EXPECT_EQ(money(), 2959u);
    EXPECT_TRUE(has(DB_CAR_DEALER, 1));
    EXPECT_FALSE(has(DB_NIKO, 1));
}

TEST_F(CarsTest, AnEmptyLotHasNothingToSell) {
    stockOnly({});
    uint32_t start = minutes();
    keys({bubble(PlatKeyReturn)});
    run(hxBuyCar);
    expectBubbleOfStep(0, {"Sorry, the lot is empty."});
    EXPECT_EQ(minutes(), start);
}

TEST_F(CarsTest, TheDealersOfferForNikosCar) {
    // Marlow Six: 2960 asked; a quarter off, then the dealer's mood 180
    // adds a fifth: 2220 + 444.
    for (bool sells : {true, false}) {
        SCOPED_TRACE(sells);
        nikoBuys(1);
        player()->Money = 1500;
        uint32_t start = minutes();
        shots.clear();
        keys({bubble(PlatKeyReturn)});
        if (!sells) keys({bubble(PlatKeyDown)});
        keys({bubble(PlatKeyReturn)});
        run([] { hxSellCar(1); });
        expectBubbleOfStep(0, {"She cost 4200 pounds new.", "Years on the road: 3.",
                               "I'll give you 2664 for her."});
        EXPECT_EQ(money(), sells ? 1500u + 2664 : 1500u);
        EXPECT_EQ(has(DB_CAR_DEALER, 1), sells);
        EXPECT_EQ(has(DB_NIKO, 1), !sells);
        EXPECT_EQ(minutes(), start + 97);
    }
}

TEST_F(CarsTest, ChoosingACarAsksOnlyBetweenSeveral) {
    EXPECT_EQ(hxChooseCar(27), 0u); // none
    EXPECT_TRUE(shots.empty());

    nikoBuys(1);
    EXPECT_EQ(hxChooseCar(27), 1u); // one: not asked
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(paint(8), std::vector<uint8_t>({112, 240, 240, 112, 208, 192, 80, 160, 160, 64, 128,
                                              128})); // its colour set 2

    nikoBuys(2); // the newer pair is listed first
    keys({bubble(PlatKeyReturn), bubble(PlatKeyDown), bubble(PlatKeyReturn)});
    uint32_t chosen = 0;
    run([&] { chosen = hxChooseCar(27); });
    EXPECT_EQ(chosen, 1u);
    expectBubbleOfStep(0, {"It's about this one:"});
    expectBubbleOfStep(1, {"*Brigg Estate", "*Marlow Six", "*Never mind."});

    keys({bubble(PlatKeyReturn), bubble(PlatKeyDown), bubble(PlatKeyDown), bubble(PlatKeyReturn)});
    run([&] { chosen = hxChooseCar(27); });
    EXPECT_EQ(chosen, 0u);
}

TEST_F(CarsTest, AMotorRepairRunsByTimeOutsUntilTheMotorIsWhole) {
    nikoBuys(BANGER);
    parts(BANGER, 250, 80, 100);
    player()->Money = 1000;
    uint32_t start = minutes();
    keys({bubble(PlatKeyReturn)}); // the dealer: ready
    run([] { hxRepairCar(BANGER, "MotorRepair"); });
    expectBubbleOfStep(0, {"There. Good as new."});
    // The fee of one step, then five steps of 2 and three minutes each.
    EXPECT_EQ(money(), 1000u - 2 - 5 * 2);
    EXPECT_EQ(partsOf(BANGER), std::vector<int>({255, 80, 100, 145}));
    EXPECT_EQ(minutes(), start + 5 * 3);
    EXPECT_EQ(IHandler.waitTicks, 0u);
}

TEST_F(CarsTest, TheOverhaulMendsAllThreePartsTo254) {
    nikoBuys(BANGER);
    parts(BANGER, 200, 200, 200);
    player()->Money = 1000;
    uint32_t start = minutes();
    keys({bubble(PlatKeyReturn),   // the estimate
          bubble(PlatKeyReturn),   // go ahead
          bubble(PlatKeyReturn)}); // ready
    run([] { hxOfferOverhaul(BANGER); });
    expectBubbleOfStep(0, {"A general overhaul, then.", "That's about 159 pounds."});
    // 762 is past 761: three parts of 254 are as good as new.
    EXPECT_EQ(partsOf(BANGER), std::vector<int>({254, 254, 254, 254}));
    EXPECT_EQ(money(), 1000u - 5 - 54 * 5);
    EXPECT_EQ(minutes(), start + 54 * 3);
}

TEST_F(CarsTest, ARepairStopsOnSelectAndWhenTheMoneyRunsOut) {
    nikoBuys(LIMOUSINE); // tyres: 7 a step
    parts(LIMOUSINE, 240, 240, 200);
    Shot before = screen();

    // Select at the first step: the fee is gone, nothing is mended.
    player()->Money = 100;
    uint32_t start = minutes();
    keys({{At::Repair, PlatKeyReturn}});
    run([] { hxRepairCar(LIMOUSINE, "TyreRepair"); });
    EXPECT_EQ(money(), 93u);
    EXPECT_EQ(partsOf(LIMOUSINE), std::vector<int>({240, 240, 200, 226}));
    EXPECT_EQ(minutes(), start + 3);
    EXPECT_EQ(diff(screen(), before, 0, 0, 319, 139), "");

    // Money for the fee and two steps: the third ends the work with Niko's
    // thought over the place, not over the repair screen.
    player()->Money = 3 * 7 + 6;
    start = minutes();
    keys({bubble(PlatKeyReturn)});
    run([] { hxRepairCar(LIMOUSINE, "TyreRepair"); });
    expectBubbleOfStep(1, {"I can't afford that."});
    // Between the portrait and the bubble's tail, where the panel stood.
    EXPECT_EQ(diff(shots[1], before, 88, 1, 91, 53), "");
    EXPECT_EQ(money(), 6u);
    EXPECT_EQ(partsOf(LIMOUSINE), std::vector<int>({240, 240, 202, 227}));
    EXPECT_EQ(minutes(), start + 3 * 3);
    EXPECT_EQ(diff(screen(), before, 0, 0, 319, 139), "");

    // Not even the fee: nothing starts.
    keys({bubble(PlatKeyReturn)});
    run([] { hxRepairCar(LIMOUSINE, "TyreRepair"); });
    EXPECT_EQ(money(), 6u);
}

TEST_F(CarsTest, ThePaintShopChargesFirstAndPaintsInTheChosenColour) {
    nikoBuys(LIMOUSINE); // colour 0, value 20000: 100
    player()->Money = 1000;
    uint32_t start = minutes();
    keys({bubble(PlatKeyReturn), // the price
          bubble(PlatKeyReturn), // paint her
          bubble(PlatKeyDown), bubble(PlatKeyDown), bubble(PlatKeyDown),
          bubble(PlatKeyReturn)}); // plum; the paint shop then works by itself
    run([] { hxRepaintCar(LIMOUSINE); });
    expectBubbleOfStep(0, {"A new coat of paint?", "That's 100 pounds, paid first."});
    expectBubbleOfStep(2,
                       {"*dark grey", "*sea green", "*sky blue", "*plum", "*copper", "*silver",
                        "*red", "*green", "*blue", "*yellow", "*Never mind."},
                       0, 0);
    EXPECT_EQ(car(LIMOUSINE)->ColorIndex, 3u);
    EXPECT_EQ(paint(8), std::vector<uint8_t>({192, 0, 112, 160, 0, 144, 144, 0, 128, 112, 0, 96}));
    EXPECT_EQ(money(), 900u);
    EXPECT_EQ(minutes(), start + 137);
    EXPECT_EQ(IHandler.waitTicks, 0u);
    // The names stay as the data has them for the next use.
    char name[TXT_LINE_MAX];
    EXPECT_STREQ(txtGetNthString(TXT_ENUMS, "enum_ColorE", 3, name), " plum");
}

TEST_F(CarsTest, ThePaintIsPaidEvenWhenNoColourIsChosen) {
    nikoBuys(19); // yellow, value 14800: 70
    player()->Money = 1000;
    uint32_t start = minutes();
    keys({bubble(PlatKeyReturn), bubble(PlatKeyReturn), bubble(PlatKeyDown),
          bubble(PlatKeyReturn)}); // from yellow to "Never mind."
    run([] { hxRepaintCar(19); });
    EXPECT_EQ(car(19)->ColorIndex, 9u);
    EXPECT_EQ(money(), 930u);
    EXPECT_EQ(minutes(), start + 137);

    // Declined: nothing paid, the time still passes.
    keys({bubble(PlatKeyReturn), bubble(PlatKeyDown), bubble(PlatKeyReturn)});
    run([] { hxRepaintCar(19); });
    EXPECT_EQ(money(), 930u);
    EXPECT_EQ(minutes(), start + 2 * 137);
}

TEST_F(CarsTest, TheGarageMenuWillNotPaintTheSableTourer) {
    SetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(SABLE), NO_PARAMETER);
    player()->Money = 1000;
    uint32_t start = minutes();
    keys({bubble(PlatKeyDown), bubble(PlatKeyDown), bubble(PlatKeyDown), bubble(PlatKeyDown),
          bubble(PlatKeyReturn),                        // a new coat of paint
          bubble(PlatKeyReturn),                        // the dealer refuses
          bubble(PlatKeyDown), bubble(PlatKeyReturn)}); // back at line 4: leave
    run([] { hxCarInGarage(SABLE); });
    expectBubbleOfStep(5, {"Paint over that colour?", "Not on my life."});
    expectBubbleOfStep(6,
                       {"*A general overhaul.", "*Fix the bodywork.", "*New tyres, please.",
                        "*Have a look at the motor.", "*A new coat of paint.",
                        "*That's all, thanks."},
                       0, 4);
    EXPECT_EQ(car(SABLE)->ColorIndex, 9u);
    EXPECT_EQ(money(), 1000u);
    EXPECT_EQ(minutes(), start);
}

TEST_F(CarsTest, TheLotKeepsItsBackdropUnderTheClock) {
    enter(CAR_LOT);
    PlayAnim("Car Lot", 30000, 0x23);
    StopAnim();
    Shot before = screen();
    ShowTime(0);
    Shot after = screen();
    // The time changes its own plate in the top right corner, nothing else
    // of the lot.
    int changed = 0;
    for (int y = 0; y < 140; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            if (at(before, x, y) != at(after, x, y)) {
                EXPECT_TRUE(x >= 270 && y < 20) << x << "," << y;
                changed++;
            }
    EXPECT_GT(changed, 0);
}

TEST_F(CarsTest, TheCarLotsMenuTakesACancelForNoCommand) {
    enter(CAR_LOT);
    SceneArgs.Choices = GetScene(CAR_LOT)->Choices;
    uint32_t start = minutes();
    keys({rightClick(At::Menu),                   // nothing happens
          menu(PlatKeyRight), menu(PlatKeyRight), // the lot's own entry
          menu(PlatKeyReturn), bubble(PlatKeyDown), bubble(PlatKeyDown),
          bubble(PlatKeyReturn),                                     // just looking
          menu(PlatKeyLeft), menu(PlatKeyLeft), menu(PlatKeyReturn), // go
          menu(PlatKeyReturn)});                                     // to the garage
    run(DoneParking);
    expectBubbleOfStep(
        4, {"*I'd like to buy a car.", "*I want to sell a car.", "*Just looking, thanks."});
    EXPECT_EQ(SceneArgs.NextSceneId, GARAGE);
    EXPECT_EQ(SceneArgs.SkipFadeOut, 1);
    EXPECT_EQ(minutes(), start);
}

TEST_F(CarsTest, TheGarageWithoutACarSendsNikoOnHisWay) {
    enter(GARAGE);
    SceneArgs.Choices = GetScene(GARAGE)->Choices;
    keys({menu(PlatKeyRight), menu(PlatKeyRight), menu(PlatKeyReturn),
          bubble(PlatKeyReturn)}); // bring a car first; its one way leads back
    run(DoneGarage);
    expectBubbleOfStep(3, {"Bring me a car first."});
    EXPECT_EQ(SceneArgs.NextSceneId, CAR_LOT);
}

TEST_F(CarsTest, AQuitInTheRepairGivesEverythingBack) {
    nikoBuys(BANGER);
    parts(BANGER, 100, 100, 100);
    player()->Money = 1000;
    keys({quitIn(At::Repair)});
    EXPECT_THROW(hxRepairCar(BANGER, "MotorRepair"), InpQuit);
    EXPECT_EQ(IHandler.waitTicks, 0u);
    // The fixture's end checks that no list was left behind.
}
