// The story events on the sample world: a new game with the story's
// handlers registered, a transcript of every step a handler plays (lines
// with their text, key and portrait, pictures, tunes, effects, time, moves),
// the taxi destinations it opens, scripted input with Return for every
// line the script does not answer itself, and scripted random draws.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "../gameplay/std_fixture.h"
#include "base/random.h"
#include "gameplay/gp_handlers.h"
#include "scenes/scenes.h"
#include "scenes/story.h"
#include "scenes/story_data.h"

inline std::vector<std::string> storyTranscript;
inline std::vector<uint32_t> taxiAdded;
inline std::deque<uint32_t> storyDraws; // raw draws; 0 once they run out

class StoryEventTest : public GameTest {
  protected:
    static StoryEventTest *self;

    void SetUp() override {
        gpResetHandlers();
        GameTest::SetUp(); // registers the places layer
        if (HasFatalFailure()) return;
        gpHandlers.AddTaxiLocation = [](uint32_t location) {
            taxiAdded.push_back(location);
            return 1u;
        };
        storyTranscript.clear();
        taxiAdded.clear();
        storyDraws.clear();
        storyTrace = record;
        rndSetSource([]() -> uint32_t {
            if (storyDraws.empty()) return 0;
            uint32_t v = storyDraws.front();
            storyDraws.pop_front();
            return v;
        });
        self = this;
        frameLimit = 0xFFFFFFFFu;
        inpSetAnimator(answering);
        inpTurnESC(1);
        film->Minute = 600;
    }
    void TearDown() override {
        inpSetAnimator(nullptr);
        self = nullptr;
        storyTrace = nullptr;
        SceneArgs = SceneArgsRecord{};
        GameTest::TearDown();
        gpResetHandlers();
    }

    // Input: the scripted steps first, then Return whenever the game waits.
    static void answering() {
        StoryEventTest *t = self;
        if (!t) return;
        DialogTest::probe();
        if (t->frames > maxFrames) throw std::runtime_error("the story waits for ever");
        if (t->script.empty() && !testEvPending() && t->sinceStep >= 2) {
            t->sinceStep = 0;
            testEvPushKey(PlatKeyReturn);
        }
    }
    static constexpr uint32_t maxFrames = 200000;

    static void record(const StoryStep &s, int32_t portrait, uint32_t result) {
        std::string line, text = std::to_string(s.text) + "/" + (s.name ? s.name : "");
        switch (s.op) {
        case STORY_SAY:
            line = "say " + text + " @" + std::to_string(portrait);
            break;
        case STORY_THINK:
            line = "think " + text + " @" + std::to_string(portrait);
            break;
        case STORY_CHOOSE:
            line = "choose " + text + " @" + std::to_string(portrait) + " -> " +
                   std::to_string(result);
            break;
        case STORY_SHOW:
            line = "show " + std::to_string(s.a) + "/" + std::to_string(s.b) +
                   (s.c ? "/" + std::to_string(s.c) : "");
            break;
        case STORY_MUSIC:
            line = std::string("music ") + s.name;
            break;
        case STORY_EFFECT:
            line = std::string("fx ") + s.name;
            break;
        case STORY_STOP_ANIM:
            line = "stop";
            break;
        case STORY_FADE:
            line = "fade " + std::to_string(s.a);
            break;
        case STORY_DELAY:
            line = "delay " + std::to_string(s.a);
            break;
        case STORY_WAIT:
            line = "wait " + std::to_string(s.a) + "/" + std::to_string(s.b);
            break;
        case STORY_TIME_TO:
            line = "time to " + std::to_string(s.a);
            break;
        case STORY_TIME_ON:
            line = "time on " + std::to_string(s.a);
            break;
        case STORY_ADD_TIME:
            line = "time add " + std::to_string(s.a);
            break;
        case STORY_GO_TO:
            line = "go " + std::to_string(s.a);
            break;
        case STORY_ANIM:
            line = std::string("anim ") + s.name;
            break;
        case STORY_PHONE:
            line = "phone";
            break;
        case STORY_KNOCK:
            line = "knock";
            break;
        case STORY_PRESENT:
            line = "present " + std::to_string(s.a) + "/" + s.name;
            break;
        case STORY_MENU_BACKGROUND:
            line = "menu";
            break;
        }
        storyTranscript.push_back(line);
    }

    // Runs a scene's Done handler as the scene loop does, with Niko at a
    // place; returns the scene it leads to.
    SceneId run(SceneId scene, int32_t location) {
        dropUnreadInput();
        return runDone(scene, location);
    }
    // A Return the last run left unread is no answer to the next one.
    static void dropUnreadInput() {
        PlatEvent e;
        while (platPollEvent(&e)) {
        }
    }
    SceneId runDone(SceneId scene, int32_t location) {
        film->CurrentScene = GetScene(scene);
        EXPECT_NE(film->CurrentScene, nullptr) << std::hex << scene;
        film->CurrentLocation = location;
        SceneArgs.NextSceneId = 0;
        film->CurrentScene->Done();
        return SceneArgs.NextSceneId;
    }

    uint8_t *flags() { return dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag; }
    void *obj(uint32_t nr) { return dbGetObject(nr); }
    bool knows(uint32_t person) {
        return AskP(obj(DB_NIKO), REL_KNOWS, obj(person), NO_PARAMETER, 0);
    }
    bool owns(uint32_t thing) { return AskP(obj(DB_NIKO), REL_HAS, obj(thing), NO_PARAMETER, 0); }
    bool atLarge(uint32_t person) {
        return AskP(obj(getKey(Key_AtLarge)), REL_GROUP, obj(person), NO_PARAMETER, 0);
    }
};

inline StoryEventTest *StoryEventTest::self = nullptr;

typedef std::vector<std::string> Transcript;
