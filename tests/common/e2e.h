// What the end-to-end tests share: the whole program run on the test
// platform over a scratch copy of the sample world, played by cues that give
// the input once the game waits in what they expect, and the readings of the
// screen and of the game's state that tell what it waits in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "gameplay/gp.h"
#include "gfx/gfx.h"
#include "screen_shot.h"
#include "testutil.h"

namespace e2e {

// ---------------------------------------------------------------------------
// What the game waits in

bool hasPlayer();
SceneId scene(); // 0 outside the scene loop
// A bubble or a presentation holds the scene's animation.
bool animHeld();
// Escape and the function keys off, no time-out: the start menu, the
// requester, the ways of Go, the organisation's and the planner's menus.
bool menuUp();
// menuUp with nothing over it and no building loaded.
bool plainMenu();
bool inPlanner();
// A place's menu: its animation running, Escape off, the function keys on,
// no time-out; of the scene id when it is not 0.
bool placeMenu(SceneId id = 0);

// What the game is waiting for, told by the input switches each wait sets,
// or a bubble or a presentation by the fill of their window.
enum class Wait { Other, StartMenu, PlaceMenu, Requester, Slots, Waiting, Dialog };
Wait waiting();

// ---------------------------------------------------------------------------
// The screen

using ::Shot; // the colour indices of the whole screen
Shot screen();
// The rows from top on as RGB bytes, as a window of 24 bits shows them.
std::vector<uint8_t> screenRgb(int top);
// Whether a text stands at (x, y) in the font: every ink pixel of its
// glyphs in the pen (or in pen2, when one is given).
bool showsAt(const Shot &shot, const std::string &text, int x, int y, GfxFont *font, uint8_t pen,
             int pen2 = -1);
// The window line of the bubble that shows the text ("*" left out), -1 when
// none does; highlighted tells whether it is the current line.
int bubbleLine(std::string text, bool *highlighted = nullptr);
// The menu bar shows the entry (in either of its pens) on its row.
bool menuShows(const std::string &text, uint32_t entry);

std::string textLine(TextId id, const char *key, uint32_t n = 0);
// What a bubble shows, read once the game has its texts.
typedef std::function<std::string()> Words;
Words words(TextId id, const char *key, uint32_t n = 0);
Words literally(const std::string &s);

// ---------------------------------------------------------------------------
// Input

void pushClick(int x, int y);
void clickMenuEntry(uint32_t entry);

// One cue: once when() holds, act() gives the input; act returns false to
// be asked again at the next wait (stepping through a list).
struct Cue {
    std::string what;
    std::function<bool()> when;
    std::function<bool()> act;
};

Cue key(const std::string &what, std::function<bool()> when, int k,
        std::function<void()> look = nullptr);
// A key once the game waits in that wait (at that scene, when not 0).
Cue keyAt(const std::string &what, Wait when, SceneId at, int k,
          std::function<void()> look = nullptr);
Cue menuEntry(const std::string &what, std::function<bool()> when, uint32_t entry,
              std::function<void()> look = nullptr);
Cue onBubble(const std::string &what, Words line, int k);
// Chooses a line of a bubble's list by a click, scrolling the list with the
// cursor keys until the line is in the window: down first, up once the
// window stops moving (the list may start anywhere, as the taxi's does).
Cue chooseLine(const std::string &what, Words line);
// A key at a presentation (its "Name" column head shows).
Cue onPresent(int k);
// Runs fn once the cue before is done and the game waits again.
Cue look(const std::string &what, std::function<bool()> when, std::function<void()> fn);
// The requester from a place's menu, and its quit.
std::vector<Cue> quitFrom(std::function<bool()> at);
// A job organised from the hotel's place menu once ready() has given Niko
// what it needs: its Plan entry, Niko the driver, Start; from then on the
// run's aside is after, by default reading on (readOn) through what the job
// and its end say.
std::vector<Cue> organiseJobFromTheHotel(std::function<void()> ready,
                                         std::function<bool()> after = nullptr);
// Return at a bubble or presentation that waits without a time-out: true
// when it gave it. A run's aside where every line is read on.
bool readOn();
// Keys by what the game waits in: "R" Return, "v" Down, "^" Up, "<" Left,
// ">" Right, "E" Escape, one at each wait.
std::vector<Cue> keys(const std::string &what, Wait when, const char *keys);

// The story's lines as they are played, with the line chosen where there
// is a choice ("NAME n"); recorded from traceStory() on, to the run's end.
extern std::vector<std::string> storyLines;
void traceStory();
std::string storyTold(); // the lines, one a line, for a failure's message

// ---------------------------------------------------------------------------
// A run

// Thrown from a wait to end a run that went where its cues do not know;
// hxMain does not catch it.
struct Lost {};

struct Run {
    std::vector<Cue> cues;
    size_t next = 0;
    uint32_t frames = 0, since = 0;
    std::vector<std::string> trail;   // the cues taken, each with its scene
    std::vector<SceneId> scenes;      // every scene the game went through, once in a row
    std::vector<std::string> tunes;   // every tune played
    std::vector<std::string> effects; // every sound effect played
    // Asked at every wait before the cues: input the cues need not know of
    // (a greeting, the lines after a job); true when it gave some.
    std::function<bool()> aside;
    // Called at every frame before anything else.
    std::function<void()> watch;
    // From this frame on every wait is cancelled by lost() (a right click
    // unless set), from twice as many the run is abandoned.
    uint32_t lostAfter = 400000;
    std::function<void()> lost;
    bool abandoned = false;

    bool visited(SceneId id) const;
    bool heard(const std::string &tune) const;
    bool heardEffect(const std::string &effect) const;
    // Where the cues stopped, and what was taken before.
    std::string report() const;
};
extern Run run;

// A scratch copy of the sample world and its folder, where derbrak writes
// its log; the run's environment points there.
class Game {
  public:
    Game();
    const std::string &folder() const { return dir_.path(); }
    const std::string &world() const { return world_; }
    // Plays derbrak with the arguments (after its name) by the cues, from
    // its first frame wait on: setup runs there first (after the random
    // seed 7 is set; the run's aside, watch and lost are set there). The
    // status of hxMain, -1 when the run was abandoned.
    int play(std::vector<std::string> args, std::vector<Cue> cues,
             std::function<void()> setup = nullptr);
    std::string log() const;
    bool allMemoryBack() const;
    // A plan the world builder made of the jewellers' shop (plans/<name>.pln),
    // on the shop's shelf as its only saved plan, in slot 1.
    void shelveShopPlan(const std::string &name) const;
    // The last of the log, for a failure's message.
    std::string logTail() const;

    // Given before the game starts: by default a key that skips the intro.
    std::function<void()> firstInput;
    // DERBRAK_INTRO_MS for the run; unset when NULL.
    const char *introMs = nullptr;

  private:
    TempDir dir_;
    std::string world_;
};

} // namespace e2e
