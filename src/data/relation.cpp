#include "data/relation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/atomic.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "data/dataappl.h"

RelationTable *RelationList;

namespace {
// Lines, indexes and file images of a load or save are counted as game
// memory like the tables themselves.
typedef std::basic_string<char, std::char_traits<char>, HXAllocator<char>> RelString;
template <class K, class V, class H = std::hash<K>>
using RelMap = std::unordered_map<K, V, H, std::equal_to<K>, HXAllocator<std::pair<const K, V>>>;
} // namespace

uint32_t (*CompareKey)(void *a, void *b);
void *(*EncodeKey)(const char *text);
char *(*DecodeKey)(void *key);

static RelationTable *relFind(RelationId id) {
    for (RelationTable *t = RelationList; t; t = t->next)
        if (t->id == id) return t;
    return nullptr;
}

static bool relSame(void *a, void *b) {
    return CompareKey ? CompareKey(a, b) != 0 : a == b;
}

static RelationPair *relFindPair(RelationTable *t, void *left, void *right) {
    for (RelationPair *p = t->pairs; p; p = p->next)
        if (relSame(p->left, left) && relSame(p->right, right)) return p;
    return nullptr;
}

static RelationPair *relPushPair(RelationTable *t, void *left, void *right, uint32_t parameter) {
    RelationPair *p = static_cast<RelationPair *>(HXAllocMem(sizeof(RelationPair), 1));
    if (!p) return nullptr;
    p->left = left;
    p->right = right;
    p->parameter = parameter;
    p->next = t->pairs;
    t->pairs = p;
    return p;
}

static void relFreePairs(RelationTable *t) {
    RelationPair *p = t->pairs;
    while (p) {
        RelationPair *next = p->next;
        HXFreeMem(p, sizeof(RelationPair));
        p = next;
    }
    t->pairs = nullptr;
}

// A new empty table at the head of the chain; the caller knows the id is free.
static RelationTable *relPushTable(RelationId id) {
    RelationTable *t = static_cast<RelationTable *>(HXAllocMem(sizeof(RelationTable), 1));
    if (!t) return nullptr;
    t->id = id;
    t->pairs = nullptr;
    t->next = RelationList;
    RelationList = t;
    return t;
}

RelationId AddRelation(RelationId id) {
    if (relFind(id)) return 0;
    return relPushTable(id) ? id : 0;
}

RelationId RemRelation(RelationId id) {
    for (RelationTable **link = &RelationList; *link; link = &(*link)->next) {
        RelationTable *t = *link;
        if (t->id != id) continue;
        *link = t->next;
        relFreePairs(t);
        HXFreeMem(t, sizeof(RelationTable));
        return id;
    }
    return 0;
}

// (offset, offset + size], size 0 without an upper bound, summed wide.
static bool relInRange(RelationId id, uint32_t offset, uint32_t size) {
    return id > offset && (size == 0 || uint64_t(id) <= uint64_t(offset) + size);
}

void RemRelations(uint32_t offset, uint32_t size) {
    RelationTable **link = &RelationList;
    while (*link) {
        RelationTable *t = *link;
        if (relInRange(t->id, offset, size)) {
            *link = t->next;
            relFreePairs(t);
            HXFreeMem(t, sizeof(RelationTable));
        } else {
            link = &t->next;
        }
    }
}

RelationId CloneRelation(RelationId from, RelationId to) {
    RelationTable *source = relFind(from);
    if (!source) return 0;
    if (!relFind(to) && !AddRelation(to)) return 0;
    for (RelationPair *p = source->pairs; p; p = p->next)
        if (!SetP(p->left, to, p->right, p->parameter)) return 0;
    return to;
}

RelationId SetP(void *left, RelationId id, void *right, uint32_t parameter) {
    // A pair without an object could never be saved or looked up again.
    if (!left || !right) return 0;
    RelationTable *t = relFind(id);
    if (!t) return 0;
    if (RelationPair *p = relFindPair(t, left, right)) {
        if (parameter != NO_PARAMETER) p->parameter = parameter;
        return id;
    }
    return relPushPair(t, left, right, parameter) ? id : 0;
}

uint32_t GetP(void *left, RelationId id, void *right) {
    RelationTable *t = relFind(id);
    if (!t) return NO_PARAMETER;
    RelationPair *p = relFindPair(t, left, right);
    return p ? p->parameter : NO_PARAMETER;
}

RelationId AskP(void *left, RelationId id, void *right, uint32_t value, uint32_t flags) {
    RelationTable *t = relFind(id);
    if (!t) return 0;
    RelationPair *p = relFindPair(t, left, right);
    if (!p) return 0;
    uint32_t cmp = flags & 0xFF;
    if (!cmp || value == NO_PARAMETER) return id;
    uint32_t v = p->parameter;
    bool holds;
    if (cmp & CMP_HIGHER)
        holds = (cmp & CMP_EQUAL) ? v >= value : v > value;
    else if (cmp & CMP_LOWER)
        holds = (cmp & CMP_EQUAL) ? v <= value : v < value;
    else if (cmp & CMP_EQUAL)
        holds = v == value;
    else if (cmp & CMP_NOT_EQUAL)
        holds = v != value;
    else
        holds = false;
    return holds ? id : 0;
}

void AskAll(void *left, RelationId id, void (*function)(void *)) {
    RelationTable *t = relFind(id);
    if (!t || !function) return;
    RelationPair *p = t->pairs;
    while (p) {
        RelationPair *next = p->next; // the callback may drop the pair it is handed
        if (relSame(p->left, left)) function(p->right);
        p = next;
    }
}

RelationId UnSet(void *left, RelationId id, void *right) {
    RelationTable *t = relFind(id);
    if (!t) return 0;
    for (RelationPair **link = &t->pairs; *link; link = &(*link)->next) {
        RelationPair *p = *link;
        if (relSame(p->left, left) && relSame(p->right, right)) {
            *link = p->next;
            HXFreeMem(p, sizeof(RelationPair));
            return id;
        }
    }
    return 0;
}

void UnSetAll(void *key, void (*function)(void *)) {
    for (RelationTable *t = RelationList; t; t = t->next) {
        RelationPair **link = &t->pairs;
        while (*link) {
            RelationPair *p = *link;
            if (relSame(p->left, key) || relSame(p->right, key)) {
                if (function) function(key);
                *link = p->next;
                HXFreeMem(p, sizeof(RelationPair));
            } else {
                link = &p->next;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Relation files

namespace {

// Lines of a loaded file, ended by CR LF (a bare LF is taken too).
struct RelLines {
    const char *data;
    uint32_t length;
    uint32_t pos = 0;

    bool next(RelString &line) {
        if (pos >= length) return false;
        uint32_t start = pos;
        while (pos < length && data[pos] != '\n')
            pos++;
        uint32_t end = pos;
        if (pos < length) pos++; // the LF
        if (end > start && data[end - 1] == '\r') end--;
        line.assign(data + start, end - start);
        return true;
    }
    // Only blank lines are left.
    bool atEnd() const {
        for (uint32_t i = pos; i < length; i++)
            if (data[i] != '\r' && data[i] != '\n' && data[i] != ' ' && data[i] != '\t')
                return false;
        return true;
    }
};

// A decimal number, optionally signed, alone on its line but for blanks.
// Taken wide: "4294967295" and the signed "-1" both give 0xFFFFFFFF.
bool relParseNumber(const RelString &line, uint32_t *value) {
    size_t i = 0, n = line.size();
    while (i < n && (line[i] == ' ' || line[i] == '\t'))
        i++;
    bool negative = false;
    if (i < n && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    if (i >= n || line[i] < '0' || line[i] > '9') return false;
    uint64_t v = 0;
    for (; i < n && line[i] >= '0' && line[i] <= '9'; i++) {
        v = v * 10 + uint64_t(line[i] - '0');
        if (v > 0xFFFFFFFFull) return false;
    }
    while (i < n && (line[i] == ' ' || line[i] == '\t'))
        i++;
    if (i != n) return false;
    if (negative) {
        if (v > 0x80000000ull) return false;
        v = (0x100000000ull - v) & 0xFFFFFFFFull;
    }
    *value = uint32_t(v);
    return true;
}

struct PairKey {
    void *left, *right;
    bool operator==(const PairKey &o) const { return left == o.left && right == o.right; }
};
struct PairKeyHash {
    size_t operator()(const PairKey &k) const {
        return std::hash<void *>()(k.left) * 31 + std::hash<void *>()(k.right);
    }
};

uint32_t relWork; // see relLoadWork

// A table being filled by a load. With the database's pointer keys an
// index stands in for SetP's linear search; the result is the same.
struct RelLoadTable {
    RelationTable *table;
    bool indexed = false;
    RelMap<PairKey, RelationPair *, PairKeyHash> index;

    explicit RelLoadTable(RelationTable *t) : table(t) {}
    bool set(void *left, void *right, uint32_t parameter) {
        if (!left || !right) return false; // as SetP
        if (!indexed) {
            if (RelationPair *p = relFindPair(table, left, right)) {
                if (parameter != NO_PARAMETER) p->parameter = parameter;
                return true;
            }
            return relPushPair(table, left, right, parameter) != nullptr;
        }
        auto it = index.find(PairKey{left, right});
        if (it != index.end()) {
            if (parameter != NO_PARAMETER) it->second->parameter = parameter;
            return true;
        }
        RelationPair *p = relPushPair(table, left, right, parameter);
        if (!p) return false;
        index.emplace(PairKey{left, right}, p);
        relWork++;
        return true;
    }
};

// Every table of one load, found by its id. The chain and each table's pairs
// are indexed once per load, when first needed, so that a file whose tables
// come back under many headers loads in time linear in its size.
struct RelLoadTables {
    RelMap<RelationId, RelLoadTable> tables;
    bool indexPairs = CompareKey == dbCompareKeys;

    RelLoadTables() {
        for (RelationTable *t = RelationList; t; t = t->next, relWork++)
            tables.emplace(t->id, t); // ids are unique in the chain
    }
    // The table with this id, created at the head of the chain when new;
    // NULL when memory fails.
    RelLoadTable *get(RelationId id) {
        auto it = tables.find(id);
        if (it == tables.end()) {
            RelationTable *t = relPushTable(id);
            if (!t) return nullptr;
            relWork++;
            it = tables.emplace(id, t).first;
            it->second.indexed = indexPairs; // nothing to index yet
            return &it->second;
        }
        RelLoadTable &table = it->second;
        if (indexPairs && !table.indexed) {
            for (RelationPair *p = table.table->pairs; p; p = p->next, relWork++)
                table.index.emplace(PairKey{p->left, p->right}, p);
            table.indexed = true;
        }
        return &table;
    }
};

// Keys of the numbers met so far in one load: the store does not change
// while a file is read, and the same objects come up again and again.
struct RelKeyCache {
    RelMap<uint32_t, void *> keys;
    void *get(uint32_t nr) {
        auto it = keys.find(nr);
        if (it != keys.end()) return it->second;
        char text[12];
        snprintf(text, sizeof(text), "%u", nr);
        void *key = EncodeKey(text);
        keys.emplace(nr, key);
        return key;
    }
};

// The syntax of a relation file: "RELF", then tables of "RTAB", their id and
// triples of left, right and parameter. table is told each table's id and
// pair each triple of it; either refuses by returning false, as a line that
// is not a number does.
template <typename OnTable, typename OnPair>
bool relWalk(RelLines &in, OnTable table, OnPair pair) {
    RelString line;
    if (!in.next(line) || line != "RELF") return false;
    while (!in.atEnd()) {
        // Every table starts with "RTAB" and its id; anything else is a
        // damaged file, not the start of another table.
        uint32_t id;
        if (!in.next(line) || line != "RTAB") return false;
        if (!in.next(line) || !relParseNumber(line, &id)) return false;
        if (!table(id)) return false;
        while (!in.atEnd()) {
            uint32_t mark = in.pos;
            in.next(line);
            if (line == "RTAB") {
                in.pos = mark;
                break;
            }
            uint32_t left, right, parameter;
            if (!relParseNumber(line, &left)) return false;
            if (!in.next(line) || !relParseNumber(line, &right)) return false;
            if (!in.next(line) || !relParseNumber(line, &parameter)) return false;
            if (!pair(left, right, parameter)) return false;
        }
    }
    return true;
}

uint32_t relLoad(RelLines &in) {
    RelKeyCache keys;
    relWork = 0;
    RelLoadTables tables;
    RelLoadTable *table = nullptr;
    return relWalk(
        in, [&](uint32_t id) { return (table = tables.get(id)) != nullptr; },
        [&](uint32_t left, uint32_t right, uint32_t parameter) {
            return table->set(keys.get(left), keys.get(right), parameter);
        });
}

} // namespace

uint32_t relLoadWork() {
    return relWork;
}

namespace {

const char *relFileInLoad;

// The line of the file that a position lies on, from 1.
uint32_t relLineAt(const char *data, uint32_t pos) {
    uint32_t line = 1;
    for (uint32_t i = 0; i < pos; i++)
        line += data[i] == '\n';
    return line;
}

// The syntax of relLoad, with the object numbers handed to known.
bool relCheck(RelLines &in, const std::function<bool(uint32_t)> &known, uint32_t *unknown) {
    return relWalk(
        in, [](uint32_t) { return true; },
        [&](uint32_t left, uint32_t right, uint32_t) {
            for (uint32_t nr : {left, right})
                if (!known(nr)) {
                    *unknown = nr;
                    return false;
                }
            return true;
        });
}

} // namespace

const char *relLoadingFile() {
    return relFileInLoad;
}

uint32_t LoadRelations(const char *path) {
    uint32_t length = 0;
    char *data = static_cast<char *>(dskLoadSized(path, &length));
    RelLines in{data, length};
    relFileInLoad = path;
    uint32_t result = relLoad(in);
    relFileInLoad = nullptr;
    if (!result)
        DebugMsg(1, ModuleData, "Relation file %s is damaged at line %u", path,
                 relLineAt(data, in.pos));
    free(data);
    return result;
}

bool CheckRelations(const char *path, const std::function<bool(uint32_t nr)> &known) {
    uint32_t length = 0;
    char *data = static_cast<char *>(dskTryLoad(path, &length));
    if (!data) {
        DebugMsg(1, ModuleData, "Cannot read %s", path);
        return false;
    }
    RelLines in{data, length};
    uint32_t unknown = 0;
    bool ok = relCheck(in, known, &unknown);
    if (!ok && unknown)
        DebugMsg(1, ModuleData, "Relation file %s names no object %u at line %u", path, unknown,
                 relLineAt(data, in.pos));
    else if (!ok)
        DebugMsg(1, ModuleData, "Relation file %s is damaged at line %u", path,
                 relLineAt(data, in.pos));
    free(data);
    return ok;
}

uint32_t SaveRelations(const char *path, uint32_t offset, uint32_t size, AtomicSave *save) {
    if (!RelationList) return 0;
    RelString out = "RELF\r\n";
    char number[16];
    for (RelationTable *t = RelationList; t; t = t->next) {
        if (!relInRange(t->id, offset, size)) continue;
        snprintf(number, sizeof(number), "%u", t->id);
        out += "RTAB\r\n";
        out += number;
        out += "\r\n";
        for (RelationPair *p = t->pairs; p; p = p->next) {
            out += DecodeKey(p->left);
            out += "\r\n";
            out += DecodeKey(p->right);
            out += "\r\n";
            snprintf(number, sizeof(number), "%u", p->parameter);
            out += number;
            out += "\r\n";
        }
    }
    return atomWrite(save, path, out.data(), out.size()) ? 1 : 0;
}
