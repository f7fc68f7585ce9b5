// The story's endings, each a whole game played from the command line on
// the test platform: from a new game, with the days before the ending
// given at the start where playing them through would be long, the scenes
// that decide it run for real (the job, the police, the confession at Rose
// Cottage) until the story ends at the restart. The start menu comes back
// (it does only after a restart, a quit ends the program), the game is
// quit there, and every byte is given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/base.h"
#include "data/dataappl.h"
#include "e2e.h"
#include "gameplay/gp.h"
#include "gfx/input.h"
#include "platform/test/platform_test_video.h"
#include "scenes/story.h"

using namespace e2e;

namespace {

constexpr SceneId WILLOW_GROVE = 0x1FC0000, ROSE_COTTAGE = 0x2B00000, CONFESSION = 0x26C0000;
constexpr uint32_t SHOP = 509001, MARLOW = 1, STETHOSCOPE = 9505;
constexpr uint32_t PRISON_RELEASE_DAY = 719792; // January 1972

// The story played up to here: every event that happens once has happened,
// but for the one the test waits for.
void storyPlayedUpTo(SceneId event) {
    for (uint32_t i = 0; i < film->SceneCount; i++) {
        Scene &s = film->Scenes[i];
        if (s.Location == -1 && s.MaxOccurrences != SCENE_UNLIMITED && s.Id != event)
            s.Occurred = s.MaxOccurrences;
    }
}

// The texts of the narrator's bubbles that have shown, in order, of those
// looked for.
struct Seen {
    std::vector<std::pair<TextId, const char *>> lookFor;
    std::vector<std::string> seen;
    void look() {
        for (auto [id, key] : lookFor)
            if ((seen.empty() || seen.back() != key) && bubbleLine(textLine(id, key)) >= 0)
                seen.push_back(key);
    }
};

// The end of every ending: the start menu again, where what the story's
// last scene left is read, and its quit.
std::vector<Cue> startMenuAgain(SceneId *next) {
    auto startMenu = [] { return !hasPlayer() && plainMenu(); };
    return {key("the start menu again", startMenu, PlatKeyRight,
                [next] { *next = SceneArgs.NextSceneId; }),
            key("quit", startMenu, PlatKeyReturn)};
}

struct Ending {
    int status = -1;
    SceneId next = 0; // where the story went last
};

void expectRestartAndAllMemoryBack(const Game &game, const Ending &e) {
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(run.next, run.cues.size()) << run.report() << "having said:\n" << storyTold();
    EXPECT_LT(run.frames, run.lostAfter) << "a wait had to be cancelled";
    EXPECT_EQ(e.next, SCENE_RESTART_ID);
    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}

} // namespace

// The plan that opens the shop's safe on its alarm: the police surround
// Niko at the safe, the prison scene tells his sentence under the date of
// his release, and St Ebba's takes him in.
TEST(EndingsEndToEnd, CaughtInAJobNikoIsSentencedToPrison) {
    Game game;
    game.shelveShopPlan("Brandt-alarm");

    Ending e;
    uint32_t dayInPrison = 0;
    std::vector<Cue> cues = {key(
        "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn)};
    // What the first days would have brought him: the shop watched through
    // and through, a car, the stethoscope.
    for (const Cue &c : organiseJobFromTheHotel([] {
             void *niko = dbGetObject(DB_NIKO);
             for (uint32_t o : {SHOP, MARLOW, STETHOSCOPE})
                 SetP(niko, REL_HAS, dbGetObject(o), NO_PARAMETER);
             dbGet<BuildingRecord>(SHOP)->Exactlyness = 255;
         }))
        cues.push_back(c);
    for (const Cue &c : startMenuAgain(&e.next))
        cues.push_back(c);
    e.status = game.play({"-d2", "-ts"}, cues, [&] {
        traceStory();
        run.watch = [&] {
            if (scene() == SCENE_PRISON_ID) dayInPrison = film->Day;
        };
    });

    expectRestartAndAllMemoryBack(game, e);
    EXPECT_TRUE(run.visited(SCENE_PRISON_ID));
    EXPECT_FALSE(run.visited(SCENE_POLICE_SEARCH_ID)); // caught on the spot
    EXPECT_TRUE(run.heard("failed.bk"));
    EXPECT_TRUE(run.heard("end.bk"));
    EXPECT_EQ(dayInPrison, PRISON_RELEASE_DAY);
    EXPECT_EQ(storyLines, (std::vector<std::string>{"THE_END_PRISON", "THE_END_MONASTERY"}));
}

// After a job that left Niko without a car and with eight pounds, the
// police search names nobody; no car on offer is within his means, and the
// story ends at the monastery.
TEST(EndingsEndToEnd, WithoutACarOrTheMeansToBuyOneTheStoryEndsAtTheMonastery) {
    Game game;
    Ending e;
    uint32_t money = 0;
    bool ownsACar = true;
    Seen narrator{{{TXT_STORY, "DEADLOCK"}, {TXT_STORY, "THE_END_MONASTERY"}}, {}};
    std::vector<Cue> cues = {key(
        "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn,
        [] { film->StartScene = SCENE_POLICE_SEARCH_ID; })};
    for (const Cue &c : startMenuAgain(&e.next))
        cues.push_back(c);
    bool looked = false;
    e.status = game.play({"-d2"}, cues, [&] {
        // What Niko has when the police begin.
        run.watch = [&] {
            if (looked || scene() != SCENE_POLICE_SEARCH_ID) return;
            looked = true;
            money = dbGet<PlayerRecord>(getKey(Key_Player))->Money;
            List *cars = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Car);
            AskAll(dbGetObject(DB_NIKO), REL_HAS, BuildObjectList);
            ownsACar = GetNrOfNodes(cars) != 0;
            RemoveList(cars);
        };
        run.aside = [&] {
            narrator.look();
            return readOn();
        };
    });

    expectRestartAndAllMemoryBack(game, e);
    EXPECT_TRUE(looked);
    EXPECT_EQ(money, 8u);
    EXPECT_FALSE(ownsACar);
    EXPECT_EQ(narrator.seen, (std::vector<std::string>{"DEADLOCK", "THE_END_MONASTERY"}));
    EXPECT_TRUE(run.heard("end.bk"));
    EXPECT_FALSE(run.visited(SCENE_PRISON_ID));
}

// After the ninth job and the walk by the lake Niko owes Lily the truth:
// he walks from Willow Grove to Rose Cottage, where she asks; an Escape
// decides nothing, the question comes again, and he tells her everything.
TEST(EndingsEndToEnd, TheConfessionAtRoseCottageEndsTheGame) {
    Game game;
    Ending e;
    uint8_t confessed = 0;
    std::string where;
    auto choice = [] { return bubbleLine(textLine(TXT_STORY, "ST_18_NIKO_0", 1)) >= 0; };
    std::vector<Cue> cues = {
        key(
            "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn,
            [] {
                film->StartScene = WILLOW_GROVE;
                storyPlayedUpTo(CONFESSION);
            }),
        menuEntry(
            "go to Rose Cottage", [] { return placeMenu(WILLOW_GROVE); }, 0,
            [] { dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag[FLAG_WALKED] = 1; }),
        key("Escape decides nothing", choice, PlatKeyEscape),
        chooseLine("the truth", words(TXT_STORY, "ST_18_NIKO_0", 1)),
        key(
            "the lit window",
            [] { return hasPlayer() && !storyLines.empty() && storyLines.back() == "ST_19_OLD_0"; },
            PlatKeyReturn,
            [&] {
                where = GetCurrLocName();
                confessed = dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag[FLAG_CONFESSION];
            }),
    };
    for (const Cue &c : startMenuAgain(&e.next))
        cues.push_back(c);
    e.status = game.play({"-d2"}, cues, [&] {
        traceStory();
        // Every line is read on but the question and the last picture,
        // which the cues answer.
        run.aside = [choice] {
            return !choice() && (storyLines.empty() || storyLines.back() != "ST_19_OLD_0") &&
                   readOn();
        };
    });

    expectRestartAndAllMemoryBack(game, e);
    EXPECT_TRUE(run.visited(CONFESSION));
    EXPECT_EQ(where, "Rose Cottage");
    EXPECT_EQ(storyLines,
              (std::vector<std::string>{"ST_18_OLD_0", "ST_18_ROVUZU_0", "ST_18_OLD_1",
                                        "ST_18_ROVUZU_1", "ST_18_NIKO_0 1", "ST_19_OLD_0"}));
    EXPECT_EQ(confessed, 1);
    EXPECT_TRUE(run.heard("rovuzu.bk"));
}
