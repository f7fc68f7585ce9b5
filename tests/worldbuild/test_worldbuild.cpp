// The world builder over a copy of the sample world's sources with one
// fault put in: it must refuse the world and say where the fault is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

// One textual substitution. The match is literal, so the blanks and line ends of a table row
// count, and from must not be empty, since an empty string is found at every position.
struct Edit {
    const char *file; // under world/
    std::string from, to;
};

// Runs the builder as a separate program on a private copy of the world, so a test may spoil the
// sources freely and judges by exit status and printed text alone.
class WorldBuild : public testing::Test {
  protected:
    // Also called by hand between faults. The copy has no overwrite option and throws on a file
    // that already exists, so src must be gone before a second call.
    void SetUp() override {
        std::filesystem::copy(DERBRAK_SOURCE_DIR "/world", src,
                              std::filesystem::copy_options::recursive);
    }
    // Replaces every occurrence; an edit that finds nothing is a broken test.
    void edit(const Edit &e) {
        std::string path = src + "/" + e.file;
        std::string text = readFile(path);
        size_t at = text.find(e.from);
        // A fatal assertion leaves only this function: the caller goes on with its next step,
        // though the test is already marked as failed.
        ASSERT_NE(at, std::string::npos) << e.file << " has no \"" << e.from << "\"";
        // The search resumes behind the inserted text, because a replacement may contain what it
        // replaces. "Walrus Pub" found at 100 becomes 47 characters that hold the same name again
        // at 104; going on at 147 steps over it.
        for (; at != std::string::npos; at = text.find(e.from, at + e.to.size()))
            text.replace(at, e.from.size(), e.to);
        // Saved before the next edit reads its file, so several edits of one file build on each
        // other.
        writeFile(path, text);
    }
    RunResult build() { return runCommand(std::string(WORLDBUILD) + " " + src + " " + out); }

    // Must stay above src and out: members are initialised in the order of their declaration, and
    // both paths are made from it.
    TempDir dir;
    std::string src = dir / "world", out = dir / "tree";
};

TEST_F(WorldBuild, TheSampleWorldBuilds) {
    RunResult r = build();
    EXPECT_EQ(r.status, 0) << r.output;
    // Success has to be silent: a mere warning with status 0 fails here too.
    EXPECT_EQ(r.output, "");
}

// Each fault, and what the builder must say about it.
struct Fault {
    const char *what;
    std::vector<Edit> edits;
    // Pieces of the output, each looked for on its own; their order does not matter.
    std::vector<std::string> said;
};

TEST_F(WorldBuild, RefusesWhatThePlayerWouldTripOver) {
    // Several faults sit just past a limit. A bubble shows 200 pixels or 50 characters, 4 pixels
    // each, so 51 x make 204; the star before them is not counted. The status line shows 320
    // pixels or 64 characters, 5 each, so 65 L make 325. Where a name stands in two files, as the
    // pub's does, both are edited so that they still agree.
    const Fault faults[] = {
        {"the player put at a place",
         {{"objects/hxmain.rel.tbl", "9801 9501 -\n", "9801 9501 -\n9801 43 -\n43 9801 -\n"}},
         {"relation 4 puts the player (9801) at place 43"}},
        {"a bubble line too long",
         {{"texts/status.txt", "Plan what? I don't know any building well enough.",
           "Plan what? I don't know a single building well enough."}},
         {"texts/status.txt:24: #NO_PLAN: \"Plan what? I don't know a single building well "
          "enough.\" is 216 pixels wide, a bubble shows 200 (50 characters of bubble.fnt)",
          "1 lines do not fit"}},
        {"a selectable line: its star is not drawn",
         {{"texts/replies.txt", "*Never mind.", "*" + std::string(51, 'x')}},
         {"#NO_CHOICE: \"*" + std::string(51, 'x') + "\" is 204 pixels wide"}},
        {"a status line too long",
         {{"texts/status.txt", "Loading the game...", std::string(65, 'L')}},
         {"#LOADING: \"" + std::string(65, 'L') +
          "\" is 325 pixels wide, the status line shows 320 (64 characters of menu.fnt)"}},
        {"a character the fonts do not draw",
         {{"texts/replies.txt", "There is nobody here to talk to.",
           "There is nobody\there to talk to."}},
         {"#NOBODY HERE: \"There is nobody\there to talk to.\" holds character 9, which the fonts "
          "do not draw"}},
        {"a menu wider than the bar",
         {{"texts/menu.txt", "Information\n", "Information about everything in town\n"}},
         {"the menu #Mainmenu: the menu is 392 pixels wide, the menu bar 320"}},
        {"a share of a hundred percent in the job answer",
         {{"texts/replies.txt", "want %d percent\nof the take.", "want %d percent of the take,\n"}},
         {"#JOB_ANSWER: \"For a job like that I want 100 percent of the take,\" is 204 pixels"}},
        {"the longest job in the answer about a job",
         {{"texts/enums.txt", "tool seller\n", "seller of tools, locks, ladders and ropes\n"}},
         {"#MY_JOB_IS: \"I work as a seller of tools, locks, ladders and ropes.\" is 216 pixels"}},
        {"talk markers shown as their words, the longest word in the questions",
         {{"texts/talk1.txt", "[005town060]", "[005every street of the old town060]"}},
         {"#QUESTIONS: \"*What do you know about every street of the old town?\" is 208 pixels",
          "#Harry Finch_BUSINESS: \"You want a driver? I'm the best one in every street of the "
          "old town.\""}},
        {"a Go menu wider than the bar",
         {{"story/locations.txt", "Walrus Pub", "The Walrus Pub down by the canal at the harbour"},
          {"story/scenes.txt", "Walrus Pub", "The Walrus Pub down by the canal at the harbour"}},
         {"story/scenes.txt:", "the places Go offers do not fit: the menu is 324 pixels wide"}},
        {"an outcome that does not wait for the next job's police search",
         {{"story/scenes.txt", "0x17C0000 0x1780000 |", "0x17C0000 |"}},
         {"story/scenes.txt:", "the outcome of a job must require the police search 0x1780000"}},
        {"a place of a kind without a backdrop",
         {{"story/locations.txt", "Central Station  | station", "Central Station  | railway"}},
         {"story/locations.txt:", "no backdrop of the kind \"railway\"; the kinds are streets, "
                                  "station, square, hotel, pub, shops, carlot, garage, police"}},
        {"a place without its backdrop",
         {{"story/locations.txt", "Central Station  | station", "Central Station"}},
         {"a place is \"<number> <name> | <backdrop>\""}},
        {"a portrait under the number of the car lot's picture",
         {{"objects/hxmain.tbl", "| Ada Reese       | 36 ", "| Ada Reese       | 27 "}},
         {"picture 27 is given twice"}},
        {"a guard without a portrait, who would speak with nobody's face",
         {{"objects/hxbuild.tbl", "509021     | Guard | 240", "509021     | Guard | 0"}},
         {"guard 509021 has no portrait"}},
        {"a portrait under the number of a tool's picture",
         {{"objects/hxmain.tbl", "| Ada Reese       | 36 ", "| Ada Reese       | 61 "}},
         {"portraits: Lock pick has picture 61, which is a person's portrait"}},
        {"a plan shipped in a slot the game does not have",
         {{"plans/Depot-last-job.plan.txt", "slot 1\n", "slot 5\n"}},
         {"Depot-last-job.plan.txt:15: a slot is 1 to 4"}},
        {"a rule for a key the text lacks",
         {{"texts/status.txt", "#WURZEL_SEPP\n", "#ROOTS\n"}},
         {"the text rules name the key WURZEL_SEPP of"}},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.what);
        // The fixture has already made a copy before the first round, and later rounds find the
        // last fault's sources. Clearing both trees and copying afresh keeps one fault from
        // showing up in the next.
        std::filesystem::remove_all(src);
        std::filesystem::remove_all(out);
        SetUp();
        for (const Edit &e : f.edits)
            edit(e);
        RunResult r = build();
        // Exactly 1, not just any status other than zero.
        EXPECT_EQ(r.status, 1) << r.output;
        // Further complaints in the output are allowed; only a missing piece fails, and the rest
        // of the pieces are still checked.
        for (const std::string &s : f.said)
            EXPECT_NE(r.output.find(s), std::string::npos) << "\"" << s << "\" not in:\n"
                                                           << r.output;
    }
}

} // namespace
