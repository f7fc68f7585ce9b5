// The landscape on the test platform: the screen, the texts and a new
// game's objects of the sample world (or of a data root of the test's own),
// and helpers to look at the landscape buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_session.h"
#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/datahooks.h"
#include "data/datasearch.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/grdroute.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/raster.h"
#include "landscap/spot.h"
#include "platform/platform.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"

constexpr uint8_t LIT_BIT = 0x40;
constexpr uint32_t SHOP = 509001, MUSEUM = 509002;
constexpr uint32_t SHOP_FLOOR = 508016, HALL = 508031, GALLERY = 508032, ARCHIVE = 508033;

class LsTest : public testing::Test {
  protected:
    virtual std::string root() const { return DERBRAK_WORLD_DIR; }
    void SetUp() override {
        before = testEngineUp(root());
        lsResetRasterWiring();
        memset(&Search, 0, sizeof(Search));
        ASSERT_EQ(testLoadNewGame(root()), "");
    }
    void TearDown() override {
        lsDoneLandScape();
        testEngineDown();
        EXPECT_EQ(memGetAllocatedMem(), before);
    }
    std::string data(const char *name) const { return root() + "/data/" + name; }

    static uint8_t &lsPx(int x, int y) { return LSRPInMem.pixels[size_t(y) * 640 + x]; }
    static uint8_t screenPx(int x, int y) { return Screen->pixels[size_t(y) * Screen->pitch + x]; }
    static std::vector<uint8_t> buffer() {
        return std::vector<uint8_t>(LSRPInMem.pixels, LSRPInMem.pixels + 640 * 256);
    }
    // The landscape object of an area whose item kind and place are given.
    static LSObject *objectAt(uint32_t type, uint16_t x, uint16_t y) {
        for (ListNode *n = LIST_HEAD(ls->CurrObjectList); n->succ; n = n->succ) {
            LSObject *o = static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data);
            if (o->Type == type && o->X == x && o->Y == y) return o;
        }
        return nullptr;
    }

    // A landscape of the test's own: one area (number, object base,
    // darkness) drawn with the sample world's sheets, without building
    // files; objects are added with addObject and listed with listObjects.
    void makeLandscape(uint32_t area = TEST_AREA, uint32_t base = TEST_BASE, uint8_t dark = 0) {
        LSArea *a = static_cast<LSArea *>(
            dbCreateObject(area, Object_LSArea, sizeof(LSArea), "Testarea1", 1));
        a->ObjCollSmall = 161;
        a->ObjCollMedium = 162;
        a->ObjCollLarge = 163;
        a->FloorColl = 164;
        a->Width = 640;
        a->Height = 256;
        a->ObjectBase = base;
        a->Darkness = dark;
        gfxSetVideoMode(2);
        ls = static_cast<LandScape *>(HXAllocMem(sizeof(LandScape), 1));
        ls->ActivAreaId = area;
        ls->ScrollStep = 2;
        ls->FloorMaps[0] = static_cast<FloorMap *>(HXAllocMem(sizeof(FloorMap), 1));
        ls->FloorAreaId[0] = area;
        ls->CurrFloorMap = ls->FloorMaps[0];
        ls->DoorBackgrounds = CreateList();
        ls->NextDoorBgX = 0;
        ls->NextDoorBgY = 32;
        lsInitRelations(area);
        lsSetRelations(area);
        gfxCollToMem(161, &AnimRPInMem);
        gfxCollToMem(162, &AddRPInMem);
        gfxCollToMem(163, &LSObjectRPInMem);
        gfxCollToMem(164, &LSFloorRPInMem);
        BobInitLists();
    }
    LSObject *addObject(uint32_t nr, uint32_t type, uint16_t x, uint16_t y, uint32_t status = 0x10,
                        uint8_t flags = 0, uint8_t present = 1) {
        LSObject *o = static_cast<LSObject *>(
            dbCreateObject(nr, Object_LSObject, sizeof(LSObject), nullptr, 1));
        o->X = x;
        o->Y = y;
        o->Type = type;
        o->Status = status;
        o->Flags = flags;
        o->Present = present;
        const ItemRecord *item = dbIf<ItemRecord>(dbGetObject(type));
        o->Size = item ? item->Size : 0;
        SetP(dbGetObject(ls->ActivAreaId), ConsistOfRelationID, o, NO_PARAMETER);
        return o;
    }
    void listObjects() {
        if (ls->ObjectLists[0]) RemoveList(ls->ObjectLists[0]);
        ls->ObjectLists[0] = nullptr;
        lsRefreshObjectList(ls->ActivAreaId);
        ls->ObjectLists[0] = ls->CurrObjectList;
        ls->ObjectListAreaId[0] = ls->ActivAreaId;
    }
    static constexpr uint32_t TEST_AREA = 508099, TEST_BASE = 600000;

    int32_t before = 0;
};

// The same on a copy of the sample world the test may change.
class LsCopyTest : public LsTest {
  protected:
    std::string root() const override { return dir.path(); }
    void SetUp() override {
        testCopyWorld(dir.path(), {"texts", "data", "pictures"});
        LsTest::SetUp();
    }
    TempDir dir;
};
