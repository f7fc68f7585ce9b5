// Relations: numbered tables of directed, parameterised pairs between
// objects, kept in one chain; read from and written to relation files.
#pragma once

#include <cstdint>
#include <functional>

#include "data/dataids.h"

struct AtomicSave;

// The parameter that means "no value".
constexpr uint32_t NO_PARAMETER = 0xFFFFFFFFu;

// AskP comparison flags.
enum : uint32_t {
    CMP_EQUAL = 1,
    CMP_NOT_EQUAL = 2,
    CMP_HIGHER = 4,
    CMP_LOWER = 8,
};

struct RelationPair {
    RelationPair *next;
    void *left;
    void *right;
    uint32_t parameter;
};

struct RelationTable {
    RelationTable *next;
    RelationId id;
    RelationPair *pairs;
};

extern RelationTable *RelationList;

// Key hooks: same key; key of a decimal object number; a key's number as text.
extern uint32_t (*CompareKey)(void *a, void *b);
extern void *(*EncodeKey)(const char *text);
extern char *(*DecodeKey)(void *key);

RelationId AddRelation(RelationId id);
RelationId RemRelation(RelationId id);
void RemRelations(uint32_t offset, uint32_t size);
RelationId CloneRelation(RelationId from, RelationId to);

RelationId SetP(void *left, RelationId id, void *right, uint32_t parameter);
uint32_t GetP(void *left, RelationId id, void *right);
RelationId AskP(void *left, RelationId id, void *right, uint32_t value, uint32_t flags);
void AskAll(void *left, RelationId id, void (*function)(void *));
RelationId UnSet(void *left, RelationId id, void *right);
void UnSetAll(void *key, void (*function)(void *));

// A damaged file gives 0 and a level-1 message naming it and the line.
uint32_t LoadRelations(const char *path);
// Tables and pairs the last LoadRelations put into its lookup indexes; it
// stays within the file's line count plus the store's size (tests check that
// a load does not grow with the headers it meets).
uint32_t relLoadWork();
// Writes the tables of the range through the atomic writer: into the save
// when one is given, else as a file of its own; 0 when nothing was written.
uint32_t SaveRelations(const char *path, uint32_t offset, uint32_t size,
                       AtomicSave *save = nullptr);
// A dry run of LoadRelations that touches nothing: true when the file would
// load and every object number it names is known; false with a level-1
// message naming the file and the line otherwise.
bool CheckRelations(const char *path, const std::function<bool(uint32_t nr)> &known);
// The relation file being loaded, or NULL: for messages about its keys.
const char *relLoadingFile();
