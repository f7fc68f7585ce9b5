// HSC module writer and the reader of our readable tune sources.
//
// A tune source, line by line (";" starts a comment):
//   instrument <n> <12 hex bytes>        the 12 instrument bytes of number n
//   pattern <name>                       starts a pattern of 64 rows
//   <ch>: <tokens>                       appends rows to channel ch (0..8)
//   order <name> ... end | loop <pos>    the order list and how it ends
// A token is <head>[/<rows>][!<hex effect>]; the head is a note such as
// C4, F#3 or Bb2 (octave 0..7), "." for nothing, "-" for key off or
// i<n> for an instrument change; /rows holds it that many rows (default
// 1) and the effect goes on its first row. [ tokens ]*<n> repeats a group.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "sound_writers.h"
#include "worldbuild.h"

namespace {

// One row of one channel. Note 0 is an empty row, 1..96 are pitches, 127 is key off, and 128 turns
// the effect byte into an instrument number.
struct Cell {
    uint8_t note, effect;
};

// Gives -1 only when the head does not start with a letter A to G, so the caller can report the
// whole token; a malformed or out-of-range note fails here. C4 is 4 * 12 + 0 + 1 = 49, Bb2 is 2 *
// 12 + 10 + 1 = 35.
int wbNoteNumber(const std::string &head, const std::string &what) {
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = char(toupper(head[0]));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = base[letter - 'A'];
    size_t i = 1;
    if (i < head.size() && head[i] == '#')
        semitone++, i++;
    else if (i < head.size() && head[i] == 'b')
        semitone--, i++;
    if (i + 1 != head.size() || !isdigit(uint8_t(head[i])))
        wbFail("%s: bad note '%s'", what.c_str(), head.c_str());
    int octave = head[i] - '0';
    // The + 1 keeps 0 free for the empty row. The range is tested on the sum because an accidental
    // can cross an octave: Cb0 comes to 0 and B#7 to 97, and both are refused.
    int n = octave * 12 + semitone + 1;
    if (n < 1 || n > 96)
        wbFail("%s: note '%s' outside the chip's range", what.c_str(), head.c_str());
    return n;
}

// Expands tokens into rows; a nested call ends at "]*<count>" and returns the count.
int wbExpand(std::istringstream &in, std::vector<Cell> &out, const std::string &what, bool nested) {
    std::string tok;
    while (in >> tok) {
        // Tokens are split at white space, so the opening bracket has to stand alone. The group is
        // gathered in its own vector first, since its count is known only at the closing bracket;
        // [ C4/2 . ]*3 gives 3 rows three times, 9 in all.
        if (tok == "[") {
            std::vector<Cell> group;
            int count = wbExpand(in, group, what, true);
            for (int k = 0; k < count; k++)
                out.insert(out.end(), group.begin(), group.end());
            continue;
        }
        if (tok[0] == ']') {
            if (!nested) wbFail("%s: stray ]", what.c_str());
            // Both "]*3" and "] *3" are accepted: either way tok is left as "*3". If the line ends
            // after the bracket, tok is emptied and the size test below rejects it.
            if (tok == "]" && !(in >> tok))
                tok.clear();
            else if (tok[0] == ']')
                tok.erase(0, 1);
            if (tok.size() < 2 || tok[0] != '*' || atoi(tok.c_str() + 1) < 1)
                wbFail("%s: a group needs ]*<count>", what.c_str());
            return atoi(tok.c_str() + 1);
        }
        std::string head = tok;
        int rows = 1, effect = 0;
        // The effect is cut off before the row count because it comes last in the token. C4/4!0F
        // yields effect 15, then 4 rows, then the head C4; cutting at the slash first would lose
        // the effect.
        size_t bang = head.find('!');
        if (bang != std::string::npos) {
            effect = int(strtol(head.c_str() + bang + 1, nullptr, 16));
            head.resize(bang);
        }
        size_t slash = head.find('/');
        if (slash != std::string::npos) {
            rows = atoi(head.c_str() + slash + 1);
            head.resize(slash);
        }
        if (rows < 1 || effect < 0 || effect > 255)
            wbFail("%s: bad token '%s'", what.c_str(), tok.c_str());
        Cell first{0, uint8_t(effect)};
        if (head == ".") {
        } else if (head == "-") {
            first.note = 127;
        } else if (head[0] == 'i') {
            // The number travels in the effect byte, so the token cannot carry an effect as well,
            // and the change takes a row of its own: i3 becomes the pair 128, 3.
            int inst = atoi(head.c_str() + 1);
            if (inst < 0 || inst > 127 || effect)
                wbFail("%s: bad instrument '%s'", what.c_str(), tok.c_str());
            first = {128, uint8_t(inst)};
        } else {
            int n = wbNoteNumber(head, what);
            if (n < 0) wbFail("%s: bad token '%s'", what.c_str(), tok.c_str());
            first.note = uint8_t(n);
        }
        out.push_back(first);
        for (int k = 1; k < rows; k++)
            out.push_back({0, 0});
    }
    // The stream holds a single source line, so a group must close on the line that opened it. At
    // the top level the returned 1 has no use.
    if (nested) wbFail("%s: group without ]", what.c_str());
    return 1;
}

} // namespace

// Lays the module out as instruments, 51 order bytes, then the patterns in index order. The order
// list counts its own end or loop entry towards the 51.
std::vector<uint8_t> wbWriteHsc(const HscSong &song) {
    if (song.order.empty() || song.order.size() > 51)
        wbFail("HSC order list of %zu entries", song.order.size());
    if (song.patterns.size() > 50) wbFail("HSC module of %zu patterns", song.patterns.size());
    std::vector<uint8_t> out;
    for (const auto &inst : song.instruments)
        out.insert(out.end(), inst, inst + 12);
    std::vector<uint8_t> order = song.order;
    // The filler is the byte that "end" writes, and it keeps the patterns at a fixed offset
    // however short the list is.
    order.resize(51, 0xFF);
    out.insert(out.end(), order.begin(), order.end());
    for (const auto &p : song.patterns)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Reads the lines in one pass, gathering rows per pattern and channel, and packs them into bytes
// only at the end. A pattern must therefore be defined before an order line names it.
HscSong wbParseTune(const std::vector<std::string> &lines, const std::string &what) {
    HscSong song;
    // Maps a name to its index in channels, which is also its index in song.patterns, as the last
    // loop keeps that order.
    std::map<std::string, int> names;
    std::vector<std::vector<std::vector<Cell>>> channels; // pattern, channel, rows
    bool ordered = false;
    for (size_t ln = 0; ln < lines.size(); ln++) {
        std::string line = lines[ln];
        size_t semi = line.find(';');
        if (semi != std::string::npos) line.resize(semi);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        std::string where = what + ":" + std::to_string(ln + 1);
        if (word == "instrument") {
            int n = -1;
            in >> n;
            if (n < 0 || n > 127) wbFail("%s: instrument number", where.c_str());
            for (int b = 0; b < 12; b++) {
                std::string hex;
                if (!(in >> hex)) wbFail("%s: instrument needs 12 bytes", where.c_str());
                song.instruments[n][b] = uint8_t(strtol(hex.c_str(), nullptr, 16));
            }
        } else if (word == "pattern") {
            std::string name;
            in >> name;
            if (name.empty() || names.count(name)) wbFail("%s: pattern name", where.c_str());
            names[name] = int(channels.size());
            channels.emplace_back(9);
        } else if (word.size() == 2 && isdigit(uint8_t(word[0])) && word[1] == ':') {
            if (channels.empty()) wbFail("%s: channel outside a pattern", where.c_str());
            int ch = word[0] - '0';
            if (ch > 8) wbFail("%s: channel %d", where.c_str(), ch);
            // Rows are added to what the channel already has, so a channel may be spread over
            // several lines. The limit applies to the total: 40 rows and then 30 more fail.
            wbExpand(in, channels.back()[ch], where, false);
            if (channels.back()[ch].size() > 64)
                wbFail("%s: channel %d runs past row 64", where.c_str(), ch);
        } else if (word == "order") {
            std::string name;
            while (in >> name) {
                if (name == "end") {
                    song.order.push_back(0xFF);
                    ordered = true;
                } else if (name == "loop") {
                    int pos = -1;
                    in >> pos;
                    // A loop can only go back to an entry already listed, so "loop 0" fails on an
                    // empty list. Position 2 is stored as 0x82; pattern indices stay below 0x80 in
                    // a module that wbWriteHsc accepts.
                    if (pos < 0 || pos >= int(song.order.size()))
                        wbFail("%s: loop position", where.c_str());
                    song.order.push_back(uint8_t(0x80 + pos));
                    ordered = true;
                } else if (names.count(name)) {
                    song.order.push_back(uint8_t(names[name]));
                } else {
                    wbFail("%s: unknown pattern '%s'", where.c_str(), name.c_str());
                }
            }
        } else {
            wbFail("%s: unknown line '%s'", where.c_str(), word.c_str());
        }
    }
    if (!ordered) wbFail("%s: the order list must end with end or loop", what.c_str());
    for (const auto &pat : channels) {
        // 64 rows of 9 channels at 2 bytes make 1152. Row 3 of channel 2 lands at 18 * 3 + 2 * 2 =
        // 58 and 59. Channels shorter than 64 rows keep zeros, which are empty rows.
        std::array<uint8_t, 1152> bytes{};
        for (int ch = 0; ch < 9; ch++)
            for (size_t r = 0; r < pat[ch].size(); r++) {
                bytes[18 * r + 2 * ch] = pat[ch][r].note;
                bytes[18 * r + 2 * ch + 1] = pat[ch][r].effect;
            }
        song.patterns.push_back(bytes);
    }
    return song;
}
