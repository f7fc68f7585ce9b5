// The story engine: the scenes of the story file with their conditions and
// successors, the film that runs them one after the other, and the game
// clock of days and minutes.
#pragma once

#include <cstdint>

#include "base/list.h"

typedef uint32_t SceneId;

// Scene ids with a fixed meaning (quit and restart are in base/base.h).
constexpr SceneId SCENE_DEMO_START_ID = 0x100000;
constexpr SceneId SCENE_HOTEL_ROOM_ID = 0x200000;
constexpr SceneId SCENE_STORY_START_ID = 0x1480000;
constexpr SceneId SCENE_POLICE_SEARCH_ID = 0x1780000;
constexpr SceneId SCENE_PRISON_ID = 0x2AC0000;
// The scenes after the first nine jobs, in order. Each resets the police
// search, so the story must have each of them wait for one.
constexpr SceneId SCENE_OUTCOME_IDS[] = {0x17C0000, 0x1880000, 0x18C0000, 0x1900000, 0x1940000,
                                         0x1B40000, 0x1B80000, 0x1BC0000, 0x1C00000};

// Pictures the story engine shows.
constexpr uint16_t GP_PICT_MENU_BAR = 21; // behind the place menu; CurrentBackground's usual value
constexpr uint16_t GP_PICT_PLANNER_BAR = 23; // behind the menus of the organisation and the planner
constexpr uint16_t GP_PICT_CLOCK = 25;       // under the time display
// Shown over the upper area when a place comes back after a screen of its
// own (the organisation, the telephone, a night's sleep).
constexpr uint16_t GP_PICT_RETURN = 173;

// A scene's Init or Done function.
typedef void (*SceneHandler)();

// One id in a list of required, forbidden or successor scenes.
struct SceneIdNode {
    ListNode Link; // without a name
    SceneId Id;
};

struct SceneConditions {
    int32_t Location; // only while the player is there; -1 anywhere
    List *Required;   // each must have occurred; NULL none
    List *Forbidden;  // none may have occurred; NULL none
};

constexpr uint16_t SCENE_UNLIMITED = 0xFFFF;

struct Scene {
    SceneId Id;
    SceneHandler Init; // may be NULL
    SceneHandler Done;
    SceneConditions *Conditions; // NULL when the scene has none
    List *Successors;            // of SceneIdNode, what Go offers; NULL none
    uint32_t Choices;            // MenuChoice bits of the scene's menu
    uint32_t Duration;           // minutes the clock moves after Done
    uint16_t MaxOccurrences;     // SCENE_UNLIMITED or a limit
    uint16_t Occurred;
    uint8_t Probability; // 0..255, chance of being a random event
    int32_t Location;    // line of location.lst; -1 a scene without a place
};

struct Film {
    uint32_t SceneCount;
    Scene *CurrentScene;
    Scene *Scenes;   // SceneCount records in file order
    List *Locations; // texts/location.lst; node n names location n
    SceneId StartScene;
    uint32_t Day;
    uint32_t Minute; // 0..1439
    int32_t CurrentLocation;
    int32_t PreviousLocation;
    uint32_t EnabledChoices;
};

// NULL while no story is loaded.
extern Film *film;

// The bits of the place menu; bit i is entry i of the key "Mainmenu".
enum MenuChoice : uint32_t {
    CHOICE_GO = 0x001,
    CHOICE_WAIT = 0x002,
    CHOICE_TALK = 0x004,
    CHOICE_LOOK = 0x008,
    CHOICE_INVESTIGATE = 0x010,
    CHOICE_PLAN = 0x020,
    CHOICE_TAXI = 0x040,
    CHOICE_TELEPHONE = 0x080,
    CHOICE_INFORMATION = 0x100,
};

// What the running scene and its handlers share.
struct SceneArgsRecord {
    uint32_t Choices;    // the menu entries the Done handler may offer
    SceneId NextSceneId; // left by the Done handler; 0 not decided yet
    uint8_t SkipFadeOut; // 1: the handler faded the lower area out itself
};
extern SceneArgsRecord SceneArgs;

// Sizes of the story file.
constexpr uint32_t STORY_HEADER_SIZE = 48;
constexpr uint32_t STORY_SCENE_SIZE = 89;

// Story.
void InitStory(const char *name);
void CloseStory();
Scene *GetScene(SceneId id);
Scene *GetLocScene(int32_t location);
Scene *GetCurrentScene();
void SetEnabledChoices(uint32_t mask);
void LinkScenes();
void InitTaxiLocations();

// The scene loop; returns SCENE_QUIT_ID or SCENE_RESTART_ID.
SceneId PlayStory();
// Whether a scene may happen now (a scene with a place always may).
bool gpConditionsHold(const Scene *scene);

// Clock. The hook is called after every AddVTime with the new minute of
// the day; it starts as hxTheAlmighty.
extern void (*gpTimeHook)(uint32_t minute);
void AddVTime(uint32_t minutes);

// Room BuildDate and BuildTime need for any day or minute count.
constexpr uint32_t GP_DATE_MAX = 24;
constexpr uint32_t GP_TIME_MAX = 8;
void BuildDate(uint32_t day, char *out);
void BuildTime(uint32_t minute, char *out);

// Names and titles.
const char *GetCurrLocName();
constexpr uint32_t GP_TITLE_MAX = LIST_LINE_MAX + GP_DATE_MAX + 2;
void gpLocationTitle(int32_t location, char *out, uint32_t size);
void hxCutName(char *text, char character, uint32_t n);
void hxGetLastName(const char *text, char *out, uint32_t n);

// On screen: the clock, the place and date in the status line, the menu
// area's background.
void ShowTime(uint32_t mode);
void hxRefreshLocationInTitle(int32_t location);
void ShowMenuBackground();
