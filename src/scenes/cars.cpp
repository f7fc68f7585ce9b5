// The car lot and the garage.
#include "scenes/cars.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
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
#include "scenes/sctext.h"
#include "scenes/sctrade.h"

namespace {

// Pictures of the two places and of the repair screen.
constexpr uint16_t PICT_GARAGE = 26;
constexpr uint16_t PICT_CAR_LOT = 27;
constexpr uint16_t PICT_PANEL = 5; // the frame of a presentation

constexpr uint32_t REPAIR_TICKS = 3;    // input ticks a repair step takes
constexpr uint32_t REPAINT_TICKS = 200; // how long the paint shop works
constexpr uint32_t PART_MAX = 255;
// Three full parts add up to 3 * 255 = 765, so a total repair ends at 762, with up to three points
// still missing.
constexpr uint32_t TOTAL_DONE = 761; // above it motor, body and tyres are as good as new

// Red, green, blue 0..15 of the four colours of each set.
const uint8_t carColorSets[CAR_COLOR_SETS][4][3] = {
    {{8, 8, 8}, {7, 7, 7}, {6, 6, 6}, {5, 5, 5}},
    {{1, 12, 8}, {3, 9, 6}, {3, 6, 4}, {2, 5, 3}},
    {{7, 15, 15}, {7, 13, 12}, {5, 10, 10}, {4, 8, 8}},
    {{12, 0, 7}, {10, 0, 9}, {9, 0, 8}, {7, 0, 6}},
    {{12, 8, 7}, {11, 7, 6}, {9, 6, 6}, {8, 5, 5}},
    {{13, 13, 13}, {12, 12, 12}, {10, 10, 10}, {8, 8, 8}},
    {{14, 0, 3}, {13, 0, 3}, {11, 0, 2}, {9, 0, 2}},
    {{0, 14, 1}, {0, 12, 0}, {0, 10, 0}, {0, 8, 0}},
    {{0, 6, 15}, {0, 4, 13}, {0, 2, 11}, {0, 0, 9}},
    {{15, 15, 6}, {13, 13, 3}, {11, 11, 3}, {9, 9, 1}},
};
constexpr uint32_t CAR_PAINT_FULL = 8; // colours 8..11, and 40..43 at half brightness
constexpr uint32_t CAR_PAINT_HALF = 40;

const char *const repairKeys[] = {"MotorRepair", "BodyRepair", "TyreRepair", "TotalRepair"};

PlayerRecord *playerRecord() {
    return dbGet<PlayerRecord>(getKey(Key_Player));
}

// The dealer speaks one key.
void dealerSays(const char *key) {
    scSay(DB_CAR_DEALER, key);
}

// Whole years of 365 days: Day 800 gives 800 / 365 = 2. Without a film the year is 0.
uint32_t currentYear() {
    return film ? film->Day / 365 : 0;
}

// The wait ticks of a timed screen go back to none however it is left.
struct WaitTicks {
    explicit WaitTicks(uint32_t ticks) { inpSetWaitTicks(ticks); }
    ~WaitTicks() { inpSetWaitTicks(0); }
    // A copy's destructor would set the ticks back to none while the original is still waiting.
    WaitTicks(const WaitTicks &) = delete;
    WaitTicks &operator=(const WaitTicks &) = delete;
};

// The parts a repair of that kind mends by one step, and whether it is done.
void mendStep(CarRecord *car, CarRepairKind kind) {
    // A part stops at 255, as one more would wrap the byte to 0. State is worked out again after
    // each raise as the mean, rounded down: 200, 100 and 50 give 116.
    auto raise = [car](uint8_t &part) {
        if (part < PART_MAX) part++;
        car->State = uint8_t((car->MotorState + car->BodyWorkState + car->TyreState) / 3);
    };
    if (kind == CAR_REPAIR_MOTOR || kind == CAR_REPAIR_TOTAL) raise(car->MotorState);
    if (kind == CAR_REPAIR_BODY || kind == CAR_REPAIR_TOTAL) raise(car->BodyWorkState);
    if (kind == CAR_REPAIR_TYRES || kind == CAR_REPAIR_TOTAL) raise(car->TyreState);
}

// Null means a total repair, which has no single part. repairDone and drawRepair choose their way
// by that.
uint8_t *partOf(CarRecord *car, CarRepairKind kind) {
    switch (kind) {
    case CAR_REPAIR_MOTOR:
        return &car->MotorState;
    case CAR_REPAIR_BODY:
        return &car->BodyWorkState;
    case CAR_REPAIR_TYRES:
        return &car->TyreState;
    default:
        return nullptr;
    }
}

bool repairDone(CarRecord *car, CarRepairKind kind) {
    if (uint8_t *part = partOf(car, kind)) return *part >= PART_MAX;
    return uint32_t(car->MotorState) + car->BodyWorkState + car->TyreState > TOTAL_DONE;
}

// The lines of the repair screen: heading, the part (not for a total
// repair), the state, what was spent so far and the money left.
void drawRepair(CarRecord *car, CarRepairKind kind, List *labels, uint32_t spent) {
    List *lines = CreateList();
    ListGuard guard(lines);
    // The labels are matched by position, so the text list must follow the order of the lines
    // below: five for a single part, four for a total repair.
    uint32_t label = 0;
    AddPresentTextLine(lines, nullptr, 0, labels, label++);
    if (uint8_t *part = partOf(car, kind))
        AddPresentLine(lines, PRESENT_AS_BAR, *part, PART_MAX, labels, label++);
    AddPresentLine(lines, PRESENT_AS_BAR, car->State, PART_MAX, labels, label++);
    AddPresentLine(lines, PRESENT_AS_NUMBER, spent, 0, labels, label++);
    PlayerRecord *player = playerRecord();
    AddPresentLine(lines, PRESENT_AS_NUMBER, player ? player->Money : 0, 0, labels, label++);
    gfxSetDrMd(u_gc, 0);
    gfxSetFont(u_gc, bubbleFont);
    DrawPresent(lines, 0, u_gc, GetNrOfNodes(lines));
}

// The menu of the two places; place runs the place's own entry (the trade
// of the car lot, or the garage) and may decide the next scene.
void carPlaceLoop(void (*place)()) {
    scRunTradePlace({.ownChoice = CHOICE_INVESTIGATE, .own = place, .escapeOffForCommon = true});
}

// After a deal the menu area held dialogues: the place's title comes back.
void backToThePlace() {
    if (film) hxRefreshLocationInTitle(film->CurrentLocation);
    ShowTime(0);
}

void carLotTrade() {
    List *bubble = txtGoKey(TXT_REPLIES, "PARKING");
    ListGuard guard(bubble);
    // The menu comes back only after a car was offered for sale, whether or not the deal was made.
    // Buying, having no car to sell and any other answer end the visit.
    for (bool again = true; again;) {
        again = false;
        uint32_t choice = Bubble(bubble, 0, nullptr, 0);
        if (choice == 0) {
            hxBuyCar();
            AddVTime(9);
        } else if (choice == 1) {
            uint32_t car = hxChooseCar(PICT_CAR_LOT);
            // 0 stands for owning no car and for calling the choice off, so the dealer's line
            // follows both.
            if (!car) {
                dealerSays("SELL_HERE");
            } else {
                hxSellCar(car);
                AddVTime(11);
                again = true;
            }
        }
    }
    backToThePlace();
}

// With a car the work is done and the next scene is left alone. Without one, the dealer speaks and
// the next scene is set to the handle of CHOICE_GO.
void garageWork() {
    uint32_t car = hxChooseCar(PICT_GARAGE);
    if (car) {
        hxCarInGarage(car);
        AddVTime(9);
        backToThePlace();
        return;
    }
    dealerSays("REPAIR_HERE");
    SceneArgs.NextSceneId = StdHandle(CHOICE_GO);
}

} // namespace

// ---------------------------------------------------------------------------
// Prices

uint32_t carRepairStepPrice(uint32_t value, CarRepairKind kind) {
    // A step mends one point of 255, so v * 50 / 25500 spreads 50 percent of the value over a
    // whole repair. A value of 20000 gives 39 a step for the motor, 31 for the body, 7 for the
    // tyres and 78 for all three. 64 bits keep the product from overflowing, and the minimum keeps
    // a cheap car's repair from being free.
    uint64_t v = value;
    switch (kind) {
    case CAR_REPAIR_MOTOR:
        return std::max<uint32_t>(2, scSaturated(v * 50 / 25500));
    case CAR_REPAIR_BODY:
        return std::max<uint32_t>(2, scSaturated(v * 40 / 25500));
    case CAR_REPAIR_TYRES:
        return std::max<uint32_t>(1, scSaturated(v * 10 / 25500));
    case CAR_REPAIR_TOTAL:
    default:
        return std::max<uint32_t>(5, value / 255);
    }
}

uint32_t carOverhaulEstimate(uint32_t value) {
    // The price of about 32 total steps: a value of 20000 gives 78 * 255 / 8 = 2486. The repair
    // itself charges by the step, so the real cost depends on the car's state.
    return scSaturated(uint64_t(carRepairStepPrice(value, CAR_REPAIR_TOTAL)) * 255 / 8);
}

uint32_t carRepaintPrice(uint32_t value) {
    int32_t price = Round(int32_t(std::min<uint32_t>(value / 200, INT32_MAX)), 1);
    // A value of 20000 gives 100 before rounding. Whatever comes out below 2 costs 1, so no
    // repaint is free.
    return price < 2 ? 1 : uint32_t(price);
}

// The position in repairKeys is the enum's value, so both must keep the same order. A null or
// unknown key returns false and leaves *kind untouched.
bool carRepairKindOf(const char *key, CarRepairKind *kind) {
    for (uint32_t k = 0; k < 4; k++)
        if (key && strcmp(key, repairKeys[k]) == 0) {
            *kind = CarRepairKind(k);
            return true;
        }
    return false;
}

char *hxCarPriceText(uint32_t, uint32_t, void *record) {
    // Static, so that the pointer stays valid after the return. A record that is no car gets this
    // text instead of null.
    static char none[1];
    CarRecord *car = dbIf<CarRecord>(record);
    return car ? scPriceText(hxCarSalePrice(car)) : none;
}

void SetCarColors(uint32_t colour) {
    // An index past the last set takes the last one, so a bad ColorIndex cannot read outside the
    // table.
    const uint8_t(*set)[3] = carColorSets[std::min(colour, CAR_COLOR_SETS - 1)];
    for (uint32_t i = 0; i < 4; i++) {
        // Scales 0..15 to a byte: 15 becomes 240 here and 120 in the half-bright copy.
        gfxSetRGB(l_gc, CAR_PAINT_FULL + i, uint8_t(set[i][0] * 16), uint8_t(set[i][1] * 16),
                  uint8_t(set[i][2] * 16));
        gfxSetRGB(l_gc, CAR_PAINT_HALF + i, uint8_t(set[i][0] * 8), uint8_t(set[i][1] * 8),
                  uint8_t(set[i][2] * 8));
    }
}

// ---------------------------------------------------------------------------
// The car lot

void DoneParking() {
    carPlaceLoop(carLotTrade);
}

uint32_t hxChooseCar(uint16_t background) {
    List *cars = SetObjectListAttr(OLF_NORMAL | OLF_INCLUDE_NAME | OLF_PRIVATE_LIST, Object_Car);
    ListGuard guard(cars);
    // AskAll is given no list: BuildObjectList fills the one set up by SetObjectListAttr above, so
    // no other object list should be started in between.
    if (void *niko = dbGetObject(DB_NIKO)) AskAll(niko, REL_HAS, BuildObjectList);
    uint32_t count = GetNrOfNodes(cars);
    if (count == 0) return 0;
    // A single car is taken without asking. With several, an extra last line lets the player
    // choose none, and the result is 0 as for owning no car.
    uint32_t choice = 0;
    if (count > 1) {
        scAppendLine(cars, "NO_CHOICE");
        Say(TXT_REPLIES, 0, SAY_PLAYER, "ES GEHT UM..");
        choice = Bubble(cars, 0, nullptr, 0);
        if (!ChoiceOk(choice, GP_CANCELLED, cars)) return 0;
    }
    auto *node = static_cast<ObjectListNode *>(GetNthNode(cars, choice));
    CarRecord *car = node ? dbAs<CarRecord>(node->data) : nullptr;
    if (!car) return 0;
    // The paint goes in before the picture, so that the car does not appear in the colours of the
    // one shown before. The car stays on the screen after the return, and the callers put their
    // place back.
    SetCarColors(car->ColorIndex);
    gfxShow(background, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    gfxShow(car->PictID, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 1, -1, -1);
    return node->nr;
}

void hxBuyCar() {
    for (bool shopping = true; shopping;) {
        // Read anew in every round, because a car bought in the last one has left the dealer.
        List *stock = scPricedList(DB_CAR_DEALER, Object_Car, hxCarPriceText);
        ListGuard guard(stock);
        // An empty list's head has no successor. This must come before the THANKS line is added,
        // after which the list would not be empty.
        if (!LIST_HEAD(stock)->succ) {
            dealerSays("NO_CAR");
            return;
        }
        scAppendLine(stock, "THANKS");
        ShowMenuBackground();
        uint32_t choice = Bubble(stock, 0, nullptr, 0);
        if (!ChoiceOk(choice, GP_CANCELLED, stock)) return;

        auto *node = static_cast<ObjectListNode *>(GetNthNode(stock, choice));
        CarRecord *car = dbAs<CarRecord>(node->data);
        SetCarColors(car->ColorIndex);
        gfxShow(car->PictID, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, -1, -1);
        Present(node->nr, "Car", InitCarPresent);
        uint32_t answer = Say(TXT_REPLIES, 0, SAY_PLAYER, "AUTOKAUF");
        AddVTime(7);
        if (answer == 1) {
            // The car changes hands only when the payment went through; otherwise both relations
            // stay as they were.
            if (hxSpendMoney(uint32_t(hxCarSalePrice(car)), 0)) {
                SetP(dbGetObject(DB_NIKO), REL_HAS, car, NO_PARAMETER);
                UnSet(dbGetObject(DB_CAR_DEALER), REL_HAS, car);
                dealerSays("GOOD CAR");
            }
            // Asked after a failed payment too. Declining the car skips the question and goes
            // straight back to the stock.
            if (Say(TXT_REPLIES, 0, SAY_PLAYER, "NACH_AUTOKAUF") == 1) shopping = false;
        }
        gfxShow(PICT_CAR_LOT, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    }
}

void hxSellCar(uint32_t nr) {
    CarRecord *car = dbGet<CarRecord>(nr);
    if (!car) return;
    // Worked out once, so that the sum the dealer names is the sum paid.
    uint32_t offer = uint32_t(hxGetCarTraderOffer(car));
    // A car of this year, or one the data dates later, counts as a year old.
    int32_t age = int32_t(currentYear()) - int32_t(car->YearOfMake);
    // The difference is signed, so a car dated two years ahead gives -2 here and not a huge
    // number.
    if (age < 1) age = 1;
    List *text = scGoKeyAndFill(TXT_REPLIES, "ANGEBOT", {int32_t(car->Value), age, int32_t(offer)});
    ListGuard guard(text);
    scShow(DB_CAR_DEALER, text);
    // Answer 0 accepts here, while the purchase question in hxBuyCar takes 1 for yes.
    if (Say(TXT_REPLIES, 0, SAY_PLAYER, "VERKAUF") == 0) {
        scPayPlayer(offer);
        SetP(dbGetObject(DB_CAR_DEALER), REL_HAS, car, NO_PARAMETER);
        UnSet(dbGetObject(DB_NIKO), REL_HAS, car);
    }
    gfxShow(PICT_CAR_LOT, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    // The time passes for a refused offer as well, and carLotTrade adds its own 11 on top.
    AddVTime(97);
}

// ---------------------------------------------------------------------------
// The garage

void DoneGarage() {
    carPlaceLoop(garageWork);
}

void hxCarInGarage(uint32_t car) {
    // The entry the menu opens on, so that the player returns to the work just done.
    uint32_t last = 0;
    for (;;) {
        ShowMenuBackground();
        uint32_t choice = Say(TXT_REPLIES, last, SAY_PLAYER, "GARAGE");
        switch (choice) {
        case 0:
            hxOfferOverhaul(car);
            break;
        case 1:
            hxRepairCar(car, "BodyRepair");
            break;
        case 2:
            hxRepairCar(car, "TyreRepair");
            break;
        case 3:
            hxRepairCar(car, "MotorRepair");
            break;
        case 4:
            if (car == CAR_NOT_REPAINTED)
                dealerSays("JAGUAR_COLOR");
            else
                hxRepaintCar(car);
            break;
        case 5:
            return;
        default:
            // Goes to the next round of the loop and skips the assignment below, so a cancelled
            // menu's number is not used as the marked entry. Only entry 5 leaves.
            continue; // the menu again
        }
        last = choice;
    }
}

void hxRepairCar(uint32_t nr, const char *key) {
    CarRepairKind kind;
    if (!carRepairKindOf(key, &kind)) {
        DebugMsg(2, ModuleGP, "hxRepairCar: no repair \"%s\"", key ? key : "");
        return;
    }
    CarRecord *car = dbGet<CarRecord>(nr);
    if (!car) return;
    // Fixed for the whole repair, since mending does not change Value. A body at 200 in a car
    // worth 20000 needs 55 steps of 31, so 1705, plus 31 for starting.
    uint32_t price = carRepairStepPrice(car->Value, kind);
    // The garage's fee for starting: it buys no step yet.
    if (!hxSpendMoney(price, 0)) return;

    List *labels = txtGoKey(TXT_PRESENT, key);
    ListGuard labelsGuard(labels);
    gfxPrepareRefresh();
    gfxShow(PICT_PANEL, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, -1, -1);
    WaitTicks ticks(REPAIR_TICKS);
    PlayAnim("Reperatur", 30000, ANIM_NO_BACKGROUND);
    // Counts paid steps only; the starting fee is not shown in it.
    uint32_t spent = 0;
    for (;;) {
        AddVTime(3);
        drawRepair(car, kind, labels, spent);
        // A time-out is the beat of the work and brings the next step. A select breaks the work
        // off, and what was mended and paid so far stays.
        uint32_t input = inpWaitFor(InpTimeOut | InpSelect);
        // Stays true when the player's select ended the wait, as no step is charged then.
        bool paid = true;
        if (input & InpTimeOut) {
            // A step that cannot be paid ends the work: the place comes back
            // first, so that the player's thought is not shown over the
            // repair screen and then put back under it.
            PlayerRecord *player = playerRecord();
            if (player && player->Money < price) {
                StopAnim();
                gfxRefresh();
            }
            paid = hxSpendMoney(price, 1) != 0;
            if (paid) {
                mendStep(car, kind);
                spent = scAddSaturated(spent, price);
            }
        }
        // Tested before the select below, so a repair that is complete ends with the dealer's line
        // even when the player breaks off in the same round.
        if (paid && repairDone(car, kind)) {
            StopAnim();
            gfxRefresh();
            dealerSays("REP_READY");
            break;
        }
        if (!paid) break;
        if (input & InpSelect) {
            StopAnim();
            gfxRefresh();
            break;
        }
    }
}

void hxOfferOverhaul(uint32_t nr) {
    CarRecord *car = dbGet<CarRecord>(nr);
    if (!car) return;
    List *text =
        scGoKeyAndFill(TXT_REPLIES, "GENERAL_OVERHOUL", {int32_t(carOverhaulEstimate(car->Value))});
    ListGuard guard(text);
    scShow(DB_CAR_DEALER, text);
    // Accepting pays nothing yet: hxRepairCar takes its fee and then charges for each step,
    // whatever the estimate said.
    if (Say(TXT_REPLIES, 0, SAY_PLAYER, "GENERAL_OVERHOUL_QUEST") == 0)
        hxRepairCar(nr, "TotalRepair");
}

void hxRepaintCar(uint32_t nr) {
    CarRecord *car = dbGet<CarRecord>(nr);
    if (!car) return;
    uint32_t price = carRepaintPrice(car->Value);
    List *text = scGoKeyAndFill(TXT_REPLIES, "LACKIEREN", {int32_t(price)});
    ListGuard guard(text);
    scShow(DB_CAR_DEALER, text);
    if (Say(TXT_REPLIES, 0, SAY_PLAYER, "LACKIEREN_ANT") == 0) {
        List *colours = txtGoKey(TXT_ENUMS, "enum_ColorE");
        ListGuard coloursGuard(colours);
        // Each colour name starts with a blank that becomes the "*" of a
        // line that can be chosen.
        txtPutCharacter(colours, 0, '*');
        uint32_t count = GetNrOfNodes(colours);
        // Paid before the colour is chosen, and kept when none is.
        if (count && hxSpendMoney(price, 1)) {
            char never[TXT_LINE_MAX];
            CreateNode(colours, 0, txtGetNthString(TXT_REPLIES, "NO_CHOICE", 0, never));
            // An index beyond the list marks the last colour. count is not 0 here, so count - 1
            // cannot wrap.
            uint32_t marked = std::min(car->ColorIndex, count - 1);
            uint32_t choice = Bubble(colours, marked, nullptr, 0);
            // A plain text list: the last line is the one that is no colour.
            if (ChoiceOk(choice, count, nullptr) && choice < std::min(count, CAR_COLOR_SETS)) {
                // Kept in the car's record, from which hxChooseCar and hxBuyCar set the paint when
                // they show the car.
                car->ColorIndex = choice;
                SetCarColors(choice);
                gfxPrepareRefresh();
                PlayAnim("Umlackieren", 3000, ANIM_NO_BACKGROUND);
                {
                    // The block ends the timed wait before the animation is stopped and the screen
                    // restored. A select cuts the wait short, but the new colour is already set.
                    WaitTicks ticks(REPAINT_TICKS);
                    inpWaitFor(InpTimeOut | InpSelect);
                }
                StopAnim();
                gfxRefresh();
            }
        }
    }
    // Passes in every case, also when the offer is declined or cannot be paid.
    AddVTime(137);
}

void scRegisterCars() {
    gpHandlers.DoneParking = DoneParking;
    gpHandlers.DoneGarage = DoneGarage;
}
