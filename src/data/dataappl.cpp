/*
 * Keeps the game's objects in hash lists by number and converts them to object files and back. A
 * node is an ObjectHeader with the record directly behind it; callers hold the record's address,
 * and the header is reached by stepping back from it. Field tables, picked by type through kinds,
 * drive both reading and writing, and dbNextRecord splits a file into records for the loader and
 * the dry run. dbInit must come before objects are created, and objects before relations, whose
 * keys are record addresses from this store.
 */
#include "data/dataappl.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/atomic.h"
#include "base/base.h"
#include "base/byteview.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"

// An object lives in the list at its number modulo OBJ_HASH_SIZE. An entry is null before dbInit
// and after dbDone, which the functions below test for.
List *objHash[OBJ_HASH_SIZE];
// With 1 the loader names each object from the next key of TXT_OBJECTS; with another value it
// creates objects without a name.
uint32_t ObjectLoadMode = 1;

// ---------------------------------------------------------------------------
// Record layouts: one table per kind gives every field's place in the record,
// its width in memory and its width in the file. Reader and writer both walk
// it, so the file layout is written down once.

namespace {

// The bytes of an object file being written, counted as game memory.
typedef std::vector<uint8_t, HXAllocator<uint8_t>> DbBytes;

// The order of the rows is the order in the file, while offset places a field in memory. Moving a
// row therefore changes the file format; reordering the struct does not. A field 4 bytes wide in
// memory and 2 in the file loses its upper half when saved: 0x12345 comes back as 0x2345.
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

// In the file a person takes 2+2+2+1+12+4+1+1 = 25 bytes, the size its record header must give.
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
// The eighth flag is in the file only with the add-on, so the record takes 7 bytes there without
// it and 8 with it.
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
// Takes 25 bytes in the file, or 26 with the add-on, whose DiskId comes last.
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
    F(GuardRecord, PictID, 2, 2),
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

// memSize covers the whole struct, padding included. The file size is not kept here, because it
// depends on setup.addOn; dbKindFileSize works it out.
struct KindDesc {
    ObjectTypeId type;
    const char *name; // for messages
    uint32_t memSize;
    const FieldDesc *fields;
    uint32_t fieldCount;
};

#define K(id, rec, table)                                                                          \
    { id, #rec, uint32_t(sizeof(rec)), table, uint32_t(std::size(table)) }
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

// Gives null for an unknown type, for callers that report it in their own words. dbKind ends the
// program instead, which is why its result is used without a test.
const KindDesc *dbFindKind(ObjectTypeId type) {
    for (const KindDesc &k : kinds)
        if (k.type == type) return &k;
    return nullptr;
}

const KindDesc *dbKind(ObjectTypeId type) {
    const KindDesc *k = dbFindKind(type);
    if (!k) DebugMsg(0, ModuleData, "Unknown type #%u", type);
    return k;
}

const char *dbKindName(ObjectTypeId type) {
    const KindDesc *k = dbFindKind(type);
    return k ? k->name : "unknown kind";
}

// Must leave out the same fields as dbReadFields and dbWriteFields, or the size in a record header
// would not match the bytes behind it.
uint32_t dbKindFileSize(const KindDesc *kind) {
    uint32_t size = 0;
    for (uint32_t i = 0; i < kind->fieldCount; i++) {
        const FieldDesc &f = kind->fields[i];
        if (f.addOnOnly && !setup.addOn) continue;
        size += uint32_t(f.fileWidth) * f.count;
    }
    return size;
}

// Keeps the low bytes of value in the machine's own byte order, as this is the record in memory,
// not the file. memcpy is used because a bare byte address need not be aligned for the wider
// types.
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

// Widens without a sign: a byte 0xFF gives 255, not -1. Stored back at the same width, the bits
// are unchanged.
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
                // The field has no bytes in a file of this edition, so the view must not move; the
                // record gets a defined 0 instead.
                dbStoreField(at, f.memWidth, 0);
                continue;
            }
            uint32_t v = f.fileWidth == 1 ? in.u8() : f.fileWidth == 2 ? in.u16le() : in.u32le();
            dbStoreField(at, f.memWidth, v);
        }
    }
}

// Lowest byte first on any machine: 0x1234 with width 2 gives 34 12, the order in which u16le
// reads it back.
void dbPutLE(DbBytes &out, uint32_t value, uint32_t width) {
    for (uint32_t i = 0; i < width; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

void dbWriteFields(const KindDesc *kind, const uint8_t *record, DbBytes &out) {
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
    // Offset 1000 with size 100 takes 1001 to 1100. Offset 0 with size 0 takes all numbers except
    // 0.
    return nr > offset && (size == 0 || uint64_t(nr) <= uint64_t(offset) + size);
}

// Room for the ten digits of 4294967295 and the NUL.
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
        // A list that already exists is kept, so a second dbInit does not lose the objects in it.
        if (objHash[i]) continue;
        objHash[i] = CreateList();
        if (!objHash[i]) ErrorMsg(ErrNoMemory, ModuleData, 4);
    }
    // Relations use record addresses as keys; these hooks compare them and translate them from and
    // to object numbers.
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

// Allocates header and record as one node and returns the address behind the header; filling the
// record is left to the caller. A number already in use is not refused, and dbGetObject then
// returns the first match in the list. Null means that the list does not exist or no node could be
// made.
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

// Takes only the address of a record's start as handed out by this store; from a field inside the
// record the step back would miss the header.
ObjectHeader *dbGetObjectHeader(void *record) {
    return record ? static_cast<ObjectHeader *>(record) - 1 : nullptr;
}

ObjectNumber dbGetObjectNr(void *record) {
    return record ? dbGetObjectHeader(record)->nr : 0;
}

// Type 0 stands for no object, and dbFixedObjectsFit relies on that, so no kind may use 0 as its
// type.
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

// The quiet test: a wrong kind gives null, just as a missing object does. dbGetObjectOfKind ends
// the program on a wrong kind and gives null only for a missing object.
void *dbIsObject(ObjectNumber nr, ObjectTypeId type) {
    void *record = dbGetObject(nr);
    return record && dbGetObjectType(record) == type ? record : nullptr;
}

// The words of a kind mismatch, the same for a stopped game and a refused slot.
static void dbKindMismatch(ObjectNumber nr, ObjectTypeId has, ObjectTypeId type, char *why,
                           uint32_t whySize) {
    snprintf(why, whySize, "Object %u is of kind %s (%u), not %s (%u)", nr, dbKindName(has), has,
             dbKindName(type), type);
}

void *dbCheckKind(void *record, ObjectTypeId type) {
    if (!record) return nullptr;
    ObjectTypeId has = dbGetObjectType(record);
    // Fatal: a record of another kind may be shorter than the one the
    // caller is about to read or write.
    if (has != type) {
        char why[ERR_MSG_MAX];
        dbKindMismatch(dbGetObjectNr(record), has, type, why, sizeof(why));
        DebugMsg(0, ModuleData, "%s", why);
    }
    return record;
}

void *dbGetObjectOfKind(ObjectNumber nr, ObjectTypeId type) {
    return dbCheckKind(dbGetObject(nr), type);
}

// Null means there is no such object; an object without a name gives an empty string. A long name
// is cut, and with bufferSize 0 the buffer is left untouched.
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
            // Must be read before the node is freed, or the walk would go on through freed memory.
            ListNode *next = n->succ;
            if (dbInRange(reinterpret_cast<ObjectHeader *>(n)->nr, offset, size))
                FreeNode(RemNode(n));
            n = next;
        }
    }
}

// ---------------------------------------------------------------------------
// Object files

namespace {

// What the next record of an object file is, as the loader takes it.
enum class DbRecord { End, Object, Skipped, Short, UnknownType, WrongSize };

// Filled only as far as dbNextRecord got: a header cut short sets just at, a skipped one leaves
// kind as it was, and an unknown type makes kind null.
struct DbRecordHead {
    size_t at; // where its header starts in the file
    uint32_t nr, type, size;
    const KindDesc *kind;
};

// Reads a record's header and makes sure its fields are all there; the
// fields themselves are left in the view. Loader and dry run share it.
DbRecord dbNextRecord(ByteView &in, DbRecordHead *h) {
    if (in.atEnd()) return DbRecord::End;
    h->at = in.pos();
    if (!in.has(12)) return DbRecord::Short;
    h->nr = in.u32le();
    h->type = in.u32le();
    h->size = in.u32le();
    // A header holding 0xFFFFFFFF stands for no record: only it is skipped.
    if (h->nr == 0xFFFFFFFFu || h->type == 0xFFFFFFFFu || h->size == 0xFFFFFFFFu)
        return DbRecord::Skipped;
    h->kind = dbFindKind(h->type);
    if (!h->kind) return DbRecord::UnknownType;
    // The expected size depends on the edition: a building saved with 25 bytes is refused while
    // setup.addOn is set, because 26 are expected then.
    if (h->size != dbKindFileSize(h->kind)) return DbRecord::WrongSize;
    // Tested after the size itself, so that a damaged size is reported as WrongSize and not as a
    // file that ends too early.
    if (!in.has(h->size)) return DbRecord::Short;
    // The view now stands at the first field. The caller must consume exactly size bytes before
    // the next call, or the next header is read from the wrong place.
    return DbRecord::Object;
}

// Loads a whole file for a dry run; NULL (with a message) when it cannot be read.
uint8_t *dbReadForCheck(const char *path, uint32_t *length) {
    uint8_t *data = static_cast<uint8_t *>(dskTryLoad(path, length));
    if (!data) DebugMsg(1, ModuleData, "Cannot read %s", path);
    return data;
}

} // namespace

[[noreturn]] static void dbShortFile(const char *path, void *data) {
    free(data);
    DebugMsg(1, ModuleData, "Object file %s ends inside a record", path);
    ErrorMsg(ErrDisk, ModuleDsk, 3); // a short read, as the disk module reports it
}

// Returns 1 when the whole file is in the store. A damaged file ends the program;
// dbCheckObjectFile can test it first. When an object cannot be created, the result is 0 and the
// store is cleared, objects from earlier files included.
uint32_t dbLoadAllObjects(const char *path) {
    uint32_t length = 0;
    uint8_t *data = static_cast<uint8_t *>(dskLoadSized(path, &length));
    ByteView in(data, length);
    // Numbers the objects of this file from 1, so that dbSaveAllObjects can write them in the same
    // order. Skipped records take no number.
    uint32_t loadIndex = 1;

    // An empty file holds no objects: testing for the end before each
    // header lets the save of an empty range load back.
    DbRecordHead h;
    for (DbRecord r; (r = dbNextRecord(in, &h)) != DbRecord::End;) {
        switch (r) {
        case DbRecord::Skipped:
            continue;
        case DbRecord::Short:
            dbShortFile(path, data);
        case DbRecord::UnknownType:
            DebugMsg(1, ModuleData, "Object file %s is damaged at byte %zu", path, h.at);
            free(data);
            DebugMsg(0, ModuleData, "Unknown type #%u", h.type);
            return 0; // not reached
        case DbRecord::WrongSize:
            DebugMsg(1, ModuleData, "Object file %s is damaged at byte %zu", path, h.at);
            free(data);
            DebugMsg(0, ModuleData, "Expected #%u of size %u got %u", h.type,
                     dbKindFileSize(h.kind), h.size);
            return 0; // not reached
        default:
            break;
        }

        List *names = nullptr;
        const char *name = nullptr;
        if (ObjectLoadMode == 1) {
            // A null key moves on to the next key of the text, so names are matched to records by
            // order alone, and a skipped record uses up none. If the keys run out, txtGoKey ends
            // the program. The text keeps its position between calls, so a second file goes on
            // behind the first one's names unless the position is moved.
            names = txtGoKey(TXT_OBJECTS, nullptr);
            ListNode *first = LIST_HEAD(names);
            if (first->succ) name = first->name;
        }
        void *record = dbCreateObject(h.nr, h.type, h.kind->memSize, name, loadIndex);
        // The list has to last until here, because name points into its first node.
        RemoveList(names);
        if (!record) {
            free(data);
            dbDeleteAllObjects(0, 0);
            return 0;
        }
        size_t start = in.pos();
        dbReadFields(h.kind, static_cast<uint8_t *>(record), in);
        // Checks that dbReadFields consumed what dbKindFileSize counted. If the two ever disagreed
        // about a field, all later records would be read out of step.
        if (in.pos() - start != h.size) {
            free(data);
            ErrorMsg(ErrDisk, ModuleData, 1);
        }
        loadIndex++;
    }
    free(data);
    return 1;
}

// Makes the loader's checks without touching the store, and answers damage with a message and
// false instead of ending the program. objects is added to, not cleared; after false it may hold
// the records in front of the damage. A number that occurs twice is listed twice.
bool dbCheckObjectFile(const char *path, DbFileObjects *objects) {
    uint32_t length = 0;
    uint8_t *data = dbReadForCheck(path, &length);
    if (!data) return false;
    ByteView in(data, length);
    bool ok = true;
    DbRecordHead h;
    for (DbRecord r; ok && (r = dbNextRecord(in, &h)) != DbRecord::End;) {
        switch (r) {
        case DbRecord::Object:
            objects->push_back({h.nr, h.type});
            in.skip(h.size);
            break;
        case DbRecord::Skipped:
            break;
        case DbRecord::Short:
            DebugMsg(1, ModuleData, "Object file %s ends inside the record at byte %zu", path,
                     h.at);
            ok = false;
            break;
        case DbRecord::UnknownType:
            DebugMsg(1, ModuleData, "Object file %s: unknown type #%u at byte %zu", path, h.type,
                     h.at);
            ok = false;
            break;
        case DbRecord::WrongSize:
            DebugMsg(1, ModuleData, "Object file %s: expected #%u of size %u got %u at byte %zu",
                     path, h.type, dbKindFileSize(h.kind), h.size, h.at);
            ok = false;
            break;
        default:
            break;
        }
    }
    free(data);
    return ok;
}

// Writes the objects of the range in load order. Object files hold no names and the loader deals
// them out by order, so records written in another order would come back with each other's names.
// Returns 1 when atomWrite succeeds, else 0.
uint32_t dbSaveAllObjects(const char *path, uint32_t offset, uint32_t size, AtomicSave *save) {
    uint32_t count = dbGetObjectCountOfRange(offset, size);

    // For every load index 1..count the first object of the range that
    // carries it, in the order lists 0..30 are scanned.
    std::vector<ObjectHeader *, HXAllocator<ObjectHeader *>> byIndex(size_t(count) + 1, nullptr);
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (!objHash[i]) continue;
        for (ListNode *n = LIST_HEAD(objHash[i]); n->succ; n = n->succ) {
            ObjectHeader *h = reinterpret_cast<ObjectHeader *>(n);
            if (!dbInRange(h->nr, offset, size)) continue;
            // Load indexes start at 1, so slot 0 stays unused and the vector has count + 1 places.
            // The bounds must be tested before byIndex is touched.
            if (h->loadIndex >= 1 && h->loadIndex <= count && !byIndex[h->loadIndex])
                byIndex[h->loadIndex] = h;
        }
    }

    DbBytes out;
    for (uint32_t j = 1; j <= count; j++) {
        ObjectHeader *h = byIndex[j];
        if (!h) continue;
        const KindDesc *kind = dbKind(h->type);
        dbPutLE(out, h->nr, 4);
        dbPutLE(out, h->type, 4);
        dbPutLE(out, dbKindFileSize(kind), 4);
        dbWriteFields(kind, reinterpret_cast<const uint8_t *>(h + 1), out);
    }
    return atomWrite(save, path, out.data(), out.size()) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Fixed objects

static const ObjectNumber troubleKeys[TROUBLE_KEY_COUNT][2] = {
    {20, 28},   {21, 29},   {22, 30},   {23, 31},   {24, 32},   {25, 33},   {27, 35},
    {28, 36},   {77, 95},   {81, 99},   {82, 100},  {83, 101},  {84, 102},  {98, 116},
    {124, 142}, {125, 143}, {128, 146}, {129, 147}, {130, 148}, {133, 151}, {140, 173},
    {141, 174}, {142, 175}, {143, 176}, {144, 177}, {145, 178}, {146, 179},
};

// Turns a Key_ constant into the object number of the edition in use: key 0 is object 20, or 28
// with the add-on. The distance varies, as key 20 is 140 or 173, so a fixed offset could not
// replace the table.
ObjectNumber getKey(uint32_t key) {
    if (key >= TROUBLE_KEY_COUNT) {
        DebugMsg(0, ModuleData, "Unknown trouble key #%u", key);
        return 0;
    }
    return troubleKeys[key][setup.addOn ? 1 : 0];
}

// The fixed objects every path of a game reads, with their kinds.
struct DbFixedKind {
    // An index for getKey, not an object number; the number it leads to differs between the
    // editions.
    uint32_t key;
    ObjectTypeId type;
};
static const DbFixedKind dbFixedKinds[] = {
    {Key_StoryFlags, Object_StoryFlags},
    {Key_Player, Object_Player},
    {Key_Evidence, Object_Evidence},
    {Key_LootSummary, Object_LootSummary},
};
// The persons the code reads as PersonRecord by their number.
static const ObjectNumber dbFixedPersons[] = {
    DB_CAR_DEALER,   DB_TOOL_SELLER,      DB_FENCE_MALOYA,     DB_FENCE_RUDGE,
    DB_FENCE_PARKER, DB_POLICE_OFFICER_1, DB_POLICE_OFFICER_2, DB_RECEPTIONIST,
    DB_RESIDENT_1,   DB_RESIDENT_2,       DB_FIGHTER,
};

// kindOf gives the type of a number, or 0 when there is no such object, so the rules do not depend
// on where the objects are kept. The check stops at the first misfit; why is written only then and
// stays untouched on success.
bool dbFixedObjectsFit(const std::function<ObjectTypeId(ObjectNumber)> &kindOf, char *why,
                       uint32_t whySize) {
    // A missing object passes unless it is required; an object of another kind fails either way.
    auto fits = [&](ObjectNumber nr, ObjectTypeId type, bool required) {
        ObjectTypeId has = kindOf(nr);
        if (has == 0 && required)
            snprintf(why, whySize, "Object %u (%s) is missing", nr, dbKindName(type));
        else if (has != 0 && has != type)
            dbKindMismatch(nr, has, type, why, whySize);
        else
            return true;
        return false;
    };
    if (!fits(DB_NIKO, Object_Person, true)) return false;
    for (const DbFixedKind &f : dbFixedKinds)
        if (!fits(getKey(f.key), f.type, true)) return false;
    // The places, abilities and persons with a part in the story are read
    // where they exist; a world may lack them, never give them another kind.
    for (uint32_t key = Key_MaloyaHaunt; key <= Key_PrisonPlace; key++)
        if (!fits(getKey(key), Object_Location, false)) return false;
    // This loop and the one for places walk ranges, so the Key_ constants must stay grouped. From
    // Key_Ability0 to the end of the table there may be nothing but abilities; a key added behind
    // them would be tested as one.
    for (uint32_t key = Key_Ability0; key < TROUBLE_KEY_COUNT; key++)
        if (!fits(getKey(key), Object_Ability, false)) return false;
    for (ObjectNumber nr : dbFixedPersons)
        if (!fits(nr, Object_Person, false)) return false;
    return true;
}

// Ends the program unless the store holds what the code reads by fixed number. Call it after the
// objects are loaded, since an empty store fails at the first test.
void dbCheckFixedObjects() {
    char why[ERR_MSG_MAX];
    auto inStore = [](ObjectNumber nr) { return dbGetObjectType(dbGetObject(nr)); };
    if (!dbFixedObjectsFit(inStore, why, sizeof(why))) DebugMsg(0, ModuleData, "%s", why);
}

// ---------------------------------------------------------------------------
// Relation key hooks

uint32_t dbCompareKeys(void *a, void *b) {
    // Keys are record addresses, so equal means the very same object. The result is 1 for equal
    // keys, unlike strcmp.
    return a == b;
}

// Turns the decimal number of a relation into the record's address, so the objects must be loaded
// before the relations. Text without digits counts as number 0. An unknown number ends the
// program, after a message with the file's name when one is being loaded.
void *dbEncodeKey(const char *text) {
    uint32_t nr = uint32_t(strtoul(text, nullptr, 10));
    void *record = dbGetObject(nr);
    if (!record) {
        if (const char *file = relLoadingFile())
            DebugMsg(1, ModuleData, "Relation file %s names no object %u", file, nr);
        DebugMsg(0, ModuleData, "Could not find object <%u>!", nr);
    }
    return record;
}

// The text stands in one static buffer and lasts until the next call. A null key gives "0".
char *dbDecodeKey(void *key) {
    snprintf(decodeStr, sizeof(decodeStr), "%u", dbGetObjectNr(key));
    return decodeStr;
}
