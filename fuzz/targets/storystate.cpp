// The story state of a save slot, read over the sample world's story, then
// written and read back (the same bytes must come back).
#include <vector>

#include "fuzz.h"
#include "gameplay/gp.h"
#include "gameplay/gp_load.h"

static std::vector<uint16_t> occurred;

static void setUp() {
    fuzzCopyWorld("texts");
    fuzzCopyWorld("data");
    InitStory("hxstory.pc");
    for (uint32_t i = 0; i < film->SceneCount; i++)
        occurred.push_back(film->Scenes[i].Occurred);
}

// No slot of the world holds a game: the seeds are the state of a new game
// and one with every scene seen a few times.
static void makeSeeds(const std::string &folder) {
    gpWriteStoryState((folder + "/new.dat").c_str());
    for (uint32_t i = 0; i < film->SceneCount; i++)
        film->Scenes[i].Occurred = uint16_t(i % 4);
    gpWriteStoryState((folder + "/played.dat").c_str());
    for (uint32_t i = 0; i < film->SceneCount; i++)
        film->Scenes[i].Occurred = occurred[i];
}

static void run(const uint8_t *data, size_t size) {
    std::string path = fuzzWrite("datadisk/fuzz.dat", data, size);
    if (!gpReadStoryState(path.c_str())) return;
    std::string first = fuzzRoot() + "/datadisk/first.dat";
    std::string second = fuzzRoot() + "/datadisk/second.dat";
    if (!gpWriteStoryState(first.c_str())) fuzzFail("the story state could not be written");
    if (!gpReadStoryState(first.c_str())) fuzzFail("a written story state did not read");
    if (!gpWriteStoryState(second.c_str())) fuzzFail("the story state could not be written");
    if (fuzzReadFile(first) != fuzzReadFile(second))
        fuzzFail("the story state changed on a reread");
}

static void reset() {
    for (uint32_t i = 0; i < film->SceneCount; i++)
        film->Scenes[i].Occurred = occurred[i];
    SetEnabledChoices(0xFFFFFFFF);
}

const FuzzTarget fuzzTarget = {{}, makeSeeds, setUp, run, reset};
