// A new game of the sample world for the car dealer's and the fences'
// places: the places layer registered, the rules speaking through the real
// bubbles, and a script of keys each handed over only when the game waits
// in the kind of wait it is meant for (a bubble, a menu, the repair or the
// paint shop), so that the timed screens run by themselves in between.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/datahooks.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_present.h"
#include "gfx/anim.h"
#include "scenes/scenes.h"
#include "std_fixture.h"

enum class At { Bubble, Menu, Repair, Paint };

// Bubbles and presentations pause the animation; the timed screens set
// their wait ticks (which a bubble inside them leaves as they are).
inline At waitingIn() {
    if (animControl().suspended & 1) return At::Bubble;
    if (IHandler.waitTicks == 3) return At::Repair;
    if (IHandler.waitTicks == 200) return At::Paint;
    return At::Menu;
}

struct TradeStep {
    At at;
    int key;                    // 0: no key, the wait goes on
    int button;                 // a mouse button instead of the key
    bool quit;                  // the window is closed instead
    std::function<void()> look; // run when the step is taken
    TradeStep(At a, int k = 0, int b = 0, bool q = false, std::function<void()> l = nullptr)
        : at(a), key(k), button(b), quit(q), look(std::move(l)) {}
};

class TradeTest : public GameTest {
  protected:
    static TradeTest *self;

    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        savedHooks = prHooks;
        scRegister();
        hxRuleHooks.StopAnim = StopAnim;
        hxRuleHooks.SetBubbleType = SetBubbleType;
        hxRuleHooks.Say = Say;
        self = this;
        inpSetAnimator(&TradeTest::tradeProbe);
        StopAnim();
        ContinueAnim();
        film->Minute = 600;
    }
    void TearDown() override {
        self = nullptr;
        // A quit thrown from a bubble leaves the animation suspended.
        StopAnim();
        ContinueAnim();
        gpResetHandlers();
        hxResetRuleHooks();
        prHooks = savedHooks;
        inpSetWaitTicks(0);
        GameTest::TearDown();
    }

    void keys(std::initializer_list<TradeStep> s) { steps.insert(steps.end(), s.begin(), s.end()); }

    static void tradeProbe() {
        animator();
        TradeTest *t = self;
        if (!t) return;
        t->frames++;
        t->sinceStep++;
        if (t->frames > t->frameLimit) {
            // A wait the script does not know would hang the test: cancel it.
            t->stray = true;
            testEvPushMouseButton(3);
            return;
        }
        if (testEvPending() || t->steps.empty() || t->sinceStep < 2) return;
        TradeStep s = t->steps.front();
        if (waitingIn() != s.at) return;
        t->steps.pop_front();
        t->shots.push_back(screen());
        t->sinceStep = 0;
        if (s.look) s.look();
        if (s.quit)
            testEvPushQuit();
        else if (s.button)
            testEvPushMouseButton(s.button);
        else if (s.key)
            testEvPushKey(s.key);
    }

    // Runs one visit and checks that the script was taken to its end.
    void run(const std::function<void()> &visit) {
        visit();
        EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
        EXPECT_FALSE(stray) << "a wait the script did not expect";
    }

    // The bubble that stood on the screen when the n-th step was taken.
    void expectBubbleOfStep(size_t n, const std::vector<std::string> &lines, uint32_t top = 0,
                            uint32_t current = 0) {
        ASSERT_LT(n, shots.size());
        SCOPED_TRACE("bubble of step " + std::to_string(n));
        expectBubbleAt(shots[n], lines, top, current);
    }

    uint32_t money() { return player()->Money; }
    bool has(uint32_t left, uint32_t right, RelationId id = REL_HAS) {
        return AskP(dbGetObject(left), id, dbGetObject(right), NO_PARAMETER, 0) != 0;
    }
    CarRecord *car(uint32_t nr) { return dbGet<CarRecord>(nr); }
    // Gives Niko a car the dealer has.
    void nikoBuys(uint32_t nr) {
        UnSet(dbGetObject(DB_CAR_DEALER), REL_HAS, dbGetObject(nr));
        SetP(dbGetObject(DB_NIKO), REL_HAS, dbGetObject(nr), NO_PARAMETER);
    }
    uint32_t minutes() { return film->Day * 1440 + film->Minute; }

    std::deque<TradeStep> steps;
    bool stray = false;
    PresentHooks savedHooks{};
};

inline TradeTest *TradeTest::self = nullptr;

inline TradeStep bubble(int key, std::function<void()> look = nullptr) {
    return TradeStep(At::Bubble, key, 0, false, std::move(look));
}
inline TradeStep menu(int key) {
    return TradeStep(At::Menu, key);
}
inline TradeStep rightClick(At at) {
    return TradeStep(at, 0, 3);
}
inline TradeStep quitIn(At at) {
    return TradeStep(at, 0, 0, true);
}
