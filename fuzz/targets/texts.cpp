// Texts: a text file loaded in place of one of the game's, then every key
// in it looked up and every line taken apart and formatted as the game does.
// The input is the text in the clear (the fuzzer's dictionary works on it);
// it is scrambled as the game's files are before it is written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/list.h"
#include "base/text.h"
#include "fuzz.h"

constexpr TextId FUZZ_TEXT = TXT_ANIMS;
constexpr size_t FUZZ_KEYS_MAX = 64;

static void setUp() {
    fuzzCopyWorld("texts");
    txtInit('e');
}

static std::string scrambled(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    for (char &c : bytes)
        c = char(uint8_t(c) ^ TXT_SCRAMBLE_KEY);
    return bytes;
}

// The seeds: the world's texts in the clear.
static void makeSeeds(const std::string &folder) {
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(fuzzWorld() + "/texts", ec)) {
        if (e.path().extension() != ".txt") continue;
        std::string text = fuzzReadFile(e.path().string());
        std::string clear = scrambled(reinterpret_cast<const uint8_t *>(text.data()), text.size());
        FILE *f = fopen((folder + "/" + e.path().filename().string()).c_str(), "wb");
        if (!f) fuzzFail("cannot write a seed into %s", folder.c_str());
        fwrite(clear.data(), 1, clear.size(), f);
        fclose(f);
    }
}

// The keys as a lookup reads them: from behind a "#" to the end of its line.
static std::vector<std::string> keysOf(TextId id) {
    std::vector<std::string> keys;
    TextFile *text = static_cast<TextFile *>(GetNthNode(txtBase->TextFiles, id));
    const char *b = text->Buffer;
    for (uint32_t i = 0; i + 1 < text->Length && keys.size() < FUZZ_KEYS_MAX; i++) {
        if (b[i] == '^') break;
        if (b[i] != '#') continue;
        std::string key;
        for (uint32_t k = i + 1; k < text->Length && b[k] && b[k] != '^' && key.size() < 255; k++)
            key += b[k];
        keys.push_back(key);
    }
    return keys;
}

static void run(const uint8_t *data, size_t size) {
    txtUnLoad(FUZZ_TEXT);
    TextFile *text = static_cast<TextFile *>(GetNthNode(txtBase->TextFiles, FUZZ_TEXT));
    std::string name = std::string("texts/") + text->Link.name + "e.txt";
    std::string bytes = scrambled(data, size);
    fuzzWrite(name.c_str(), reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    txtLoad(FUZZ_TEXT);

    for (const std::string &key : keysOf(FUZZ_TEXT)) {
        if (!txtKeyExists(FUZZ_TEXT, key.c_str())) continue;
        List *lines = txtGoKey(FUZZ_TEXT, key.c_str());
        for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ) {
            const char *line = n->name;
            uint32_t fields = txtCountKey(line);
            for (uint32_t f = 1; f <= fields && f < 16; f++) {
                txtGetKey(f, line);
                txtGetKeyAsULONG(f, line);
            }
            char out[TXT_LINE_MAX * 2];
            txtFormatLine(out, sizeof(out), line, -12345);
        }
        RemoveList(lines);
        char line[TXT_LINE_MAX];
        txtGetNthString(FUZZ_TEXT, key.c_str(), 1, line);
    }
}

static void reset() {
    txtUnLoad(FUZZ_TEXT);
}

const FuzzTarget fuzzTarget = {{}, makeSeeds, setUp, run, reset};
