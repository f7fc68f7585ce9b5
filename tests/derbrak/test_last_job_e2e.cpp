// The last job, each a whole game played from the command line on the test
// platform: a new game that begins at the barracks, where Niko has what the
// Port Town chapter left him (Parrow's team and tools, car 5, his share,
// the chapter told to its end); the job started from the barracks' menu and
// played by the real player from the plan the world ships for it. Played
// through, the plan reaches its goal and Niko sails; broken off at once, it
// ends in prison. Either way the game is over: the restart scene, the start
// menu again, and a quit from it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "data/datasearch.h"
#include "derbrak/startup.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "scenes/story.h"
#include "scenes/story_data.h"
#include "sound/sound.h"
#include "game_start.h"
#include "testutil.h"

namespace {

constexpr SceneId BARRACKS = 0x2D40000;
constexpr uint32_t PRISON_RELEASE_DAY = 719792;
constexpr uint32_t BARRACKS_START = 3, PLAYER_BREAK_OFF = 3, START_MENU_QUIT = 2;

bool hasPlayer() {
    return dbGetObject(getKey(Key_Player)) != nullptr;
}
SceneId scene() {
    return film && film->CurrentScene ? film->CurrentScene->Id : 0;
}
bool animHeld() {
    return animControl().suspended & 1;
}
// The start menu: no game, Escape and the function keys off.
bool startMenu() {
    return !hasPlayer() && !IHandler.escapeOn && !IHandler.functionKeysOn && !ls;
}
// The barracks' own menu, the scene's animation running.
bool barracksMenu() {
    return hasPlayer() && scene() == BARRACKS && !ls && !animHeld() && !IHandler.escapeOn &&
           IHandler.functionKeysOn && !IHandler.waitTicks;
}
// The player's menu, whose time-out is the job's clock.
bool playerMenu() {
    return ls != nullptr && IHandler.waitTicks != 0;
}

void clickMenuEntry(uint32_t e) {
    testEvSetMouse(m_gc->x + MenuCoords[e / 2] + 2, m_gc->y + (e % 2 ? 36 : 24) + 3, 0);
    testEvPushMouseButton(1);
}

struct Cue {
    std::string what;
    std::function<bool()> when;
    std::function<void()> act;
};

struct Run {
    std::vector<Cue> cues;
    size_t next = 0;
    uint32_t frames = 0, since = 0;
    std::vector<SceneId> scenes; // every scene the game went through, once in a row
    std::vector<std::string> tunes;
    std::vector<std::string> lines; // the keys the story's scripts said
    bool readOn = false; // every untimed wait that holds the scene is a line: read and on
    uint32_t dayAtTheEnd = 0;
} run;

void probe() {
    Run &r = run;
    r.frames++;
    r.since++;
    if (scene() && (r.scenes.empty() || r.scenes.back() != scene())) r.scenes.push_back(scene());
    if (film && hasPlayer()) r.dayAtTheEnd = film->Day;
    if (r.frames > 600000) {
        testEvPushQuit(); // a wait the script does not know: the game is ended
        return;
    }
    if (testEvPending() || r.since < 3) return;
    if (r.next < r.cues.size() && r.cues[r.next].when()) {
        r.since = 0;
        r.cues[r.next++].act();
        return;
    }
    if (r.readOn && animHeld() && !IHandler.waitTicks) {
        r.since = 0;
        testEvPushKey(PlatKeyReturn);
    }
}

void heard(SndHeard what, const char *name) {
    if (what == SND_HEARD_TUNE) run.tunes.push_back(name);
}

void said(const StoryStep &s, int32_t, uint32_t) {
    if (s.op == STORY_SAY || s.op == STORY_THINK) run.lines.push_back(s.name);
}

bool wasSaid(const char *key) {
    for (const std::string &l : run.lines)
        if (l == key) return true;
    return false;
}

void started() {
    rndSetSeed(7);
    inpSetAnimator(probe);
    sndSetListener(heard);
}

void own(uint32_t nr, uint32_t parameter = NO_PARAMETER) {
    SetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(nr), parameter);
}

// What Niko has when he comes to the barracks: every tool but the keepsake,
// car 5, his picks and his electronics at the levels Parrow saw to, Rudy's
// driving, a quarter share, the gang of Port Town, and the Port Town
// chapter behind him, with the walk by the lake or without it.
void portTownLeft(uint8_t walked) {
    void *niko = dbGetObject(DB_NIKO);
    for (uint32_t t = DB_FIRST_TOOL + 1; t <= DB_LAST_TOOL; t++)
        if (t != DB_TOOL_KEEPSAKE) own(t);
    own(DB_CAR_READY_MADE);
    own(getKey(Key_ToolAbility1), 210);
    own(getKey(Key_ToolAbility4), 251);
    SetP(dbGetObject(DB_CAR_DEALER), REL_HAS, dbGetObject(getKey(Key_Driving)), 255);
    dbGet<PlayerRecord>(getKey(Key_Player))->Share = 25;
    for (uint32_t p : {DB_BOSS, DB_CAR_DEALER, DB_FIGHTER}) {
        SetP(niko, REL_GANG, dbGetObject(p), NO_PARAMETER);
        SetP(niko, REL_KNOWS, dbGetObject(p), NO_PARAMETER);
    }
    uint8_t *flags = dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag;
    flags[3] = walked;
    flags[4] = 15;
    flags[6] = 0;
}

struct Outcome {
    std::string log;
    uint8_t lastJobOk = 0xFF;
};

// A new game at the barracks with what Port Town left, the last job started
// and `inPlay` done at the player's menu; played to the start menu and quit.
Outcome playTheLastJob(uint8_t walked, std::vector<Cue> inPlay) {
    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    char cwd[4096];
    EXPECT_TRUE(getcwd(cwd, sizeof(cwd)));
    EXPECT_EQ(chdir(dir.path().c_str()), 0); // debug.txt lands here
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    unsetenv("DERBRAK_INTRO_MS");

    Outcome out;
    run = Run{};
    run.cues = {
        {"a new game at the barracks", startMenu,
         [] {
             film->StartScene = BARRACKS;
             testEvPushKey(PlatKeyReturn);
         }},
        {"the last job started", barracksMenu,
         [walked] {
             portTownLeft(walked);
             clickMenuEntry(BARRACKS_START);
             run.readOn = true; // the plan's slot, the lines of the job and of the end
         }},
    };
    run.cues.insert(run.cues.end(), inPlay.begin(), inPlay.end());
    run.cues.push_back({"the start menu again", startMenu, [&out] {
                            out.lastJobOk = Search.LastJobOk;
                            run.readOn = false;
                            clickMenuEntry(START_MENU_QUIT);
                        }});

    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    storyTrace = said;
    testEvPushKey(PlatKeySpace); // skips the intro
    static char name[] = "derbrak", debug[] = "-d2";
    char *argv[] = {name, debug, nullptr};
    int status = hxMain(2, argv);
    testOnGameStarted(nullptr);
    storyTrace = nullptr;
    inpSetAnimator(nullptr);
    sndSetListener(nullptr);
    EXPECT_EQ(chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.next, run.cues.size())
        << "the game went elsewhere; waiting for: "
        << (run.next < run.cues.size() ? run.cues[run.next].what : "");
    EXPECT_LT(run.frames, 600000u) << "a wait had to be cut short";
    out.log = readFile(dir / "debug.txt");
    return out;
}

bool heardTune(const char *name) {
    for (const std::string &t : run.tunes)
        if (t == name) return true;
    return false;
}

// The game is over: nothing after the barracks, and the start menu came
// back (a quit would have ended the program), which the restart scene does.
void expectTheGameOver(const std::string &log) {
    EXPECT_EQ(run.scenes, std::vector<SceneId>{BARRACKS}) << "the game went on after the last job";
    EXPECT_EQ(run.next, run.cues.size()) << "no start menu after the job";
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

} // namespace

TEST(LastJobEndToEnd, ThePlanPlayedThroughReachesTheGoalAndNikoSails) {
    Outcome o = playTheLastJob(1, {});
    expectTheGameOver(o.log);
    EXPECT_EQ(o.lastJobOk, 1);
    EXPECT_TRUE(heardTune("final.bk")); // the last job's own tune
    EXPECT_TRUE(heardTune("end.bk"));
    EXPECT_NE(run.dayAtTheEnd, PRISON_RELEASE_DAY);
    EXPECT_TRUE(wasSaid("ST_27_OLD_0"));
    EXPECT_TRUE(wasSaid("ST_29_OLD_0"));
    EXPECT_FALSE(wasSaid("THE_END_PRISON"));
}

TEST(LastJobEndToEnd, ThePlanBrokenOffMissesTheGoalAndEndsInPrison) {
    Outcome o = playTheLastJob(
        1, {{"break off at once", playerMenu, [] { clickMenuEntry(PLAYER_BREAK_OFF); }}});
    expectTheGameOver(o.log);
    EXPECT_EQ(o.lastJobOk, 0);
    EXPECT_TRUE(heardTune("final.bk"));
    EXPECT_TRUE(heardTune("end.bk")); // prison's close
    EXPECT_EQ(run.dayAtTheEnd, PRISON_RELEASE_DAY);
    EXPECT_TRUE(wasSaid("ST_28_OLD_1"));
    EXPECT_TRUE(wasSaid("THE_END_PRISON"));
    EXPECT_FALSE(wasSaid("ST_29_OLD_0"));
}
