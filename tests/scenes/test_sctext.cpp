// The places' texts with numbers filled in: each conversion gets its one
// value, and nothing else in a line from the data is read as a format.
#include "trade_fixture.h"

#include "scenes/sctext.h"

class PlaceTextTest : public TradeTest {};

TEST_F(PlaceTextTest, EachConversionGetsItsValueAndNothingElseIsAFormat) {
    struct Case {
        const char *line;
        uint32_t size;
        const char *out;
    } cases[] = {
        {"Worth %u. I pay %u.", 64, "Worth 1000. I pay 784."},
        {"Worth %u%%. I pay %u.", 64, "Worth 1000%. I pay 784."}, // a percent sign stays one
        {"%s and %n: %u, %d", 64, "%s and %n: 1000, 784"},        // only numbers are filled
        {"Only %u.", 64, "Only 1000."},
        {"No number.", 64, "No number."},
        {"Worth %u. I pay %u.", 8, "Worth 1"}, // cut to the buffer
    };
    for (const Case &c : cases) {
        char out[64];
        scFormatTwo(out, c.size, c.line, 1000, 784);
        EXPECT_STREQ(out, c.out) << c.line;
    }

    // Lines beyond the numbers given stay as the data has them.
    List *text = scGoKeyAndFill(TXT_REPLIES, "ANGEBOT", {4200});
    std::vector<std::string> lines;
    for (ListNode *n = LIST_HEAD(text); n->succ; n = n->succ)
        lines.push_back(n->name);
    RemoveList(text);
    EXPECT_EQ(lines,
              std::vector<std::string>({"She cost 4200 pounds new.", "Years on the road: %d.",
                                        "I'll give you %u for her."}));
}
