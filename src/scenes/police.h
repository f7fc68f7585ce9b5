// The police search after a job that ended without the gang being caught:
// the traces every member of the team left, shown one by one on the
// evidence screen, the arrests, confessions and traitors that follow, the
// getaway car traced, and the gang dissolved.
#pragma once

#include <cstdint>

#include "data/dataappl.h"

struct BuildingRecord;

// The team of the job as the police see it: Niko and his accomplices in
// ascending order of their numbers, member i in burglar slot i of Search.
constexpr uint32_t POL_MEMBERS_MAX = 4;
struct PolTeam {
    uint32_t count;
    uint32_t member[POL_MEMBERS_MAX];
    // The same persons in the order the team relation holds them.
    uint32_t inRelationOrder[POL_MEMBERS_MAX];
};
PolTeam polTeam();

// What the building tells about the traces: how strongly trails show
// (d1), how well the police know their people (d2), and the radio byte.
struct PolFactors {
    int32_t trails;
    int32_t files;
    int32_t radio;
};
PolFactors polFactors(const BuildingRecord &building);

// The seven evidence values against the member in burglar slot i (draws
// the spotlight value's random number and, after a flight, the walking
// trail's), and their sum.
struct PolEvidence {
    int32_t value[EVIDENCE_KINDS];
    int64_t sum; // seven values of up to 32 bits each
};
PolEvidence polEvidence(uint32_t member, uint32_t slot, const PolFactors &factors);

// Scene handlers of the police search.
void hxInitFahndung();
void hxDoneFahndung();
// Nonzero when the player is arrested.
uint32_t hxStartEvidence();

// Binds the police search's handlers.
void polRegister();
