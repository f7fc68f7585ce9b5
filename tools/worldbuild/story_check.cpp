// The story's references: every script the story events play (the table
// of src/scenes/story_data the game itself plays) is walked step by step
// against the data tree just built, and so are the menus of the chapters
// that have their own. A key missing from the text a line is read from, a
// choice or a menu with another number of lines than its handler branches
// on, a picture, tune, effect, animation or person that is not there: the
// world is refused, with every fault named. A missing key would otherwise
// end the game in the middle of its story.
#include <cstdio>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/list.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "scenes/story_data.h"
#include "worldbuild.h"

namespace {

std::vector<std::string> listLines(const std::string &path) {
    std::vector<std::string> lines;
    List *list = CreateList();
    ReadList(list, 0, path.c_str());
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
        lines.push_back(n->name ? n->name : "");
    RemoveList(list);
    return lines;
}

// The fields of a picture list line after its number.
std::string fieldsOf(const std::string &line) {
    size_t comma = line.find(',');
    return comma == std::string::npos ? "" : line.substr(comma);
}

struct Checker {
    const WorldContext &ctx;
    std::vector<std::string> pictures, texts, locations;
    std::vector<std::string> faults;
    std::string where; // "script <name>" or "menu <key>"

    void fault(const std::string &what) {
        std::string f = where + ": " + what;
        for (const std::string &known : faults)
            if (known == f) return;
        faults.push_back(f);
    }

    std::string textName(uint32_t id) const { return id < texts.size() ? texts[id] : "?"; }

    // A picture that is drawn: its line is not the copy of picture 1 that
    // fills the numbers no picture claims.
    bool drawn(int32_t n) const {
        if (n < 2 || size_t(n) > pictures.size()) return false;
        return fieldsOf(pictures[size_t(n) - 1]) != fieldsOf(pictures[0]);
    }

    void picture(int32_t n, const char *what) {
        if (!drawn(n)) fault(std::string(what) + " " + std::to_string(n) + " is not drawn");
    }

    void file(const char *folder, const char *name, const char *what) {
        if (!name || !wbFileExists(ctx.out + "/" + folder + "/" + name))
            fault(std::string(what) + " " + (name ? name : "(none)") + " is not in " + folder);
    }

    bool key(uint32_t text, const char *name) {
        if (text >= texts.size()) {
            fault(std::string("text ") + std::to_string(text) + " does not exist");
            return false;
        }
        if (!name || !txtKeyExists(text, name)) {
            fault(std::string("key ") + (name ? name : "(none)") + " is not in text " +
                  std::to_string(text) + " (" + textName(text) + ")");
            return false;
        }
        return true;
    }

    void speaker(int32_t who) {
        if (who == STORY_THE_PERSON) return;
        if (who < int32_t(DB_FIRST_PERSON)) {
            picture(who, "portrait");
            return;
        }
        auto *p = static_cast<PersonRecord *>(dbIsObject(uint32_t(who), Object_Person));
        if (!p)
            fault("person " + std::to_string(who) + " is not in the world");
        else
            picture(p->PictID, "the portrait of person");
    }

    void choice(const StoryStep &s) {
        List *lines = txtGoKey(s.text, s.name);
        uint32_t count = 0;
        bool all = true;
        for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ, count++)
            all = all && n->name && n->name[0] == '*';
        RemoveList(lines);
        if (!all) fault(std::string("key ") + s.name + " holds a line that cannot be chosen");
        if (count != uint32_t(s.b))
            fault(std::string("key ") + s.name + " offers " + std::to_string(count) +
                  " lines, its handler branches on " + std::to_string(s.b));
    }

    void menu(const StoryMenu &m) {
        if (!key(m.text, m.key)) return;
        List *entries = txtGoKey(m.text, m.key);
        uint32_t count = GetNrOfNodes(entries);
        RemoveList(entries);
        if (count != m.entries)
            fault("it has " + std::to_string(count) + " entries, its handler offers " +
                  std::to_string(m.entries));
    }

    void step(const StoryStep &s) {
        switch (s.op) {
        case STORY_SAY:
        case STORY_THINK:
            key(s.text, s.name);
            speaker(s.a);
            break;
        case STORY_CHOOSE:
            if (key(s.text, s.name)) choice(s);
            speaker(s.a);
            break;
        case STORY_SHOW:
            picture(s.a, "picture");
            break;
        case STORY_MUSIC:
            file("sounds", s.name, "tune");
            break;
        case STORY_EFFECT:
        case STORY_PHONE:
        case STORY_KNOCK:
            file("samples", s.name, "effect");
            break;
        case STORY_ANIM:
            key(TXT_ANIMS, s.name);
            break;
        case STORY_PRESENT:
            key(s.text, s.name);
            if (!dbGetObject(uint32_t(s.a)))
                fault("object " + std::to_string(s.a) + " is not in the world");
            break;
        case STORY_GO_TO:
            if (s.a < 0 || size_t(s.a) >= locations.size())
                fault("location " + std::to_string(s.a) + " is not in location.lst");
            break;
        default:
            break;
        }
    }
};

void checkStory(const WorldContext &ctx) {
    setup.addOn = 0;
    dbInit();
    dbSetLoadObjectsMode(0);
    if (!dbLoadAllObjects((ctx.out + "/data/hxmain.dat").c_str()) ||
        !dbLoadAllObjects((ctx.out + "/data/hxbuild.dat").c_str()))
        wbFail("story: the object files do not load");
    dbSetLoadObjectsMode(1);
    txtInit('e');

    Checker c{ctx,
              listLines(ctx.out + "/texts/pict.lst"),
              listLines(ctx.out + "/texts/texts.lst"),
              listLines(ctx.out + "/texts/location.lst"),
              {},
              {}};
    for (uint32_t i = 0; i < storyScriptCount; i++) {
        const StoryScript *script = storyScripts[i];
        c.where = std::string("script ") + script->name;
        for (uint32_t k = 0; k < script->count; k++)
            c.step(script->steps[k]);
    }
    for (uint32_t i = 0; i < storyMenuCount; i++) {
        c.where = std::string("menu ") + storyMenus[i].key;
        c.menu(storyMenus[i]);
    }

    txtDone();
    dbDone();
    if (c.faults.empty()) return;
    for (const std::string &f : c.faults)
        fprintf(stderr, "worldbuild: story: %s\n", f.c_str());
    wbFail("story: %zu references the story events make are not in the world", c.faults.size());
}

} // namespace

// Last: every text, picture, tune and effect is written by then.
static WorldStage storyCheckStage(90, "story references", checkStory);
