// The numbers the game code addresses the world by: relation ids and the
// fixed objects, named once here. Every module takes them from this header;
// a number the code needs and this header lacks is added here, not in the
// module that needs it.
#pragma once

#include <cstdint>

typedef uint32_t RelationId;
typedef uint32_t ObjectNumber;

// ---------------------------------------------------------------------------
// Relations of the main database (1..10000)

constexpr RelationId REL_LINKS = 1;        // building -> its landscape objects; time clock period
constexpr RelationId REL_LINK_VALUE = 2;   // object -> object; time clock steps left
constexpr RelationId REL_STAIR_TARGET = 3; // stair -> itself, parameter the area it leads to
constexpr RelationId REL_HAS = 4; // has (ability, tool, car, building, loot); is at (person, place)
constexpr RelationId REL_KNOWS = 5;        // the player knows a person
constexpr RelationId REL_HAUNTS = 6;       // a person's regular places
constexpr RelationId REL_GANG = 7;         // the player's gang
constexpr RelationId REL_TEAM = 8;         // the burglars of the planned job
constexpr RelationId REL_GROUP = 10;       // group object -> person (at large, arrested, escaped)
constexpr RelationId REL_TOOL_WORKS = 11;  // tool -> item kind it works on, parameter seconds
constexpr RelationId REL_TOOL_DANGER = 12; // tool -> item kind, danger
constexpr RelationId REL_TOOL_NOISE = 13;  // tool -> item kind, loudness
constexpr RelationId REL_OPEN_TIME = 14;   // item kind -> tool DB_FIRST_TOOL, time to open or close
constexpr RelationId REL_TOOL_NEEDS = 15;  // tool -> tool it needs
constexpr RelationId REL_TAXI = 16;        // the player's taxi destinations
constexpr RelationId REL_LEARNING = 17;    // person -> ability, learning marks
constexpr RelationId REL_ORGANISATION = 18; // the organisation's choices
constexpr RelationId REL_BAG_IN_AREA = 19;  // area -> loot bag lying in it
constexpr RelationId REL_WORKS_AT = 20;     // person -> the place he works at

// The time clocks use relations 1 and 2 for their period and steps left.
constexpr RelationId REL_CLOCK_PERIOD = REL_LINKS;
constexpr RelationId REL_CLOCK_LEFT = REL_LINK_VALUE;

// ---------------------------------------------------------------------------
// Relations of the building database (500001..510000)

constexpr RelationId REL_BUILDING_START_AREA = 500001; // building -> its start area
constexpr RelationId REL_BUILDING_AREAS = 500002;      // building -> its areas, in order
constexpr RelationId REL_BUILDING_GUARDS = 500003;     // building -> its guards

// Offsets from an area's relation base (the ObjectBase of its LSArea).
constexpr RelationId REL_AREA_CONSIST_OF = 3;
constexpr RelationId REL_AREA_HAS_LOCK = 4;
constexpr RelationId REL_AREA_HAS_ALARM = 5;
constexpr RelationId REL_AREA_HAS_POWER = 6;
constexpr RelationId REL_AREA_HAS_LOOT = 7;
constexpr RelationId REL_AREA_HAS_ROOM = 10;

// The planner's working relations, above every saved range.
constexpr RelationId REL_PLAN_CARRIES = 1300001; // burglar -> loot he carries, parameter value
constexpr RelationId REL_PLAN_LOOT = 1300002;    // copy of the loot of the building's areas

// ---------------------------------------------------------------------------
// Fixed objects

constexpr ObjectNumber DB_NIKO = 9801;         // the player's own person
constexpr ObjectNumber DB_CAR_DEALER = 9832;   // the car lot's owner
constexpr ObjectNumber DB_TOOL_SELLER = 9824;  // the tool shop's owner
constexpr ObjectNumber DB_FENCE_MALOYA = 9814; // the three fences
constexpr ObjectNumber DB_FENCE_RUDGE = 9825;
constexpr ObjectNumber DB_FENCE_PARKER = 9820;
constexpr ObjectNumber DB_POLICE_OFFICER_1 = 9822; // the officers who speak after a job
constexpr ObjectNumber DB_POLICE_OFFICER_2 = 9823;
constexpr ObjectNumber DB_RECEPTIONIST = 9844; // the hotel's receptionist, who puts calls through
constexpr ObjectNumber DB_TAXI_DRIVER = 9821;  // whom the player knows after his first ride
// Two persons who are always found at their own place (Key_ResidentPlace1, 2).
constexpr ObjectNumber DB_RESIDENT_1 = 9845;
constexpr ObjectNumber DB_RESIDENT_2 = 9843;
// The fighter of the ready-made team (and of the trainer's grants).
constexpr ObjectNumber DB_FIGHTER = 9812;
// Accomplices who sell the player to the police when they are questioned
// (the car dealer too, and in the expert add-on edition one more).
constexpr ObjectNumber DB_TRAITOR = 9818;
constexpr ObjectNumber DB_TRAITOR_ADDON = 9857;

constexpr ObjectNumber DB_FIRST_PERSON = 9801;
// The persons the passing of time moves about: DB_NIKO + 1 up to (not
// including) these, in the standard and in the expert add-on edition.
constexpr ObjectNumber DB_CITY_PERSONS_END = 9848;
constexpr ObjectNumber DB_CITY_PERSONS_END_ADDON = 9859;
constexpr ObjectNumber DB_FIRST_TOOL = 9501;
constexpr ObjectNumber DB_LAST_TOOL = 9527;
constexpr ObjectNumber DB_TOOL_NO_TRAIL = 9506;   // without it, work leaves a stronger trail
constexpr ObjectNumber DB_TOOL_QUIET_STEP = 9507; // owning it halves the noise of walking
constexpr ObjectNumber DB_TOOL_DARK = 9508;       // owning it weakens what the spotlights showed
// The player's bare hands (DB_FIRST_TOOL) and this keepsake of the story are
// his for good: the tool seller never buys them.
constexpr ObjectNumber DB_TOOL_KEEPSAKE = 9525;
constexpr ObjectNumber DB_TOOL_COSH = 9509;        // offered against a guard when owned
constexpr ObjectNumber DB_TOOL_CLIMB = 9526;       // climbs through an opened window
constexpr ObjectNumber DB_TOOL_RADIO = 9527;       // calls between the burglars of a job
constexpr ObjectNumber DB_TOOL_GUARDS_KEYS = 9528; // what an overpowered guard leaves
constexpr ObjectNumber DB_FIRST_BAG = 9701;        // loot bags 9701..9708, bag n is 9700 + n
constexpr ObjectNumber DB_LAST_BAG = 9708;

constexpr ObjectNumber DB_FIRST_BUILDING = 509000;
constexpr ObjectNumber DB_LAST_BUILDING = 509019; // the game's last job
constexpr ObjectNumber DB_FIRST_BUILDING_ADDON = 509101;
constexpr ObjectNumber DB_LAST_BUILDING_ADDON = 509108;
constexpr ObjectNumber DB_BUILDING_KARATE = 509005;    // its job runs a scripted event
constexpr ObjectNumber DB_BUILDING_OFFSHORE = 509006;  // its job ends another place's taxi trips
constexpr ObjectNumber DB_BUILDING_UNWATCHED = 509107; // add-on: a building no one can watch
constexpr ObjectNumber DB_BUILDING_TRAIN = 509105;     // add-on: a train, whose windows stay shut

// The story's own job before the last.
constexpr ObjectNumber DB_BUILDING_STORY_JOB = 509018;
// The car the story hands over for the last jobs; the police never trace it.
constexpr ObjectNumber DB_CAR_STORY = 10;
// An expert add-on job whose building only the two small cars reach.
constexpr ObjectNumber DB_BUILDING_SMALL_CARS_ONLY = 509103;
constexpr ObjectNumber DB_CAR_SMALL_1 = 26;
constexpr ObjectNumber DB_CAR_SMALL_2 = 27;

// After the jobs: the collector who buys the bones a job turned up, and the
// things the player may carry home from a job.
constexpr ObjectNumber DB_COLLECTOR = 9842;
constexpr ObjectNumber DB_ITEM_BONES = 9618;       // the collector buys them in the hotel room
constexpr ObjectNumber DB_ITEM_LEDGER = 9635;      // what the ninth job was for
constexpr ObjectNumber DB_ITEM_PLANS = 9636;       // the last job's goal; a building's plans
constexpr ObjectNumber DB_BUILDING_PLANS = 509107; // expert add-on: the building of the plans
// The last job's two switches: the first must end switched off, the one
// that starts switched off (DB_STARTS_SWITCHED_OFF) switched on.
constexpr ObjectNumber DB_LAST_JOB_SWITCH = 440228;

// Lines of texts/location.lst the code sends the player to.
constexpr uint32_t LOC_POLICE_STATION = 7; // where a caught gang ends up
constexpr uint32_t LOC_POLICE_YARD = 59;   // where the police question Niko after a job
constexpr uint32_t LOC_MONASTERY = 60;     // where a player who cannot go on ends his days

// TroubleKey: the fixed objects of the main database by index; getKey maps
// them to the numbers of the running edition.
enum TroubleKey : uint32_t {
    Key_StoryFlags = 0,
    Key_Player = 1,
    Key_AtLarge = 2, // the person groups: relation REL_GROUP to their members
    Key_Arrested = 3,
    Key_Escaped = 4,
    Key_Evidence = 5,
    Key_LootSummary = 6,
    Key_Unused7 = 7,
    Key_MaloyaHaunt = 8,       // a place where DB_FENCE_MALOYA is also found
    Key_ResidentPlace1 = 9,    // DB_RESIDENT_1's place
    Key_CarLot = 10,           // DB_CAR_DEALER's place
    Key_ToolShop = 11,         // DB_TOOL_SELLER's place
    Key_PoliceStation = 12,    // the two police officers' place
    Key_OffshorePlace = 13,    // leaves the taxi list after the job at DB_BUILDING_OFFSHORE
    Key_Reception = 14,        // DB_RECEPTIONIST's place
    Key_ResidentPlace2 = 15,   // DB_RESIDENT_2's place
    Key_FenceParkerPlace = 16, // the three fences' places
    Key_FenceMaloyaPlace = 17,
    Key_FenceRudgePlace = 18,
    Key_PrisonPlace = 19, // where arrested persons are taken
    // The seven abilities: the driver's, four that tool groups need, the
    // look-out's and fighting.
    Key_Ability0 = 20,
    Key_Driving = 20,
    Key_ToolAbility1 = 21,
    Key_ToolAbility2 = 22,
    Key_ToolAbility3 = 23,
    Key_ToolAbility4 = 24,
    Key_Watchdog = 25,
    Key_Fighting = 26,
    TROUBLE_KEY_COUNT = 27,
};

// ---------------------------------------------------------------------------
// Item kinds the landscape treats one by one

constexpr ObjectNumber ITEM_ALARM_PANEL = 9210; // the three alarm systems: a use switches them
constexpr ObjectNumber ITEM_ALARM_SYSTEM = 9211;
constexpr ObjectNumber ITEM_COUNTDOWN_ALARM = 9212;
constexpr ObjectNumber ITEM_POWER_SWITCH = 9213; // a power supply; its spots switch with it
constexpr ObjectNumber ITEM_WC = 9214;           // its door is heard when it is opened
constexpr ObjectNumber ITEM_PICTURE = 9206;      // taken whole, leaves a lighter patch
constexpr ObjectNumber ITEM_STATUE = 9233;       // taken whole, leaves its empty pedestal
constexpr ObjectNumber ITEM_OPENING = 9234;      // a window a burglar climbs through
constexpr ObjectNumber ITEM_STAIR = 9238;        // relation 3 to itself names the area it leads to
constexpr ObjectNumber ITEM_HIDDEN_WALL = 9261;  // blocks the plan, never drawn
constexpr ObjectNumber ITEM_MICROPHONE = 9264;
constexpr ObjectNumber ITEM_SHOWCASE = 9265;   // taken whole like a picture
constexpr ObjectNumber ITEM_TIME_CLOCK = 9266; // its state never changes
constexpr ObjectNumber ITEM_LOOT_BAG = 9270;   // the kind the loot bags are listed as
constexpr ObjectNumber ITEM_GUARD = 9272; // a fight, to the working times of the tools; never drawn

// The one landscape object of the data that starts switched off.
constexpr ObjectNumber DB_STARTS_SWITCHED_OFF = 440221;

// The persons, things and buildings of the story events.
constexpr ObjectNumber DB_BOSS = 9805;        // hands out the jobs
constexpr ObjectNumber DB_OLD_FRIEND = 9817;  // lends Niko money on his first day
constexpr ObjectNumber DB_DART_PLAYER = 9831; // plays darts for a stake at the pub
constexpr ObjectNumber DB_SWEETHEART = 9846;  // the woman Niko falls for
constexpr ObjectNumber DB_CONSTABLE = 9847;  // leads the raid; taken in with the other two officers
constexpr ObjectNumber DB_ABBOT = 9848;      // the monastery's abbot
constexpr ObjectNumber DB_CAR_LENT = 15;     // the boss lends it for the first job
constexpr ObjectNumber DB_CAR_BLOWN_UP = 10; // lost in the explosion
constexpr ObjectNumber DB_CHALICE = 9634;    // taken from the monastery
constexpr ObjectNumber DB_FIRST_JOB = 509000; // the boss's first job
constexpr ObjectNumber DB_PORT_TOWN_JOB = 509018;

// The two chapters with menus of their own: the car they hand over, the
// electrician who joins for the last job and the prize of the Port Town job.
constexpr ObjectNumber DB_CAR_READY_MADE = 5;
constexpr ObjectNumber DB_ELECTRICIAN = 9803;
constexpr ObjectNumber DB_ITEM_PEARLS = 9633;
