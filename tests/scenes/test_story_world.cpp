// The world builder refuses a world that lacks what the story events name:
// the sources are copied, one reference is broken, and the builder must
// stop and say which.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;

// One way to spoil the world. The name also becomes the name of the test, breakIt gets the path of
// the copy, and the message must appear word for word in the builder's output.
struct Broken {
    const char *name;
    std::function<void(const std::string &world)> breakIt;
    const char *message;
};

// Replaces the first occurrence of a text in a file.
void replaceIn(const std::string &path, const std::string &from, const std::string &to) {
    std::string text = readFile(path);
    size_t at = text.find(from);
    // Stops if the world's text has changed, since a replacement that finds nothing would leave
    // the world whole. It leaves only this function, so the test has to look for the failure
    // itself.
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    writeFile(path, text);
}

const Broken broken[] = {
    {"AKeyIsMissing",
     [](const std::string &w) {
         // Takes out the key together with its line, so the line does not fall to the key before
         // it.
         replaceIn(w + "/texts/story.txt", "#GROVE_NIKO_0\nSorry. I'll move.\n", "");
     },
     "script Grove: key GROVE_NIKO_0 is not in text 15 (story)"},
    {"AKeyIsInAnotherText",
     [](const std::string &w) {
         // The key still exists, but in the story and not in the dialogue: a search through all
         // texts together would wrongly find it.
         std::string key = "#ST_30_OLD\n";
         replaceIn(w + "/texts/dialogue.txt", key, "#ST_30_OLD_MOVED\n");
         std::string story = readFile(w + "/texts/story.txt");
         writeFile(w + "/texts/story.txt", story + key + "A line in the wrong text.\n");
     },
     "script Arrival: key ST_30_OLD is not in text 10 (dialogue)"},
    {"AChoiceLacksALine",
     [](const std::string &w) {
         // One of the five lines goes, so the handler's last branch could never be reached.
         replaceIn(w + "/texts/dialogue.txt", "*Who stays here, then?\n", "");
     },
     "script HotelAsk: key HOTEL_NIKO_1 offers 4 lines, its handler branches on 5"},
    {"AChoiceHasALineThatCannotBeChosen",
     [](const std::string &w) {
         // Without its star the line can no longer be chosen, though it is still there.
         replaceIn(w + "/texts/dialogue.txt", "*Never mind. Good night.\n", "Never mind.\n");
     },
     "script HotelAsk: key HOTEL_NIKO_1 holds a line that cannot be chosen"},
    {"AnEffectIsMissing", [](const std::string &w) { fs::remove(w + "/samples/darth.txt"); },
     "script DartsLost: effect darth.voc is not in samples"},
    {"AChapterMenuIsMissing",
     [](const std::string &w) {
         replaceIn(w + "/texts/menu.txt", "#KaserneMenu\n", "#BarracksMenu\n");
     },
     "menu KaserneMenu: key KaserneMenu is not in text 0 (menu)"},
    {"AChapterMenuLacksAnEntry",
     [](const std::string &w) { replaceIn(w + "/texts/menu.txt", "Sit in the pub\n", ""); },
     "menu SouthhamptonMenu: it has 6 entries, its handler offers 7"},
};

// Lets googletest print a case by its name and not as raw bytes.
void PrintTo(const Broken &b, std::ostream *os) {
    *os << b.name;
}

class StoryWorld : public testing::TestWithParam<Broken> {};

TEST_P(StoryWorld, TheBuilderRefusesIt) {
    TempDir dir;
    std::string world = dir / "world";
    // Each case spoils a fresh copy, so the source world stays whole for the others.
    fs::copy(DERBRAK_SOURCE_DIR "/world", world, fs::copy_options::recursive);
    const Broken &b = GetParam();
    b.breakIt(world);
    // A failed ASSERT inside breakIt does not end this test; without this line the builder would
    // run on an unspoiled world.
    if (HasFatalFailure()) return;
    // popen reads only the standard output, so the errors are sent there too.
    std::string command = std::string(WORLDBUILD) + " " + world + " " + (dir / "out") + " 2>&1";
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
        output.append(buf, n);
    int status = pclose(p);
    // Only a process that ended by itself has an exit code; one killed by a signal must not pass
    // for a refusal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find(b.message), std::string::npos) << output;
    EXPECT_NE(output.find("references the story events make are not in the world"),
              std::string::npos)
        << output;
}

INSTANTIATE_TEST_SUITE_P(Broken, StoryWorld, testing::ValuesIn(broken),
                         [](const testing::TestParamInfo<Broken> &info) {
                             // Googletest needs these names to be unique and free of spaces and
                             // punctuation.
                             return std::string(info.param.name);
                         });

} // namespace
