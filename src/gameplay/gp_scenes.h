// The handlers of particular places and story events, bound to their scene
// ids by LinkScenes, and the taxi destinations they and the new game set.
#pragma once

#include <cstdint>

// Places.
void DoneTaxi();
void DoneParking();
void DoneGarage();
void DoneTools();
void DoneDealer();
void DoneInsideHouse();
void DoneHotelRoom();

// Chapters with their own menus.
void hxDoneKaserne();
void hxDoneSouthhampton();

// The police after a job, and prison.
void hxInitFahndung();
void hxDoneFahndung();
void hxInitPrison();
void hxDonePrison();

// Burglary outcomes.
void hxDone1stBurglary();
void hxDone2ndBurglary();
void hxDone3rdBurglary();
void hxDone4thBurglary();
void hxDone5thBurglary();
void hxDone6thBurglary();
void hxDone7thBurglary();
void hxDone8thBurglary();
void hxDone9thBurglary();

// Story events.
void hxDoneCredits();
void hxDoneFreeTicket();
void hxDoneArrival();
void hxDoneHotelReception();
void hxDoneFarley();
void hxDoneVanceMoney();
void hxDoneMamiCalls();
void hxDoneMeetTasker();
void hxDoneVanceAsSailor();
void hxDoneCallFromTasker();
void hxDoneNikoIsArrested();
void hxDoneDealerIsAfraid();
void hxDoneRaidInWalrus();
void hxDoneDartJager();
void hxDoneCallFromRudge();
void hxDoneVanceBurnsOffice();
void hxDoneBeautifullMorning();
void hxDoneVisitingRovuzu();
void hxDoneADream();
void hxMeetingRosenblatt();
void hxTaskerAngry();
void hxRovuzuInWalrus();
void hxRovuzuDinner();
void hxWalrusTombola();
void hxPresentInHotel();
void hxPoliceInfoTower();
void hxRainyEvening();
void hxDoneMeetingAgain();
void hxDoneRovuzuCall();
void hxDoneBirthday();
void hxWalkWithRovuzu();
void hxDoneAgent();
void hxDoneGoAndFetchJaguar();
void hxDoneThinkOfRovuzu();
void hxDoneTerror();
void hxDoneConfessingRovuzu();
void hxDoneSouthhamptonWithoutRovuzu();
void hxDoneSouthhamptonRovuzuUnknown();
void hxDoneMissedDate();

// Taxi destinations by location index; 0 when the location has no object.
uint32_t AddTaxiLocation(uint32_t location);

// What a handler that is not written yet does in its Done step.
void gpStandInDone();
