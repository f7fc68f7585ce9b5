// The sample world on the test platform for the bubble, menu, dialogue and
// presentation tests: texts, screen and input up, the object and relation
// files of a new game loaded, and a script of inputs that is played one
// input at a time while the game waits, with a copy of the screen taken
// whenever the next input is handed over.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine_session.h"
#include "screen_shot.h"
#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp_bubble.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"

struct ScriptStep {
    bool moveMouse = false;
    int x = 0, y = 0; // screen pixels
    bool hasEvent = false;
    PlatEvent event{};
};

inline ScriptStep key(int k) {
    ScriptStep s;
    s.hasEvent = true;
    s.event.type = PlatEvKeyDown;
    s.event.key = k;
    return s;
}
inline ScriptStep click(int x, int y, int button = 1) {
    ScriptStep s;
    s.moveMouse = true;
    s.x = x;
    s.y = y;
    s.hasEvent = true;
    s.event.type = PlatEvMouseDown;
    s.event.button = button;
    return s;
}
// Pointer motion to (x, y): reported as a move downwards.
inline ScriptStep pointAt(int x, int y) {
    ScriptStep s;
    s.moveMouse = true;
    s.x = x;
    s.y = y;
    s.hasEvent = true;
    s.event.type = PlatEvMouseMotion;
    s.event.yrel = 1;
    return s;
}
// No input at all for a number of frames.
inline ScriptStep idle() {
    return ScriptStep{};
}

class DialogTest : public testing::Test {
  protected:
    static DialogTest *current;

    void SetUp() override {
        before = testEngineUp(DERBRAK_WORLD_DIR);
        ASSERT_EQ(testLoadNewGame(DERBRAK_WORLD_DIR, false), "");
        rndSetSeed(1);
        current = this;
        inpSetAnimator(&DialogTest::probe);
        // Bubbles are one-shot; start every test from the speech bubble.
        SetBubbleType(BUBBLE_SPEAK);
        SetPictID(BUBBLE_PORTRAIT_PLAYER);
        // The scene and the menu bar as a place shows them.
        gfxShow(1, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
        gfxShow(21, GFX_SHOW_NO_SAVE | GFX_SHOW_OPAQUE, 0, -1, -1);
    }
    void TearDown() override {
        inpSetAnimator(nullptr);
        current = nullptr;
        SetMenuTimeOutFunc(nullptr);
        gpForgetMenu();
        testEngineDown();
        EXPECT_EQ(memGetAllocatedMem(), before);
    }
    static std::string file(const char *name) {
        return std::string(DERBRAK_WORLD_DIR) + "/data/" + name;
    }

    // The script: one step is handed over once the game has taken the
    // previous one and waited a frame more, so it reads the pointer where
    // the step put it.
    void play(std::initializer_list<ScriptStep> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
    }
    static void probe() {
        DialogTest *t = current;
        if (!t) return;
        t->frames++;
        t->sinceStep++;
        if (t->frames > t->frameLimit) {
            // A wait that never ends would hang the test: cancel it.
            testEvPushMouseButton(3);
            return;
        }
        if (testEvPending() || t->script.empty() || t->sinceStep < 2) return;
        ScriptStep s = t->script.front();
        t->script.pop_front();
        t->shots.push_back(t->screen());
        t->sinceStep = 0;
        if (s.moveMouse) testEvSetMouse(s.x, s.y, 0);
        if (s.hasEvent) testEvPush(s.event);
    }

    static Shot screen() { return testScreenShot(); }
    static uint8_t at(const Shot &shot, int x, int y) { return shot[size_t(y) * SCREEN_WIDTH + x]; }

    // Reference drawing: a text in a font at screen position (x, y), ink only.
    static void text(Shot &shot, GfxFont *font, const std::string &s, int x, int y, uint8_t pen) {
        int perRow = font->imageWidth / font->width;
        for (size_t i = 0; i < s.size(); i++) {
            int cell = uint8_t(s[i]) - font->first;
            int gx = (cell % perRow) * font->width, gy = (cell / perRow) * font->height;
            for (int r = 0; r < font->height; r++)
                for (int k = 0; k < font->width; k++)
                    if (font->image[size_t(gy + r) * font->imageWidth + gx + k]) {
                        int px = x + int(i) * font->width + k, py = y + r;
                        if (px >= 0 && px < SCREEN_WIDTH && py >= 0 && py < SCREEN_HEIGHT)
                            shot[size_t(py) * SCREEN_WIDTH + px] = pen;
                    }
        }
    }
    static void fill(Shot &shot, int x1, int y1, int x2, int y2, uint8_t pen) {
        for (int y = y1; y <= y2 && y < SCREEN_HEIGHT; y++)
            for (int x = x1; x <= x2 && x < SCREEN_WIDTH; x++)
                shot[size_t(y) * SCREEN_WIDTH + x] = pen;
    }
    // Where two pictures differ inside a rectangle: "" when nowhere.
    static std::string diff(const Shot &got, const Shot &want, int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                if (at(got, x, y) != at(want, x, y))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) +
                           "): " + std::to_string(at(got, x, y)) + " instead of " +
                           std::to_string(at(want, x, y));
        return "";
    }
    static bool anyPixel(const Shot &shot, int x1, int y1, int x2, int y2, uint8_t pen) {
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                if (at(shot, x, y) == pen) return true;
        return false;
    }

    // The text window of a bubble as it must look: fill, then every visible
    // line's shadow and text. The arrows (pictures at x 247..255) are only
    // checked for being there.
    void expectBubbleAt(const Shot &shot, const std::vector<std::string> &texts, uint32_t top,
                        uint32_t current) {
        Shot want = shot;
        fill(want, 112, 3, 312, 49, 224);
        uint32_t count = uint32_t(texts.size());
        for (uint32_t k = 0; k < 5 && top + k < count; k++) {
            std::string s = texts[top + k];
            bool choosable = !s.empty() && s[0] == '*';
            if (choosable) s.erase(0, 1);
            int y = 4 + 9 * int(k);
            text(want, bubbleFont, s, choosable ? 113 : 112, y + 1, 252);
            text(want, bubbleFont, s, 112, y, choosable && top + k != current ? 253 : 254);
        }
        // The arrows are pictures: where one belongs the window differs from
        // the text alone, everywhere else it is exactly the text.
        bool up = top > 0, down = count > top + 5;
        Shot masked = shot;
        for (int y = 5; y < 10; y++)
            for (int x = 247; x < 256; x++) {
                if (up) masked[size_t(y) * SCREEN_WIDTH + x] = at(want, x, y);
                if (down) masked[size_t(y + 35) * SCREEN_WIDTH + x] = at(want, x, y + 35);
            }
        EXPECT_EQ(diff(masked, want, 112, 3, 312, 49), "");
        EXPECT_EQ(diff(shot, want, 247, 5, 255, 9) != "", up) << "arrow up";
        EXPECT_EQ(diff(shot, want, 247, 40, 255, 44) != "", down) << "arrow down";
    }

#define expectBubble(...)                                                                          \
    do {                                                                                           \
        SCOPED_TRACE("bubble");                                                                    \
        expectBubbleAt(__VA_ARGS__);                                                               \
    } while (0)

    static List *lines(std::initializer_list<const char *> texts) {
        List *l = CreateList();
        for (const char *t : texts)
            CreateNode(l, 0, t);
        return l;
    }
    static std::string entry(TextId id, const char *k, uint32_t n) {
        char buf[TXT_LINE_MAX];
        return txtGetNthString(id, k, n, buf);
    }

    std::deque<ScriptStep> script;
    std::vector<Shot> shots;
    uint32_t frames = 0, sinceStep = 2, frameLimit = 5000;
    int32_t before = 0;
};

inline DialogTest *DialogTest::current = nullptr;
