// Dialogues on the sample world: Say, the talk command, the keyword
// conversation with its levels and the standard questions.
#include "dialog_fixture.h"

#include <algorithm>

#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "gameplay/gp.h"
#include "gameplay/gp_dialog.h"
#include "platform/platform_events.h"

namespace {

constexpr uint32_t HARRY = 9802, MABEL = 9803, OTTO = 9804, SID = 9805, MORLEY = DB_FENCE_MALOYA,
                   JONAS = DB_RECEPTIONIST, NED = DB_OLD_FRIEND;

// One keyword as the parser reports it: the digits in front of the word become need, those behind
// it reach, so [010Vance050] gives {"Vance", 10, 50}. The comparison lets a whole vector be
// checked at once, including the order of the markers.
struct Found {
    std::string word;
    uint32_t need, reach;
    bool operator==(const Found &o) const {
        return word == o.word && need == o.need && reach == o.reach;
    }
};
// The parser's callback. The context is the vector handed in as the last argument of
// dlgParseTalkLine, and the word is copied into a std::string, so an entry does not depend on the
// parser's buffer afterwards.
void collect(void *context, const char *word, uint32_t need, uint32_t reach) {
    static_cast<std::vector<Found> *>(context)->push_back({word, need, reach});
}

TEST(TalkLine, MarkersBecomeTheirKeywords) {
    struct Case {
        const char *line;
        const char *shown;
        std::vector<Found> found;
    } cases[] = {
        {"Ask [010Vance050] about the [100bank120].",
         "Ask Vance about the bank.",
         {{"Vance", 10, 50}, {"bank", 100, 120}}},
        {"[000two words007]", "two words", {{"two words", 0, 7}}},
        // A level is one byte: what a marker promises beyond it is clamped.
        {"The [000big999] one", "The big one", {{"big", 0, 255}}},
        // Malformed markers stand as they are.
        {"[010050] and [12x] and [abcword050]", "[010050] and [12x] and [abcword050]", {}},
        {"open [010word", "open [010word", {}},
        {"[[010a020]]", "[a]", {{"a", 10, 20}}},
    };
    for (const Case &c : cases) {
        char out[TXT_LINE_MAX];
        std::vector<Found> found;
        dlgParseTalkLine(c.line, out, sizeof(out), collect, &found);
        EXPECT_STREQ(out, c.shown);
        EXPECT_EQ(found, c.found) << c.line;
    }
    // Eight bytes hold seven characters and the terminating zero, so the text ends after "a long
    // ". The null callback asks for the shown text alone.
    char small[8];
    dlgParseTalkLine("a long line with [010Vance050]", small, sizeof(small), nullptr, nullptr);
    EXPECT_STREQ(small, "a long ");
}

// The line is not handed to printf as it stands: the first %s takes the word and %% becomes one
// percent sign, while %d, %n and a second %s stay as text. So "100%% %d %n %s" with "x" reads
// "100% %d %n x".
TEST(TalkLine, OnlyTheFirstWordConversionIsFilledIn) {
    struct Case {
        const char *line, *word, *out;
    } cases[] = {
        {"*What about %s?", "Vance", "*What about Vance?"},
        {"%s and %s", "bank", "bank and %s"},
        {"100%% %d %n %s", "x", "100% %d %n x"},
        {"no conversion", "x", "no conversion"},
    };
    for (const Case &c : cases) {
        char out[TXT_LINE_MAX];
        dlgFormatWord(out, sizeof(out), c.line, c.word);
        EXPECT_STREQ(out, c.out);
    }
    // Six bytes: five letters of the word and the terminating zero. The word itself is cut, and
    // the "!" behind it is lost.
    char small[6];
    dlgFormatWord(small, sizeof(small), "%s!", "Vanessa");
    EXPECT_STREQ(small, "Vanes");
}

class SayTest : public DialogTest {
  protected:
    // A test may point film at a Film on its own stack, which is gone by the time this runs. The
    // pointer is cleared before the base class cleans up, so nothing there can follow it.
    void TearDown() override {
        film = nullptr;
        DialogTest::TearDown();
    }
    PersonRecord *person(uint32_t nr) { return dbGet<PersonRecord>(nr); }
    void *niko() { return dbGetObject(DB_NIKO); }
    // The lines of a talk key as they are shown.
    std::vector<std::string> shown(TextId text, const char *k) {
        // The list belongs to the caller, so it has to be removed once its lines are copied out.
        // The loops over it stop at the node without a successor, which is the list's end marker
        // and carries no text.
        List *l = txtGoKey(text, k);
        std::vector<std::string> out;
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ) {
            char line[TXT_LINE_MAX];
            dlgParseTalkLine(n->name, line, sizeof(line), nullptr, nullptr);
            out.push_back(line);
        }
        RemoveList(l);
        return out;
    }
    // Unlike shown(), this leaves keyword markers in the text. It fits keys that are displayed
    // without markers, and callers that want to parse the markers themselves.
    std::vector<std::string> keyLines(TextId text, const char *k) {
        List *l = txtGoKey(text, k);
        std::vector<std::string> out;
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
            out.push_back(n->name);
        RemoveList(l);
        return out;
    }
    // Builds the question the player reads: line n of the key QUESTIONS with the keyword put in
    // for its %s.
    std::string question(TextId text, uint32_t n, const char *word) {
        char line[TXT_LINE_MAX];
        dlgFormatWord(line, sizeof(line), entry(text, "QUESTIONS", n).c_str(), word);
        return line;
    }
};

// Steps that end any question list: down to the farewell line, choose it.
std::initializer_list<ScriptStep> farewell = {key(PlatKeyDown),  key(PlatKeyDown), key(PlatKeyDown),
                                              key(PlatKeyDown),  key(PlatKeyDown), key(PlatKeyDown),
                                              key(PlatKeyReturn)};

TEST_F(SayTest, SpeechPositionOnTheCD) {
    int32_t start, end;
    dlgSpeechPosition("NOBODY HERE", &start, &end);
    EXPECT_EQ(start, 4653);
    EXPECT_EQ(end, 4800);
    // A key without recorded speech gives -1 for both ends, the same value that CDSpeechStart has
    // after a bubble.
    dlgSpeechPosition("NO_JOB", &start, &end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);

    // Say drops the position after its bubble.
    setup.cdEdition = 1;
    play({key(PlatKeyReturn)});
    EXPECT_EQ(Say(TXT_REPLIES, 0, SAY_PLAYER, "NOBODY HERE"), 0u);
    EXPECT_EQ(CDSpeechStart, -1);
    // setup outlives the test, so the edition is put back by hand. The checks above are EXPECTs,
    // which carry on after a failure and so still reach this line.
    setup.cdEdition = 0;
}

TEST_F(SayTest, KeepingThePortraitShowsThePlayersOwn) {
    play({key(PlatKeyReturn), key(PlatKeyReturn), key(PlatKeyReturn)});
    Say(TXT_REPLIES, 0, SAY_PLAYER, "NO_JOB");
    Say(TXT_REPLIES, 0, SAY_TELEPHONE, "NO_JOB");
    Say(TXT_REPLIES, 0, SAY_KEEP_PORTRAIT, "NO_JOB");
    ASSERT_EQ(shots.size(), 3u);
    // The telephone bubble came in between, yet keeping the portrait gives the same picture as the
    // first bubble, not the telephone's.
    EXPECT_EQ(diff(shots[2], shots[0], 0, 0, 319, 67), "");
    // Compares just the 64 by 64 pixels of the portrait. Without this difference the check above
    // would prove nothing, as all three bubbles would look alike.
    EXPECT_NE(diff(shots[1], shots[0], 24, 2, 87, 65), "");
    expectBubble(shots[2], keyLines(TXT_REPLIES, "NO_JOB"), 0, 0);
}

TEST_F(SayTest, KeywordsAreAskedByTalkLevel) {
    PersonRecord *harry = person(HARRY);
    UnSet(niko(), REL_KNOWS, harry);
    harry->Attr[7] = 40;
    uint8_t nikoTalks = person(DB_NIKO)->Attr[8];
    // The two draws are made in advance and the seed is set again, so the talk draws the same r1
    // and r2 when it picks the wording of its questions. One more random draw inside the talk
    // ahead of a question would shift them and fail the test.
    rndSetSeed(5);
    uint32_t r1 = CalcRandomNr(0, 6), r2 = CalcRandomNr(0, 6);
    rndSetSeed(5);

    // Answer, questions (ask the first), the keyword's answer, questions, farewell.
    play({key(PlatKeyReturn), key(PlatKeyReturn), key(PlatKeyReturn), click(150, 4 + 9 * 4 + 3)});
    DynamicTalk(DB_NIKO, HARRY, 2);
    ASSERT_EQ(shots.size(), 4u);

    expectBubble(shots[0],
                 {"Finch. I used to drive for Lindqvist.",
                  "Then the bank job went sour and I went straight."},
                 0, 0);
    std::vector<std::string> standard = {
        entry(TXT_REPLIES, "STD_QUEST", 0), entry(TXT_REPLIES, "STD_QUEST", 1),
        entry(TXT_REPLIES, "STD_QUEST", 2), entry(TXT_REPLIES, "Bye_says_Niko", 0)};
    // Level 40: "bank" needs 100 and is no question.
    std::vector<std::string> first = {question(TXT_TALK1, r1, "Lindqvist")};
    first.insert(first.end(), standard.begin(), standard.end());
    expectBubble(shots[1], first, 0, 0);
    // Asking raised the level to 50, which opens the answer's own keyword.
    expectBubble(shots[2], shown(TXT_TALK1, "Harry Finch_Lindqvist"), 0, 0);
    // Again one keyword question and four fixed lines, so the farewell has index 4. The last click
    // of the script aims at it: lines are 9 pixels high from y = 4, and 4 + 9 * 4 + 3 = 43 lies
    // inside the fifth.
    std::vector<std::string> second = {question(TXT_TALK1, r2, "Walrus")};
    second.insert(second.end(), standard.begin(), standard.end());
    expectBubble(shots[3], second, 0, 0);

    EXPECT_EQ(harry->Attr[7], 50);
    EXPECT_EQ(person(DB_NIKO)->Attr[8], nikoTalks + 5);
    // The relation was removed before the talk, so it is the talk itself that makes the two
    // acquainted.
    EXPECT_TRUE(AskP(niko(), REL_KNOWS, harry, NO_PARAMETER, 0));
}

// Mode 2 looks at the acquaintance and takes _KNOWN or _UNKNOWN; in modes 1 and 3 the cases expect
// _BUSINESS even for a stranger. Where a person has no key of his own for that ending, the
// STANDARD key of the same text steps in.
TEST_F(SayTest, AcquaintanceChoosesTheKey) {
    struct Case {
        uint32_t person;
        bool known;
        uint8_t mode;
        TextId text;
        const char *key;
    } cases[] = {
        {HARRY, true, 2, TXT_TALK1, "Harry Finch_KNOWN"},
        {HARRY, false, 2, TXT_TALK1, "Harry Finch_UNKNOWN"},
        {HARRY, false, 1, TXT_TALK1, "Harry Finch_BUSINESS"},
        {OTTO, false, 2, TXT_TALK1, "STANDARD_UNKNOWN"},
        {MABEL, false, 2, TXT_TALK2, "Mabel Crane_UNKNOWN"},
        {SID, true, 2, TXT_TALK2, "STANDARD_KNOWN"},
        {SID, false, 3, TXT_TALK2, "STANDARD_BUSINESS"},
    };
    for (const Case &c : cases) {
        PersonRecord *p = person(c.person);
        if (c.known)
            SetP(niko(), REL_KNOWS, p, NO_PARAMETER);
        else
            UnSet(niko(), REL_KNOWS, p);
        // Shots pile up over the cases, and shots[0] has to be the greeting of this one.
        shots.clear();
        play({key(PlatKeyReturn)});
        play(farewell);
        DynamicTalk(DB_NIKO, c.person, c.mode);
        ASSERT_FALSE(shots.empty());
        expectBubble(shots[0], shown(c.text, c.key), 0, 0);
        // Holds for the business talks too: whatever key was chosen, the person is known
        // afterwards.
        EXPECT_TRUE(AskP(niko(), REL_KNOWS, p, NO_PARAMETER, 0)) << c.key;
    }
}

TEST_F(SayTest, StandardQuestionsFollowTheQuestionBits) {
    PersonRecord *harry = person(HARRY);
    harry->Known = 0x0A;
    harry->Attr[7] = 0;                         // no keyword opens
    play({key(PlatKeyReturn),                   // 0 the greeting
          key(PlatKeyDown), key(PlatKeyReturn), // 1, 2 the second standard question
          key(PlatKeyReturn),                   // 3 what he is good at
          key(PlatKeyReturn),                   // 4 the first standard question
          key(PlatKeyReturn),                   // 5 his job
          click(150, 10, 3),                    // 6 cancelled: the questions again
          click(150, 4 + 9 * 2 + 3)});          // 7 farewell
    DynamicTalk(DB_NIKO, HARRY, 2);
    ASSERT_EQ(shots.size(), 8u);
    std::vector<std::string> questions = {entry(TXT_REPLIES, "STD_QUEST", 1),
                                          entry(TXT_REPLIES, "STD_QUEST", 3),
                                          entry(TXT_REPLIES, "Bye_says_Niko", 0)};
    expectBubble(shots[1], questions, 0, 0);
    // A cursor step makes a shot of its own: the same lines, now with the second one marked.
    expectBubble(shots[2], questions, 0, 1);
    expectBubble(shots[3], keyLines(TXT_ABILITYDESC, "Harry Finch"), 0, 0);
    // After an answer the list is drawn anew with the cursor back on the first line, which is why
    // a single Return now asks the first question.
    expectBubble(shots[4], questions, 0, 0);
    expectBubble(shots[5], {"I work as a driver."}, 0, 0);
    expectBubble(shots[6], questions, 0, 0);
    expectBubble(shots[7], questions, 0, 0);
}

TEST_F(SayTest, AJobOfferTakesThePersonOnAtTheShareHeAsks) {
    PersonRecord *harry = person(HARRY);
    // Only bit 0 is set, so the job offer is the one standard question, and with level 0 no
    // keyword joins it. The offer is therefore the first line.
    harry->Known = 0x01;
    harry->Attr[7] = 0;
    auto *player = dbGet<PlayerRecord>(getKey(Key_Player));
    uint8_t offers = player->JobOffers, nikoTalks = person(DB_NIKO)->Attr[8];
    // The 3 has to match the script, which takes the second line of the team sizes; the first line
    // stands for two.
    uint32_t share = hxGetPersOffer(harry, 3);
    char answer[TXT_LINE_MAX];
    txtFormatLine(answer, sizeof(answer), entry(TXT_REPLIES, "JOB_ANSWER", 0).c_str(),
                  int32_t(share));

    play({key(PlatKeyReturn),                   // 0 greeting
          key(PlatKeyReturn),                   // 1 offer a job
          key(PlatKeyDown), key(PlatKeyReturn), // 2, 3 three of us
          key(PlatKeyReturn),                   // 4 his share
          key(PlatKeyReturn),                   // 5 you're in
          key(PlatKeyReturn)});                 // 6 farewell
    DynamicTalk(DB_NIKO, HARRY, 2);
    ASSERT_EQ(shots.size(), 7u);
    expectBubble(shots[4], {answer, entry(TXT_REPLIES, "JOB_ANSWER", 1)}, 0, 0);
    // The expected bubble is built from the same text entry as the real one, so a line that lost
    // its number would still match. This looks for the share itself in the words.
    EXPECT_NE(std::string(answer).find(std::to_string(share) + " percent"), std::string::npos);
    expectBubble(shots[5], keyLines(TXT_REPLIES, "NEW_THEEF"), 0, 0);
    // He is in the gang, and the offer is no longer a question.
    expectBubble(shots[6], {entry(TXT_REPLIES, "Bye_says_Niko", 0)}, 0, 0);
    EXPECT_TRUE(AskP(niko(), REL_GANG, harry, NO_PARAMETER, 0));
    EXPECT_TRUE(AskP(niko(), REL_HAS, harry, NO_PARAMETER, 0));
    // Taking him on clears bit 0, which is what removes the offer from the last list.
    EXPECT_EQ(harry->Known, 0u);
    EXPECT_EQ(player->JobOffers, offers + 1);
    EXPECT_EQ(person(DB_NIKO)->Attr[8], nikoTalks + 15);
}

TEST_F(SayTest, ACancelledTeamSizeEndsTheOffer) {
    PersonRecord *harry = person(HARRY);
    harry->Known = 0x01;
    harry->Attr[7] = 0;
    play({key(PlatKeyReturn),                     // greeting
          key(PlatKeyReturn),                     // offer a job
          key(PlatKeyEscape),                     // no team size
          key(PlatKeyDown), key(PlatKeyReturn)}); // farewell
    DynamicTalk(DB_NIKO, HARRY, 2);
    // Greeting, questions, team sizes, the questions again, and once more with the cursor on the
    // farewell.
    ASSERT_EQ(shots.size(), 5u);
    expectBubble(shots[3],
                 {entry(TXT_REPLIES, "STD_QUEST", 0), entry(TXT_REPLIES, "Bye_says_Niko", 0)}, 0,
                 0);
    EXPECT_FALSE(AskP(niko(), REL_GANG, harry, NO_PARAMETER, 0));
    // Cancelling costs no trust, unlike turning down his share, and the bit stays set, so the
    // offer can be made again.
    EXPECT_EQ(harry->Attr[7], 0);
    EXPECT_EQ(harry->Known, 1u);
}

TEST_F(SayTest, ARefusedOfferCostsTrust) {
    PersonRecord *harry = person(HARRY);
    harry->Attr[7] = 200;
    // Two of us; his share; no thanks; his reply.
    play({key(PlatKeyReturn), key(PlatKeyReturn), key(PlatKeyDown), key(PlatKeyReturn),
          key(PlatKeyReturn)});
    // Called directly, without greeting or question list, so the first shot is already the choice
    // of the team size.
    hxJobOffer(harry);
    ASSERT_EQ(shots.size(), 5u);
    expectBubble(shots[4], keyLines(TXT_REPLIES, "MY_OFFER"), 0, 0);
    EXPECT_EQ(harry->Attr[7], CalcValue(200, 0, 255, 0, 20));
    EXPECT_FALSE(AskP(niko(), REL_GANG, harry, NO_PARAMETER, 0));
}

TEST_F(SayTest, AnswersAboutJobAndPrison) {
    play({key(PlatKeyReturn)});
    hxMyJobAnswer(person(NED));
    // The shots are not cleared between the answers here, so the newest one is looked at.
    expectBubble(shots.back(), keyLines(TXT_REPLIES, "NO_JOB"), 0, 0);

    struct Case {
        uint8_t record;
        uint32_t line;
    } cases[] = {{0, 0}, {51, 0}, {52, 1}, {207, 3}, {255, 4}};
    for (const Case &c : cases) {
        person(HARRY)->Attr[11] = c.record;
        play({key(PlatKeyReturn)});
        hxPrisonAnswer(person(HARRY));
        expectBubble(shots.back(), {entry(TXT_REPLIES, "IN_PRISON_ANSWER", c.line)}, 0, 0);
    }
}

TEST_F(SayTest, TalkOffersThePersonsOfThePlace) {
    Film f{};
    film = &f;

    // The hotel room is no place of its own: nobody to ask, not a word.
    f.CurrentLocation = 0;
    EXPECT_EQ(Talk(), 0u);
    EXPECT_TRUE(shots.empty());
    // Nobody at the station where the story starts: the player is never
    // among the persons he can talk to.
    f.CurrentLocation = 3;
    play({click(200, 20, 3)}); // a right click ends any bubble without a choice
    EXPECT_EQ(Talk(), 0u);
    ASSERT_EQ(shots.size(), 1u);
    expectBubble(shots.back(), keyLines(TXT_REPLIES, "NOBODY HERE"), 0, 0);

    // The pub: two persons and the line that chooses nobody.
    f.CurrentLocation = 5;
    shots.clear();
    play({key(PlatKeyDown), key(PlatKeyDown), key(PlatKeyReturn)});
    EXPECT_EQ(Talk(), 0u);
    // One shot for each cursor position; Return on the third line chooses nobody, and Talk gives
    // back 0.
    ASSERT_EQ(shots.size(), 3u);
    expectBubble(shots[0], {"*Morley Kettle", "*Harry Finch", entry(TXT_REPLIES, "NO_CHOICE", 0)},
                 0, 0);
    // Talk has to leave the escape key switched on when it returns, here after a choice of nobody
    // and below where the place does not exist.
    EXPECT_TRUE(IHandler.escapeOn);

    // Choosing Harry talks to him as somebody who does not work there.
    shots.clear();
    play({key(PlatKeyDown), key(PlatKeyReturn), key(PlatKeyReturn)});
    play(farewell);
    Talk();
    // Shots 0 and 1 are the list of persons before and after the cursor step, and shot 2 is the
    // greeting. The farewell steps add a number of shots that depends on the list, so only a
    // minimum is asked for.
    ASSERT_GE(shots.size(), 3u);
    expectBubble(shots[2], shown(TXT_TALK1, "Harry Finch_KNOWN"), 0, 0);

    // Mabel works at the Blue Lantern: a business talk.
    f.CurrentLocation = 9;
    shots.clear();
    play({key(PlatKeyDown), key(PlatKeyReturn), key(PlatKeyReturn)});
    play(farewell);
    Talk();
    ASSERT_GE(shots.size(), 3u);
    expectBubble(shots[0], {"*Flora Dunn", "*Mabel Crane", entry(TXT_REPLIES, "NO_CHOICE", 0)}, 0,
                 0);
    // Mabel has an _UNKNOWN key of her own but gets the STANDARD text here: the fallback is
    // decided for each ending, not once for the person.
    expectBubble(shots[2], shown(TXT_TALK2, "STANDARD_BUSINESS"), 0, 0);

    // A place without a location object: nothing at all.
    f.CurrentLocation = 77;
    // The frame counter shows that not even a redraw took place, which an empty list of shots
    // alone would not prove.
    uint32_t f0 = frames;
    EXPECT_EQ(Talk(), 0u);
    EXPECT_EQ(frames, f0);
    EXPECT_TRUE(IHandler.escapeOn);
}

// Every keyword a person's talk can offer has its answer, and every person
// can answer the question about his abilities: a missing key would end the
// game in the middle of a conversation.
TEST_F(SayTest, TheWorldsTalksAreComplete) {
    const char *suffixes[] = {"_UNKNOWN", "_KNOWN", "_FRIENDLY", "_BUSINESS"};
    uint32_t persons = 0;
    for (uint32_t b = 0; b < OBJ_HASH_SIZE; b++)
        for (ListNode *n = LIST_HEAD(objHash[b]); n->succ; n = n->succ) {
            // The list node is the beginning of the object's header, and the record follows
            // directly behind the header, hence the cast here and h + 1 below.
            auto *h = reinterpret_cast<ObjectHeader *>(n);
            if (h->type != Object_Person) continue;
            persons++;
            auto *p = reinterpret_cast<PersonRecord *>(h + 1);
            std::string name = h->Link.name;
            TextId text = p->TalkBits == 0 ? TXT_TALK1 : TXT_TALK2;
            EXPECT_TRUE(txtKeyExists(TXT_ABILITYDESC, name.c_str())) << name;
            std::vector<std::string> keys;
            for (const char *suffix : suffixes)
                if (txtKeyExists(text, (name + suffix).c_str())) keys.push_back(name + suffix);
            // keys is a work list that grows while it is walked: an answer can hold keywords of
            // its own, whose answers need checking as well. Hence the index and the size read anew
            // each time; iterators would be invalidated by push_back.
            for (size_t k = 0; k < keys.size(); k++) {
                std::vector<Found> found;
                for (const std::string &line : keyLines(text, keys[k].c_str())) {
                    char out[TXT_LINE_MAX];
                    dlgParseTalkLine(line.c_str(), out, sizeof(out), collect, &found);
                }
                for (const Found &f : found) {
                    std::string answer = name + "_" + f.word;
                    // An ASSERT, because a missing key put on the work list would be read in a
                    // later round.
                    ASSERT_TRUE(txtKeyExists(text, answer.c_str())) << answer;
                    // Each key is queued once. Without this, two answers that name each other's
                    // keyword would keep the loop going for ever.
                    if (std::find(keys.begin(), keys.end(), answer) == keys.end())
                        keys.push_back(answer);
                }
            }
        }
    // Keeps the test from passing on an empty or half-loaded world, where the loops above would
    // check little or nothing.
    EXPECT_GE(persons, 15u);
    for (TextId text : {TXT_TALK1, TXT_TALK2}) {
        // Six is also the bound given to CalcRandomNr where the keyword test foretells the wording
        // of a question, so the two numbers have to change together.
        EXPECT_EQ(keyLines(text, "QUESTIONS").size(), 6u);
        for (const char *suffix : suffixes)
            EXPECT_TRUE(txtKeyExists(text, (std::string("STANDARD") + suffix).c_str()));
    }
}

} // namespace
