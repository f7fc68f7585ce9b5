/*
 * Checks the text module: loading scrambled texts, walking their "#" keys, formatting a number
 * into a line and splitting comma-separated fields. The fixture writes two small scrambled texts
 * and a list naming them, and txtInit loads them with the language letter added to the name.
 * txtGoKey then returns the lines below a key as a list that the caller owns, and remembers the
 * place so that a null key can go on from there. After txtDone the memory total must be back where
 * it was, so a list that a test forgets to remove makes it fail.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "testutil.h"

namespace {

std::string scramble(const std::string &plain) {
    std::string s = plain;
    // XOR with one fixed key is its own inverse, so the loader gets the plain text back by doing
    // the same.
    for (char &c : s)
        c = char(uint8_t(c) ^ TXT_SCRAMBLE_KEY);
    return s;
}

std::string crlf(std::initializer_list<const char *> lines) {
    std::string s;
    for (const char *l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

// Uses the list up: the names are copied before RemoveList frees them, and the list must not be
// touched afterwards. Nodes without a name are not allowed here, since a string cannot be built
// from null.
std::vector<std::string> entries(List *list) {
    std::vector<std::string> v;
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
        v.push_back(n->name);
    RemoveList(list);
    return v;
}

using Lines = std::vector<std::string>;

class Texts : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        errSetShutdownHook(nullptr);
        dskSetRootPath(dir.path().c_str());
        // The position in this file is the text number, so "first" is text 0 and "second" is text
        // 1.
        writeFile(dir / "texts/texts.lst", "first\r\nsecond\r\n");
        writeFile(dir / "texts/firste.txt", scramble(crlf({"ignored before any key", "#A", "x",
                                                           ";comment", "", "y", "#B", "z"})));
        writeFile(dir / "texts/seconde.txt",
                  scramble(crlf({"#FIRST", "one", "#N", "v=%d units", "ends %d", "50%", "#M", "a",
                                 "b", "c"})));
        hxAllocStdBuffers();
        // Taken after the shared buffers are allocated, so that TearDown measures only what
        // txtInit and the test itself add.
        before = memGetAllocatedMem();
        txtInit('e');
    }
    void TearDown() override {
        txtDone();
        EXPECT_EQ(memGetAllocatedMem(), before);
    }
    TempDir dir;
    int32_t before = 0;
};

TEST_F(Texts, EntriesOfAKeySkipCommentsKeepEmptyLines) {
    EXPECT_EQ(entries(txtGoKey(0, "A")), (Lines{"x", "", "y"}));
    EXPECT_EQ(entries(txtGoKey(0, "B")), (Lines{"z"}));
}

TEST_F(Texts, NullKeyWalkGoesOnFromTheLastKey) {
    // The walk now stands at key A, so a null key moves on to B. One more finds no key left and is
    // fatal, with "(null)" in place of the name.
    RemoveList(txtGoKey(0, "A"));
    EXPECT_EQ(entries(txtGoKey(0, nullptr)), (Lines{"z"}));
    EXPECT_EXIT(txtGoKey(0, nullptr), testing::ExitedWithCode(20),
                "ERROR: Module Txt: NOT FOUND KEY '\\(null\\)'");
}

TEST_F(Texts, NullKeyAfterResetPassesOverAKeyAtOffsetZero) {
    // The second text starts with its key: after a reset the walk skips it,
    // while a text never prepared is searched from its first character.
    EXPECT_EQ(entries(txtGoKey(1, nullptr)), (Lines{"one"}));
    txtReset(1);
    EXPECT_EQ(entries(txtGoKey(1, nullptr)), (Lines{"v=%d units", "ends %d", "50%"}));
    EXPECT_EQ(entries(txtGoKey(1, nullptr)), (Lines{"a", "b", "c"}));
}

TEST_F(Texts, MissingKeyOrTextIsFatal) {
    EXPECT_EXIT(txtGoKey(0, "C"), testing::ExitedWithCode(20), "NOT FOUND KEY 'C'");
    EXPECT_EXIT(txtGoKey(7, "A"), testing::ExitedWithCode(20), "NOT FOUND KEY 'A'");
    // txtKeyExists answers 0 for a missing key, a null key and a text number out of range, where
    // txtGoKey would end the program. It is the call to use when a key may be absent.
    EXPECT_EQ(txtKeyExists(0, "C"), 0u);
    EXPECT_EQ(txtKeyExists(0, nullptr), 0u);
    EXPECT_EQ(txtKeyExists(9, "A"), 0u);
    EXPECT_EQ(txtKeyExists(0, "B"), 1u);
}

TEST_F(Texts, NthStringAndInsert) {
    char out[TXT_LINE_MAX];
    EXPECT_STREQ(txtGetNthString(1, "M", 1, out), "b");
    // Shows that out is emptied when the index, counted from 0, lies beyond the three lines of M,
    // and does not keep its old content.
    strcpy(out, "junk");
    EXPECT_STREQ(txtGetNthString(1, "M", 5, out), "");
    // Only a "%" before the last two characters is formatted: a line that
    // ends in %d is returned unchanged and takes no argument.
    EXPECT_EQ(entries(txtGoKeyAndInsert(1, "N", 120, 7)), (Lines{"v=120 units", "ends %d", "50%"}));
}

TEST(TextFormat, OneIntegerConversionAndNothingElse) {
    // The first integer conversion takes the value and later ones are copied as they stand. Width
    // counts, so %5d turns -3 into three blanks and "-3". A "%%" becomes "%" without using up the
    // value, while %s and a lone "%" at the end stay unchanged.
    struct Case {
        const char *line;
        int32_t value;
        const char *out;
    } cases[] = {
        {"%d dollars", 120, "120 dollars"},
        {"cost: %5d", -3, "cost:    -3"},
        {"%ld and %d", 4, "4 and %d"}, // one value per line
        {"%s is not ours", 4, "%s is not ours"},
        {"100%% sure %d", 9, "100% sure 9"},
        {"%x", 255, "ff"},
        {"trailing %", 1, "trailing %"},
    };
    for (const Case &c : cases) {
        char out[64];
        txtFormatLine(out, sizeof(out), c.line, c.value);
        EXPECT_STREQ(out, c.out) << c.line;
    }
    // Six bytes hold five characters and the closing zero, so 1234567 is cut to 12345.
    char tiny[6];
    txtFormatLine(tiny, sizeof(tiny), "%d%d", 1234567);
    EXPECT_STREQ(tiny, "12345");
}

// Fields count from 1, and 0 also gives the first. Leading blanks are skipped but trailing ones
// stay. An empty field in the middle is "", while one after the last comma counts as missing and
// gives null.
TEST(TextFields, GetKeyCountKeyAsULONG) {
    EXPECT_STREQ(txtGetKey(2, "12, ab ,c"), "ab ");
    EXPECT_EQ(txtGetKey(4, "12,ab,c"), nullptr);
    EXPECT_STREQ(txtGetKey(2, "1,,3"), "");
    EXPECT_EQ(txtGetKey(3, "1,2,"), nullptr);
    EXPECT_STREQ(txtGetKey(0, "first,x"), "first");
    EXPECT_EQ(txtGetKey(1, nullptr), nullptr);
    EXPECT_EQ(txtGetKeyAsULONG(1, "42x"), 42u);
    // A missing field gives 0xFFFFFFFF, the same bits as -1, so a stored -1 cannot be told from no
    // field.
    EXPECT_EQ(txtGetKeyAsULONG(5, "42"), 0xFFFFFFFFu);
    EXPECT_EQ(txtGetKeyAsULONG(2, "1, -5"), uint32_t(-5));
    // The count is the number of commas plus one, which makes an empty string one field.
    EXPECT_EQ(txtCountKey(""), 1u);
    EXPECT_EQ(txtCountKey("a,b,,c"), 4u);
    std::string longField(400, 'k');
    EXPECT_EQ(strlen(txtGetKey(1, longField.c_str())), TXT_FIELD_MAX);
}

TEST_F(Texts, PutCharacterStaysInsideEachName) {
    List *list = CreateList();
    CreateNode(list, 0, "red");
    CreateNode(list, 0, "");
    // Only "red" has a character at position 0. In the empty name that place holds the closing
    // zero, which must survive, and position 10 is past the end of both.
    txtPutCharacter(list, 0, '*');
    txtPutCharacter(list, 10, '!');
    EXPECT_EQ(entries(list), (Lines{"*ed", ""}));
}

TEST(TextLoad, OversizedTextAndEmptyListAreFatal) {
    TempDir dir;
    hxDefaultSettings();
    setup.debugLevel = 0;
    errSetShutdownHook(nullptr);
    dskSetRootPath(dir.path().c_str());
    writeFile(dir / "texts/texts.lst", "big\r\n");
    // A text exactly as large as the buffer is already refused, because the end mark needs room
    // too.
    writeFile(dir / "texts/bige.txt", std::string(TXT_BUFFER_SIZE, 'a'));
    EXPECT_EXIT(txtInit('e'), testing::ExitedWithCode(20), "Text bige.txt is too large");
    writeFile(dir / "texts/texts.lst", ";only a comment\r\n");
    EXPECT_EXIT(txtInit('e'), testing::ExitedWithCode(255), "");
}

TEST(TextLoad, TextWithoutFinalCrLfOrWithStrayMarksStaysInside) {
    // A text written by hand: no CR LF at the end, keys mid-line. The
    // walks stop at the end mark and never read past the buffer.
    TempDir dir;
    hxDefaultSettings();
    setup.debugLevel = 0;
    errSetShutdownHook(nullptr);
    dskSetRootPath(dir.path().c_str());
    writeFile(dir / "texts/texts.lst", "odd\r\n");
    // "#X" inside a line is found when searched for as a key, yet the walk from K returns "mid#X"
    // as an ordinary line, since only a "#" at the start of a line ends the entries. The last line
    // counts even without CR LF, unlike in ReadList.
    writeFile(dir / "texts/odde.txt", scramble("#K\r\nline one\r\nmid#X\r\nafter\r\n#L\r\nno end"));
    txtInit('e');
    EXPECT_EQ(entries(txtGoKey(0, "K")), (Lines{"line one", "mid#X"}));
    EXPECT_EQ(entries(txtGoKey(0, "X")), (Lines{"after"}));
    EXPECT_EQ(entries(txtGoKey(0, "L")), (Lines{"no end"}));
    txtDone();
}

} // namespace
