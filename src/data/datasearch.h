// The record of a running burglary and its outcome. The player fills it in
// while a plan plays; the escape, the police investigation and the team
// rules read it afterwards.
#pragma once

#include <cstdint>

enum SearchFlags : uint32_t {
    AlarmRaised = 0x01,
    PoliceNoise = 0x02,
    PoliceRadio = 0x04,
    PolicePatrol = 0x08,
    Surrounded = 0x10,
    Flight = 0x20,
    PoliceCalled = 0x40,
    CleanEnd = 0x80,
    AlarmTouch = 0x100,
    AlarmTimeClock = 0x200,
    AlarmPower = 0x400,
    PoliceCountdown = 0x800,
    AlarmMicro = 0x1000,
    AlarmGuard = 0x2000,
};

constexpr uint32_t SEARCH_BURGLARS = 4;

struct SearchRecord {
    int16_t EndX[SEARCH_BURGLARS]; // -1 for a slot without a burglar
    int16_t EndY[SEARCH_BURGLARS];
    uint8_t Exhaustion[SEARCH_BURGLARS];
    int16_t WalkTicks[SEARCH_BURGLARS];
    int16_t WaitTicks[SEARCH_BURGLARS];
    int16_t WorkTicks[SEARCH_BURGLARS];
    int16_t FightTime[SEARCH_BURGLARS];
    int32_t TroubleTime; // plan seconds of trouble
    uint32_t EndTime;
    uint32_t AlarmTime; // 0 while there was no alarm
    uint32_t BuildingId;
    uint32_t EndAreaId;
    uint32_t Flags;    // SearchFlags
    int16_t CallValue; // -500..500
    uint16_t RadioCalls;
    uint16_t WatchDogWarnings;
    uint8_t SpotHits[SEARCH_BURGLARS];
    uint8_t LastJobOk;
};
extern SearchRecord Search;
