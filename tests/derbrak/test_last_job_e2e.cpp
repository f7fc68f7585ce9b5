// The last job, each a whole game played from the command line on the test
// platform: a new game that begins at the barracks, where Niko has what the
// Port Town chapter left him (Parrow's team and tools, car 5, his share,
// the chapter told to its end); the job started from the barracks' menu and
// played by the real player from the plan the world ships for it. Played
// through, the plan reaches its goal and Niko sails; broken off at once, it
// ends in prison. Either way the game is over: the restart scene, the start
// menu again, and a quit from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dataappl.h"
#include "data/datasearch.h"
#include "e2e.h"
#include "gameplay/gp.h"
#include "gfx/input.h"
#include "platform/platform_events.h"

using namespace e2e;

namespace {

constexpr SceneId BARRACKS = 0x2D40000;
constexpr uint32_t PRISON_RELEASE_DAY = 719792;
constexpr uint32_t BARRACKS_START = 3, PLAYER_BREAK_OFF = 3, START_MENU_QUIT = 2;

// The start menu: no game, nothing over it.
bool startMenu() {
    return !hasPlayer() && plainMenu();
}
// The barracks' own menu, the scene's animation running.
bool barracksMenu() {
    return placeMenu(BARRACKS) && !inPlanner();
}
// The player's menu, whose time-out is the job's clock.
bool playerMenu() {
    return inPlanner() && IHandler.waitTicks != 0;
}

// The keys the story's scripts said.
bool wasSaid(const char *key) {
    for (const std::string &l : storyLines)
        if (l == key) return true;
    return false;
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
    uint32_t dayAtTheEnd = 0;
};

// A new game at the barracks with what Port Town left, the last job started
// and `inPlay` done at the player's menu; played to the start menu and quit.
Outcome playTheLastJob(uint8_t walked, std::vector<Cue> inPlay) {
    Game game;
    Outcome out;
    std::vector<Cue> cues = {
        key("a new game at the barracks", startMenu, PlatKeyReturn,
            [] { film->StartScene = BARRACKS; }),
        menuEntry("the last job started", barracksMenu, BARRACKS_START,
                  [walked] {
                      portTownLeft(walked);
                      run.aside = readOn; // the plan's slot, the lines of the job and of the end
                  }),
    };
    cues.insert(cues.end(), inPlay.begin(), inPlay.end());
    cues.push_back(menuEntry("the start menu again", startMenu, START_MENU_QUIT, [&out] {
        out.lastJobOk = Search.LastJobOk;
        run.aside = nullptr;
    }));
    int status = game.play({"-d2"}, cues, [&out] {
        traceStory();
        run.lostAfter = 600000;
        run.watch = [&out] {
            if (film && hasPlayer()) out.dayAtTheEnd = film->Day;
        };
    });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.next, run.cues.size()) << run.report();
    EXPECT_LT(run.frames, run.lostAfter) << "a wait had to be cut short";
    out.log = game.log();
    return out;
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
    EXPECT_TRUE(run.heard("final.bk")); // the last job's own tune
    EXPECT_TRUE(run.heard("end.bk"));
    EXPECT_NE(o.dayAtTheEnd, PRISON_RELEASE_DAY);
    EXPECT_TRUE(wasSaid("ST_27_OLD_0"));
    EXPECT_TRUE(wasSaid("ST_29_OLD_0"));
    EXPECT_FALSE(wasSaid("THE_END_PRISON"));
}

TEST(LastJobEndToEnd, ThePlanBrokenOffMissesTheGoalAndEndsInPrison) {
    Outcome o = playTheLastJob(1, {menuEntry("break off at once", playerMenu, PLAYER_BREAK_OFF)});
    expectTheGameOver(o.log);
    EXPECT_EQ(o.lastJobOk, 0);
    EXPECT_TRUE(run.heard("final.bk"));
    EXPECT_TRUE(run.heard("end.bk")); // prison's close
    EXPECT_EQ(o.dayAtTheEnd, PRISON_RELEASE_DAY);
    EXPECT_TRUE(wasSaid("ST_28_OLD_1"));
    EXPECT_TRUE(wasSaid("THE_END_PRISON"));
    EXPECT_FALSE(wasSaid("ST_29_OLD_0"));
}
