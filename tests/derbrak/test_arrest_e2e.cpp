// A job of two whose police search takes one of them, played as a whole
// game from the command line on the test platform: a new game in the hotel,
// where Niko has what the first days would have brought him (the jeweller's
// shop watched through and through, a car, the stethoscope and the lock
// pick), Harry Finch in his gang and on the job's team, and the shop's plan
// for two on the shelf. The job is organised from the hotel, played by the
// real player and left by the alley; Harry, lit by the spotlight of the
// sales floor, is given away by his traces, while Niko's tell the police
// nothing. The police take Harry, Niko is back at the hotel, and the game
// goes on there until it is quit.
//
// The run is the same every time: the random source is seeded at the game's
// first frame (by the harness) and again as the police search begins, every
// input is given at a wait of the game's own on the virtual clock, and so
// the job's ticks and every draw of the search (the values, Harry's chance
// to slip away, whether he talks, the car) come out alike. That Harry is lit
// and Niko is not is no matter of chance: the plan's times put Harry under
// the spotlight while the watchman walks away from him.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "data/datasearch.h"
#include "e2e.h"
#include "gameplay/gp.h"
#include "gfx/input.h"
#include "platform/test/platform_test_video.h"

using namespace e2e;

namespace {

constexpr uint32_t SHOP = 509001, MARLOW = 1, LOCK_PICK = 9502, STETHOSCOPE = 9505, HARRY = 9802;
constexpr int32_t GIVES_HIM_AWAY = 241; // the lowest total the police arrest on
// The police search starts from its own seed, so that what is drawn before
// it (the job, the city's persons) does not change what it draws. With this
// one Harry neither slips away on the way to prison nor talks, and the car
// is not found; other seeds give those other ends of a search.
constexpr uint32_t POLICE_SEED = 1;

bool related(uint32_t left, RelationId id, uint32_t right) {
    void *l = dbGetObject(left), *r = dbGetObject(right);
    return l && r && AskP(l, id, r, NO_PARAMETER, 0);
}

// Whether the person stands at the place (and the place has him).
bool isAt(uint32_t person, uint32_t place) {
    return related(person, REL_HAS, place) && related(place, REL_HAS, person);
}

// What the job and the police leave, read at the hotel after the search.
struct After {
    bool atHotel = false;
    uint8_t nikoHits = 0, harryHits = 0; // the spotlight, as the job left it
    uint32_t flags = 0;
    int32_t harryTotal = 0, nikoTotal = 0; // the police's totals, kept in attribute 11
    bool harryArrested = false, harryEscaped = false, harryAtLarge = true;
    bool harryInPrison = false, harryInGang = true, harryInTeam = true;
    bool nikoArrested = true, nikoEscaped = true;
    bool nikoHasTheCar = false;
    uint32_t diamond = 0;
};

After read() {
    After a;
    a.flags = Search.Flags;
    a.harryTotal = dbGet<PersonRecord>(HARRY)->Attr[11];
    a.nikoTotal = dbGet<PersonRecord>(DB_NIKO)->Attr[11];
    uint32_t arrested = getKey(Key_Arrested), escaped = getKey(Key_Escaped),
             atLarge = getKey(Key_AtLarge);
    a.harryArrested = related(arrested, REL_GROUP, HARRY);
    a.harryEscaped = related(escaped, REL_GROUP, HARRY);
    a.harryAtLarge = related(atLarge, REL_GROUP, HARRY);
    a.harryInPrison = isAt(HARRY, getKey(Key_PrisonPlace));
    a.harryInGang = related(DB_NIKO, REL_GANG, HARRY);
    a.harryInTeam = related(DB_NIKO, REL_TEAM, HARRY);
    a.nikoArrested = related(arrested, REL_GROUP, DB_NIKO);
    a.nikoEscaped = related(escaped, REL_GROUP, DB_NIKO);
    a.nikoHasTheCar = related(DB_NIKO, REL_HAS, MARLOW);
    a.diamond = GetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(508902));
    return a;
}

} // namespace

TEST(ArrestEndToEnd, TheAccompliceLitOnTheSalesFloorIsTakenAndNikoGoesOn) {
    Game game;
    game.shelveShopPlan("Brandt-pair");

    After after;
    bool searched = false;
    uint8_t hits[2] = {0xFF, 0xFF};
    std::vector<Cue> cues = {key(
        "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn)};
    // The job organised from the hotel: its Plan entry, Niko the driver
    // (chosen by his line: Harry drives too), Start; from then on every
    // line and every presentation is read on.
    auto organising = [] { return hasPlayer() && !placeMenu(); };
    cues.push_back(menuEntry(
        "plan a job in the hotel", [] { return placeMenu(SCENE_HOTEL_ROOM_ID); }, 5,
        [] {
            void *niko = dbGetObject(DB_NIKO);
            for (uint32_t o : {SHOP, MARLOW, STETHOSCOPE, LOCK_PICK})
                SetP(niko, REL_HAS, dbGetObject(o), NO_PARAMETER);
            dbGet<BuildingRecord>(SHOP)->Exactlyness = 255;
            // Harry has taken Niko's offer and comes along on this job.
            SetP(niko, REL_GANG, dbGetObject(HARRY), NO_PARAMETER);
            SetP(niko, REL_TEAM, dbGetObject(HARRY), NO_PARAMETER);
        }));
    cues.push_back(menuEntry(
        "the driver", [organising] { return organising() && menuShows("Driver", 3); }, 3));
    cues.push_back(chooseLine("Niko drives", literally("Niko")));
    cues.push_back({"start", [organising] { return organising() && menuShows("Start", 6); },
                    [] {
                        clickMenuEntry(6);
                        run.aside = readOn;
                        return true;
                    }});
    cues.push_back(look(
        "the hotel after the police",
        [] { return run.visited(SCENE_POLICE_SEARCH_ID) && placeMenu(SCENE_HOTEL_ROOM_ID); },
        [&] {
            after = read();
            after.atHotel = true;
            after.nikoHits = hits[0];
            after.harryHits = hits[1];
            run.aside = nullptr;
        }));
    for (const Cue &c : quitFrom([] { return placeMenu(SCENE_HOTEL_ROOM_ID); }))
        cues.push_back(c);

    int status = game.play({"-d2", "-ts"}, cues, [&] {
        // The spotlight's count as the job leaves it, before the police
        // read it.
        run.watch = [&] {
            if (searched || scene() != SCENE_POLICE_SEARCH_ID) return;
            searched = true;
            rndSetSeed(POLICE_SEED);
            hits[0] = Search.SpotHits[0];
            hits[1] = Search.SpotHits[1];
        };
    });

    EXPECT_EQ(status, 0);
    ASSERT_EQ(run.next, run.cues.size()) << run.report();
    EXPECT_LT(run.frames, run.lostAfter) << "a wait had to be cancelled";
    ASSERT_TRUE(after.atHotel);

    // The job: a clean end by the alley with the loot, Harry under the
    // light and Niko never.
    EXPECT_EQ(after.flags, uint32_t(CleanEnd));
    EXPECT_EQ(after.diamond, 28000u);
    EXPECT_EQ(after.nikoHits, 0);
    EXPECT_EQ(after.harryHits, 2);
    EXPECT_FALSE(run.visited(SCENE_PRISON_ID));

    // The police: Harry's traces give him away, Niko's do not.
    EXPECT_GE(after.harryTotal, GIVES_HIM_AWAY);
    EXPECT_LT(after.nikoTotal, GIVES_HIM_AWAY);
    EXPECT_TRUE(after.harryArrested);
    EXPECT_FALSE(after.harryEscaped);
    EXPECT_FALSE(after.harryAtLarge);
    EXPECT_TRUE(after.harryInPrison);
    EXPECT_FALSE(after.harryInGang);
    EXPECT_FALSE(after.harryInTeam);
    EXPECT_FALSE(after.nikoArrested);
    EXPECT_FALSE(after.nikoEscaped);
    EXPECT_TRUE(after.nikoHasTheCar);

    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}
