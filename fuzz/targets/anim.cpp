// Animations: an IFF ANIM file played as the intro's file with the title
// music, its first picture and every delta after it.
#include "fuzz.h"
#include "gfx/gfx.h"
#include "gfx/intro.h"
#include "platform/test/platform_test_video.h"

static void setUp() {
    fuzzCopyWorld("texts");
    fuzzCopyWorld("pictures");
    gfxInit();
}

static void run(const uint8_t *data, size_t size) {
    std::string name = std::string("intropix/") + IntroFiles[INTRO_MUSIC_FILE].name;
    fuzzWrite(name.c_str(), data, size);
    ShowIntro();
}

static void reset() {
    testVideoClearPresented();
    testVideoClearColorChanges();
}

const FuzzTarget fuzzTarget = {{"intropix/*.anm"}, nullptr, setUp, run, reset};
