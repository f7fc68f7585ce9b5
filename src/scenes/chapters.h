// The two chapters near the end of the story that run a menu of their own
// instead of the place menu: Port Town, where Niko waits by the sea until
// Parrow comes with the Customs House job, and the barracks with the army
// depot, the game's last job. In both the chapter puts the team, the car
// and the tools together; the player only plans and plays the job.
#pragma once

#include <cstdint>

// The entries of the Port Town menu ("SouthhamptonMenu").
enum PortTownEntry : uint32_t {
    PORT_TOWN_LEAVE = 0,
    PORT_TOWN_QUAY = 1, // the three ways of letting the time pass
    PORT_TOWN_PUB = 2,
    PORT_TOWN_SLEEP = 3,
    PORT_TOWN_PLAN = 4,
    PORT_TOWN_INFORMATION = 5,
    PORT_TOWN_START = 6,
};
// The entries of the barracks' menu ("KaserneMenu").
enum BarracksEntry : uint32_t {
    BARRACKS_LOOK_INSIDE = 0,
    BARRACKS_INFORMATION = 1,
    BARRACKS_PLAN = 2,
    BARRACKS_START = 3,
};

// The bits of the story-flags byte FLAG_PORT_TOWN_STEPS: what the waiting
// days in Port Town have told so far, and Parrow's coming.
enum : uint8_t {
    PORT_TOWN_TOLD_ARRIVAL = 1,
    PORT_TOWN_TOLD_THOUGHT = 2,
    PORT_TOWN_TOLD_WAIT = 4,
    PORT_TOWN_PARROW_CAME = 8,
};

// The team Parrow puts together for the Customs House: Niko, Parrow, Rudy
// at the wheel and Big Joe, Niko's share, the tools, car 5 made ready and
// the organisation of the job.
void chReadyMadeTeam();

void hxDoneSouthhampton();
void hxDoneKaserne();

// Fills the chapters' slots of gameplay's handler table; scRegister calls it.
void chaptersRegister();
