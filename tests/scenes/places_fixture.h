// A new game of the sample world for the place commands and the tool shop:
// the game fixture of the standard handlers with this layer registered,
// the player's "no money" thought wired to the real bubbles, and cued
// input: a step waits until what it answers is on the screen.
#pragma once

#include <functional>

#include "data/datahooks.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_bubble.h"
#include "gfx/anim.h"
#include "scenes/scenes.h"
#include "std_fixture.h"

class PlacesFixture : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        scRegister();
        hxRuleHooks.StopAnim = StopAnim;
        hxRuleHooks.SetBubbleType = SetBubbleType;
        hxRuleHooks.Say = Say;
        inpSetAnimator(&PlacesFixture::cueProbe);
        frameLimit = 200000; // a day's watch runs on time-outs
    }
    void TearDown() override {
        hxResetRuleHooks();
        gpResetHandlers();
        GameTest::TearDown();
    }

    // Input that waits for its moment: when() is asked every frame while
    // no input is pending, and the step goes once it holds. Cued steps go
    // before the plain script of play().
    struct Cue {
        std::function<bool()> when;
        std::function<ScriptStep()> step; // made when the cue is taken
        std::string what;
    };
    std::deque<Cue> cues;
    void cue(const std::string &what, std::function<bool()> when, ScriptStep step) {
        cues.push_back({std::move(when), [step] { return step; }, what});
    }
    // Answers a bubble that shows a line (its "*" left out) with a key.
    void onBubble(const std::string &line, int k) {
        cue(
            line, [line] { return bubbleShows(line); }, key(k));
    }
    // Chooses the line of a bubble by a click on it.
    void clickLine(const std::string &line) {
        cues.push_back({[line] { return bubbleShows(line); },
                        [line] {
                            int k = bubbleLine(screen(), line);
                            return click(150, 4 + 9 * k + 4);
                        },
                        "click " + line});
    }
    // Chooses entry e of the menu bar by a click on it, once a menu is up
    // (no bubble or presentation holds the scene animation).
    void clickMenu(uint32_t e, const std::string &what) {
        cues.push_back({[] { return !(animControl().suspended & 1); },
                        [e] {
                            return click(m_gc->x + MenuCoords[e / 2] + 2,
                                         m_gc->y + (e % 2 ? 36 : 24) + 3);
                        },
                        what});
    }
    // Whatever waits next: a step for the first frame that waits.
    void then(const std::string &what, ScriptStep step) {
        cue(
            what, [] { return true; }, step);
    }
    // Answers the presentation screen, known by its first label.
    void onPresent(int k, const std::string &firstLabel = "Name") {
        cue(
            "presentation", [firstLabel] { return showsAt(screen(), firstLabel, 88, 4, {254}); },
            key(k));
    }

    static void cueProbe() {
        auto *t = static_cast<PlacesFixture *>(current);
        if (!t) return;
        if (t->cues.empty()) {
            probe();
            return;
        }
        t->frames++;
        t->sinceStep++;
        if (t->frames > t->frameLimit) {
            testEvPushMouseButton(3);
            return;
        }
        if (testEvPending() || t->sinceStep < 2 || !t->cues.front().when()) return;
        Cue c = t->cues.front();
        t->cues.pop_front();
        t->shots.push_back(screen());
        t->sinceStep = 0;
        ScriptStep s = c.step();
        if (s.moveMouse) testEvSetMouse(s.x, s.y, 0);
        if (s.hasEvent) testEvPush(s.event);
    }

    // Whether the text stands at (x, y) of the screen in the font (the
    // bubble font unless said): every ink pixel of its glyphs in one of the pens.
    static bool showsAt(const Shot &shot, const std::string &s, int x, int y,
                        std::initializer_list<uint8_t> pens, GfxFont *f = bubbleFont) {
        return testShowsText(shot, s, x, y, pens, f);
    }
    // The window line (0..4) of the bubble that shows the text, or -1; the
    // pen tells whether it is highlighted (254) or a plain choosable line (253).
    static int bubbleLine(const Shot &shot, std::string s, uint8_t *pen = nullptr) {
        if (!s.empty() && s[0] == '*') s.erase(0, 1);
        for (int k = 0; k < 5; k++)
            for (uint8_t p : {uint8_t(253), uint8_t(254)})
                if (showsAt(shot, s, 112, 4 + 9 * k, {p})) {
                    if (pen) *pen = p;
                    return k;
                }
        return -1;
    }
    static bool bubbleShows(const std::string &s) { return bubbleLine(screen(), s) >= 0; }

    std::string line(TextId id, const char *k, uint32_t n = 0) { return entry(id, k, n); }
    std::string objectName(uint32_t nr) {
        char name[256];
        return dbGetObjectName(nr, name) ? name : "";
    }

    PersonRecord *niko() { return dbGet<PersonRecord>(DB_NIKO); }
    bool has(uint32_t left, RelationId id, uint32_t right) {
        return AskP(dbGetObject(left), id, dbGetObject(right), NO_PARAMETER, 0) != 0;
    }
    // Makes the player own exactly these tools.
    void ownTools(std::initializer_list<uint32_t> tools) {
        for (uint32_t t = DB_FIRST_TOOL; t <= DB_LAST_TOOL; t++)
            UnSet(niko(), REL_HAS, dbGetObject(t));
        for (uint32_t t : tools)
            SetP(niko(), REL_HAS, dbGetObject(t), NO_PARAMETER);
    }
    void expectAllCuesTaken() {
        EXPECT_TRUE(cues.empty()) << "waiting for: " << (cues.empty() ? "" : cues.front().what);
        EXPECT_TRUE(script.empty());
        EXPECT_LT(frames, frameLimit) << "a wait had to be cancelled";
    }
};
