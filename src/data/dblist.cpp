/*
 * Builds lists of database objects whose nodes carry a number, a type, a record pointer and an
 * optional display text. SetObjectListAttr must come first: it makes the target list and stores
 * the flags and type filter in globals. BuildObjectList then serves as the callback of a database
 * query and appends each matching record by those globals. Sorting replaces nodes with copies, so
 * node pointers do not survive it.
 */
#include "data/dblist.h"

#include <cstring>

#include "base/error.h"
#include "data/dataappl.h"

List *ObjectList;
List *ObjectListPrivate;
uint32_t ObjectListFlags;
uint32_t ObjectListType;
char *(*ObjectListSuccString)(uint32_t nr, uint32_t type, void *data);
uint32_t ObjectListWidth;

void dbInitObjectList() {
    if (ObjectList) return;
    ObjectList = CreateList();
    if (!ObjectList) ErrorMsg(ErrNoMemory, ModuleData, 3);
}

void dbDoneObjectList() {
    RemoveList(ObjectList);
    ObjectList = nullptr;
}

// A private list belongs to the caller, who must free it with RemoveList. Otherwise the previous
// ObjectList is freed here, and pointers into it become invalid. The settings stay in force until
// the next call.
List *SetObjectListAttr(uint32_t flags, uint32_t typeFilter) {
    ObjectListFlags = flags;
    ObjectListType = typeFilter;
    List *list = CreateList();
    if (!list) ErrorMsg(ErrNoMemory, ModuleData, 3);
    if (flags & OLF_PRIVATE_LIST) {
        ObjectListPrivate = list;
    } else {
        RemoveList(ObjectList);
        ObjectList = list;
    }
    return list;
}

// A type filter of 0 lets every record through.
void BuildObjectList(void *record) {
    if (ObjectListType && dbGetObjectType(record) != ObjectListType) return;
    List *list = (ObjectListFlags & OLF_PRIVATE_LIST) ? ObjectListPrivate : ObjectList;
    dbAddObjectNode(list, dbGetObjectNr(record), ObjectListFlags);
}

namespace {

// The text of one entry, cut to its buffer.
struct EntryText {
    char buf[OBJ_LIST_TEXT_MAX];
    uint32_t len = 0;

    EntryText() { buf[0] = 0; }
    void add(const char *s) {
        // One byte is held back for the terminator; text beyond the buffer is dropped without an
        // error.
        while (*s && len + 1 < OBJ_LIST_TEXT_MAX)
            buf[len++] = *s++;
        buf[len] = 0;
    }
    void addBlank() {
        if (len + 1 < OBJ_LIST_TEXT_MAX) buf[len++] = ' ';
        buf[len] = 0;
    }
};

// The node points at the record and does not copy it. With a null list the node stays unlinked
// until AddNode places it.
ObjectListNode *dbNewNode(List *list, const char *text, uint32_t nr, uint32_t type, void *data,
                          uint32_t size) {
    ObjectListNode *node = static_cast<ObjectListNode *>(CreateNode(list, size, text));
    if (!node) ErrorMsg(ErrInternal, ModuleData, 2);
    node->nr = nr;
    node->type = type;
    node->data = data;
    return node;
}

} // namespace

ObjectListNode *dbAddObjectNode(List *list, uint32_t nr, uint32_t flags) {
    void *record = dbGetObject(nr);
    uint32_t type = dbGetObjectType(record);
    if (!(flags & OLF_NORMAL))
        return dbNewNode(list, nullptr, nr, type, record, sizeof(ObjectListNode));

    EntryText text;
    if (flags & OLF_INCLUDE_NAME) text.add("*");
    if (record) {
        const char *name = dbGetObjectHeader(record)->Link.name;
        if (name) text.add(name);
    }
    const char *suffix = nullptr;
    if ((flags & OLF_ADD_SUCC_STRING) && ObjectListSuccString)
        suffix = ObjectListSuccString(nr, type, record);
    // Blanks go between name and suffix so that the suffixes end in one column. With width 20,
    // "*Door" and a suffix of 2 characters, n is 6 and 14 blanks follow. A text already at the
    // width gets none.
    if ((flags & (OLF_ADD_SUCC_STRING | OLF_ALIGNED)) && ObjectListWidth) {
        // The "*" does not count; the count wraps at 256 like a byte.
        uint32_t n = text.len + (suffix ? uint32_t(strlen(suffix)) : 0);
        if (flags & OLF_INCLUDE_NAME) n--;
        n &= 0xFF;
        for (; n < ObjectListWidth; n++)
            text.addBlank();
    }
    if (suffix) text.add(suffix);
    return dbNewNode(list, text.buf, nr, type, record, sizeof(ObjectListNode));
}

// Appends a plain text line. Its number and type are 0 and its data is null, so code walking the
// list must expect entries without a record.
void ExpandObjectList(List *list, const char *text) {
    dbNewNode(list, text, 0, 0, nullptr, sizeof(ObjectListNode));
}

ObjectListNode *dbHasObjectNode(List *list, uint32_t nr) {
    if (!list) return nullptr;
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ) {
        ObjectListNode *node = reinterpret_cast<ObjectListNode *>(n);
        if (node->nr == nr) return node;
    }
    return nullptr;
}

// Removes only the first node with this number; a missing number or a null list changes nothing.
void dbRemObjectNode(List *list, uint32_t nr) {
    ObjectListNode *node = dbHasObjectNode(list, nr);
    if (node) FreeNode(RemNode(node));
}

// The larger number returns -1, which the sort reads as "move on", so lists come out in ascending
// order.
int32_t dbStdCompareObjects(ObjectListNode *a, ObjectListNode *b) {
    if (a->nr > b->nr) return -1;
    if (a->nr < b->nr) return 1;
    return 0;
}

// An insertion sort into a new list; returns the number of entries, or 0 for a missing or empty
// list.
uint32_t dbSortObjectList(List **list, ObjectListCompare compare) {
    if (!list || !*list || !LIST_HEAD(*list)->succ) return 0;
    List *sorted = CreateList();
    if (!sorted) ErrorMsg(ErrNoMemory, ModuleData, 3);
    uint32_t count = 0;
    for (ListNode *n = LIST_HEAD(*list); n->succ; n = n->succ) {
        ObjectListNode *entry = reinterpret_cast<ObjectListNode *>(n);
        ListNode *at = LIST_HEAD(sorted);
        // The walk stops at an equal entry and the new one goes before it, which is why ties come
        // out reversed.
        while (at->succ && compare(entry, reinterpret_cast<ObjectListNode *>(at)) < 0)
            at = at->succ;
        ObjectListNode *copy = dbNewNode(nullptr, entry->Link.name, entry->nr, entry->type,
                                         entry->data, entry->Link.size);
        AddNode(sorted, copy, at->pred); // before `at`: behind its predecessor
        count++;
    }
    // The shared lists follow their copy, whichever pointer the caller passed,
    // so the next build never frees the old list a second time.
    List *old = *list;
    if (old == ObjectList) ObjectList = sorted;
    if (old == ObjectListPrivate) ObjectListPrivate = sorted;
    *list = sorted;
    RemoveList(old);
    return count;
}

// Sorts the stretch from first to last, both included, and leaves the rest in place. The two
// pointers are invalid afterwards, as the sort frees the nodes they name.
void dbSortPartOfList(List *list, ObjectListNode *first, ObjectListNode *last,
                      ObjectListCompare compare) {
    if (!list || !first || !last) return;
    // Remembers where the stretch began before it is taken out; null means it started at the head
    // of the list.
    ListNode *before = first->Link.pred == &list->head ? nullptr : first->Link.pred;
    List *part = CreateList();
    if (!part) ErrorMsg(ErrNoMemory, ModuleData, 3);

    // Moving each to the head reverses the stretch, so the sort, which
    // reverses ties, gives them back in their old order.
    ListNode *n = &first->Link;
    while (n->succ) {
        // The successor is read before RemNode and AddHeadNode relink the node.
        ListNode *next = n->succ;
        bool end = n == &last->Link;
        AddHeadNode(part, RemNode(n));
        if (end) break;
        n = next;
    }
    dbSortObjectList(&part, compare);

    ListNode *behind = before;
    // Each node goes behind the one placed before it, which keeps the sorted order and leaves part
    // empty.
    while (ListNode *m = static_cast<ListNode *>(RemHeadNode(part))) {
        AddNode(list, m, behind);
        behind = m;
    }
    RemoveList(part);
}
