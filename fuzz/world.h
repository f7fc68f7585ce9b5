// What the targets of the building view and the plans share: the test
// platform's screen in the landscape's mode, the world's texts and
// pictures, and the object store of a new game (which a target may take
// down and bring back whole).
#pragma once

#include <cstring>

#include "base/base.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/datasearch.h"
#include "fuzz.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "landscap/raster.h"
#include "platform/platform.h"
#include "platform/test/platform_test_video.h"

constexpr uint32_t FUZZ_SHOP = 509001, FUZZ_MUSEUM = 509002;

// The world's objects and relations, as a new game has them.
inline void fuzzLoadWorldObjects() {
    txtReset(TXT_OBJECTS);
    dbSetLoadObjectsMode(1);
    for (const char *name : {"/data/hxmain.dat", "/data/hxbuild.dat"})
        if (!dbLoadAllObjects((fuzzRoot() + name).c_str())) fuzzFail("no objects in %s", name);
    for (const char *name : {"/data/hxmain.rel", "/data/hxbuild.rel"})
        if (!LoadRelations((fuzzRoot() + name).c_str())) fuzzFail("no relations in %s", name);
}

// Drops whatever an input left in the store and loads the world again.
inline void fuzzReloadWorldObjects() {
    RemRelations(0, 0);
    dbDone();
    dbInit();
    fuzzLoadWorldObjects();
}

// The texts and the objects of the world, without a screen.
inline void fuzzStartWorld() {
    for (const char *folder : {"texts", "data"})
        fuzzCopyWorld(folder);
    txtInit('e');
    dbInit();
    fuzzLoadWorldObjects();
}

// The test platform keeps every presented rectangle and palette change:
// forgotten after each input, or a long run grows without end.
inline void fuzzForgetScreen() {
    testVideoReset();
}

inline void fuzzStartScreen(bool objects) {
    for (const char *folder : {"texts", "data", "pictures"})
        fuzzCopyWorld(folder);
    setup.fullscreen = 0;
    setup.addOn = 0;
    hxAllocStdBuffers();
    if (!platInit()) fuzzFail("the test platform did not start");
    txtInit('e');
    gfxInit();
    gfxSetVideoMode(2);
    BobReset();
    lsResetRasterWiring();
    memset(&Search, 0, sizeof(Search));
    dbInit();
    if (objects) fuzzLoadWorldObjects();
}
