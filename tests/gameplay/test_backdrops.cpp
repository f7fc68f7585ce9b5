// What a place of each kind shows on the sample world: its own backdrop,
// the clock readable on it, the status line and the place menu. With
// DERBRAK_SHOT_DIR set, the screens are also written there as PNG files.
#include <cmath>
#include <cstdlib>

#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gfx/anim.h"
#include "png.h"
#include "std_fixture.h"

namespace {

struct PlaceShown {
    const char *kind;
    SceneId scene;
};

// One place of every kind of the sample world.
const PlaceShown places[] = {
    {"streets", 0x1340000}, {"station", 0x1480000}, {"square", 0x1400000},
    {"hotel", 0x200000},    {"pub", 0xFC0000},      {"shops", 0x300000},
    {"carlot", 0x280000},   {"garage", 0x1000000},  {"police", 0x340000},
};

class BackdropTest : public GameTest {
  protected:
    struct Screen {
        Shot shot;
        std::vector<PlatColor> palette;
        uint16_t picture;
    };

    // The place as StdInit and StdDone bring it up, taken while the place
    // menu waits for its choice.
    Screen show(SceneId id) {
        enter(id);
        film->Minute = 21 * 60 + 47;
        // The colours the outer loop sets once: the permanent ones, the menu bar's.
        CurrentBackground = 21;
        hxSetPermanentColors();
        gfxShow(CurrentBackground, 35, 0, -1, -1);
        PlayAnim(gpLocationNameOf(film->CurrentLocation), 30000, 35);
        uint16_t picture = animControl().picture;
        StopAnim();
        hxRefreshLocationInTitle(film->CurrentLocation);
        ShowTime(0);
        List *menu = txtGoKey(TXT_MENU, "Mainmenu");
        shots.clear();
        play({key(PlatKeyReturn)});
        Menu(menu, film->CurrentScene->Choices, 0, nullptr, 0);
        RemoveList(menu);
        Screen s{shots.empty() ? Shot{} : shots.back(), {}, picture};
        for (int i = 0; i < 256; i++)
            s.palette.push_back(testVideoColor(testVideoScreen(), i));
        return s;
    }
    static double luminance(const PlatColor &c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

    static const char *gpLocationNameOf(int32_t location) {
        return NODE_NAME(GetNthNode(film->Locations, uint32_t(location)));
    }
};

TEST_F(BackdropTest, EveryKindOfPlaceShowsItsOwnBackdropWithAClockThatReads) {
    std::vector<Screen> screens;
    for (const PlaceShown &p : places) {
        SCOPED_TRACE(p.kind);
        screens.push_back(show(p.scene));
        ASSERT_EQ(screens.back().shot.size(), size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    }

    for (size_t i = 0; i < screens.size(); i++) {
        SCOPED_TRACE(places[i].kind);
        const Screen &s = screens[i];
        // The time in the bubble font, centred over x 280..311 at y 5: every
        // ink pixel stands out from the pixels around it that are neither
        // ink nor its shadow.
        char time[GP_TIME_MAX];
        BuildTime(film->Minute, time);
        Shot ink(s.shot.size(), 0);
        int x0 = 280 + (32 - int(strlen(time)) * bubbleFont->width) / 2;
        text(ink, bubbleFont, time, x0 + 1, 6, 2); // the shadow, under the ink
        text(ink, bubbleFont, time, x0, 5, 1);
        double inkLum = -1, worst = 1e9;
        for (int y = 4; y < 15; y++)
            for (int x = x0 - 1; x < x0 + 21; x++)
                if (at(ink, x, y) == 1) {
                    double l = luminance(s.palette[at(s.shot, x, y)]);
                    if (inkLum < 0) inkLum = l;
                    EXPECT_EQ(l, inkLum) << "(" << x << ", " << y << ")";
                }
        for (int y = 4; y < 15; y++)
            for (int x = x0 - 1; x < x0 + 21; x++)
                if (at(ink, x, y) == 0)
                    worst =
                        std::min(worst, std::fabs(luminance(s.palette[at(s.shot, x, y)]) - inkLum));
        EXPECT_GE(worst, 96.0) << "the digits are lost on their background";

        // A backdrop of its own: every other kind's scene area differs from
        // this one in most of its pixels.
        for (size_t j = 0; j < i; j++) {
            EXPECT_NE(s.picture, screens[j].picture) << places[j].kind;
            int same = 0;
            for (int y = 16; y < 140; y++)
                for (int x = 0; x < SCREEN_WIDTH; x++) {
                    const PlatColor &a = s.palette[at(s.shot, x, y)];
                    const PlatColor &b = screens[j].palette[at(screens[j].shot, x, y)];
                    same += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 48;
                }
            EXPECT_LT(same, SCREEN_WIDTH * 124 / 2) << "looks like " << places[j].kind;
        }
    }

    if (const char *dir = getenv("DERBRAK_SHOT_DIR")) {
        for (size_t i = 0; i < screens.size(); i++) {
            std::vector<uint8_t> rgb;
            for (uint8_t px : screens[i].shot) {
                const PlatColor &c = screens[i].palette[px];
                rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
            }
            png::write(std::string(dir) + "/place_" + places[i].kind + ".png", SCREEN_WIDTH,
                       SCREEN_HEIGHT, rgb);
        }
    }
}

} // namespace
