/*
 * Checks the named-node lists: building, searching, relinking and removing nodes, and reading and
 * writing them as text files. A node is one allocation holding the header, an optional larger
 * record and the name behind it, and the memory total is compared before and after to show that
 * nothing leaks. Positions count from 0, and a search for a position answers "not found" with the
 * number of nodes. Nodes made without a list belong to the caller until they are linked into one
 * or freed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/atomic.h"
#include "base/base.h"
#include "base/list.h"
#include "base/memory.h"
#include "testutil.h"

namespace {

// Link has to stay the first member: the list code handles a Rec through a ListNode pointer to the
// same address.
struct Rec {
    ListNode Link;
    int value;
};

// CreateNode with a list appends at the tail, so the nodes keep the order of the names. The caller
// must release the result with RemoveList.
List *makeList(std::initializer_list<const char *> names) {
    List *list = CreateList();
    for (const char *n : names)
        CreateNode(list, sizeof(Rec), n);
    return list;
}

std::string names(List *list) {
    std::string s;
    // The last element reached through succ is an end mark whose own succ is null. Stopping there
    // keeps it out of the result, and an empty list gives "".
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
        s += std::string(n->name ? n->name : "<null>") + ",";
    return s;
}

TEST(List, EmptyListHasNoNodes) {
    int32_t before = memGetAllocatedMem();
    List *list = CreateList();
    EXPECT_EQ(GetNthNode(list, 0), nullptr);
    EXPECT_EQ(GetNrOfNodes(list), 0u);
    EXPECT_EQ(RemHeadNode(list), nullptr);
    EXPECT_EQ(RemTailNode(list), nullptr);
    // Static, because a lambda that captures nothing can still change it. It is set to 0
    // separately so that a repeated run of the test starts afresh.
    static int calls;
    calls = 0;
    foreach (list, [](void *) { calls++; })
        ;
    EXPECT_EQ(calls, 0);
    TempDir dir;
    WriteList(list, (dir / "empty.lst").c_str());
    EXPECT_EQ(readFile(dir / "empty.lst"), "");
    RemoveList(list);
    EXPECT_EQ(memGetAllocatedMem(), before);
}

TEST(List, PositionsAndLookups) {
    List *list = makeList({"a", "b", "c"});
    List *other = makeList({"x"});
    EXPECT_STREQ(NODE_NAME(GetNthNode(list, 0)), "a");
    EXPECT_STREQ(NODE_NAME(GetNthNode(list, 2)), "c");
    EXPECT_EQ(GetNthNode(list, 3), nullptr);
    // The node belongs to the other list, so the answer is 3, the number of nodes in this one. A
    // caller must compare with the count before using the result as a position.
    EXPECT_EQ(GetNodeNrByAddr(list, GetNthNode(other, 0)), 3u);
    EXPECT_EQ(GetNodeNr(list, "b"), 1u);
    EXPECT_EQ(GetNodeNr(list, "zz"), 3u);
    EXPECT_EQ(GetNode(list, "c"), GetNthNode(list, 2));
    // NULL names never match, not even an unnamed node.
    CreateNode(list, 0, nullptr);
    EXPECT_EQ(GetNode(list, nullptr), nullptr);
    EXPECT_EQ(GetNodeNr(list, nullptr), 4u);
    RemoveList(list);
    RemoveList(other);
}

TEST(List, AddNodeAndLinkTakeNullDifferently) {
    List *list = makeList({"a", "b"});
    // With no predecessor, AddNode puts the node in front and Link puts it at the end. From "a,b"
    // that gives "first,a,b" and then "first,a,b,last"; swapping the two calls in a caller would
    // move its nodes to the other end.
    AddNode(list, CreateNode(nullptr, 0, "first"), nullptr);
    Link(list, CreateNode(nullptr, 0, "last"), nullptr);
    AddNode(list, CreateNode(nullptr, 0, "behindA"), GetNode(list, "a"));
    AddHeadNode(list, CreateNode(nullptr, 0, "head"));
    AddTailNode(list, CreateNode(nullptr, 0, "tail"));
    EXPECT_EQ(names(list), "head,first,a,behindA,b,last,tail,");
    RemoveList(list);
}

TEST(List, MoveReplaceAndRemove) {
    int32_t before = memGetAllocatedMem();
    List *list = makeList({"a", "b", "c"});
    void *pred = nullptr;
    // UnLink takes the node out without freeing it and stores its predecessor in pred. The same
    // node can then go back in behind "c", turning "a,b,c" into "a,c,b".
    void *b = UnLink(list, "b", &pred);
    EXPECT_EQ(pred, GetNode(list, "a"));
    Link(list, b, GetNode(list, "c"));
    EXPECT_EQ(names(list), "a,c,b,");
    EXPECT_EQ(UnLink(list, "missing", &pred), nullptr);

    // The replaced node is freed as well: the memory check at the end would otherwise find it
    // still counted.
    ReplaceNode(list, "c", CreateNode(nullptr, sizeof(Rec), "C2"));
    EXPECT_EQ(names(list), "a,C2,b,");
    RemoveNode(list, "a");
    RemoveNode(list, "nothing");
    EXPECT_EQ(names(list), "C2,b,");
    // A null name removes every node but keeps the list itself, which still needs RemoveList.
    RemoveNode(list, nullptr);
    EXPECT_EQ(GetNrOfNodes(list), 0u);
    RemoveList(list);
    EXPECT_EQ(memGetAllocatedMem(), before);
}

TEST(List, NodeLayoutAndAccounting) {
    int32_t before = memGetAllocatedMem();
    // Size 0 stands for a bare header. The name is copied directly behind it, so "abc" costs
    // sizeof(ListNode) plus 4 bytes, three letters and the closing zero.
    ListNode *bare = static_cast<ListNode *>(CreateNode(nullptr, 0, "abc"));
    EXPECT_EQ(bare->size, sizeof(ListNode));
    EXPECT_EQ(bare->succ, nullptr);
    EXPECT_EQ(bare->name, reinterpret_cast<char *>(bare) + sizeof(ListNode));
    EXPECT_EQ(memGetAllocatedMem() - before, int32_t(sizeof(ListNode) + 4));
    FreeNode(bare);
    // With a record size the name starts behind the whole record, and the fields after the header
    // begin as zero.
    Rec *rec = static_cast<Rec *>(CreateNode(nullptr, sizeof(Rec), "name"));
    EXPECT_EQ(rec->value, 0);
    EXPECT_EQ(rec->Link.name, reinterpret_cast<char *>(rec) + sizeof(Rec));
    FreeNode(rec);
    EXPECT_EQ(memGetAllocatedMem(), before);
}

TEST(ListDeathTest, NodeSmallerThanHeaderIsInternalError) {
    EXPECT_EXIT(CreateNode(nullptr, 4, "x"), testing::ExitedWithCode(255), "");
}

TEST(ListFile, ReadSkipsCommentsCutsLongLinesAndDropsLastLineWithoutCR) {
    hxDefaultSettings();
    setup.debugLevel = 0;
    TempDir dir;
    std::string longLine(300, 'x');
    // Four lines go in and two nodes come out: the comment is skipped, the empty line stays as "",
    // 300 characters are cut to 256 with no second node for the rest, and "last" is lost because
    // no CR follows it.
    writeFile(dir / "l.lst", ";comment\r\n\r\n" + longLine + "\r\nlast");
    List *list = CreateList();
    EXPECT_EQ(ReadList(list, 0, (dir / "l.lst").c_str()), 2u);
    EXPECT_STREQ(NODE_NAME(GetNthNode(list, 0)), "");
    EXPECT_EQ(std::string(NODE_NAME(GetNthNode(list, 1))), std::string(256, 'x'));
    RemoveList(list);
}

TEST(ListFile, WriteGivesCrLfLinesAndReadsBack) {
    hxDefaultSettings();
    setup.debugLevel = 0;
    TempDir dir;
    List *list = makeList({"one", "", "three"});
    CreateNode(list, 0, nullptr); // unnamed: an empty line
    ASSERT_TRUE(WriteList(list, (dir / "w.lst").c_str()));
    EXPECT_EQ(readFile(dir / "w.lst"), "one\r\n\r\nthree\r\n\r\n");
    // The text is first written under the staged name, which must be gone once the write has
    // succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string("w.lst") + ATOM_STAGED_SUFFIX)));
    // A list that cannot be written is reported, not fatal, and leaves
    // the earlier file.
    writeFile(dir / (std::string("w.lst") + ATOM_STAGED_SUFFIX + "/in-the-way"), "");
    // A folder with a file in it now occupies the staged name, so the staged file cannot be
    // created and the write fails before w.lst is touched.
    List *other = makeList({"four"});
    EXPECT_FALSE(WriteList(other, (dir / "w.lst").c_str()));
    RemoveList(other);
    EXPECT_EQ(readFile(dir / "w.lst"), "one\r\n\r\nthree\r\n\r\n");
    List *back = CreateList();
    EXPECT_EQ(ReadList(back, sizeof(Rec), (dir / "w.lst").c_str()), 4u);
    // The unnamed node comes back with an empty name; names() would show "<null>" if it were still
    // unnamed. A file cannot keep the two apart.
    EXPECT_EQ(names(back), "one,,three,,");
    RemoveList(list);
    RemoveList(back);
}

} // namespace
