// The planner on a building of the sample world with scripted keys: each
// key is handed over once the game waits for input, with a copy of the
// screen and of the persons' places taken just before, so that a test can
// look at what the player saw at every step. A wait the script does not
// end is quit after a while, so that a fault fails the test instead of
// hanging it.
#pragma once

#include <functional>

#include "ls_plan_fixture.h"
#include "screen_shot.h"
#include "plan_fixture.h"
#include "planning/commands.h"
#include "planning/planer.h"

class PlannerTest : public PlanLsTest {
  protected:
    void SetUp() override {
        PlanLsTest::SetUp();
        if (HasFatalFailure()) return;
        planner = this;
        inpSetAnimator(&PlannerTest::step);
        PlanChanged = 0;
    }
    void TearDown() override {
        planner = nullptr;
        PlanLsTest::TearDown();
    }

    // Runs part of the game; false (and a failure) when the script ran out
    // before it was done. A script left over is a failure too.
    bool play(const std::function<void()> &part) {
        bool done = true;
        try {
            part();
        } catch (InpQuit &) {
            done = false;
        }
        EXPECT_TRUE(done) << "the game waited for more than the script gave";
        EXPECT_TRUE(script.empty()) << script.size() << " keys left over";
        script.clear();
        testEvReset();
        return done;
    }

    static void step() {
        PlannerTest *t = planner;
        if (!t) return;
        t->frames++;
        t->sinceKey++;
        if (t->frames > t->frameLimit) {
            if (!t->quitSent) testEvPushQuit();
            t->quitSent = true;
            return;
        }
        if (testEvPending() || t->script.empty() || t->sinceKey < 2) return;
        t->shots.push_back(screen());
        std::vector<std::pair<uint16_t, uint16_t>> at;
        for (uint32_t i = 0; i < PersonsNr && livSys; i++)
            at.emplace_back(px(i), py(i));
        t->places.push_back(at);
        t->timers.push_back(plSys && plSys->ActivHandler ? plSys->ActivHandler->Timer : 0);
        if (t->atKey) t->atKey(t->shots.size() - 1);
        int k = t->script.front();
        t->script.pop_front();
        t->sinceKey = 0;
        if (k == QUIT)
            testEvPushQuit();
        else
            testEvPushKey(k);
    }

    static Shot screen() { return testScreenShot(); }

    // Whether a text stands at (x, y) of the screen in the font and the pen.
    static bool showsAt(const Shot &shot, const std::string &s, int x, int y, uint8_t pen,
                        GfxFont *f) {
        return testShowsText(shot, s, x, y, {pen}, f);
    }
    // The window line of a bubble that shows the line ("*" left out), -1
    // for none.
    static int bubbleLine(const Shot &shot, std::string s) {
        if (!s.empty() && s[0] == '*') s.erase(0, 1);
        for (int k = 0; k < 5; k++)
            for (uint8_t pen : {uint8_t(253), uint8_t(254)})
                if (showsAt(shot, s, 112, 4 + 9 * k, pen, bubbleFont)) return k;
        return -1;
    }
    static std::vector<std::string> lines(const char *key) {
        List *l = txtGoKey(TXT_PLANNER, key);
        std::vector<std::string> out = linesOf(l);
        RemoveList(l);
        return out;
    }
    std::string line(const char *key, uint32_t n = 0) {
        char buf[TXT_LINE_MAX];
        return txtGetNthString(TXT_PLANNER, key, n, buf);
    }
    // Whether a shot shows a planner message on the status line: its line
    // without the first character, in the message's pen, wherever plMessage
    // centres it.
    bool showsMessage(const Shot &shot, const char *key) {
        std::string s = line(key);
        if (!s.empty()) s.erase(0, 1);
        for (int x = 0; x + int(s.size()) * menuFont->width <= SCREEN_WIDTH; x++)
            if (showsAt(shot, s, x, 128 + 12, 249, menuFont)) return true;
        return false;
    }
    // The first shot from `from` on that shows the message; -1 for none.
    int messageAt(const char *key, size_t from = 0) {
        for (size_t i = from; i < shots.size(); i++)
            if (showsMessage(shots[i], key)) return int(i);
        return -1;
    }

    // The keys that move a menu of the menu bar from one entry to another
    // (the bar's own moves: up and down within a column, left and right a
    // column along, over the entries the mask leaves out), then select.
    static std::vector<int> menuKeys(uint32_t from, uint32_t to, uint32_t mask, uint32_t count) {
        auto enabled = [&](int n) { return n >= 0 && n < int(count) && (mask >> n & 1); };
        auto search = [&](int at, int stepBy) {
            for (int n = at + stepBy; n >= 0 && n < int(count); n += stepBy)
                if (enabled(n)) return n;
            return -1;
        };
        auto move = [&](int at, int key) {
            int n = -1;
            if (key == PlatKeyUp && (at & 1)) {
                n = search(at, -1);
                if (n >= 0 && (n & 1)) n = -1;
            } else if (key == PlatKeyDown && !(at & 1)) {
                n = search(at, 1);
                if (n >= 0 && !(n & 1)) n = -1;
            } else if (key == PlatKeyLeft) {
                n = search(at, -2);
            } else if (key == PlatKeyRight) {
                n = search(at, 2);
            }
            return n < 0 ? at : n;
        };
        std::vector<std::vector<int>> way(count);
        std::vector<bool> seen(count);
        std::deque<int> open = {int(from)};
        seen[from] = true;
        while (!open.empty()) {
            int at = open.front();
            open.pop_front();
            for (int key : {PlatKeyUp, PlatKeyDown, PlatKeyLeft, PlatKeyRight}) {
                int n = move(at, key);
                if (seen[size_t(n)]) continue;
                seen[size_t(n)] = true;
                way[size_t(n)] = way[size_t(at)];
                way[size_t(n)].push_back(key);
                open.push_back(n);
            }
        }
        std::vector<int> keys = way[to];
        keys.push_back(PlatKeyReturn);
        return keys;
    }
    void menu(uint32_t &at, uint32_t to, uint32_t mask, uint32_t count) {
        for (int k : menuKeys(at, to, mask, count))
            script.push_back(k);
        at = to;
    }
    void repeat(int key, int n) {
        for (int i = 0; i < n; i++)
            script.push_back(key);
    }

    // Faces a living one way without moving it.
    static void face(uint32_t person, uint8_t view) {
        livAnimate(name(person), view, 0, 0);
        livRefreshAll();
        livAnimate(name(person), LIV_STAND, 0, 0);
    }
    static void own(uint32_t thing) {
        SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(thing), NO_PARAMETER);
    }

    static inline PlannerTest *planner = nullptr;
    std::vector<Shot> shots;
    std::vector<std::vector<std::pair<uint16_t, uint16_t>>> places;
    std::vector<uint32_t> timers;
    std::function<void(size_t)> atKey; // called with the number of each key before it is given
    uint32_t frameLimit = 60000;
    bool quitSent = false;
};
