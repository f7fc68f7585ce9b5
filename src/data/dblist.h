// Display lists: the objects related to some object, as the lines of a
// bubble or menu, as a selection, or as a work list of records.
#pragma once

#include <cstdint>

#include "base/list.h"

struct ObjectListNode {
    ListNode Link; // name: the display text or NULL
    uint32_t nr;   // 0 for a text-only entry
    uint32_t type;
    void *data; // the object's record, NULL for a text-only entry
};

enum : uint32_t {
    OLF_NORMAL = 0x01,       // the entry gets the object's name
    OLF_INCLUDE_NAME = 0x02, // the text starts with "*" (a selectable line)
    OLF_PRIVATE_LIST = 0x04, // build into ObjectListPrivate
    OLF_ADD_SUCC_STRING = 0x10,
    OLF_ALIGNED = 0x20, // with 0x10: pad to ObjectListWidth
};

// Size of the text buffer of one entry, NUL included.
constexpr uint32_t OBJ_LIST_TEXT_MAX = 256;

extern List *ObjectList;
extern List *ObjectListPrivate;
extern uint32_t ObjectListFlags;
extern uint32_t ObjectListType;
extern char *(*ObjectListSuccString)(uint32_t nr, uint32_t type, void *data);
extern uint32_t ObjectListWidth;

typedef int32_t (*ObjectListCompare)(ObjectListNode *a, ObjectListNode *b);

List *SetObjectListAttr(uint32_t flags, uint32_t typeFilter);
void BuildObjectList(void *record);
ObjectListNode *dbAddObjectNode(List *list, uint32_t nr, uint32_t flags);
void ExpandObjectList(List *list, const char *text);
ObjectListNode *dbHasObjectNode(List *list, uint32_t nr);
void dbRemObjectNode(List *list, uint32_t nr);
int32_t dbStdCompareObjects(ObjectListNode *a, ObjectListNode *b);
uint32_t dbSortObjectList(List **list, ObjectListCompare compare);
void dbSortPartOfList(List *list, ObjectListNode *first, ObjectListNode *last,
                      ObjectListCompare compare);

// Called by dbInit and dbDone.
void dbInitObjectList();
void dbDoneObjectList();
