// A small world for the object and relation tests: a scratch data root with
// a text 1 of object names, an empty store, and byte builders for files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "testutil.h"

// Little-endian bytes, built field by field.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes &u8(uint32_t v) {
        b.push_back(uint8_t(v));
        return *this;
    }
    Bytes &u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Bytes &u32(uint32_t v) { return u16(v).u16(v >> 16); }
    Bytes &header(uint32_t nr, uint32_t type, uint32_t size) { return u32(nr).u32(type).u32(size); }
    Bytes &raw(const std::vector<uint8_t> &more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    std::string str() const { return std::string(b.begin(), b.end()); }
};

inline std::string dbScramble(const std::string &plain) {
    std::string s = plain;
    for (char &c : s)
        c = char(uint8_t(c) ^ TXT_SCRAMBLE_KEY);
    return s;
}

class DbTest : public testing::Test {
  protected:
    // Names of text 1, one key each; the text starts with a comment line.
    virtual std::vector<std::string> names() const {
        return {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta"};
    }
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        setup.addOn = 0;
        errSetShutdownHook(nullptr);
        dskSetRootPath(dir.path().c_str());
        writeFile(dir / "texts/texts.lst", "menu\r\nobjects\r\n");
        writeFile(dir / "texts/menue.txt", dbScramble("; menu\r\n"));
        std::string text = "; object names\r\n";
        for (const std::string &n : names())
            text += "#" + n + "\r\n" + n + "\r\n";
        writeFile(dir / "texts/objectse.txt", dbScramble(text));
        hxAllocStdBuffers();
        before = memGetAllocatedMem();
        txtInit('e');
        dbInit();
        dbSetLoadObjectsMode(1);
        txtReset(TXT_OBJECTS);
    }
    void TearDown() override {
        RemRelations(0, 0);
        dbDone();
        txtDone();
        setup.addOn = 0;
        ObjectListSuccString = nullptr;
        ObjectListWidth = 0;
        EXPECT_EQ(memGetAllocatedMem(), before);
    }
    std::string path(const std::string &name) const { return dir / name; }
    uint32_t load(const Bytes &bytes, const std::string &name = "t.dat") {
        writeFile(path(name), bytes.b);
        return dbLoadAllObjects(path(name).c_str());
    }
    // A bare object without a file, for relation and list tests.
    template <typename R> R *make(uint32_t nr, uint32_t type, const char *name = nullptr) {
        return static_cast<R *>(dbCreateObject(nr, type, sizeof(R), name, 0));
    }

    TempDir dir;
    int32_t before = 0;
};
