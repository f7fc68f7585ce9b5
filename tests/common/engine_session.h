// The engine on the test platform over a data root, brought up and taken
// down as every fixture and benchmark of the sample world needs it, and the
// copy of the sample world that a test may write into. No test framework
// here: the benchmarks use it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"

// Quiet settings of the base game (not in a burglary), no shutdown hook,
// the data root and the standard buffers; then the test platform's screen,
// input and clock anew, English texts, the graphics, the input devices, no
// bobs and an empty object store. Returns the memory in use once the
// standard buffers are, which is what a test must be back at in the end.
inline int32_t testEngineUp(const std::string &root) {
    hxDefaultSettings();
    setup.debugLevel = 0;
    setup.fullscreen = 0;
    setup.addOn = 0;
    GamePlayMode = 0;
    errSetShutdownHook(nullptr);
    dskSetRootPath(root.c_str());
    hxAllocStdBuffers();
    int32_t inUse = memGetAllocatedMem();
    testVideoReset();
    testEvReset();
    testPlatResetClock();
    platInit();
    txtInit('e');
    gfxInit();
    inpOpenAllInputDevs();
    BobReset();
    dbInit();
    txtReset(TXT_OBJECTS);
    return inUse;
}

// The objects and relations of a new game from root/data: the main files
// and, with buildings, those of the buildings. The first file that does not
// load, or "" when all do.
inline std::string testLoadNewGame(const std::string &root, bool buildings = true) {
    std::vector<std::string> stems = {"hxmain"};
    if (buildings) stems.push_back("hxbuild");
    for (const std::string &s : stems)
        if (dbLoadAllObjects((root + "/data/" + s + ".dat").c_str()) != 1) return s + ".dat";
    for (const std::string &s : stems)
        if (LoadRelations((root + "/data/" + s + ".rel").c_str()) != 1) return s + ".rel";
    return "";
}

// What testEngineUp brought up, with the objects and relations on it,
// taken down again, and the settings a test may have changed put back.
inline void testEngineDown() {
    RemRelations(0, 0);
    dbDone();
    inpCloseAllInputDevs();
    gfxDone();
    txtDone();
    platQuit();
    BobReset();
    GamePlayMode = 0;
    setup.addOn = 0;
}

// The folders of the sample world that exist among those named, copied
// below to.
inline void testCopyWorld(const std::string &to, std::initializer_list<const char *> folders) {
    for (const char *sub : folders) {
        std::string from = std::string(DERBRAK_WORLD_DIR) + "/" + sub;
        if (std::filesystem::exists(from))
            std::filesystem::copy(from, to + "/" + sub, std::filesystem::copy_options::recursive);
    }
}
