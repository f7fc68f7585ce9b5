// The story events: the short scenes the story engine runs between the
// places, each a few lines of narration and dialogue with pictures, music
// and effects, sometimes a choice of Niko's, and a change of the world.
// Their lines are the scripts of story_data; the handlers here choose which
// script runs and what it changes.
#pragma once

#include <cstdint>

struct StoryStep;
struct StoryScript;

// The bytes of the story-flags record (getKey(0)).
enum StoryFlagByte : uint32_t {
    FLAG_HOTEL_KEY = 0,       // HOTEL_KEY_* below
    FLAG_MET_GREY = 1,        // Grey's money scene has been played, whatever Niko chose
    FLAG_CONFESSION = 2,      // the line Niko chose at Rose Cottage; not 0 ends the game
    FLAG_WALKED = 3,          // the walk by the lake has been played
    FLAG_PORT_TOWN_STEPS = 4, // progress bits of the Port Town chapter
    FLAG_SEASIDE = 5,         // the pub's raffle or Lily's present has been played
    FLAG_PORT_TOWN_AHEAD = 6, // the Port Town chapter is still to come (set in a new game)
    FLAG_ADDON_JOB = 7,       // expert edition: the job at building 509105 has been played
};

// Values of FLAG_HOTEL_KEY.
enum : uint8_t {
    HOTEL_KEY_NOT_ASKED = 0,
    HOTEL_KEY_REFUSED = 1, // refused, or Niko left without paying
    HOTEL_KEY_GIVEN = 2,
};

// Fills the story slots of gameplay's handler table; scRegister calls it.
void storyRegister();

// The prison ending: the other endings that send Niko to prison call it
// directly. Leaves the restart id in SceneArgs.
void hxDonePrison();
void hxInitPrison();

// The telephone rings once, twice or three times; three knocks at the door.
void hxPhoneRing();
void hxDoorKnock();

// Shows a story picture in the story's own colours, which are set first:
// the places' pictures around it use others.
void stShowPicture(uint16_t picture, uint32_t flags, uint32_t steps = 0);

// Plays a script; person stands in for a speaker the script leaves to the
// caller. Returns what its last line returned (for a choice, the line
// chosen: a choice is asked again when the player cancels it).
uint32_t stPlay(const StoryScript &script, uint32_t person = 0);

// Told every step a script plays, with the portrait a line was shown with
// and what it returned (tests keep a transcript with it). NULL: nobody.
typedef void (*StoryTraceFn)(const StoryStep &step, int32_t portrait, uint32_t result);
extern StoryTraceFn storyTrace;
