// The car lot and the garage, both run by the car dealer: buying from his
// stock, selling to him, and repairing, overhauling and repainting one of
// Niko's cars. Every price comes from the car's value and state.
#pragma once

#include <cstdint>

struct CarRecord;

// What one step of a repair costs and what it mends.
enum CarRepairKind : uint32_t {
    CAR_REPAIR_MOTOR = 0,
    CAR_REPAIR_BODY = 1,
    CAR_REPAIR_TYRES = 2,
    CAR_REPAIR_TOTAL = 3, // all three parts at once
};

// Car colour sets; a colour index above the last set takes the last one.
constexpr uint32_t CAR_COLOR_SETS = 10;
// The car whose colour the dealer will not touch.
constexpr uint32_t CAR_NOT_REPAINTED = 10;

// The place handlers.
void DoneParking();
void DoneGarage();

void hxBuyCar();
void hxSellCar(uint32_t car);
// Niko's car to deal with, asked for when he has several; 0 when he has
// none or chooses none. Shows the place's background and the car.
uint32_t hxChooseCar(uint16_t background);
void hxCarInGarage(uint32_t car);
void SetCarColors(uint32_t colour);

// kind: "MotorRepair", "BodyRepair", "TyreRepair" or "TotalRepair".
void hxRepairCar(uint32_t car, const char *kind);
void hxOfferOverhaul(uint32_t car);
void hxRepaintCar(uint32_t car);
// The dealer's price behind a car's name in his stock list (a static buffer).
char *hxCarPriceText(uint32_t nr, uint32_t type, void *record);

// The prices of the garage for a car of that value.
uint32_t carRepairStepPrice(uint32_t value, CarRepairKind kind);
uint32_t carOverhaulEstimate(uint32_t value);
uint32_t carRepaintPrice(uint32_t value);
// The repair kind of a key; false for a key that names none.
bool carRepairKindOf(const char *key, CarRepairKind *kind);

// Fills the car lot's and the garage's slots of gameplay's handler table.
void scRegisterCars();
