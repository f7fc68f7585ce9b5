/*
 * Keeps records in doubly linked lists between two sentinels, so inserting and removing need no
 * special case for an empty list or its ends. Walks start at head.succ and stop at the node whose
 * succ is null, the tail sentinel. The Rem and UnLink functions only take a node out; FreeNode
 * gives its memory back, so a linked node must be taken out first.
 */
#include "base/list.h"

#include <cstdio>
#include <cstring>

#include "base/atomic.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"

static ListNode *N(void *node) {
    return static_cast<ListNode *>(node);
}

static bool listNameIs(ListNode *node, const char *name) {
    // A NULL name matches nothing, not even a node without a name.
    return name && node->name && strcmp(node->name, name) == 0;
}

List *CreateList() {
    List *list = static_cast<List *>(HXAllocMem(sizeof(List), 1));
    if (!list) return nullptr;
    list->head.succ = &list->tail;
    list->head.pred = nullptr;
    list->tail.succ = nullptr;
    list->tail.pred = &list->head;
    return list;
}

// Record and name share one block: size 40 with the name "Door" allocates 45 bytes and puts the
// name at offset 40. Size 0 means a bare ListNode. The block is zeroed, so links and record fields
// start at 0. With a null list the node stays unlinked.
void *CreateNode(List *list, uint32_t size, const char *name) {
    if (size == 0) size = sizeof(ListNode);
    if (size < sizeof(ListNode)) ErrorMsg(ErrInternal, ModuleMem, 666);
    uint32_t nameLen = name ? uint32_t(strlen(name)) + 1 : 0;
    ListNode *node = static_cast<ListNode *>(HXAllocMem(size + nameLen, 1));
    if (!node) return nullptr;
    node->size = size;
    if (name) {
        node->name = reinterpret_cast<char *>(node) + size;
        memcpy(node->name, name, nameLen);
    }
    if (list) AddTailNode(list, node);
    return node;
}

// pred may be the head sentinel or a linked node, never the tail, whose succ is null. The old
// successor is reached through pred->succ, so that link must be overwritten last.
static void listInsertBehind(ListNode *node, ListNode *pred) {
    node->succ = pred->succ;
    node->pred = pred;
    pred->succ->pred = node;
    pred->succ = node;
}

// A null predecessor puts the node first; in Link it puts the node last.
void *AddNode(List *list, void *node, void *predecessor) {
    listInsertBehind(N(node), predecessor ? N(predecessor) : &list->head);
    return node;
}

void *Link(List *list, void *node, void *predecessor) {
    listInsertBehind(N(node), predecessor ? N(predecessor) : list->tail.pred);
    return node;
}

void AddTailNode(List *list, void *node) {
    listInsertBehind(N(node), list->tail.pred);
}

void AddHeadNode(List *list, void *node) {
    listInsertBehind(N(node), &list->head);
}

void *RemNode(void *node) {
    ListNode *n = N(node);
    if (n->succ) n->succ->pred = n->pred;
    if (n->pred) n->pred->succ = n->succ;
    n->succ = n->pred = nullptr;
    return node;
}

void *RemHeadNode(List *list) {
    if (list->head.succ == &list->tail) return nullptr;
    return RemNode(list->head.succ);
}

void *RemTailNode(List *list) {
    if (list->tail.pred == &list->head) return nullptr;
    return RemNode(list->tail.pred);
}

void *UnLinkByAddr(List *list, void *node, void **predecessor) {
    // Must be read before RemNode clears it. For the first node it is the head sentinel, which
    // AddNode and Link accept.
    if (predecessor) *predecessor = N(node)->pred;
    return RemNode(node);
}

void *UnLink(List *list, const char *name, void **predecessor) {
    void *node = GetNode(list, name);
    if (!node) {
        if (predecessor) *predecessor = nullptr;
        return nullptr;
    }
    return UnLinkByAddr(list, node, predecessor);
}

void *GetNthNode(List *list, uint32_t n) {
    ListNode *node = list->head.succ;
    for (uint32_t i = 0; node->succ; i++, node = node->succ)
        if (i == n) return node;
    return nullptr;
}

uint32_t GetNrOfNodes(List *list) {
    uint32_t count = 0;
    for (ListNode *node = list->head.succ; node->succ; node = node->succ)
        count++;
    return count;
}

// A node that is not found gives the number of nodes, so 3 in a list of three, where the last
// index is 2.
uint32_t GetNodeNrByAddr(List *list, void *wanted) {
    uint32_t i = 0;
    for (ListNode *node = list->head.succ; node->succ; node = node->succ, i++)
        if (node == wanted) return i;
    return i;
}

uint32_t GetNodeNr(List *list, const char *name) {
    uint32_t i = 0;
    for (ListNode *node = list->head.succ; node->succ; node = node->succ, i++)
        if (listNameIs(node, name)) return i;
    return i;
}

void *GetNode(List *list, const char *name) {
    for (ListNode *node = list->head.succ; node->succ; node = node->succ)
        if (listNameIs(node, name)) return node;
    return nullptr;
}

// The function may free its own node, but must not remove the one after it, already held in next.
void foreach (List *list, void (*function)(void *node)) {
    for (ListNode *node = list->head.succ, *next; node->succ; node = next) {
        next = node->succ; // the function may unlink the node
        function(node);
    }
}

// HXFreeMem needs the size that CreateNode allocated, so it is worked out again from the record
// and the name. The name's length must not change while the node lives, or the memory count
// drifts.
void FreeNode(void *node) {
    ListNode *n = N(node);
    uint32_t size = n->size + (n->name ? uint32_t(strlen(n->name)) + 1 : 0);
    HXFreeMem(node, size);
}

// newNode must not be in a list yet; pointers to oldNode are invalid afterwards.
void ReplaceNodeByAddr(List *list, void *oldNode, void *newNode) {
    void *pred = nullptr;
    UnLinkByAddr(list, oldNode, &pred);
    listInsertBehind(N(newNode), pred ? N(pred) : &list->head);
    FreeNode(oldNode);
}

void ReplaceNode(List *list, const char *name, void *newNode) {
    void *old = GetNode(list, name);
    if (old) ReplaceNodeByAddr(list, old, newNode);
}

void RemoveNode(List *list, const char *name) {
    if (name) {
        void *node = GetNode(list, name);
        if (node) FreeNode(RemNode(node));
        return;
    }
    while (void *node = RemTailNode(list))
        FreeNode(node);
}

void RemoveList(List *list) {
    if (!list) return;
    RemoveNode(list, nullptr);
    FreeList(list);
}

void FreeList(List *list) {
    HXFreeMem(list, sizeof(List));
}

// Appends to what the list already holds. Lines starting with ; are neither stored nor counted. An
// empty line becomes a node named "", so a nameless node saved by WriteList comes back with an
// empty name.
uint32_t ReadList(List *list, uint32_t size, const char *path) {
    DiskFile *file = dskOpen(path, "rb");
    char line[LIST_LINE_MAX + 1];
    uint32_t count = 0;
    while (dskGetLine(line, LIST_LINE_MAX, file)) {
        if (line[0] == ';') continue;
        if (!CreateNode(list, size, line)) {
            RemoveNode(list, nullptr);
            dskClose(file);
            return 0;
        }
        count++;
    }
    dskClose(file);
    return count;
}

bool WriteList(List *list, const char *path, AtomicSave *save) {
    // Each line needs its name plus two bytes for CR LF: the names A and Door give 3 + 6 = 9.
    uint32_t length = 0;
    for (ListNode *node = list->head.succ; node->succ; node = node->succ)
        length += (node->name ? uint32_t(strlen(node->name)) : 0) + 2;
    char *text = static_cast<char *>(HXAllocMem(length, 0));
    if (!text) return false;
    char *at = text;
    for (ListNode *node = list->head.succ; node->succ; node = node->succ) {
        // A node without a name is written as an empty line.
        size_t n = node->name ? strlen(node->name) : 0;
        memcpy(at, node->name ? node->name : "", n);
        memcpy(at + n, "\r\n", 2);
        at += n + 2;
    }
    bool ok = atomWrite(save, path, text, length);
    HXFreeMem(text, length);
    return ok;
}
