// Every line the player reads must fit where the game shows it: a bubble's
// line runs off its window, a menu wider than the bar loses its last
// column, a status line spills over both edges. This stage measures every
// line of the world's texts and lists against the place the game shows it
// in, by the tables below, and refuses the world when one does not fit.
// A text (or key) the game shows in a new way needs a line in the tables.
#include "textfit.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "base/text.h"
#include "fonts.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gfx/gfx.h"
#include "worldbuild.h"

const char *wbShownName(WbShown where) {
    switch (where) {
    case WbShown::Bubble:
        return "a bubble";
    case WbShown::Menu:
        return "the menu bar";
    case WbShown::Status:
        return "the status line";
    }
    return "?";
}

static const WbFont &fontOf(WbShown where) {
    return where == WbShown::Bubble ? WB_BUBBLE_FONT : WB_MENU_FONT;
}

int wbLineWidth(WbShown where, const std::string &line) {
    size_t n = line.size();
    if (where == WbShown::Bubble && n && line[0] == '*') n--;
    // A glyph's shadow falls into the free column of its cell.
    return int(n) * fontOf(where).glyphWidth;
}

int wbShownWidth(WbShown where) {
    return where == WbShown::Bubble ? BUBBLE_TEXT_WIDTH : SCREEN_WIDTH;
}

int wbMenuWidth(const std::vector<std::string> &entries) {
    int x = MENU_X0, end = 0;
    for (size_t upper = 0; upper < entries.size(); upper += 2) {
        size_t longer = entries[upper].size();
        if (upper + 1 < entries.size() && entries[upper + 1].size() > longer)
            longer = entries[upper + 1].size();
        end = x + int(longer) * WB_MENU_FONT.glyphWidth;
        x = end + MENU_COLUMN_GAP;
    }
    return end;
}

static std::string glyphMisfit(const std::string &line) {
    for (char c : line)
        if (!wbFontHasGlyph(uint8_t(c))) {
            char buf[64];
            snprintf(buf, sizeof(buf), "holds character %d, which the fonts do not draw",
                     uint8_t(c));
            return buf;
        }
    return "";
}

std::string wbLineMisfit(WbShown where, const std::string &line) {
    std::string glyphs = glyphMisfit(line);
    if (!glyphs.empty()) return glyphs;
    int width = wbLineWidth(where, line), room = wbShownWidth(where);
    if (width <= room) return "";
    const WbFont &f = fontOf(where);
    return "is " + std::to_string(width) + " pixels wide, " + wbShownName(where) + " shows " +
           std::to_string(room) + " (" + std::to_string(room / f.glyphWidth) + " characters of " +
           f.file + ")";
}

std::string wbMenuMisfit(const std::vector<std::string> &entries) {
    if (entries.size() > MENU_ENTRIES_MAX)
        return std::to_string(entries.size()) + " entries, the menu bar holds " +
               std::to_string(MENU_ENTRIES_MAX);
    for (const std::string &e : entries) {
        std::string glyphs = glyphMisfit(e);
        if (!glyphs.empty()) return "\"" + e + "\" " + glyphs;
    }
    int width = wbMenuWidth(entries);
    if (width <= SCREEN_WIDTH) return "";
    return "the menu is " + std::to_string(width) + " pixels wide, the menu bar " +
           std::to_string(SCREEN_WIDTH);
}

namespace {

enum class How {
    Bubble,
    Menu,
    Status,
    Column, // in the bubble font, in a column of `column` pixels, `valueChars` more after it
    NotALine,
};

// What fills the "%s" or "%d" of a line, at its widest.
enum class Fill {
    None,
    Markup,         // talk markers [NNNwordMMM] shown as their words
    Number,         // a "%d": the number in `with`
    LongestEntry,   // a "%s": the longest entry of the key `with` ("<text>#<key>")
    LongestKeyword, // a "%s": the longest keyword of the talk markers of the same text
};

struct TextRule {
    const char *text; // the stem in texts.lst
    const char *key;  // nullptr: every key of the text that no other rule names
    How how;
    Fill fill = Fill::None;
    const char *with = nullptr;
    int column = 0, valueChars = 0; // How::Column
};

// Where the game shows the lines of each text.
const TextRule textRules[] = {
    {"menu", nullptr, How::Menu},
    {"objects", nullptr, How::Bubble}, // names in the lists of persons, cars and tools
    {"replies", nullptr, How::Bubble},
    {"replies", "JOB_ANSWER", How::Bubble, Fill::Number, "100"}, // the share, in percent
    {"replies", "MY_JOB_IS", How::Bubble, Fill::LongestEntry, "enums#enum_JobE"},
    // The organisation screen: labels of the job data in thirds of the width,
    // followed by a name of up to 16 characters; a member's column.
    {"replies", "PLAN_COMMON_DATA", How::Column, Fill::None, nullptr, 106, 16},
    {"replies", "PLAN_NO_CAPABILITY", How::Column, Fill::None, nullptr, 75, 0},
    // After an object's name in the status line of the look inside a building.
    {"replies", "PROTECTED", How::Status},
    {"replies", "SUPPLIED", How::Status},
    {"places", nullptr, How::Bubble},
    {"status", nullptr, How::Status},
    {"status", "NO_PLAN", How::Bubble},
    {"status", "NO_CAR_FOR_PLAN", How::Bubble},
    {"status", "NEW_PEOPLE", How::Bubble},
    {"status", "WURZEL_SEPP", How::Bubble},
    {"observe", nullptr, How::Bubble},
    {"cdspeech", nullptr, How::NotALine},
    {"enums", nullptr, How::NotALine}, // inside other lines and the presentations
    // An ability bar of the organisation screen: the name and " 100%".
    {"enums", "enum_AbilityE", How::Column, Fill::None, nullptr, 75, 5},
    {"anims", nullptr, How::NotALine},
    {"present", nullptr, How::NotALine}, // labels of the presentations, in columns of their own
    {"dialogue", nullptr, How::Bubble},
    {"planner", nullptr, How::Bubble},
    // The planner's messages on the status line (shown without their first character).
    {"planner", "MODE_0", How::Status},
    {"planner", "MODE_1", How::Status},
    {"planner", "MODE_2", How::Status},
    {"planner", "NO_PLAN", How::Status},
    {"planner", "PLAN_DAMAGED", How::Status},
    {"planner", "PLAN_NOT_SAVED", How::Status},
    {"planner", "PLAN_TEAM_TOO_BIG", How::Status},
    {"planner", "PERSON_NOTES", How::Status},
    {"planner", "WALK", How::Status},
    {"planner", "USE_1", How::Status},
    {"planner", "USE_3", How::Status},
    {"planner", "USE_2", How::Status},
    {"planner", "USE_4", How::Status},
    {"planner", "NO_OBJECTS", How::Status},
    {"planner", "IN_PROGRESS", How::Status},
    {"planner", "ALARM_OPEN", How::Status},
    {"planner", "POWER_OPEN", How::Status},
    {"planner", "UNLOCK_UNLOCKED", How::Status},
    {"planner", "WALK_WINDOW", How::Status},
    {"planner", "NO_STAIRS", How::Status},
    {"planner", "WRONG_ABILITY", How::Status},
    {"planner", "TOOL_DOES_NOT_WORK", How::Status},
    {"planner", "DOES_NOT_WORK", How::Status},
    {"planner", "POWER_OFF", How::Status},
    {"planner", "POWER_ON", How::Status},
    {"planner", "ALARM_OFF", How::Status},
    {"planner", "ALARM_ON", How::Status},
    {"planner", "CONTROL", How::Status},
    {"planner", "OPEN", How::Status},
    {"planner", "CLOSE", How::Status},
    {"planner", "LOCKED", How::Status},
    {"planner", "OPEN_OPENED", How::Status},
    {"planner", "CLOSE_CLOSED", How::Status},
    {"planner", "TAKE", How::Status},
    {"planner", "TOO_HEAVY", How::Status},
    {"planner", "TOO_BIG", How::Status},
    {"planner", "TAKEN_LOOT", How::Status},
    {"planner", "DROP_1", How::Status},
    {"planner", "DROP_2", How::Status},
    {"planner", "DROP_3", How::Status},
    {"planner", "WAIT_1", How::Status},
    {"planner", "NO_RADIO", How::Status},
    {"planner", "RADIO_1", How::Status},
    {"planner", "RADIO_2", How::Status},
    {"planner", "RADIO_3", How::Status},
    {"planner", "RADIO_4", How::Status},
    {"planner", "CHANGE_PERSON_1", How::Status},
    {"planner", "CHANGE_PERSON_2", How::Status},
    {"planner", "CLEAR_PLAN", How::Status},
    {"planner", "LOOK_START", How::Status},
    // The planner's menus in the menu bar; the notebook ("MENU_6") is a bubble.
    {"planner", "MENU_1", How::Menu},
    {"planner", "MENU_2", How::Menu},
    {"planner", "MENU_4", How::Menu},
    {"planner", "MENU_5", How::Menu},
    {"planner", "MENU_7", How::Menu},
    {"planner", "MENU_8", How::Menu},
    // The player's menu and its call to the whole team.
    {"planner", "PLAYER_MENU", How::Menu},
    {"planner", "PLAYER_RADIO_ALL", How::Status},
    {"tools", nullptr, How::Bubble},
    {"persons", nullptr, How::Bubble},
    {"ability", nullptr, How::Bubble},
    {"story", nullptr, How::Bubble},
    {"talk1", nullptr, How::Bubble, Fill::Markup},
    {"talk1", "QUESTIONS", How::Bubble, Fill::LongestKeyword},
    {"talk2", nullptr, How::Bubble, Fill::Markup},
    {"talk2", "QUESTIONS", How::Bubble, Fill::LongestKeyword},
};

// Lists of the data tree the game shows, each line through a format.
struct ListRule {
    const char *file; // in the data tree
    How how;
    const char *format; // "%s" stands for the line
};

const ListRule listRules[] = {
    {"texts/location.lst", How::Bubble, "*%s"},           // the taxi's destinations
    {"texts/location.lst", How::Status, "%s 00.00.0000"}, // the place and the date
    {"datadisk/origin.lst", How::Menu, "%s"},             // the slots to save in and load from
};

struct Entry {
    std::string text;
    size_t line;
};

struct Text {
    std::string path;
    std::map<std::string, std::vector<Entry>> keys;
    std::vector<std::string> order;
};

// A text as the game's reader takes it: "#" starts a key, its entries are
// the lines up to the next key, comment lines (";") are stepped over.
Text readText(const std::string &path) {
    Text t;
    t.path = path;
    if (!wbFileExists(path)) return t;
    std::vector<std::string> lines = wbReadLines(path);
    std::vector<Entry> *current = nullptr;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &l = lines[i];
        if (!l.empty() && l[0] == '#') {
            std::string key = l.substr(1);
            if (!t.keys.count(key)) t.order.push_back(key);
            current = &t.keys[key];
        } else if (current && (l.empty() || l[0] != ';')) {
            current->push_back({l, i + 1});
        }
    }
    return t;
}

struct Checker {
    std::vector<std::string> misfits;

    void line(const std::string &where, How how, const std::string &shown) {
        if (how == How::NotALine || how == How::Menu || how == How::Column) return;
        std::string why =
            wbLineMisfit(how == How::Bubble ? WbShown::Bubble : WbShown::Status, shown);
        if (!why.empty()) misfits.push_back(where + ": \"" + shown + "\" " + why);
    }
    void column(const std::string &where, const std::string &shown, int width, int valueChars) {
        std::string why = wbLineMisfit(WbShown::Bubble, shown);
        int used = (int(shown.size()) + valueChars) * WB_BUBBLE_FONT.glyphWidth;
        if (why.empty() && used > width)
            why = "takes " + std::to_string(used) + " pixels with its value, the column has " +
                  std::to_string(width);
        if (!why.empty()) misfits.push_back(where + ": \"" + shown + "\" " + why);
    }
    void menu(const std::string &where, const std::vector<std::string> &entries) {
        std::string why = wbMenuMisfit(entries);
        if (!why.empty()) misfits.push_back(where + ": " + why);
    }
};

std::string longestOf(const std::vector<std::string> &words) {
    std::string best;
    for (const std::string &w : words)
        if (w.size() > best.size()) best = w;
    return best;
}

void collectKeyword(void *context, const char *word, uint32_t, uint32_t) {
    static_cast<std::vector<std::string> *>(context)->push_back(word);
}

std::string shownTalkLine(const std::string &line, std::vector<std::string> *keywords) {
    char out[TXT_LINE_MAX];
    dlgParseTalkLine(line.c_str(), out, sizeof(out), keywords ? collectKeyword : nullptr, keywords);
    return out;
}

const TextRule *ruleFor(const std::string &text, const std::string &key) {
    const TextRule *fallback = nullptr;
    for (const TextRule &r : textRules) {
        if (text != r.text) continue;
        if (!r.key)
            fallback = &r;
        else if (key == r.key)
            return &r;
    }
    return fallback;
}

void checkTexts(const WorldContext &ctx, Checker &check) {
    std::map<std::string, Text> texts;
    for (const std::string &stem : wbReadLines(ctx.src + "/texts/texts.lst"))
        if (!stem.empty() && stem[0] != ';')
            texts[stem] = readText(ctx.src + "/texts/" + stem + ".txt");

    for (const TextRule &r : textRules) {
        auto t = texts.find(r.text);
        if (t == texts.end()) wbFail("the text rules name the text %s, texts.lst does not", r.text);
        if (r.key && !t->second.keys.count(r.key))
            wbFail("the text rules name the key %s of %s, which it does not have", r.key,
                   t->second.path.c_str());
    }

    for (auto &[stem, text] : texts) {
        // Rules for single keys do not say where the text's other keys go.
        if (!ruleFor(stem, ""))
            wbFail("%s: no rule tells where the game shows the text %s; add one to the rules "
                   "of tools/worldbuild/textfit.cpp",
                   text.path.c_str(), stem.c_str());
        // The talk keywords of the whole text, for the questions made of them.
        std::vector<std::string> keywords;
        for (const std::string &key : text.order)
            if (ruleFor(stem, key)->fill == Fill::Markup)
                for (const Entry &e : text.keys[key])
                    shownTalkLine(e.text, &keywords);

        for (const std::string &key : text.order) {
            const TextRule *r = ruleFor(stem, key);
            std::vector<std::string> shown;
            for (const Entry &e : text.keys[key]) {
                char out[TXT_LINE_MAX];
                std::string s = e.text;
                if (r->fill == Fill::Markup) {
                    s = shownTalkLine(s, nullptr);
                } else if (r->fill == Fill::Number) {
                    txtFormatLine(out, sizeof(out), s.c_str(), int32_t(atoi(r->with)));
                    s = out;
                } else if (r->fill == Fill::LongestEntry || r->fill == Fill::LongestKeyword) {
                    std::string word;
                    if (r->fill == Fill::LongestKeyword) {
                        word = longestOf(keywords);
                    } else {
                        std::string with = r->with;
                        size_t hash = with.find('#');
                        const Text &from = texts[with.substr(0, hash)];
                        auto k = from.keys.find(with.substr(hash + 1));
                        if (k == from.keys.end())
                            wbFail("the text rules fill %s from %s, which is not there",
                                   key.c_str(), r->with);
                        std::vector<std::string> entries;
                        for (const Entry &f : k->second)
                            entries.push_back(f.text);
                        word = longestOf(entries);
                    }
                    dlgFormatWord(out, sizeof(out), s.c_str(), word.c_str());
                    s = out;
                }
                std::string where = text.path + ":" + std::to_string(e.line) + ": #" + key;
                check.line(where, r->how, s);
                if (r->how == How::Column) check.column(where, s, r->column, r->valueChars);
                shown.push_back(s);
            }
            if (r->how == How::Menu) check.menu(text.path + ": the menu #" + key, shown);
        }
    }
}

void checkLists(const WorldContext &ctx, Checker &check) {
    for (const ListRule &r : listRules) {
        std::string path = ctx.out + "/" + r.file;
        std::vector<std::string> shown;
        size_t n = 0;
        for (const std::string &l : wbReadLines(path)) {
            n++;
            if (!l.empty() && l[0] == ';') continue;
            std::string s = r.format;
            s.replace(s.find("%s"), 2, l);
            check.line(path + ":" + std::to_string(n), r.how, s);
            shown.push_back(s);
        }
        if (r.how == How::Menu) check.menu(path, shown);
    }
}

void checkTextFit(const WorldContext &ctx) {
    Checker check;
    checkTexts(ctx, check);
    checkLists(ctx, check);
    for (const std::string &m : check.misfits)
        fprintf(stderr, "worldbuild: %s\n", m.c_str());
    if (!check.misfits.empty())
        wbFail("%zu lines do not fit where the game shows them", check.misfits.size());
}

} // namespace

// After every stage that writes a text or a list the game shows.
static WorldStage textFitStage(90, "text fit", checkTextFit);
