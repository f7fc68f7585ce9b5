// derbrak in a real window under a virtual X server, played by keys through
// the hotel's place menu to the requester's quit: each menu area must show
// exactly as the game draws it on the test platform before its key is given.
#include <gtest/gtest.h>

#include <string>

#include "e2e.h"
#include "xwindow.h"

using namespace e2e;

namespace {

constexpr int MENU_TOP = 140; // the menu area: status line and the bar

} // namespace

TEST(GameWindow, QuitsThroughTheRequesterUnderXvfb) {
    if (!xplayAvailable()) GTEST_SKIP() << "Xvfb, python3 or the XTest library is missing";

    // The walk: the start menu (Return: a new game), the hotel's place menu
    // (F1: the requester), the requester (Down, Return: quit). Each menu
    // area is taken on the test platform when its menu is up.
    Game game;
    game.introMs = "1";
    game.firstInput = nullptr;
    auto requester = [] { return hasPlayer() && plainMenu(); };
    frames.clear();
    ASSERT_EQ(game.play({"-ts", "-d0"},
                        shots(
                            "new game", [] { return !hasPlayer() && plainMenu(); }, {"Return"},
                            MENU_TOP) +
                            shots(
                                "the requester", [] { return placeMenu(SCENE_HOTEL_ROOM_ID); },
                                {"F1"}, MENU_TOP) +
                            shots("quit", requester, {"Down", "Return"}, MENU_TOP)),
              0);
    ASSERT_EQ(run.next, run.cues.size()) << run.report();

    // The real program, the intro's place taken by a wait of 1 ms: each key
    // once its menu shows, and then the game must end by itself.
    TempDir dir;
    std::string walk = xplayWalk(dir.path(), false);
    VirtualX x("320x240x24");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    RunResult r = xplayDerbrak(x, dir.path(), DERBRAK_WORLD_DIR, "-ts", walk);
    EXPECT_EQ(r.status, 0) << r.output << framesTold();
}
