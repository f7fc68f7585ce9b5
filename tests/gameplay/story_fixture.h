// A scratch data root with a story file and a location list, for the story
// and scene-loop tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "gameplay/gp.h"
#include "scenes/scenes.h"
#include "testutil.h"

// One scene of a test story; the fields the story file holds.
struct TestScene {
    uint32_t id = 0;
    int32_t location = -1;
    uint32_t choices = 0;
    uint32_t duration = 0;
    uint16_t maxOccurrences = 0xFFFF;
    uint16_t occurred = 0;
    uint8_t probability = 0;
    int32_t condLocation = -1;
    std::vector<uint32_t> required = {}, forbidden = {}, successors = {};
};

// Writes a value at its offset, lowest byte first.
inline void pokeLE(std::vector<uint8_t> &b, size_t at, uint32_t v, int size) {
    for (int i = 0; i < size; i++)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A story file assembled by the offsets of the format; the bytes the game
// does not interpret are 0xEE, so a reader that looks at them shows.
inline std::vector<uint8_t> storyFile(uint32_t day, uint32_t location, uint32_t start,
                                      const std::vector<TestScene> &scenes,
                                      uint32_t count = 0xFFFFFFFF) {
    std::vector<uint8_t> out(48, 0xEE);
    pokeLE(out, 28, count == 0xFFFFFFFF ? uint32_t(scenes.size()) : count, 4);
    pokeLE(out, 36, day, 4);
    pokeLE(out, 40, location, 4);
    pokeLE(out, 44, start, 4);
    for (const TestScene &s : scenes) {
        std::vector<uint8_t> r(89, 0xEE);
        pokeLE(r, 0, s.id, 4);
        pokeLE(r, 36, uint32_t(s.condLocation), 4);
        pokeLE(r, 40, uint32_t(s.required.size()), 4);
        pokeLE(r, 44, uint32_t(s.forbidden.size()), 4);
        pokeLE(r, 56, uint32_t(s.successors.size()), 4);
        pokeLE(r, 64, s.choices, 4);
        pokeLE(r, 68, s.duration, 4);
        pokeLE(r, 72, s.maxOccurrences, 2);
        pokeLE(r, 74, s.occurred, 2);
        pokeLE(r, 76, s.probability, 1);
        pokeLE(r, 85, uint32_t(s.location), 4);
        for (const auto *ids : {&s.required, &s.forbidden, &s.successors})
            for (uint32_t id : *ids) {
                r.resize(r.size() + 4);
                pokeLE(r, r.size() - 4, id, 4);
            }
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

inline std::string locationList(int count) {
    std::string s;
    for (int i = 0; i < count; i++)
        s += "Place" + std::to_string(i) + "\r\n";
    return s;
}

class StoryTest : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        GamePlayMode = 0;
        errSetShutdownHook(nullptr);
        scRegister(); // a new game makes its taxi destinations
        dskSetRootPath(dir.path().c_str());
        writeFile(dir / "texts/location.lst", locationList(67));
        before = memGetAllocatedMem();
    }
    void TearDown() override {
        CloseStory();
        EXPECT_EQ(memGetAllocatedMem(), before) << "the story left memory behind";
        GamePlayMode = 0;
    }
    void loadBytes(const std::vector<uint8_t> &bytes, const char *name = "story.pc") {
        writeFile(dir / (std::string("data/") + name), bytes);
        InitStory(name);
    }
    void load(const std::vector<TestScene> &scenes, uint32_t start = 0x200000) {
        loadBytes(storyFile(711900, 0, start, scenes));
    }

    TempDir dir;
    int32_t before = 0;
};

inline std::vector<uint32_t> idsOf(List *list) {
    std::vector<uint32_t> v;
    if (!list) return v;
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
        v.push_back(reinterpret_cast<SceneIdNode *>(n)->Id);
    return v;
}
