/*
 * Plays the whole program inside the test's own process. Game::play resets the test platform, arms
 * started() and calls hxMain; at the first frame wait started() installs probe(), which from then
 * on looks at the game each frame and feeds it the next cue's input. The small predicates read the
 * input switches, the player object and the screen's pixels, and the cue builders pair them with
 * events to push. All of it shares the one global run, which play() replaces at its start and
 * which still holds the trail, scenes and sounds afterwards.
 */
#include "e2e.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/base.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "derbrak/startup.h"
#include "game_start.h"
#include "gameplay/gp_bubble.h"
#include "gfx/anim.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "scenes/story.h"
#include "scenes/story_data.h"
#include "screen_shot.h"
#include "sound/sound.h"

namespace e2e {

namespace {
constexpr uint8_t BUBBLE_FILL = 224; // the window of a bubble and of a presentation
// Text rows of the window start at y = 4, 13, 22, 31 and 40.
constexpr int WINDOW_TEXT_X = 112, WINDOW_TEXT_Y = 4, WINDOW_LINE = 9, WINDOW_LINES = 5;
constexpr uint8_t LINE_PEN = 253, CURRENT_LINE_PEN = 254, MENU_PEN = 248, MENU_CURRENT_PEN = 249;
} // namespace

bool hasPlayer() {
    return dbGetObject(getKey(Key_Player)) != nullptr;
}

// Both pointers are checked because the readings are also taken before a film is loaded and
// between scenes.
SceneId scene() {
    return film && film->CurrentScene ? film->CurrentScene->Id : 0;
}

bool animHeld() {
    return animControl().suspended & 1;
}

bool menuUp() {
    return !IHandler.escapeOn && !IHandler.functionKeysOn && !IHandler.waitTicks;
}

bool plainMenu() {
    return menuUp() && !animHeld() && !ls;
}

bool inPlanner() {
    return ls != nullptr;
}

bool placeMenu(SceneId id) {
    return hasPlayer() && !animHeld() && !IHandler.escapeOn && IHandler.functionKeysOn &&
           !IHandler.waitTicks && (!id || scene() == id);
}

// The order matters: the window's fill is tested first, since a bubble can stand over switches
// that would otherwise read as a menu. The pixel read is column 300 of row 3, just above the first
// text row at y = 4. Only a wait of exactly 25 ticks counts as Waiting.
Wait waiting() {
    bool player = hasPlayer();
    PlatSurface *s = testVideoScreen();
    // The top row of their window holds no text.
    if (player && s->pixels[3 * s->pitch + 300] == BUBBLE_FILL) return Wait::Dialog;
    if (IHandler.waitTicks == 25) return Wait::Waiting;
    // The start menu and the requester set the same switches; only the player object tells them
    // apart.
    if (!IHandler.escapeOn && !IHandler.functionKeysOn)
        return player ? Wait::Requester : Wait::StartMenu;
    if (IHandler.escapeOn && !IHandler.functionKeysOn) return Wait::Slots;
    if (!IHandler.escapeOn && IHandler.functionKeysOn && player) return Wait::PlaceMenu;
    return Wait::Other;
}

// ---------------------------------------------------------------------------
// The screen

Shot screen() {
    return testScreenShot();
}

// The surface is indexed by its pitch, which need not equal the width. top may not exceed
// SCREEN_HEIGHT, as the difference becomes a size_t.
std::vector<uint8_t> screenRgb(int top) {
    PlatSurface *s = testVideoScreen();
    std::vector<uint8_t> rows;
    rows.reserve(size_t(SCREEN_HEIGHT - top) * SCREEN_WIDTH * 3);
    for (int y = top; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            PlatColor c = testVideoColor(s, s->pixels[size_t(y) * s->pitch + x]);
            rows.insert(rows.end(), {c.r, c.g, c.b});
        }
    return rows;
}

bool showsAt(const Shot &shot, const std::string &text, int x, int y, GfxFont *f, uint8_t pen,
             int pen2) {
    if (!f) return false;
    // A negative pen2 means no second pen, as real pens run from 0 to 255.
    if (pen2 < 0) return testShowsText(shot, text, x, y, {pen}, f);
    return testShowsText(shot, text, x, y, {pen, uint8_t(pen2)}, f);
}

// Tries five rows in two pens on a single shot, so that the answers belong to the same frame. A
// text found at y = 22 gives 2, from 4 + 9 * 2. With no match highlighted stays untouched, and an
// empty text, having no ink, gives -1.
int bubbleLine(std::string s, bool *highlighted) {
    if (!s.empty() && s[0] == '*') s.erase(0, 1);
    Shot shot = screen();
    for (int k = 0; k < WINDOW_LINES; k++)
        for (uint8_t pen : {LINE_PEN, CURRENT_LINE_PEN})
            if (showsAt(shot, s, WINDOW_TEXT_X, WINDOW_TEXT_Y + WINDOW_LINE * k, bubbleFont, pen)) {
                if (highlighted) *highlighted = pen == CURRENT_LINE_PEN;
                return k;
            }
    return -1;
}

// Entries lie in two rows, even ones 24 below the menu's top and odd ones 36. The column is not
// assumed: every x at which the text still fits is tried.
bool menuShows(const std::string &s, uint32_t entry) {
    if (!menuFont || !m_gc) return false;
    Shot shot = screen();
    int y = m_gc->y + (entry % 2 ? 36 : 24);
    for (int x = 0; x + int(s.size()) * menuFont->width <= SCREEN_WIDTH; x++)
        if (showsAt(shot, s, x, y, menuFont, MENU_PEN, MENU_CURRENT_PEN)) return true;
    return false;
}

std::string textLine(TextId id, const char *key, uint32_t n) {
    char line[TXT_LINE_MAX];
    return txtGetNthString(id, key, n, line);
}

// Only the pointer key is kept, so it must live as long as the cue; a string literal does.
Words words(TextId id, const char *key, uint32_t n) {
    return [id, key, n] { return textLine(id, key, n); };
}

Words literally(const std::string &s) {
    return [s] { return s; };
}

// ---------------------------------------------------------------------------
// Input

void pushClick(int x, int y) {
    testEvSetMouse(x, y, 0);
    testEvPushMouseButton(1);
}

// Needs m_gc to be set. Entry 5 is in column 5 / 2 = 2 and the lower row, so the click lands at y
// + 36 + 3.
void clickMenuEntry(uint32_t e) {
    pushClick(m_gc->x + MenuCoords[e / 2] + 2, m_gc->y + (e % 2 ? 36 : 24) + 3);
}

// look runs before the key is pushed, so it sees the very state that when() accepted.
Cue key(const std::string &what, std::function<bool()> when, int k, std::function<void()> look) {
    return {what, std::move(when), [k, look] {
                if (look) look();
                testEvPushKey(k);
                return true;
            }};
}

Cue keyAt(const std::string &what, Wait when, SceneId at, int k, std::function<void()> look) {
    return key(
        what, [when, at] { return waiting() == when && (!at || scene() == at); }, k,
        std::move(look));
}

Cue menuEntry(const std::string &what, std::function<bool()> when, uint32_t e,
              std::function<void()> look) {
    return {what, std::move(when), [e, look] {
                if (look) look();
                clickMenuEntry(e);
                return true;
            }};
}

Cue onBubble(const std::string &what, Words line, int k) {
    return key(
        what, [line] { return bubbleLine(line()) >= 0; }, k);
}

// The scroll state sits behind a shared_ptr because a std::function may be copied and the
// direction must survive from one call to the next.
Cue chooseLine(const std::string &what, Words line) {
    struct Scroll {
        int key = PlatKeyDown;
        Shot last;
    };
    auto scroll = std::make_shared<Scroll>();
    return {"choose " + what, [] { return animHeld(); },
            [line, scroll] {
                int k = bubbleLine(line());
                if (k >= 0) {
                    // Clicks the middle of the row: k = 2 gives y = 4 + 18 + 4 = 26, within rows
                    // 22 to 30.
                    pushClick(150, WINDOW_TEXT_Y + WINDOW_LINE * k + 4);
                    return true;
                }
                Shot now = screen();
                // A shot equal to the previous one means the last key moved nothing, so the end is
                // reached. On the first call last is empty and cannot match.
                if (now == scroll->last) scroll->key = PlatKeyUp;
                scroll->last = now;
                testEvPushKey(scroll->key);
                return false;
            }};
}

// The heading is looked for at x = 88, left of where a bubble's text starts, which keeps a bubble
// from passing for a presentation.
Cue onPresent(int k) {
    return key(
        "the presentation",
        [] { return showsAt(screen(), "Name", 88, WINDOW_TEXT_Y, bubbleFont, CURRENT_LINE_PEN); },
        k);
}

Cue look(const std::string &what, std::function<bool()> when, std::function<void()> fn) {
    return {what, std::move(when), [fn] {
                fn();
                return true;
            }};
}

std::vector<Cue> quitFrom(std::function<bool()> at) {
    // The player is required because plainMenu() alone would hold in the start menu too.
    auto requester = [] { return hasPlayer() && plainMenu(); };
    return {key("the requester", std::move(at), PlatKeyF1), key("quit", requester, PlatKeyDown),
            key("quit", requester, PlatKeyReturn)};
}

std::vector<Cue> organiseJobFromTheHotel(std::function<void()> ready, std::function<bool()> after) {
    if (!after) after = readOn;
    // The place menu must be gone, and each cue also checks that its entry or line is on screen
    // before clicking. The aside is set only with the click on Start; set earlier, readOn would
    // answer the driver bubble before its cue could.
    auto organising = [] { return hasPlayer() && !placeMenu(); };
    return {
        menuEntry(
            "plan a job in the hotel", [] { return placeMenu(SCENE_HOTEL_ROOM_ID); }, 5,
            std::move(ready)),
        menuEntry(
            "the driver", [organising] { return organising() && menuShows("Driver", 3); }, 3),
        {"Niko drives", [] { return bubbleLine("Niko") == 0; },
         [] {
             pushClick(150, WINDOW_TEXT_Y + 4);
             return true;
         }},
        {"start", [organising] { return organising() && menuShows("Start", 6); },
         [after] {
             clickMenuEntry(6);
             run.aside = after;
             return true;
         }},
    };
}

bool readOn() {
    // A bubble with a time-out is left to end by itself.
    if (!hasPlayer() || !animHeld() || IHandler.waitTicks) return false;
    testEvPushKey(PlatKeyReturn);
    return true;
}

std::vector<Cue> keys(const std::string &what, Wait when, const char *ks) {
    std::vector<Cue> cues;
    for (const char *k = ks; *k; k++) {
        // Any character other than the five tested here becomes Return, not just "R".
        int code = *k == 'v'   ? PlatKeyDown
                   : *k == '^' ? PlatKeyUp
                   : *k == '<' ? PlatKeyLeft
                   : *k == '>' ? PlatKeyRight
                   : *k == 'E' ? PlatKeyEscape
                               : PlatKeyReturn;
        cues.push_back(keyAt(what, when, 0, code));
    }
    return cues;
}

std::vector<std::string> storyLines;

namespace {
// Steps of other kinds leave no line.
void recordLine(const StoryStep &s, int32_t, uint32_t result) {
    if (s.op == STORY_SAY || s.op == STORY_THINK)
        storyLines.push_back(s.name);
    else if (s.op == STORY_CHOOSE)
        storyLines.push_back(std::string(s.name) + " " + std::to_string(result));
}
} // namespace

void traceStory() {
    // The lines are cleared here and not by play(), so they can still be read after a run.
    storyLines.clear();
    storyTrace = recordLine;
}

std::string storyTold() {
    std::string told;
    for (const std::string &l : storyLines)
        told += l + "\n";
    return told;
}

// ---------------------------------------------------------------------------
// A run

Run run;

bool Run::visited(SceneId id) const {
    for (SceneId s : scenes)
        if (s == id) return true;
    return false;
}

bool Run::heard(const std::string &tune) const {
    for (const std::string &t : tunes)
        if (t == tune) return true;
    return false;
}

bool Run::heardEffect(const std::string &effect) const {
    for (const std::string &e : effects)
        if (e == effect) return true;
    return false;
}

std::string Run::report() const {
    std::string r =
        "waiting for: " + (next < cues.size() ? cues[next].what : "nothing") + "\nafter:\n";
    for (const std::string &t : trail)
        r += t + "\n";
    return r;
}

namespace {

// animator() runs first, so that everything below reads the state it leaves. frames counts the
// whole run, since only the frames after the last input.
void probe() {
    animator();
    Run &r = run;
    if (r.watch) r.watch();
    r.frames++;
    r.since++;
    // Scene 0 is skipped, so going from a scene to 0 and back into the same scene adds no second
    // entry.
    if (scene() && (r.scenes.empty() || r.scenes.back() != scene())) r.scenes.push_back(scene());
    // With the default of 400000, waits are cancelled from frame 400001 on and Lost is thrown at
    // 800001, unwinding through hxMain to play().
    if (r.frames > 2 * r.lostAfter) throw Lost{};
    if (r.frames > r.lostAfter) {
        if (r.lost)
            r.lost();
        else
            testEvPushMouseButton(3); // a wait the run does not know: cancel it
        return;
    }
    // Input goes in only when the queue is empty and three frames have passed, which gives the
    // game time to take the last event and redraw.
    if (testEvPending() || r.since < 3) return;
    if (r.aside && r.aside()) {
        r.since = 0;
        return;
    }
    if (r.next >= r.cues.size()) return;
    Cue &c = r.cues[r.next];
    if (!c.when()) return;
    // Reset even if act() then returns false, so a cue that scrolls a list also waits for the
    // redraw between its keys.
    r.since = 0;
    char at[32];
    snprintf(at, sizeof(at), " (scene 0x%X)", scene());
    std::string what = c.what + at;
    if (c.act()) {
        r.trail.push_back(what);
        r.next++;
    }
}

void heard(SndHeard what, const char *name) {
    (what == SND_HEARD_TUNE ? run.tunes : run.effects).push_back(name);
}

// testOnGameStarted takes a plain function pointer that can carry no state, so play() hands its
// setup over through this variable.
std::function<void()> setupNow;

void started() {
    rndSetSeed(7);
    sndSetListener(heard);
    inpSetAnimator(probe);
    if (setupNow) setupNow();
}

} // namespace

// world_ is built from dir_ and relies on dir_ being declared before it in the class.
Game::Game() : firstInput([] { testEvPushKey(PlatKeySpace); }), world_(dir_ / "world") {
    std::filesystem::copy(DERBRAK_WORLD_DIR, world_, std::filesystem::copy_options::recursive);
}

int Game::play(std::vector<std::string> args, std::vector<Cue> cues, std::function<void()> setup) {
    char cwd[4096];
    // Fails before anything of the run or the environment has been changed.
    if (!getcwd(cwd, sizeof(cwd)) || chdir(folder().c_str()) != 0)
        return -1; // debug.txt lands here
    setenv("DERBRAK_ROOTDIR", world_.c_str(), 1);
    if (introMs)
        setenv("DERBRAK_INTRO_MS", introMs, 1);
    else
        unsetenv("DERBRAK_INTRO_MS");

    run = Run{};
    run.cues = std::move(cues);
    setupNow = std::move(setup);

    // The resets come before firstInput, whose event must still be queued when hxMain starts.
    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    if (firstInput) firstInput();
    // The pointers refer into args, which must stay unchanged until hxMain returns. The closing
    // nullptr is not counted in argc.
    std::vector<char *> argv;
    static char name[] = "derbrak";
    argv.push_back(name);
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int status = -1;
    try {
        status = hxMain(int(argv.size()) - 1, argv.data());
    } catch (const Lost &) {
        run.abandoned = true;
    }
    // Reached after a normal end and after Lost alike. It also disarms started() if the game ended
    // before its first frame wait.
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    sndSetListener(nullptr);
    rndSetSource(nullptr);
    storyTrace = nullptr;
    setupNow = nullptr;
    // What they hold may not outlive the test.
    run.aside = nullptr;
    run.watch = nullptr;
    run.lost = nullptr;
    if (chdir(cwd) != 0) return -1;
    return status;
}

std::string Game::log() const {
    return readFile(dir_ / "debug.txt");
}

// copy_file throws if the target exists, so this works once for each Game.
void Game::shelveShopPlan(const std::string &name) const {
    std::filesystem::copy_file(world_ + "/plans/" + name + ".pln",
                               world_ + "/datadisk/Brandt1.pln");
    writeFile(world_ + "/datadisk/Brandt.pll", "1");
}

bool Game::allMemoryBack() const {
    return log().find("all mem returned to pool") != std::string::npos;
}

std::string Game::logTail() const {
    std::string l = log();
    // A log of 5000 characters is cut from 3000 on; a shorter one than 2000 is returned whole, as
    // the unsigned subtraction would wrap.
    return l.substr(l.size() > 2000 ? l.size() - 2000 : 0);
}

} // namespace e2e
