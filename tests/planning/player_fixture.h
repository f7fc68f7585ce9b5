// Plays of the sample world's plans on the test platform: the building and
// team prepared as the player prepares them, a sample plan copied into a
// slot, a seeded random source, no sound device (what would be heard is
// recorded), and a probe that answers every wait without a time-out with
// Return unless a cue of the test comes first. Every test gives back all
// memory and all plan memory.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "data/dataappl_rules.h"
#include "gameplay/gp_handlers.h"
#include "ls_plan_fixture.h"
#include "planning/organisation.h"
#include "planning/player.h"
#include "planning/plhooks.h"
#include "screen_shot.h"
#include "scenes/dealer.h"
#include "sound/sound.h"

enum : uint32_t {
    STETHOSCOPE = 9505,
    RADIO = DB_TOOL_RADIO,
    DIAMOND = 508902,
    CASH_BOX = 508903,
    RINGS = 508901,
    SAFE = 170047,
    BACK_DOOR = 170032,
    ALARM_PANEL = 170049,
    MARLOW = 1, // the car of the jobs
};

// What the escape was handed, and what it answers.
struct PlayerEscape {
    int32_t left = 100, result = PLAYER_ESCAPED, lastJobOk = 1;
    uint32_t fromFlags = 0, byCarFlags = 0, calls = 0, lastJobCalls = 0;
    int32_t byCarLeft = 0;
    SearchRecord lastJobSearch{};
};

class PlayerTest : public PlanLsTest {
  protected:
    void SetUp() override {
        PlanLsTest::SetUp();
        if (HasFatalFailure()) return;
        rndSetSeed(11);
        heard.clear();
        sndSetListener(&PlayerTest::listen);
        inpSetAnimator(&PlayerTest::watch);
        plResetHooks();
        plHooks.hxEscapeFromBuilding = [](uint32_t flags) {
            escape.fromFlags = flags;
            escape.calls++;
            return escape.left;
        };
        plHooks.hxEscapeByCar = [](uint32_t flags, int32_t left) {
            escape.byCarFlags = flags;
            escape.byCarLeft = left;
            return escape.result;
        };
        plHooks.hxMakeLootList = hxMakeLootList;
        plHooks.hxIsLastBurglaryOk = [] {
            escape.lastJobSearch = Search;
            escape.lastJobCalls++;
            return escape.lastJobOk;
        };
        escape = PlayerEscape{};
        own(STETHOSCOPE);
        Organisation = {MARLOW, P_NIKO, SHOP, 1, 4};
    }
    void TearDown() override {
        SetMenuTimeOutFunc(nullptr);
        gpForgetMenu();
        sndSetListener(nullptr);
        plResetHooks();
        rndSetSource(nullptr);
        hxResetTeamMood();
        PlanLsTest::TearDown();
    }

    static inline PlayerEscape escape;

    // Niko without his look-out's gift, whose false warnings would come at
    // random while he waits.
    void noLookOut() { UnSet(dbGetObject(P_NIKO), REL_HAS, dbGetObject(getKey(Key_Watchdog))); }
    void own(uint32_t thing) {
        ASSERT_TRUE(SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(thing), NO_PARAMETER));
    }
    // A sample plan of world/plans into a slot of the building's stem.
    void slot(const char *plan, const char *stem, uint32_t n, uint32_t mask) {
        std::filesystem::copy_file(
            dir / ("plans/" + std::string(plan) + ".pln"),
            dir / ("datadisk/" + std::string(stem) + std::to_string(n) + ".pln"),
            std::filesystem::copy_options::overwrite_existing);
        writeFile(dir / ("datadisk/" + std::string(stem) + ".pll"), std::to_string(mask));
    }

    // The player's own preparation, and a plan file read into the burglars'
    // handlers as the player reads it.
    void preparePlay(uint32_t building, std::vector<uint32_t> team) {
        prepare(building, std::move(team), 2);
    }
    void load(const char *plan) {
        PlanFile *f = plFileOpen((dir / ("plans/" + std::string(plan) + ".pln")).c_str(), "rb");
        List *persons = nullptr, *tools = nullptr;
        uint32_t ok = plReadPlan(f, plSys, PersonsList, BurglarsNr, &persons, &tools);
        RemoveList(persons);
        RemoveList(tools);
        plFileDiscard(f);
        ASSERT_EQ(ok, 1u) << plan;
    }
    // Ticks until the play is over (or the limit): the ticks played.
    uint32_t playOut(uint32_t limit = 20000) {
        while (!plPlayState.AllOut && plPlayState.Ticks < limit)
            plPlayerTick();
        return plPlayState.Ticks;
    }
    // Ticks while the condition does not hold: true when it came.
    bool tickUntil(const std::function<bool()> &done, uint32_t limit = 20000) {
        while (!done() && !plPlayState.AllOut && plPlayState.Ticks < limit)
            plPlayerTick();
        return done();
    }

    // What would have been heard.
    struct Heard {
        SndHeard what;
        std::string name;
        uint32_t tick;
    };
    static inline std::vector<Heard> heard;
    static void listen(SndHeard what, const char *name) {
        heard.push_back({what, name, plPlayState.Ticks});
    }
    static std::vector<uint32_t> ticksOf(const char *name) {
        std::vector<uint32_t> t;
        for (const Heard &h : heard)
            if (h.name == name) t.push_back(h.tick);
        return t;
    }

    // What the team said, read off the screen: the key whose first line a
    // bubble of the player shows, with the tick it came at.
    struct Said {
        std::string key;
        uint32_t tick;
        int16_t portrait;
    };
    std::vector<Said> said;
    uint32_t count(const char *key) const {
        uint32_t n = 0;
        for (const Said &s : said)
            n += s.key == key;
        return n;
    }
    std::vector<std::string> keysSaid() const {
        std::vector<std::string> k;
        for (const Said &s : said)
            k.push_back(s.key);
        return k;
    }
    static bool showsAt(const std::string &s, int x, int y, GfxFont *f, uint8_t pen1 = 253,
                        uint8_t pen2 = 254) {
        return testShowsText(testScreenShot(), s, x, y, {pen1, pen2}, f);
    }
    // Whether the menu area shows a text in its menu font on row y (of the
    // menu area), anywhere along the row.
    static bool menuShows(const std::string &s, int y, uint8_t pen1, uint8_t pen2) {
        Shot shot = testScreenShot();
        for (int x = 0; x + int(s.size()) * menuFont->width <= SCREEN_WIDTH; x++)
            if (testShowsText(shot, s, x, m_gc->y + y, {pen1, pen2}, menuFont)) return true;
        return false;
    }
    std::string shownKey() {
        static const char *keys[] = {
            "PLAYER_NOT_FINISHED",  "PLAYER_LEAVE_LOOTS_1", "PLAYER_LEAVE_LOOTS_2",
            "PLAYER_UTW_GO",        "PLAYER_UTW_OPEN",      "PLAYER_UTW_CLOSE",
            "PLAYER_UTW_EXHAUST",   "PLAYER_BAD_PLANING",   "PLAYER_WATCHDOG",
            "PLAYER_IGNORE_1",      "PLAYER_IGNORE_2",      "PLAYER_IGNORE_3",
            "PLAYER_IGNORE_4",      "PLAYER_IGNORE_5",      "PLAYER_ALARM",
            "PLAYER_POWER",         "PLAYER_MICRO",         "PLAYER_TIMECLOCK",
            "PLAYER_PATROL",        "PLAYER_FLUCHT",        "PLAYER_ACTION_1",
            "PLAYER_GUARD_ALARM_1", "PLAYER_GUARD_ALARM_2", "PLAYER_GUARD_ALARM_3",
            "PLAYER_GUARD_ALARM_4", "PLAYER_GUARD_ALARM_5", "PLAYER_VERLETZUNG",
        };
        for (const char *k : keys) {
            char line[TXT_LINE_MAX];
            if (showsAt(txtGetNthString(TXT_PLANNER, k, 0, line), 112, 4, bubbleFont)) return k;
        }
        return "?";
    }

    // Input: a cue gives its input once its condition holds; otherwise a
    // wait that has no time-out gets Return.
    struct Cue {
        std::function<bool()> when;
        std::function<void()> act; // gives one input
    };
    void cue(std::function<bool()> when, int key) {
        cues.push_back({std::move(when), [key] { testEvPushKey(key); }});
    }
    // The player menu waits for input between two ticks.
    static bool menuWaits() { return IHandler.waitTicks == 1 && !plPlayState.AllOut; }
    std::vector<Cue> cues;
    std::function<void()> onFrame; // looks at every frame
    static void watch() {
        auto *t = static_cast<PlayerTest *>(current);
        if (!t) return;
        t->frames++;
        t->sinceKey++;
        if (t->onFrame) t->onFrame();
        if (t->frames > 400000) {
            testEvPushMouseButton(3);
            return;
        }
        if (testEvPending() || t->sinceKey < 2) return;
        if (IHandler.waitTicks == PLAN_SAY_TICKS) {
            // A bubble of the team: read, and on at once.
            t->said.push_back({t->shownKey(), plPlayState.Ticks, GetPictID()});
            testEvPushKey(PlatKeyReturn);
            t->sinceKey = 0;
        } else if (!t->cues.empty() && t->cues.front().when()) {
            Cue c = t->cues.front();
            t->cues.erase(t->cues.begin());
            c.act();
            t->sinceKey = 0;
        } else if (IHandler.waitTicks == 0) {
            testEvPushKey(PlatKeyReturn);
            t->sinceKey = 0;
        }
    }
};
