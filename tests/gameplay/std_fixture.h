// A game of the sample world on the test platform for the standard scene
// handlers, save and load and the start menu: a copy of the world (the
// tests write save slots into it), the story read and a new game loaded,
// and the scripted input of the dialogue tests.
#pragma once

#include <filesystem>
#include <string>

#include "dialog_fixture.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_load.h"
#include "scenes/scenes.h"

class GameTest : public DialogTest {
  protected:
    void SetUp() override {
        std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
        DialogTest::SetUp();
        if (HasFatalFailure()) return;
        scRegister(); // the commands of the place menu
        dskSetRootPath(world.c_str());
        txtReset(TXT_OBJECTS);
        RemRelations(0, 0);
        dbDeleteAllObjects(0, 0);
        InitStory("hxstory.pc");
        if (newGame) loadNewGame();
        gpGreetingOdds = 4;
        gpStreetTunesLeft = 0;
    }
    void TearDown() override {
        CloseStory();
        rndSetSource(nullptr);
        DialogTest::TearDown();
    }
    void loadNewGame() {
        txtReset(TXT_OBJECTS);
        ASSERT_EQ(testLoadNewGame(world), "");
    }
    std::string data(const char *name) const { return world + "/data/" + name; }
    std::string slot(const std::string &name) const { return world + "/datadisk/" + name; }
    // Makes a scene the running one, with Niko at its place.
    void enter(SceneId id) {
        film->CurrentScene = GetScene(id);
        ASSERT_NE(film->CurrentScene, nullptr);
        film->CurrentLocation = film->CurrentScene->Location;
    }
    PlayerRecord *player() { return dbGet<PlayerRecord>(getKey(Key_Player)); }

    TempDir copy;
    std::string world = copy / "world";
    bool newGame = true;
};
