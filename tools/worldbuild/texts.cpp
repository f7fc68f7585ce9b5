// Texts: world/texts/texts.lst names the texts in TextId order; each
// world/texts/<stem>.txt is plain text that is written out as the game reads
// it: CR LF lines, scrambled with the game's key, one file per language.
#include <cstring>

#include "base/list.h"
#include "base/text.h"
#include "worldbuild.h"

// Turns plain lines into the bytes of a text file. Refuses what the game
// cannot read back.
std::vector<uint8_t> wbScrambleText(const std::vector<std::string> &lines,
                                    const std::string &what) {
    std::vector<uint8_t> out;
    bool sawKey = false;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        bool isKey = !line.empty() && line[0] == '#';
        if (isKey) {
            sawKey = true;
            if (line.size() - 1 > TXT_KEY_MAX) wbFail("%s:%zu: key too long", what.c_str(), i + 1);
        }
        // "#" starts a key wherever it stands and "^" ends the text.
        if (line.find('^') != std::string::npos ||
            (line.find('#', isKey ? 1 : 0) != std::string::npos))
            wbFail("%s:%zu: '#' or '^' inside a line", what.c_str(), i + 1);
        if (line.find('\r') != std::string::npos) wbFail("%s:%zu: stray CR", what.c_str(), i + 1);
        for (char c : line)
            out.push_back(uint8_t(c) ^ TXT_SCRAMBLE_KEY);
        out.push_back('\r' ^ TXT_SCRAMBLE_KEY);
        out.push_back('\n' ^ TXT_SCRAMBLE_KEY);
    }
    (void)sawKey;
    if (out.size() + 1 > TXT_BUFFER_SIZE)
        wbFail("%s: text of %zu bytes is larger than the game holds", what.c_str(), out.size());
    return out;
}

static void buildTexts(const WorldContext &ctx) {
    std::string dir = ctx.src + "/texts";
    std::vector<std::string> stems;
    for (const std::string &line : wbReadLines(dir + "/texts.lst"))
        if (!line.empty() && line[0] != ';') stems.push_back(line);
    if (stems.size() != TXT_COUNT)
        wbFail("texts.lst names %zu texts, the game uses %u", stems.size(), unsigned(TXT_COUNT));

    // The list through the game's own writer.
    List *list = CreateList();
    for (const std::string &stem : stems)
        CreateNode(list, 0, stem.c_str());
    WriteList(list, (ctx.out + "/texts/texts.lst").c_str());
    RemoveList(list);

    const char language = 'e';
    for (const std::string &stem : stems) {
        std::string src = dir + "/" + stem + ".txt";
        std::vector<std::string> lines;
        if (wbFileExists(src)) lines = wbReadLines(src);
        wbWriteFile(ctx.out + "/texts/" + stem + language + ".txt", wbScrambleText(lines, src));
    }

    // The file whose presence tells the game which language is installed.
    wbWriteFile(ctx.out + "/texts/hxmaine" + language + ".txt",
                wbScrambleText({"; language marker"}, "language marker"));
}

static WorldStage textsStage(10, "texts", buildTexts);
