// The story: world/story/locations.txt becomes texts/location.lst and
// world/story/scenes.txt the story file data/hxstory.pc (the table's format
// is told at the top of scenes.txt).
#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "backdrops.h"
#include "base/list.h"
#include "gameplay/gp.h"
#include "places.h"
#include "textfit.h"
#include "worldbuild.h"

namespace {

// Turns the two text sources of the story into the game's files, checking them on the way.
// buildStory first calls wbReadPlaces, which returns the places in number order, and writes them
// as the location list; the map from name to number made from them must be filled before the
// scenes are read, as place() looks names up in it. Each scene line then becomes one record in
// memory, and links between records are tested only after the last line, so a scene may name a
// later one. putScene runs once these checks are passed; a failure ends in wbFail with file and
// line.
struct StoryScene {
    uint32_t id = 0;
    int32_t location = -1;
    uint32_t choices = 0;
    uint32_t duration = 0;
    uint16_t maxOccurrences = 0xFFFF;
    uint8_t probability = 0;
    int32_t condLocation = -1;
    std::vector<uint32_t> required, forbidden, successors;
    size_t line = 0;
};

std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string &s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Parsers for single fields, sharing the file and line that fail() puts in its message. The caller
// keeps line up to date and fills places before place() is used; wbReadPlaces parses only numbers
// and leaves the map empty.
struct StoryReader {
    std::string file;
    size_t line = 0;
    std::map<std::string, int32_t> places;

    [[noreturn]] void fail(const std::string &what) {
        wbFail("%s:%zu: %s", file.c_str(), line, what.c_str());
    }

    // Base 0 accepts decimal, 0x hex and octal with a leading zero, so 010 is 8. Text without
    // digits or with a tail leaves *end nonzero and is refused. A value too big for strtoull comes
    // back as its maximum, and -1 wraps to that maximum too, so both fail the range test.
    uint32_t number(const std::string &text, uint32_t max) {
        if (text.empty()) fail("a number is missing");
        char *end = nullptr;
        unsigned long long v = strtoull(text.c_str(), &end, 0);
        if (*end || v > max) fail("not a number up to " + std::to_string(max) + ": " + text);
        return uint32_t(v);
    }

    uint32_t sceneId(const std::string &text) {
        uint32_t id = number(text, 0xFFFFFFFFu);
        if (id == 0 || id % 0x40000) fail("a scene id is a nonzero multiple of 0x40000: " + text);
        return id;
    }

    // A '-' or an empty field gives -1, which putScene writes as 0xFFFFFFFF; an unknown name is an
    // error.
    int32_t place(const std::string &text) {
        if (text == "-" || text.empty()) return -1;
        auto it = places.find(text);
        if (it == places.end()) fail("no such place: " + text);
        return it->second;
    }

    uint32_t choices(const std::string &text) {
        // The position in this table is the bit in the mask, so the order is part of the file
        // format: "go talk" gives 1 | 4 = 5. The 9 in the loop below is the length of the table.
        static const char *const names[] = {"go",   "wait",        "talk",
                                            "look", "investigate", "plan",
                                            "taxi", "telephone",   "information"};
        uint32_t mask = 0;
        for (const std::string &w : words(text)) {
            if (w == "-") continue;
            size_t i = 0;
            while (i < 9 && w != names[i])
                i++;
            if (i == 9) fail("no such menu command: " + w);
            mask |= 1u << i;
        }
        return mask;
    }

    // An empty field gives an empty list. Unlike in choices(), a '-' is not skipped here and fails
    // as a number.
    std::vector<uint32_t> ids(const std::string &text) {
        std::vector<uint32_t> out;
        for (const std::string &w : words(text))
            out.push_back(sceneId(w));
        return out;
    }
};

// Low byte first whatever the host's byte order: 0x01780000 goes out as 00 00 78 01.
void put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void zeros(std::vector<uint8_t> &out, size_t n) {
    out.insert(out.end(), n, 0);
}

// One scene record of the story file, then its three id arrays.
void putScene(std::vector<uint8_t> &out, const StoryScene &s) {
    // The fixed part is 89 bytes without padding, so location starts at the odd offset 85. Three
    // of its fields are the lengths of the arrays behind it, which must follow in the order of
    // those counts: one required id and two successors make a record of 89 + 12 = 101 bytes.
    put32(out, s.id);
    zeros(out, 20 + 12);
    put32(out, uint32_t(s.condLocation));
    put32(out, uint32_t(s.required.size()));
    put32(out, uint32_t(s.forbidden.size()));
    zeros(out, 8);
    put32(out, uint32_t(s.successors.size()));
    zeros(out, 4);
    put32(out, s.choices);
    put32(out, s.duration);
    put16(out, s.maxOccurrences);
    put16(out, 0);
    out.push_back(s.probability);
    zeros(out, 8);
    put32(out, uint32_t(s.location));
    for (uint32_t id : s.required)
        put32(out, id);
    for (uint32_t id : s.forbidden)
        put32(out, id);
    for (uint32_t id : s.successors)
        put32(out, id);
}

} // namespace

std::vector<WbPlace> wbReadPlaces(const WorldContext &ctx) {
    StoryReader r;
    r.file = ctx.src + "/story/locations.txt";
    std::vector<WbPlace> places;
    for (const std::string &raw : wbReadLines(r.file)) {
        r.line++;
        std::string text = trim(raw);
        if (text.empty() || text[0] == ';') continue;
        // In "0 Pub | pub" the blank is at 1 and the bar at 6, so the number is "0" and the name
        // the 4 characters from 2, trimmed to "Pub". A bar before the first blank is refused, as
        // the length of the name would wrap below zero.
        size_t blank = text.find(' '), bar = text.find('|');
        if (blank == std::string::npos || bar == std::string::npos || bar < blank)
            r.fail("a place is \"<number> <name> | <backdrop>\"");
        // The number must equal the count of places so far, which makes it the index into the
        // returned vector.
        if (r.number(text.substr(0, blank), 0xFFFF) != places.size())
            r.fail("places are numbered from 0 without gaps");
        std::string name = trim(text.substr(blank + 1, bar - blank - 1));
        std::string backdrop = trim(text.substr(bar + 1));
        if (name.empty() || name[0] == ';' || name.size() > LIST_LINE_MAX)
            r.fail("a name of 1 to 256 characters that does not start with ';'");
        for (const WbPlace &p : places)
            if (p.name == name) r.fail("the place " + name + " is named twice");
        if (!wbFindBackdrop(backdrop))
            r.fail("no backdrop of the kind \"" + backdrop + "\"; the kinds are " +
                   wbBackdropKinds());
        places.push_back({name, backdrop, r.line});
    }
    return places;
}

namespace {

void buildStory(const WorldContext &ctx) {
    StoryReader r;
    std::vector<std::string> names;
    for (const WbPlace &p : wbReadPlaces(ctx)) {
        r.places[p.name] = int32_t(names.size());
        names.push_back(p.name);
    }

    // The location list through the game's own writer.
    List *list = CreateList();
    for (const std::string &name : names)
        CreateNode(list, 0, name.c_str());
    if (!WriteList(list, (ctx.out + "/texts/location.lst").c_str()))
        wbFail("cannot write %s", (ctx.out + "/texts/location.lst").c_str());
    RemoveList(list);

    r.file = ctx.src + "/story/scenes.txt";
    r.line = 0;
    // A start of 0 and a location of -1 mean not given and are refused after the loop; a missing
    // day stays 0.
    uint32_t day = 0, start = 0;
    int32_t startLocation = -1;
    std::vector<StoryScene> scenes;
    for (const std::string &raw : wbReadLines(r.file)) {
        r.line++;
        std::string text = trim(raw);
        if (text.empty() || text[0] == ';') continue;
        if (text.find('|') == std::string::npos) {
            size_t blank = text.find(' ');
            std::string key = text.substr(0, blank);
            std::string value = blank == std::string::npos ? "" : trim(text.substr(blank + 1));
            if (key == "day")
                day = r.number(value, 0xFFFFFFFFu);
            else if (key == "location")
                startLocation = r.place(value);
            else if (key == "start")
                start = r.sceneId(value);
            else
                r.fail("unknown header line: " + text);
            continue;
        }
        std::vector<std::string> f;
        std::istringstream in(text);
        std::string field;
        while (std::getline(in, field, '|'))
            f.push_back(trim(field));
        // getline yields no field after a final bar, so "a|b|" would count as two; the empty third
        // is added by hand.
        if (text.back() == '|') f.push_back("");
        if (f.size() != 11) r.fail("a scene has 11 fields, this line " + std::to_string(f.size()));
        StoryScene s;
        s.line = r.line;
        s.id = r.sceneId(f[0]);
        s.location = r.place(f[1]);
        s.choices = r.choices(f[2]);
        s.duration = r.number(f[3], 0xFFFFFFFFu);
        // A '-' is stored as 0xFFFF. A written number stops at 0xFFFE, so the two cannot be
        // confused.
        s.maxOccurrences = f[4] == "-" ? 0xFFFF : uint16_t(r.number(f[4], 0xFFFE));
        s.probability = uint8_t(r.number(f[5], 255));
        s.condLocation = r.place(f[6]);
        s.required = r.ids(f[7]);
        s.forbidden = r.ids(f[8]);
        s.successors = r.ids(f[9]);
        scenes.push_back(s);
    }

    // Every id the story names must be a scene of it, and only once.
    std::map<uint32_t, size_t> lineOf;
    for (const StoryScene &s : scenes) {
        r.line = s.line;
        if (!lineOf.emplace(s.id, s.line).second) r.fail("a second scene with this id");
    }
    for (const StoryScene &s : scenes) {
        r.line = s.line;
        for (const auto *v : {&s.required, &s.forbidden, &s.successors})
            for (uint32_t id : *v)
                if (!lineOf.count(id)) r.fail("names a scene that is not there");
    }
    // An outcome that did not wait for a police search would pay out a job
    // that was never done.
    for (const StoryScene &s : scenes)
        for (SceneId outcome : SCENE_OUTCOME_IDS)
            if (s.id == outcome && std::find(s.required.begin(), s.required.end(),
                                             SCENE_POLICE_SEARCH_ID) == s.required.end()) {
                r.line = s.line;
                r.fail("the outcome of a job must require the police search 0x1780000");
            }
    // Go offers the places of the scenes it leads to as one menu.
    for (const StoryScene &s : scenes) {
        if (s.successors.size() < 2) continue;
        std::vector<std::string> entries;
        for (uint32_t id : s.successors) {
            // The id is known to exist by now, so -1 remains only for a scene without a location,
            // which becomes an empty entry.
            int32_t place = -1;
            for (const StoryScene &t : scenes)
                if (t.id == id) place = t.location;
            entries.push_back(place >= 0 ? names[size_t(place)] : "");
        }
        std::string misfit = wbMenuMisfit(entries);
        r.line = s.line;
        if (!misfit.empty()) r.fail("the places Go offers do not fit: " + misfit);
    }
    r.line = 0;
    if (scenes.empty()) r.fail("no scenes");
    if (!start || !lineOf.count(start)) r.fail("the start scene is not there");
    if (startLocation < 0) r.fail("the start location is missing");

    std::vector<uint8_t> out;
    // The header is 48 bytes: the scene count at offset 28, the day at 36, the start location at
    // 40 and the start scene at 44.
    zeros(out, 20);
    put32(out, 0);
    put32(out, 0);
    put32(out, uint32_t(scenes.size()));
    put32(out, 0);
    put32(out, day);
    put32(out, uint32_t(startLocation));
    put32(out, start);
    for (const StoryScene &s : scenes)
        putScene(out, s);
    wbWriteFile(ctx.out + "/data/hxstory.pc", out);
}

WorldStage storyStage(30, "story", buildStory);

} // namespace
