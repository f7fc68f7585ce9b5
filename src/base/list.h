// The program-wide doubly linked list. Every record kept in a list starts
// with a ListNode; the node's name is stored right behind the record.
#pragma once

#include <cstdint>

struct AtomicSave;

struct ListNode {
    ListNode *succ;
    ListNode *pred;
    char *name;
    uint32_t size; // the whole record, node header included, name not counted
};

// Two sentinels in one block: head.pred and tail.succ are always NULL.
struct List {
    ListNode head;
    ListNode tail;
};

// Longest line a list file line is cut to.
constexpr uint32_t LIST_LINE_MAX = 256;

List *CreateList();
void *CreateNode(List *list, uint32_t size, const char *name);
void *AddNode(List *list, void *node, void *predecessor);
void *Link(List *list, void *node, void *predecessor);
void AddTailNode(List *list, void *node);
void AddHeadNode(List *list, void *node);
void *RemNode(void *node);
void *RemHeadNode(List *list);
void *RemTailNode(List *list);
void *UnLinkByAddr(List *list, void *node, void **predecessor);
void *UnLink(List *list, const char *name, void **predecessor);
void *GetNthNode(List *list, uint32_t n);
uint32_t GetNrOfNodes(List *list);
uint32_t GetNodeNrByAddr(List *list, void *node);
uint32_t GetNodeNr(List *list, const char *name);
void *GetNode(List *list, const char *name);
void foreach (List *list, void (*function)(void *node));
void FreeNode(void *node);
void ReplaceNodeByAddr(List *list, void *oldNode, void *newNode);
void ReplaceNode(List *list, const char *name, void *newNode);
void RemoveNode(List *list, const char *name);
void RemoveList(List *list);
void FreeList(List *list);
uint32_t ReadList(List *list, uint32_t size, const char *path);
// Writes the names, one CR LF line each, through the atomic writer: into
// the save when one is given, else as a file of its own. false when it was
// not written (the earlier file then stands).
bool WriteList(List *list, const char *path, AtomicSave *save = nullptr);

// Removes a list when the frame that holds it is left, by a return or by
// the unwinding of a quit (a wait's InpQuit).
class ListGuard {
  public:
    explicit ListGuard(List *list) : list_(list) {}
    ~ListGuard() { RemoveList(list_); }
    // Removes the list it holds and holds another in its place.
    void reset(List *list) {
        RemoveList(list_);
        list_ = list;
    }
    ListGuard(const ListGuard &) = delete;
    ListGuard &operator=(const ListGuard &) = delete;

  private:
    List *list_;
};

// Walking helpers for the usual head-to-tail loop.
inline ListNode *LIST_HEAD(List *l) {
    return l->head.succ;
}
inline ListNode *NODE_SUCC(void *n) {
    return static_cast<ListNode *>(n)->succ;
}
inline char *NODE_NAME(void *n) {
    return static_cast<ListNode *>(n)->name;
}
