// A job done from the city, each a whole game played from the command line
// on the test platform: a new game in the hotel, where Niko already has
// what the first days would have brought him (the jeweller's shop watched
// through and through, a car, the stethoscope) and a plan of the shop on
// his shelf; the job organised and started from the hotel's Plan entry,
// played to its end and the getaway, and what follows it, until the game
// is quit. The clean plan leaves Niko in the city with the loot, the police
// search finds nothing and the first job's outcome opens more of the city;
// the plan that opens the safe on its alarm ends in the police's hands, in
// prison, and the story over at the start menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/base.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datasearch.h"
#include "e2e.h"
#include "gameplay/gp.h"
#include "gameplay/gp_handlers.h"
#include "gfx/input.h"
#include "platform/platform_events.h"
#include "platform/test/platform_test_video.h"

using namespace e2e;

namespace {

constexpr SceneId HOTEL = 0x200000, POLICE_SEARCH = 0x1780000, PRISON = 0x2AC0000,
                  FIRST_OUTCOME = 0x17C0000;
constexpr uint32_t SHOP = 509001, MARLOW = 1, STETHOSCOPE = 9505, DIAMOND = 508902,
                   CASH_BOX = 508903;

// While it holds, a place's menu is left by its Go entry: the player walks
// about the city (hotel, lobby, hotel, ...), giving the story's events their
// chance at each new scene; otherwise what the job and its end say is read on.
std::function<bool()> roamingWhile(std::function<bool()> roam) {
    auto from = std::make_shared<SceneId>(0);
    return [roam, from] {
        if (roam() && hasPlayer()) {
            // Go, and where there is a choice of ways (a menu without the
            // function keys), the first.
            if (placeMenu() && *from != scene()) {
                *from = scene();
                clickMenuEntry(0);
                return true;
            }
            if (*from == scene() && !animHeld() && !IHandler.functionKeysOn &&
                !IHandler.waitTicks) {
                testEvPushKey(PlatKeyReturn);
                return true;
            }
        }
        return readOn();
    };
}

// Plays a new game of the game's copy of the sample world with the shop's
// plan in its first slot: the job organised from the hotel once Niko has
// what the first days would have brought him (the shop watched through and
// through, a car, the stethoscope) and atTheStart has run, then the cues,
// the last of which ends the game. The city is as it stands before the
// first job: the story's events on (a game that skips the story has none),
// and the two taxi destinations that the first job's outcome opens not yet
// known.
void playJob(Game &game, const char *plan, std::vector<Cue> after,
             std::function<void()> atTheStart = nullptr, std::function<bool()> aside = nullptr) {
    game.shelveShopPlan(plan);
    std::vector<Cue> cues = {key(
        "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn)};
    for (const Cue &c : organiseJobFromTheHotel(
             [atTheStart] {
                 GamePlayMode &= ~uint32_t(PlayModeSkipStory);
                 for (uint32_t l : {22u, 16u})
                     gpHandlers.RemTaxiLocation(l);
                 if (atTheStart) atTheStart();
                 void *niko = dbGetObject(DB_NIKO);
                 for (uint32_t o : {SHOP, MARLOW, STETHOSCOPE})
                     SetP(niko, REL_HAS, dbGetObject(o), NO_PARAMETER);
                 dbGet<BuildingRecord>(SHOP)->Exactlyness = 255;
             },
             aside))
        cues.push_back(c);
    cues.insert(cues.end(), after.begin(), after.end());
    int status = game.play({"-d2", "-ts"}, cues);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.next, run.cues.size()) << run.report();
    EXPECT_LT(run.frames, run.lostAfter) << "a wait had to be cancelled";
    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}

// The first visit of a scene in the run, past the end when never.
size_t firstVisit(SceneId id) {
    size_t i = 0;
    while (i < run.scenes.size() && run.scenes[i] != id)
        i++;
    return i;
}

// What of the first job's outcome is in place: taxi destinations, cars at
// the dealer, tools at the shop, persons at large in the city.
std::vector<std::string> firstOutcome() {
    std::vector<std::string> in;
    void *niko = dbGetObject(DB_NIKO);
    auto has = [](void *left, RelationId id, uint32_t right) {
        void *r = dbGetObject(right);
        return r && AskP(left, id, r, NO_PARAMETER, 0);
    };
    for (uint32_t l : {22u, 16u})
        if (has(niko, REL_TAXI, GetObjNrOfLocation(l))) in.push_back("taxi " + std::to_string(l));
    for (uint32_t c : {18u, 16u, 2u, 12u})
        if (has(dbGetObject(DB_CAR_DEALER), REL_HAS, c)) in.push_back("car " + std::to_string(c));
    for (uint32_t t : {9502u, 9512u, 9526u, 9514u, 9511u, 9521u})
        if (has(dbGetObject(DB_TOOL_SELLER), REL_HAS, t)) in.push_back("tool " + std::to_string(t));
    for (uint32_t p : {9832u, 9818u, 9819u, 9831u, 9829u, 9842u})
        if (has(dbGetObject(getKey(Key_AtLarge)), REL_GROUP, p))
            in.push_back("person " + std::to_string(p));
    return in;
}

} // namespace

TEST(JobEndToEnd, TheCleanPlanIsPlayedAndTheFirstJobsOutcomeOpensTheCity) {
    struct World {
        uint32_t diamond = 0, cashBox = 0, flags = 0;
        bool ownsTheShop = true;
        std::vector<std::string> outcome;
    } before, after;
    std::vector<Cue> cues = {
        look(
            "back in the city after the first job's outcome",
            [] { return placeMenu() && run.visited(FIRST_OUTCOME); },
            [&] {
                after.outcome = firstOutcome();
                void *niko = dbGetObject(DB_NIKO);
                after.diamond = GetP(niko, REL_HAS, dbGetObject(DIAMOND));
                after.cashBox = GetP(niko, REL_HAS, dbGetObject(CASH_BOX));
                after.ownsTheShop = AskP(niko, REL_HAS, dbGetObject(SHOP), NO_PARAMETER, 0);
                after.flags = Search.Flags;
                run.aside = nullptr;
            }),
    };
    for (const Cue &c : quitFrom([] { return placeMenu(); }))
        cues.push_back(c);
    Game game;
    playJob(
        game, "Brandt-clean", cues, [&] { before.outcome = firstOutcome(); },
        roamingWhile([] { return run.visited(POLICE_SEARCH) && !run.visited(FIRST_OUTCOME); }));

    EXPECT_EQ(after.flags, uint32_t(CleanEnd));
    EXPECT_EQ(after.diamond, 28000u);
    EXPECT_EQ(after.cashBox, 2400u);
    EXPECT_FALSE(after.ownsTheShop); // a job is done once
    EXPECT_TRUE(run.heard("bruch1.bk"));
    EXPECT_TRUE(run.heard("bruch2.bk"));
    EXPECT_TRUE(run.heard("ok.bk"));
    // The police search first, then the outcome, then a place of the city.
    ASSERT_TRUE(run.visited(POLICE_SEARCH));
    EXPECT_LT(firstVisit(POLICE_SEARCH), firstVisit(FIRST_OUTCOME));
    EXPECT_FALSE(run.visited(PRISON));
    // What the outcome brings, and nothing of it before.
    EXPECT_EQ(before.outcome, std::vector<std::string>{});
    EXPECT_EQ(after.outcome,
              (std::vector<std::string>{
                  "taxi 22", "taxi 16", "car 18", "car 16", "car 2", "car 12", "tool 9502",
                  "tool 9512", "tool 9526", "tool 9514", "tool 9511", "tool 9521", "person 9832",
                  "person 9818", "person 9819", "person 9831", "person 9829", "person 9842"}));
}

TEST(JobEndToEnd, TheAlarmPlanEndsInThePolicesHands) {
    uint32_t flags = 0, diamond = 0;
    bool inPrison = false, ownsTheShop = true;
    // Prison ends the story: the start menu comes back, and is quit (its
    // objects are gone by then).
    std::vector<Cue> cues = {menuEntry(
        "the start menu after the end",
        [] { return !hasPlayer() && plainMenu() && run.visited(PRISON); }, 2,
        [] { run.aside = nullptr; })};
    Game game;
    playJob(game, "Brandt-alarm", cues, [&] {
        // What is left to Niko once he is in prison.
        run.watch = [&] {
            if (inPrison || scene() != PRISON || !animHeld()) return;
            inPrison = true;
            flags = Search.Flags;
            diamond = GetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(DIAMOND));
            ownsTheShop = AskP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(SHOP), NO_PARAMETER, 0);
        };
    });
    ASSERT_TRUE(inPrison);
    // The touch of the safe rings; the trouble it brings breaks the team's
    // nerve, and it flees before the safe is open, only to be caught on the
    // road.
    EXPECT_EQ(flags, uint32_t(AlarmRaised | AlarmTouch | Flight));
    EXPECT_EQ(diamond, NO_PARAMETER);
    EXPECT_FALSE(ownsTheShop);
    EXPECT_TRUE(run.heardEffect("sirene.voc"));
    EXPECT_TRUE(run.heardEffect("flucht.voc")); // the chase
    EXPECT_TRUE(run.heard("failed.bk"));
    EXPECT_FALSE(run.visited(POLICE_SEARCH)); // caught: no search for the gang
}
