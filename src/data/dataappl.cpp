#include "data/dataappl.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/base.h"
#include "base/byteview.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"

List *objHash[OBJ_HASH_SIZE];
uint32_t ObjectLoadMode = 1;

// ---------------------------------------------------------------------------
// Record layouts: one table per kind gives every field's place in the record,
// its width in memory and its width in the file. Reader and writer both walk
// it, so the file layout is written down once.

namespace {

struct FieldDesc {
    uint16_t offset;   // in the record
    uint8_t memWidth;  // 1, 2 or 4
    uint8_t fileWidth; // 1, 2 or 4
    uint8_t count;     // consecutive fields of the same widths
    uint8_t addOnOnly; // present in the file only in the expert add-on edition
};

#define F(rec, field, mem, file)                                                                   \
    { uint16_t(offsetof(rec, field)), mem, file, 1, 0 }
#define FA(rec, field, mem, file, n)                                                               \
    { uint16_t(offsetof(rec, field)), mem, file, n, 0 }
#define FX(rec, field, mem, file)                                                                  \
    { uint16_t(offsetof(rec, field)), mem, file, 1, 1 }

const FieldDesc personFields[] = {
    F(PersonRecord, PictID, 2, 2),   F(PersonRecord, Job, 4, 2),       F(PersonRecord, Sex, 4, 2),
    F(PersonRecord, Age, 1, 1),      FA(PersonRecord, Attr, 1, 1, 12), F(PersonRecord, Known, 4, 4),
    F(PersonRecord, TalkBits, 1, 1), F(PersonRecord, OldAttr0, 1, 1),
};
const FieldDesc playerFields[] = {
    F(PlayerRecord, Money, 4, 4),       F(PlayerRecord, JobsValue, 4, 4),
    F(PlayerRecord, OwnEarnings, 4, 4), F(PlayerRecord, Investigations, 1, 1),
    F(PlayerRecord, JobOffers, 1, 1),   F(PlayerRecord, Share, 1, 1),
    F(PlayerRecord, CurrScene, 4, 4),   F(PlayerRecord, CurrDay, 4, 4),
    F(PlayerRecord, CurrMinute, 4, 4),  F(PlayerRecord, CurrLocation, 4, 4),
};
const FieldDesc carFields[] = {
    F(CarRecord, PictID, 2, 2),     F(CarRecord, Land, 4, 2),
    F(CarRecord, Value, 4, 4),      F(CarRecord, YearOfMake, 2, 2),
    F(CarRecord, ColorIndex, 4, 2), F(CarRecord, Strike, 1, 1),
    F(CarRecord, Capacity, 4, 4),   F(CarRecord, Power, 1, 1),
    F(CarRecord, TopSpeed, 1, 1),   F(CarRecord, State, 1, 1),
    F(CarRecord, MotorState, 1, 1), F(CarRecord, BodyWorkState, 1, 1),
    F(CarRecord, TyreState, 1, 1),  F(CarRecord, PlacesInCar, 1, 1),
};
const FieldDesc locationFields[] = {
    F(LocationRecord, LocationNr, 4, 4),
    F(LocationRecord, OpenFromMinute, 2, 2),
    F(LocationRecord, OpenToMinute, 2, 2),
};
const FieldDesc abilityFields[] = {
    F(AbilityRecord, Name, 4, 2),
    F(AbilityRecord, Use, 4, 4),
};
const FieldDesc itemFields[] = {
    F(ItemRecord, Name, 4, 2),        F(ItemRecord, GraphicIndex, 2, 2),
    F(ItemRecord, DX, 2, 2),          F(ItemRecord, DY, 2, 2),
    F(ItemRecord, Width, 2, 2),       F(ItemRecord, Height, 2, 2),
    F(ItemRecord, TurnedDX, 2, 2),    F(ItemRecord, TurnedDY, 2, 2),
    F(ItemRecord, TurnedWidth, 2, 2), F(ItemRecord, TurnedHeight, 2, 2),
    F(ItemRecord, Size, 1, 1),        F(ItemRecord, ColorNr, 1, 1),
};
const FieldDesc toolFields[] = {
    F(ToolRecord, PictID, 2, 2), F(ToolRecord, Value, 4, 4), F(ToolRecord, Bar0, 1, 1),
    F(ToolRecord, Bar1, 1, 1),   F(ToolRecord, Flags, 1, 1),
};
const FieldDesc storyFlagsFields[] = {
    FA(StoryFlagsRecord, Flag, 1, 1, 7),
    {uint16_t(offsetof(StoryFlagsRecord, Flag) + 7), 1, 1, 1, 1},
};
const FieldDesc singleByteFields[] = {F(SingleByteRecord, Value, 1, 1)};
const FieldDesc evidenceFields[] = {
    F(EvidenceRecord, Person, 4, 4),
    F(EvidenceRecord, Total, 1, 1),
    FA(EvidenceRecord, Evidence, 1, 1, EVIDENCE_KINDS),
};
const FieldDesc lootFields[] = {
    F(LootRecord, Type, 4, 2),   F(LootRecord, Name, 4, 2),   F(LootRecord, Volume, 4, 4),
    F(LootRecord, Weight, 2, 2), F(LootRecord, PictID, 2, 2),
};
const FieldDesc lootSummaryFields[] = {
    FA(LootSummaryRecord, Value, 4, 4, LOOT_KINDS),
    F(LootSummaryRecord, TotalWeight, 4, 4),
    F(LootSummaryRecord, TotalVolume, 4, 4),
};
const FieldDesc singleWordFields[] = {F(SingleWordRecord, Value, 4, 2)};
const FieldDesc lsObjectFields[] = {
    F(LSObject, BobNr, 2, 2),     F(LSObject, X, 2, 2),      F(LSObject, Y, 2, 2),
    F(LSObject, BoxLeft, 1, 1),   F(LSObject, BoxTop, 1, 1), F(LSObject, BoxRight, 1, 1),
    F(LSObject, BoxBottom, 1, 1), F(LSObject, Size, 1, 1),   F(LSObject, Present, 1, 1),
    F(LSObject, Flags, 1, 1),     F(LSObject, Status, 4, 4), F(LSObject, Type, 4, 4),
};
const FieldDesc buildingFields[] = {
    F(BuildingRecord, LocationNr, 4, 4),
    F(BuildingRecord, PoliceTime, 2, 2),
    F(BuildingRecord, Unused6, 2, 2),
    F(BuildingRecord, Exactlyness, 1, 1),
    F(BuildingRecord, GRate, 1, 1),
    F(BuildingRecord, Strike, 1, 1),
    F(BuildingRecord, Values, 4, 4),
    F(BuildingRecord, EscapeRoute, 4, 2),
    F(BuildingRecord, EscapeRouteLength, 1, 1),
    F(BuildingRecord, RadioGuarding, 1, 1),
    F(BuildingRecord, MaxVolume, 1, 1),
    F(BuildingRecord, GuardStrength, 1, 1),
    F(BuildingRecord, CarXPos, 2, 2),
    F(BuildingRecord, CarYPos, 2, 2),
    FX(BuildingRecord, DiskId, 1, 1),
};
const FieldDesc guardFields[] = {
    F(GuardRecord, Unused0, 2, 2),
    F(GuardRecord, Position, 1, 1),
};
const FieldDesc lsAreaFields[] = {
    F(LSArea, ObjCollSmall, 2, 2),
    F(LSArea, ObjCollMedium, 2, 2),
    F(LSArea, ObjCollLarge, 2, 2),
    F(LSArea, Unused6, 2, 2),
    F(LSArea, Unused8, 2, 2),
    F(LSArea, Unused10, 2, 2),
    F(LSArea, FloorColl, 2, 2),
    F(LSArea, Unused14, 2, 2),
    F(LSArea, Width, 2, 2),
    F(LSArea, Height, 2, 2),
    F(LSArea, ObjectBase, 4, 4),
    F(LSArea, Darkness, 1, 1),
    FA(LSArea, StartX, 2, 2, AREA_START_POINTS),
    FA(LSArea, StartY, 2, 2, AREA_START_POINTS),
};
const FieldDesc lsRoomFields[] = {
    F(LSRoom, X, 2, 2),
    F(LSRoom, Y, 2, 2),
    F(LSRoom, Width, 2, 2),
    F(LSRoom, Height, 2, 2),
};

#undef F
#undef FA
#undef FX

struct KindDesc {
    ObjectTypeId type;
    uint32_t memSize;
    const FieldDesc *fields;
    uint32_t fieldCount;
};

#define K(id, rec, table)                                                                          \
    { id, uint32_t(sizeof(rec)), table, uint32_t(std::size(table)) }
const KindDesc kinds[] = {
    K(Object_Person, PersonRecord, personFields),
    K(Object_Player, PlayerRecord, playerFields),
    K(Object_Car, CarRecord, carFields),
    K(Object_Location, LocationRecord, locationFields),
    K(Object_Ability, AbilityRecord, abilityFields),
    K(Object_Item, ItemRecord, itemFields),
    K(Object_Tool, ToolRecord, toolFields),
    K(Object_StoryFlags, StoryFlagsRecord, storyFlagsFields),
    K(Object_SingleByte, SingleByteRecord, singleByteFields),
    K(Object_Evidence, EvidenceRecord, evidenceFields),
    K(Object_Loot, LootRecord, lootFields),
    K(Object_LootSummary, LootSummaryRecord, lootSummaryFields),
    K(Object_SingleWord, SingleWordRecord, singleWordFields),
    K(Object_LSObject, LSObject, lsObjectFields),
    K(Object_Building, BuildingRecord, buildingFields),
    K(Object_Guard, GuardRecord, guardFields),
    K(Object_LSArea, LSArea, lsAreaFields),
    K(Object_LSRoom, LSRoom, lsRoomFields),
};
#undef K

const KindDesc *dbKind(ObjectTypeId type) {
    for (const KindDesc &k : kinds)
        if (k.type == type) return &k;
    DebugMsg(0, ModuleData, "Unknown type #%u", type);
    return nullptr; // not reached
}

uint32_t dbKindFileSize(const KindDesc *kind) {
    uint32_t size = 0;
    for (uint32_t i = 0; i < kind->fieldCount; i++) {
        const FieldDesc &f = kind->fields[i];
        if (f.addOnOnly && !setup.addOn) continue;
        size += uint32_t(f.fileWidth) * f.count;
    }
    return size;
}

void dbStoreField(uint8_t *at, uint8_t width, uint32_t value) {
    switch (width) {
    case 1: {
        uint8_t v = uint8_t(value);
        memcpy(at, &v, 1);
        break;
    }
    case 2: {
        uint16_t v = uint16_t(value);
        memcpy(at, &v, 2);
        break;
    }
    default:
        memcpy(at, &value, 4);
        break;
    }
}

uint32_t dbFetchField(const uint8_t *at, uint8_t width) {
    switch (width) {
    case 1:
        return *at;
    case 2: {
        uint16_t v;
        memcpy(&v, at, 2);
        return v;
    }
    default: {
        uint32_t v;
        memcpy(&v, at, 4);
        return v;
    }
    }
}

// Reads the kind's fields from the view into the record; the caller has made
// sure the view holds the kind's file size.
void dbReadFields(const KindDesc *kind, uint8_t *record, ByteView &in) {
    for (uint32_t i = 0; i < kind->fieldCount; i++) {
        const FieldDesc &f = kind->fields[i];
        for (uint32_t j = 0; j < f.count; j++) {
            uint8_t *at = record + f.offset + j * f.memWidth;
            if (f.addOnOnly && !setup.addOn) {
                dbStoreField(at, f.memWidth, 0);
                continue;
            }
            uint32_t v = f.fileWidth == 1 ? in.u8() : f.fileWidth == 2 ? in.u16le() : in.u32le();
            dbStoreField(at, f.memWidth, v);
        }
    }
}

void dbPutLE(std::vector<uint8_t> &out, uint32_t value, uint32_t width) {
    for (uint32_t i = 0; i < width; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

void dbWriteFields(const KindDesc *kind, const uint8_t *record, std::vector<uint8_t> &out) {
    for (uint32_t i = 0; i < kind->fieldCount; i++) {
        const FieldDesc &f = kind->fields[i];
        if (f.addOnOnly && !setup.addOn) continue;
        for (uint32_t j = 0; j < f.count; j++)
            dbPutLE(out, dbFetchField(record + f.offset + j * f.memWidth, f.memWidth), f.fileWidth);
    }
}

// (offset, offset + size], size 0 without an upper bound; the sum is taken
// wide so that a range near the top of the numbers does not wrap.
bool dbInRange(uint32_t nr, uint32_t offset, uint32_t size) {
    return nr > offset && (size == 0 || uint64_t(nr) <= uint64_t(offset) + size);
}

char decodeStr[11];

} // namespace

uint32_t dbMemSizeOfType(ObjectTypeId type) {
    return dbKind(type)->memSize;
}

uint32_t dbFileSizeOfType(ObjectTypeId type) {
    return dbKindFileSize(dbKind(type));
}

// ---------------------------------------------------------------------------
// The store

void dbInit() {
    dbInitObjectList();
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (objHash[i]) continue;
        objHash[i] = CreateList();
        if (!objHash[i]) ErrorMsg(ErrNoMemory, ModuleData, 4);
    }
    CompareKey = dbCompareKeys;
    EncodeKey = dbEncodeKey;
    DecodeKey = dbDecodeKey;
    hxSetDoneStep(DoneDb, dbDone);
}

void dbDone() {
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (!objHash[i]) continue;
        RemoveList(objHash[i]);
        objHash[i] = nullptr;
    }
    dbDoneObjectList();
}

void dbSetLoadObjectsMode(uint32_t mode) {
    ObjectLoadMode = mode;
}

void *dbCreateObject(ObjectNumber nr, ObjectTypeId type, uint32_t recordSize, const char *name,
                     uint32_t loadIndex) {
    List *bucket = objHash[nr % OBJ_HASH_SIZE];
    if (!bucket) return nullptr;
    ObjectHeader *h = static_cast<ObjectHeader *>(
        CreateNode(bucket, uint32_t(sizeof(ObjectHeader)) + recordSize, name));
    if (!h) return nullptr;
    h->nr = nr;
    h->type = type;
    h->loadIndex = loadIndex;
    return h + 1;
}

ObjectHeader *dbGetObjectHeader(void *record) {
    return record ? static_cast<ObjectHeader *>(record) - 1 : nullptr;
}

ObjectNumber dbGetObjectNr(void *record) {
    return record ? dbGetObjectHeader(record)->nr : 0;
}

ObjectTypeId dbGetObjectType(void *record) {
    return record ? dbGetObjectHeader(record)->type : 0;
}

void *dbGetObject(ObjectNumber nr) {
    List *bucket = objHash[nr % OBJ_HASH_SIZE];
    if (!bucket) return nullptr;
    for (ListNode *n = LIST_HEAD(bucket); n->succ; n = n->succ) {
        ObjectHeader *h = reinterpret_cast<ObjectHeader *>(n);
        if (h->nr == nr) return h + 1;
    }
    return nullptr;
}

void *dbIsObject(ObjectNumber nr, ObjectTypeId type) {
    void *record = dbGetObject(nr);
    return record && dbGetObjectType(record) == type ? record : nullptr;
}

static const char *dbKindName(ObjectTypeId type) {
    switch (type) {
    case Object_Person:
        return "Person";
    case Object_Player:
        return "Player";
    case Object_Car:
        return "Car";
    case Object_Location:
        return "Location";
    case Object_Ability:
        return "Ability";
    case Object_Item:
        return "Item";
    case Object_Tool:
        return "Tool";
    case Object_StoryFlags:
        return "StoryFlags";
    case Object_SingleByte:
        return "SingleByte";
    case Object_Evidence:
        return "Evidence";
    case Object_Loot:
        return "Loot";
    case Object_LootSummary:
        return "LootSummary";
    case Object_SingleWord:
        return "SingleWord";
    case Object_LSObject:
        return "LSObject";
    case Object_Building:
        return "Building";
    case Object_Guard:
        return "Guard";
    case Object_LSArea:
        return "LSArea";
    case Object_LSRoom:
        return "LSRoom";
    default:
        return "unknown";
    }
}

void *dbCheckKind(void *record, ObjectTypeId type) {
    if (!record) return nullptr;
    ObjectTypeId has = dbGetObjectType(record);
    if (has != type)
        DebugMsg(0, ModuleData, "Object %u is of kind %u (%s), not %u (%s)", dbGetObjectNr(record),
                 has, dbKindName(has), type, dbKindName(type));
    return record;
}

void *dbGetObjectOfKind(ObjectNumber nr, ObjectTypeId type) {
    return dbCheckKind(dbGetObject(nr), type);
}

char *dbGetObjectName(ObjectNumber nr, char *buffer, uint32_t bufferSize) {
    void *record = dbGetObject(nr);
    if (!record) return nullptr;
    if (bufferSize) {
        const char *name = dbGetObjectHeader(record)->Link.name;
        snprintf(buffer, bufferSize, "%s", name ? name : "");
    }
    return buffer;
}

uint32_t dbGetObjectCountOfRange(uint32_t offset, uint32_t size) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (!objHash[i]) continue;
        for (ListNode *n = LIST_HEAD(objHash[i]); n->succ; n = n->succ)
            if (dbInRange(reinterpret_cast<ObjectHeader *>(n)->nr, offset, size)) count++;
    }
    return count;
}

void dbDeleteAllObjects(uint32_t offset, uint32_t size) {
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (!objHash[i]) continue;
        ListNode *n = LIST_HEAD(objHash[i]);
        while (n->succ) {
            ListNode *next = n->succ;
            if (dbInRange(reinterpret_cast<ObjectHeader *>(n)->nr, offset, size))
                FreeNode(RemNode(n));
            n = next;
        }
    }
}

// ---------------------------------------------------------------------------
// Object files

[[noreturn]] static void dbShortFile(const char *path, void *data) {
    free(data);
    DebugMsg(1, ModuleData, "Object file %s ends inside a record", path);
    ErrorMsg(ErrDisk, ModuleDsk, 3); // a short read, as the disk module reports it
}

uint32_t dbLoadAllObjects(const char *path) {
    uint32_t length = 0;
    uint8_t *data = static_cast<uint8_t *>(dskLoadSized(path, &length));
    ByteView in(data, length);
    uint32_t loadIndex = 1;

    // An empty file holds no objects: testing for the end before each
    // header lets the save of an empty range load back.
    while (!in.atEnd()) {
        if (!in.has(12)) dbShortFile(path, data);
        uint32_t nr = in.u32le();
        uint32_t type = in.u32le();
        uint32_t size = in.u32le();
        if (nr == 0xFFFFFFFFu || type == 0xFFFFFFFFu || size == 0xFFFFFFFFu) continue;

        // The kind is checked before the name is taken, so that a fatal
        // message about it leaves no name list behind.
        const KindDesc *kind = dbKind(type);
        uint32_t fileSize = dbKindFileSize(kind);
        if (size != fileSize)
            DebugMsg(0, ModuleData, "Expected #%u of size %u got %u", type, fileSize, size);

        List *names = nullptr;
        const char *name = nullptr;
        if (ObjectLoadMode == 1) {
            names = txtGoKey(TXT_OBJECTS, nullptr);
            ListNode *first = LIST_HEAD(names);
            if (first->succ) name = first->name;
        }

        void *record = dbCreateObject(nr, type, kind->memSize, name, loadIndex);
        RemoveList(names);
        if (!record) {
            free(data);
            dbDeleteAllObjects(0, 0);
            return 0;
        }

        if (!in.has(fileSize)) dbShortFile(path, data);
        size_t start = in.pos();
        dbReadFields(kind, static_cast<uint8_t *>(record), in);
        if (in.pos() - start != fileSize) {
            free(data);
            ErrorMsg(ErrDisk, ModuleData, 1);
        }
        loadIndex++;
    }
    free(data);
    return 1;
}

// Writes the whole file under a temporary name first and renames it, so a
// failure part-way leaves any earlier file as it was.
static uint32_t dbWriteFileSafely(const char *path, const std::vector<uint8_t> &bytes) {
    char temp[DSK_PATH_MAX + 8];
    if (strlen(path) >= DSK_PATH_MAX) return 0;
    snprintf(temp, sizeof(temp), "%s.tmp", path);
    FILE *f = fopen(temp, "wb");
    if (!f) return 0;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (fclose(f) != 0) ok = false;
    if (!ok || rename(temp, path) != 0) {
        remove(temp);
        return 0;
    }
    return 1;
}

uint32_t dbSaveAllObjects(const char *path, uint32_t offset, uint32_t size) {
    uint32_t count = dbGetObjectCountOfRange(offset, size);

    // For every load index 1..count the first object of the range that
    // carries it, in the order lists 0..30 are scanned.
    std::vector<ObjectHeader *> byIndex(size_t(count) + 1, nullptr);
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (!objHash[i]) continue;
        for (ListNode *n = LIST_HEAD(objHash[i]); n->succ; n = n->succ) {
            ObjectHeader *h = reinterpret_cast<ObjectHeader *>(n);
            if (!dbInRange(h->nr, offset, size)) continue;
            if (h->loadIndex >= 1 && h->loadIndex <= count && !byIndex[h->loadIndex])
                byIndex[h->loadIndex] = h;
        }
    }

    std::vector<uint8_t> out;
    for (uint32_t j = 1; j <= count; j++) {
        ObjectHeader *h = byIndex[j];
        if (!h) continue;
        const KindDesc *kind = dbKind(h->type);
        dbPutLE(out, h->nr, 4);
        dbPutLE(out, h->type, 4);
        dbPutLE(out, dbKindFileSize(kind), 4);
        dbWriteFields(kind, reinterpret_cast<const uint8_t *>(h + 1), out);
    }
    return dbWriteFileSafely(path, out);
}

// ---------------------------------------------------------------------------
// Fixed objects

static const ObjectNumber troubleKeys[TROUBLE_KEY_COUNT][2] = {
    {20, 28},   {21, 29},   {22, 30},   {23, 31},   {24, 32},   {25, 33},   {27, 35},
    {28, 36},   {77, 95},   {81, 99},   {82, 100},  {83, 101},  {84, 102},  {98, 116},
    {124, 142}, {125, 143}, {128, 146}, {129, 147}, {130, 148}, {133, 151}, {140, 173},
    {141, 174}, {142, 175}, {143, 176}, {144, 177}, {145, 178}, {146, 179},
};

ObjectNumber getKey(uint32_t key) {
    if (key >= TROUBLE_KEY_COUNT) {
        DebugMsg(0, ModuleData, "Unknown trouble key #%u", key);
        return 0;
    }
    return troubleKeys[key][setup.addOn ? 1 : 0];
}

// The kind every fixed object is read as. Those marked required are read on
// every path of a game; the others only where they exist.
struct DbFixedKind {
    uint32_t key;
    ObjectTypeId type;
    bool required;
};
static const DbFixedKind dbFixedKinds[] = {
    {Key_StoryFlags, Object_StoryFlags, true},
    {Key_Player, Object_Player, true},
    {Key_Evidence, Object_Evidence, true},
    {Key_LootSummary, Object_LootSummary, true},
    {8, Object_Location, false},
    {9, Object_Location, false},
    {10, Object_Location, false},
    {11, Object_Location, false},
    {12, Object_Location, false},
    {13, Object_Location, false},
    {14, Object_Location, false},
    {15, Object_Location, false},
    {16, Object_Person, false},
    {17, Object_Person, false},
    {18, Object_Person, false},
    {19, Object_Location, false},
};

void dbCheckFixedObjects() {
    auto check = [](ObjectNumber nr, ObjectTypeId type, bool required) {
        void *record = dbGetObjectOfKind(nr, type);
        if (!record && required)
            DebugMsg(0, ModuleData, "Object %u (%s) is missing", nr, dbKindName(type));
    };
    for (const DbFixedKind &f : dbFixedKinds)
        check(getKey(f.key), f.type, f.required);
    for (uint32_t key = Key_Ability0; key < TROUBLE_KEY_COUNT; key++)
        check(getKey(key), Object_Ability, false);
    check(DB_NIKO, Object_Person, true);
}

// ---------------------------------------------------------------------------
// Relation key hooks

uint32_t dbCompareKeys(void *a, void *b) {
    return a == b;
}

void *dbEncodeKey(const char *text) {
    uint32_t nr = uint32_t(strtoul(text, nullptr, 10));
    void *record = dbGetObject(nr);
    if (!record) DebugMsg(0, ModuleData, "Could not find object <%u>!", nr);
    return record;
}

char *dbDecodeKey(void *key) {
    snprintf(decodeStr, sizeof(decodeStr), "%u", dbGetObjectNr(key));
    return decodeStr;
}
