// The rules that judge persons, the team and trades: exhaustion and mood
// during a job, radio calls, shares, learning, the trails a person leaves,
// confessions and escapes, conspicuous cars, estimates, offers and paying.
#pragma once

#include <cstdint>

struct PersonRecord;
struct CarRecord;
struct BuildingRecord;

// The location object and the building of a location index; 0 when none.
uint32_t GetObjNrOfLocation(uint32_t location);
uint32_t GetObjNrOfBuilding(uint32_t location);

// Team during a job (persons are object numbers).
uint32_t hxGetGuyFitness(uint32_t person);
uint32_t hxGuyIsWaiting(uint32_t person, uint32_t exhaustion);
uint32_t hxGuyInAction(uint32_t person, uint32_t exhaustion);
uint32_t hxGetPlanMood(uint32_t second);
// persons: up to four ids, ended early by a 0 entry.
uint32_t hxGetTeamMood(const uint32_t persons[4], uint32_t second);
int32_t hxCalcCallValue(uint32_t kind, uint32_t second, uint32_t person);
uint32_t hxCalcNikosPart();
uint32_t hxGetPersOffer(PersonRecord *person, uint32_t teamSize);

// After a job.
void hxPersonLearns(uint32_t person);
uint32_t hxGetTrail(PersonRecord *person, uint32_t kind);
int32_t hxGuyTellsAll(PersonRecord *person);
int32_t hxGuyCanEscape(PersonRecord *person);
int32_t hxGetCarStrike(CarRecord *car);
bool hxIsCarRecognised(CarRecord *car, uint32_t seconds);
int32_t hxCalcEscapeTime();

// Trade.
int32_t hxGetBuildValues(BuildingRecord *building);
// What the dealer asks for a car, wherever that price is shown or paid.
int32_t hxCarSalePrice(const CarRecord *car);
int32_t hxGetCarTraderOffer(CarRecord *car);
uint32_t hxSpendMoney(uint32_t amount, uint32_t stopAnimation);

// The team mood that hxGetTeamMood last judged, read by hxGetTrail; 127
// at program start.
void hxResetTeamMood();
