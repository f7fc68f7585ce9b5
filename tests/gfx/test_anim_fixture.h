// Shared pieces of the animation and intro tests: a DLTA builder, ANIM file
// assembly, the delay counter the intro tests hook into the platform clock,
// and a data root copied from the sample world.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "testutil.h"

// Big-endian bytes.
inline void be32(std::vector<uint8_t> &out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}
inline void id4(std::vector<uint8_t> &out, const char *id) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(id[i]));
}

// DLTA data by hand: per plane, per column, the raw op bytes (count first).
struct DltaBuilder {
    // ops[plane][column]: the column's bytes, op count included; empty columns get 0.
    std::vector<std::vector<std::vector<uint8_t>>> ops =
        std::vector<std::vector<std::vector<uint8_t>>>(8);

    void column(int plane, int col, const std::vector<uint8_t> &bytes) {
        if (ops[plane].empty()) ops[plane].resize(40);
        ops[plane][col] = bytes;
    }
    std::vector<uint8_t> data() const {
        std::vector<uint8_t> out(32, 0);
        for (int p = 0; p < 8; p++) {
            if (ops[p].empty()) continue;
            uint32_t at = uint32_t(out.size());
            for (int s = 0; s < 4; s++)
                out[p * 4 + s] = uint8_t(at >> (24 - 8 * s));
            for (const auto &c : ops[p]) {
                if (c.empty())
                    out.push_back(0);
                else
                    out.insert(out.end(), c.begin(), c.end());
            }
        }
        return out;
    }
};

// "FORM" len "ILBM" "DLTA" len data: one delta form.
inline std::vector<uint8_t> deltaForm(const std::vector<uint8_t> &dlta) {
    std::vector<uint8_t> content;
    id4(content, "ILBM");
    id4(content, "DLTA");
    be32(content, uint32_t(dlta.size()));
    content.insert(content.end(), dlta.begin(), dlta.end());
    if (content.size() & 1) content.push_back(0);
    std::vector<uint8_t> out;
    id4(out, "FORM");
    be32(out, uint32_t(content.size()));
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// "FORM" len "ANIM" + forms.
inline std::vector<uint8_t> animFile(const std::vector<std::vector<uint8_t>> &forms) {
    std::vector<uint8_t> body;
    id4(body, "ANIM");
    for (const auto &f : forms)
        body.insert(body.end(), f.begin(), f.end());
    std::vector<uint8_t> out;
    id4(out, "FORM");
    be32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Text lines to a scrambled text file as the game reads it.
inline std::string scrambledText(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines) {
        for (char c : l)
            out.push_back(char(uint8_t(c) ^ TXT_SCRAMBLE_KEY));
        out.push_back(char('\r' ^ TXT_SCRAMBLE_KEY));
        out.push_back(char('\n' ^ TXT_SCRAMBLE_KEY));
    }
    return out;
}

// A copy of the sample world that a test may change.
struct WorldCopy {
    TempDir dir;
    WorldCopy() {
        std::filesystem::copy(DERBRAK_WORLD_DIR, dir.path(),
                              std::filesystem::copy_options::recursive);
    }
    std::string operator/(const std::string &name) const { return dir / name; }
    const std::string &root() const { return dir.path(); }
};

// Every platDelay the code under test makes is counted here (through the
// test clock's delay hook). onDelay runs before each one with the number
// of earlier delays.
struct DelayHook {
    static uint32_t count;
    static std::function<void(uint32_t)> onDelay;
    static void reset() {
        count = 0;
        onDelay = nullptr;
    }
};
