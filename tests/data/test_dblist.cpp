// Display lists of related objects.
#include <cstring>

#include "db_fixture.h"

namespace {

// Checks how display lists are filled from an object's relations and then labelled, padded, edited
// and sorted. Each test starts from Niko and his three REL_HAS relations: SetObjectListAttr sets
// the flags and type filter and returns the list, then AskAll runs BuildObjectList over the
// related objects, or entries are added by hand. The results land in the globals ObjectList or
// ObjectListPrivate, which texts() and numbers() flatten into vectors for comparison.
class DisplayLists : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        AddRelation(4);
        // Niko has two tools and a car; relation order is newest first.
        niko = make<PersonRecord>(DB_NIKO, Object_Person, "Niko");
        make<ToolRecord>(9501, Object_Tool, "Axe");
        make<CarRecord>(5, Object_Car, "Van");
        make<ToolRecord>(9502, Object_Tool, "Pick");
        for (uint32_t n : {9501u, 5u, 9502u})
            SetP(niko, REL_HAS, dbGetObject(n), NO_PARAMETER);
    }
    void TearDown() override {
        // The private list has to go before DbTest::TearDown, which compares the allocated memory
        // with the amount noted at set-up.
        RemoveList(ObjectListPrivate);
        ObjectListPrivate = nullptr;
        DbTest::TearDown();
    }
    static std::vector<std::string> texts(List *list) {
        std::vector<std::string> v;
        // The walk stops at the node without a successor and does not add it, so an empty list
        // gives an empty vector.
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            v.push_back(n->name ? n->name : "<none>");
        return v;
    }
    static std::vector<uint32_t> numbers(List *list) {
        std::vector<uint32_t> v;
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            v.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        return v;
    }
    void *niko = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(DisplayLists, FlagsAndTypeFilter) {
    SetObjectListAttr(OLF_NORMAL, Object_Tool);
    AskAll(niko, REL_HAS, BuildObjectList);
    EXPECT_EQ(texts(ObjectList), (Strings{"Pick", "Axe"}));
    auto *first = reinterpret_cast<ObjectListNode *>(LIST_HEAD(ObjectList));
    EXPECT_EQ(first->nr, 9502u);
    EXPECT_EQ(first->type, uint32_t(Object_Tool));
    EXPECT_EQ(first->data, dbGetObject(9502));

    SetObjectListAttr(OLF_NORMAL | OLF_INCLUDE_NAME, 0);
    AskAll(niko, REL_HAS, BuildObjectList);
    EXPECT_EQ(texts(ObjectList), (Strings{"*Pick", "*Van", "*Axe"}));

    // Without OLF_NORMAL the entries carry no text but still have their numbers, so numbers() is
    // what tells them apart.
    SetObjectListAttr(0, 0);
    AskAll(niko, REL_HAS, BuildObjectList);
    EXPECT_EQ(texts(ObjectList), (Strings{"<none>", "<none>", "<none>"}));
    EXPECT_EQ(numbers(ObjectList), (std::vector<uint32_t>{9502, 5, 9501}));
}

TEST_F(DisplayLists, PrivateListOutlivesTheNextBuild) {
    List *mine = SetObjectListAttr(OLF_PRIVATE_LIST | OLF_NORMAL, Object_Car);
    AskAll(niko, REL_HAS, BuildObjectList);
    EXPECT_EQ(mine, ObjectListPrivate);
    SetObjectListAttr(OLF_NORMAL, 0);
    AskAll(niko, REL_HAS, BuildObjectList);
    EXPECT_EQ(texts(mine), (Strings{"Van"}));
    EXPECT_EQ(texts(ObjectList).size(), 3u);
}

char *price(uint32_t nr, uint32_t, void *) {
    // The buffer is static because the caller reads it after the return; each call overwrites the
    // text of the one before.
    static char text[300];
    if (nr == 9501) return strcpy(text, "$10");
    memset(text, '9', 299); // a suffix longer than any entry
    text[299] = 0;
    return text;
}

TEST_F(DisplayLists, SuffixesArePaddedToTheWidthAndBounded) {
    ObjectListSuccString = price;
    ObjectListWidth = 48;
    SetObjectListAttr(0x37, Object_Tool);
    AskAll(niko, REL_HAS, BuildObjectList);
    ObjectListSuccString = nullptr;
    ObjectListWidth = 0;
    Strings t = texts(ObjectListPrivate);
    ASSERT_EQ(t.size(), 2u);
    // "*", the name, blanks to 48 characters after the "*", the suffix.
    EXPECT_EQ(t[1], "*Axe" + std::string(42, ' ') + "$10");
    // Name 3, blanks 42 and suffix 3 make 48; the star comes on top, so the entry is 49 long.
    EXPECT_EQ(t[1].size(), 49u);
    // The count wraps at 256 (4 + 299 gives 47: one blank), and the text is
    // cut to the entry's buffer.
    EXPECT_EQ(t[0], "*Pick " + std::string(OBJ_LIST_TEXT_MAX - 1 - 6, '9'));

    // Padding without a suffix, a width past what the buffer holds, and a
    // name as long as the buffer.
    make<ToolRecord>(9503, Object_Tool, std::string(400, 'n').c_str());
    ObjectListWidth = 1000;
    SetObjectListAttr(OLF_NORMAL | OLF_ALIGNED, 0);
    dbAddObjectNode(ObjectList, 5, OLF_NORMAL | OLF_ALIGNED);
    dbAddObjectNode(ObjectList, 9503, OLF_NORMAL | OLF_INCLUDE_NAME);
    ObjectListWidth = 0;
    t = texts(ObjectList);
    EXPECT_EQ(t[0], "Van" + std::string(OBJ_LIST_TEXT_MAX - 1 - 3, ' '));
    // The star and OBJ_LIST_TEXT_MAX - 2 letters fill all but one byte of the buffer, which is
    // left for the terminating zero.
    EXPECT_EQ(t[1], "*" + std::string(OBJ_LIST_TEXT_MAX - 2, 'n'));
}

TEST_F(DisplayLists, TextEntriesAndRemoval) {
    SetObjectListAttr(OLF_NORMAL, 0);
    AskAll(niko, REL_HAS, BuildObjectList);
    ExpandObjectList(ObjectList, "No, thanks");
    EXPECT_EQ(texts(ObjectList), (Strings{"Pick", "Van", "Axe", "No, thanks"}));
    EXPECT_EQ(dbHasObjectNode(ObjectList, 5)->data, dbGetObject(5));
    EXPECT_EQ(dbHasObjectNode(ObjectList, 77), nullptr);
    // The text entry has number 0, so this takes out "No, thanks"; removing 77, which is not in
    // the list, changes nothing.
    dbRemObjectNode(ObjectList, 0);
    dbRemObjectNode(ObjectList, 5);
    dbRemObjectNode(ObjectList, 77);
    EXPECT_EQ(texts(ObjectList), (Strings{"Pick", "Axe"}));
}

TEST_F(DisplayLists, SortingIsAscendingAndReversesTies) {
    SetObjectListAttr(OLF_NORMAL, 0);
    dbAddObjectNode(ObjectList, 5, OLF_NORMAL);
    dbAddObjectNode(ObjectList, 9501, OLF_NORMAL);
    ExpandObjectList(ObjectList, "second van");
    // tail.pred is the entry just appended. Giving it number 5 makes it tie with the van, so the
    // order of equal numbers can be seen.
    reinterpret_cast<ObjectListNode *>(ObjectList->tail.pred)->nr = 5;
    dbAddObjectNode(ObjectList, 3, 0);
    EXPECT_EQ(dbSortObjectList(&ObjectList, dbStdCompareObjects), 4u);
    // The entries went in as 5, 9501, 5, 3. The later of the two fives comes out first, which the
    // texts below confirm.
    EXPECT_EQ(numbers(ObjectList), (std::vector<uint32_t>{3, 5, 5, 9501}));
    EXPECT_EQ(texts(ObjectList), (Strings{"<none>", "second van", "Van", "Axe"}));

    // Sorted through another pointer, the shared list still follows.
    List *shared = ObjectList;
    dbSortObjectList(&shared, dbStdCompareObjects);
    EXPECT_EQ(ObjectList, shared);
    SetObjectListAttr(OLF_NORMAL, 0);

    List *empty = SetObjectListAttr(OLF_PRIVATE_LIST, 0);
    EXPECT_EQ(dbSortObjectList(&empty, dbStdCompareObjects), 0u);
    EXPECT_EQ(empty, ObjectListPrivate);
}

TEST_F(DisplayLists, SortingAStretchKeepsTiesAndTheRest) {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, 0);
    const char *tags[] = {"a", "b", "c", "d", "e", "f"};
    const uint32_t nrs[] = {9, 7, 4, 7, 2, 1};
    for (int i = 0; i < 6; i++) {
        ExpandObjectList(list, tags[i]);
        reinterpret_cast<ObjectListNode *>(list->tail.pred)->nr = nrs[i];
    }
    auto nth = [&](uint32_t n) { return static_cast<ObjectListNode *>(GetNthNode(list, n)); };
    // Positions count from 0 and both ends belong to the stretch: b7 c4 d7 e2 becomes e2 c4 b7 d7.
    // b stays ahead of d, and a9 and f1 keep their places although they are out of order.
    dbSortPartOfList(list, nth(1), nth(4), dbStdCompareObjects);
    EXPECT_EQ(texts(list), (Strings{"a", "e", "c", "b", "d", "f"}));
    // From the first entry, and a stretch of one.
    dbSortPartOfList(list, nth(0), nth(2), dbStdCompareObjects);
    // The first three entries were a9 e2 c4 and become e2 c4 a9; nth() looks the positions up
    // afresh in the list as it now stands.
    EXPECT_EQ(texts(list), (Strings{"e", "c", "a", "b", "d", "f"}));
    dbSortPartOfList(list, nth(5), nth(5), dbStdCompareObjects);
    EXPECT_EQ(texts(list), (Strings{"e", "c", "a", "b", "d", "f"}));
}

} // namespace
