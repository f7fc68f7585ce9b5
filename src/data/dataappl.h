// The object database: every thing of the game world is a typed record
// under a 32-bit object number, held in 31 bucket lists in load order.
// Records are loaded from and saved to object files (".dat").
#pragma once

#include <cstdint>
#include <functional>

#include "base/list.h"
#include "base/memory.h"
#include "data/dataids.h"

typedef uint32_t ObjectTypeId;
struct AtomicSave;

// Record kinds by type id.
enum : ObjectTypeId {
    Object_Person = 9900,
    Object_Player = 9901,
    Object_Car = 9902,
    Object_Location = 9903,
    Object_Ability = 9904,
    Object_Item = 9905,
    Object_Tool = 9906,
    Object_StoryFlags = 9907,
    Object_SingleByte = 9908,
    Object_Evidence = 9909,
    Object_Loot = 9910,
    Object_LootSummary = 9911,
    Object_SingleWord = 9912,
    Object_LSObject = 9913,
    Object_Building = 509990,
    Object_Guard = 509991,
    Object_LSArea = 509992,
    Object_LSRoom = 509993,
};

// The two ranges a game is kept in: (offset, offset + size].
constexpr uint32_t DB_MAIN_OFFSET = 0;
constexpr uint32_t DB_BUILD_OFFSET = 500000;
constexpr uint32_t DB_RANGE_SIZE = 10000;

// In front of every record. The node's name is the object's name (or NULL)
// and its size covers header and record; the record follows directly.
struct ObjectHeader {
    ListNode Link;
    ObjectNumber nr;
    ObjectTypeId type;
    uint32_t loadIndex; // 1 for the first object one load of one file made
};

constexpr uint32_t OBJ_HASH_SIZE = 31;
// The database: object n lives in objHash[n % 31].
extern List *objHash[OBJ_HASH_SIZE];

// Records. Fields stand in file order; text-enumeration fields (and the
// value of SingleWordRecord) are widened to 32 bits, every other field
// keeps its file width. Expert add-on fields exist in both editions.

struct PersonRecord {
    uint16_t PictID;
    uint32_t Job; // enum_JobE
    uint32_t Sex; // enum_SexE
    int8_t Age;
    uint8_t Attr[12]; // attributes 0..11, each 0..255
    uint32_t Known;   // bit i offers standard question i in a dialogue
    uint8_t TalkBits; // 0: dialogue texts from text 16, else text 17
    uint8_t OldAttr0; // attribute 0 before the person was last hurt, 0 = not hurt
};

struct PlayerRecord {
    uint32_t Money;
    uint32_t JobsValue;     // total value of the jobs
    uint32_t OwnEarnings;   // Niko's total earnings
    uint8_t Investigations; // police investigations so far
    uint8_t JobOffers;      // job offers to persons outside the gang
    uint8_t Share;          // Niko's share of a job in percent
    uint32_t CurrScene;     // scene id stored by a save or the requester
    uint32_t CurrDay;
    uint32_t CurrMinute;
    uint32_t CurrLocation; // location index
};

struct CarRecord {
    uint16_t PictID;
    uint32_t Land;  // enum_LandE, country of make
    uint32_t Value; // basis of all car prices
    uint16_t YearOfMake;
    uint32_t ColorIndex; // enum_ColorE, 0..9
    uint8_t Strike;      // how conspicuous the car is
    uint32_t Capacity;   // loot volume it carries
    uint8_t Power;
    uint8_t TopSpeed;
    uint8_t State; // mean of motor, body and tyres
    uint8_t MotorState;
    uint8_t BodyWorkState;
    uint8_t TyreState;
    uint8_t PlacesInCar;
};

struct LocationRecord {
    uint32_t LocationNr; // line of texts/location.lst
    uint16_t OpenFromMinute;
    uint16_t OpenToMinute;
};

struct AbilityRecord {
    uint32_t Name; // enum_AbilityE
    uint32_t Use;
};

struct ItemRecord {
    uint32_t Name; // enum_ItemE
    uint16_t GraphicIndex;
    uint16_t DX, DY, Width, Height; // normal box
    uint16_t TurnedDX, TurnedDY, TurnedWidth, TurnedHeight;
    uint8_t Size;    // 16, 32 or 48
    uint8_t ColorNr; // colour on the floor plan
};

struct ToolRecord {
    uint16_t PictID;
    uint32_t Value; // price
    uint8_t Bar0;   // shown as bars on the presentation
    uint8_t Bar1;
    uint8_t Flags; // bit 0: a finished use also opens the object
};

constexpr uint32_t STORY_FLAG_COUNT = 8;
struct StoryFlagsRecord {
    uint8_t Flag[STORY_FLAG_COUNT]; // the eighth is 0 in the standard edition
};

struct SingleByteRecord {
    uint8_t Value;
};

constexpr uint32_t EVIDENCE_KINDS = 7;
struct EvidenceRecord {
    uint32_t Person; // object number of the person it concerns
    uint8_t Total;   // the evidence revealed so far divided by 3
    uint8_t Evidence[EVIDENCE_KINDS];
};

struct LootRecord {
    uint32_t Type; // enum_LootE, 0..9
    uint32_t Name; // enum_LootNameE, 0 = the kind's name
    uint32_t Volume;
    uint16_t Weight;
    uint16_t PictID;
};

constexpr uint32_t LOOT_KINDS = 10;
struct LootSummaryRecord {
    uint32_t Value[LOOT_KINDS]; // per loot kind
    uint32_t TotalWeight;
    uint32_t TotalVolume;
};

struct SingleWordRecord {
    uint32_t Value;
};

struct LSObject {
    uint16_t BobNr; // sprite number (loot bags only)
    uint16_t X;
    uint16_t Y;
    uint8_t BoxLeft, BoxTop, BoxRight, BoxBottom; // relative to X, Y
    uint8_t Size;
    uint8_t Present; // 1 while the object is there
    uint8_t Flags;   // bit 0 protected, bit 1 supplied with power
    uint32_t Status;
    uint32_t Type; // object number of its item kind
};

struct BuildingRecord {
    uint32_t LocationNr;
    uint16_t PoliceTime; // plan seconds from the first alarm to the police
    uint16_t Unused6;
    uint8_t Exactlyness;       // how well the player knows it, 0..255
    uint8_t GRate;             // how often patrols come by
    uint8_t Strike;            // grows while the player watches the building
    uint32_t Values;           // value of the loot
    uint32_t EscapeRoute;      // enum_RouteE
    uint8_t EscapeRouteLength; // km
    uint8_t RadioGuarding;     // radio alarm threshold
    uint8_t MaxVolume;         // loudness tolerance
    uint8_t GuardStrength;     // fighting strength of the guards
    uint16_t CarXPos;          // where the escape car waits
    uint16_t CarYPos;
    uint8_t DiskId; // expert add-on edition only
};

struct GuardRecord {
    uint16_t PictID;  // the guard's portrait
    uint8_t Position; // among the persons of a plan
};

constexpr uint32_t AREA_START_POINTS = 6;
struct LSArea {
    uint16_t ObjCollSmall;  // 16-pixel object sheet
    uint16_t ObjCollMedium; // 32-pixel
    uint16_t ObjCollLarge;  // 48-pixel
    uint16_t Unused6, Unused8, Unused10;
    uint16_t FloorColl; // floor tiles
    uint16_t Unused14;
    uint16_t Width;
    uint16_t Height;
    uint32_t ObjectBase; // number base of the area's objects and relations
    uint8_t Darkness;    // 0 lit
    uint16_t StartX[AREA_START_POINTS];
    uint16_t StartY[AREA_START_POINTS];
};

struct LSRoom {
    uint16_t X, Y, Width, Height;
};

extern uint32_t ObjectLoadMode;

void dbInit();
void dbDone();
void dbSetLoadObjectsMode(uint32_t mode);

uint32_t dbLoadAllObjects(const char *path);
// Writes the range's objects through the atomic writer: into the save when
// one is given, else as a file of its own; 0 when it was not written.
uint32_t dbSaveAllObjects(const char *path, uint32_t offset, uint32_t size,
                          AtomicSave *save = nullptr);

// A dry run of dbLoadAllObjects that touches nothing: true, with the number
// and kind of every record the load would create appended to objects, when
// the file would load; false, with a level-1 message naming the file and
// the fault, when the load would stop the program.
struct DbFileObject {
    ObjectNumber nr;
    ObjectTypeId type;
};
typedef HXVector<DbFileObject> DbFileObjects;
bool dbCheckObjectFile(const char *path, DbFileObjects *objects);
void dbDeleteAllObjects(uint32_t offset, uint32_t size);

// Creates an object (appended to its bucket) with a zeroed record of
// recordSize bytes; NULL when memory fails.
void *dbCreateObject(ObjectNumber nr, ObjectTypeId type, uint32_t recordSize, const char *name,
                     uint32_t loadIndex);

void *dbGetObject(ObjectNumber nr);
void *dbIsObject(ObjectNumber nr, ObjectTypeId type);

// The checked way to a record: object nr as a record of the given kind. NULL
// when there is no object nr; a fatal message naming the object and both
// kinds when it is of another kind, so a damaged file can never hand a
// short record to code that reads a longer one.
void *dbGetObjectOfKind(ObjectNumber nr, ObjectTypeId type);
// The same for a record already at hand (a relation callback's argument);
// NULL stays NULL.
void *dbCheckKind(void *record, ObjectTypeId type);

// The kind of each record struct, for the typed accessors below.
template <class T> struct dbKindOf;
#define DB_KIND(T, id)                                                                             \
    template <> struct dbKindOf<T> { static constexpr ObjectTypeId type = id; }
DB_KIND(PersonRecord, Object_Person);
DB_KIND(PlayerRecord, Object_Player);
DB_KIND(CarRecord, Object_Car);
DB_KIND(LocationRecord, Object_Location);
DB_KIND(AbilityRecord, Object_Ability);
DB_KIND(ItemRecord, Object_Item);
DB_KIND(ToolRecord, Object_Tool);
DB_KIND(StoryFlagsRecord, Object_StoryFlags);
DB_KIND(SingleByteRecord, Object_SingleByte);
DB_KIND(EvidenceRecord, Object_Evidence);
DB_KIND(LootRecord, Object_Loot);
DB_KIND(LootSummaryRecord, Object_LootSummary);
DB_KIND(SingleWordRecord, Object_SingleWord);
DB_KIND(LSObject, Object_LSObject);
DB_KIND(BuildingRecord, Object_Building);
DB_KIND(GuardRecord, Object_Guard);
DB_KIND(LSArea, Object_LSArea);
DB_KIND(LSRoom, Object_LSRoom);
#undef DB_KIND

// dbGet<PersonRecord>(9801): object nr as that record, checked as above.
template <class T> T *dbGet(ObjectNumber nr) {
    return static_cast<T *>(dbGetObjectOfKind(nr, dbKindOf<T>::type));
}
// dbAs<LootRecord>(record): a record at hand as that kind, checked.
template <class T> T *dbAs(void *record) {
    return static_cast<T *>(dbCheckKind(record, dbKindOf<T>::type));
}

// After a new game or a slot is loaded: every fixed object (those getKey
// names and the persons of dataids.h) must be of the kind the code reads it
// as; a mismatch is the fatal message of dbGetObjectOfKind. The player, his
// person, the story flags, the evidence and the loot summary must exist.
void dbCheckFixedObjects();
// The same check against the kinds a store is about to have (a slot before
// it is loaded): kindOf gives a number's kind, 0 for no object. false, with
// the message naming the object and the kinds in why, when one does not fit.
bool dbFixedObjectsFit(const std::function<ObjectTypeId(ObjectNumber)> &kindOf, char *why,
                       uint32_t whySize);
ObjectHeader *dbGetObjectHeader(void *record);
ObjectNumber dbGetObjectNr(void *record);
ObjectTypeId dbGetObjectType(void *record);
// A record at hand as that kind, or NULL when it is of another kind (for
// code that walks mixed lists and picks one kind out of them).
template <class T> T *dbIf(void *record) {
    return record && dbGetObjectType(record) == dbKindOf<T>::type ? static_cast<T *>(record)
                                                                  : nullptr;
}
// Object nr as that record, or NULL when there is none or it is of another
// kind (for code that takes one of several kinds).
template <class T> T *dbIs(ObjectNumber nr) {
    return dbIf<T>(dbGetObject(nr));
}
// Copies the object's name (cut to the buffer); NULL when there is no object nr.
char *dbGetObjectName(ObjectNumber nr, char *buffer, uint32_t bufferSize);
template <uint32_t N> char *dbGetObjectName(ObjectNumber nr, char (&buffer)[N]) {
    return dbGetObjectName(nr, buffer, N);
}
uint32_t dbGetObjectCountOfRange(uint32_t offset, uint32_t size);

// In-memory size (sizeof the record) and file size for the running edition;
// both stop the program on an unknown type.
uint32_t dbMemSizeOfType(ObjectTypeId type);
uint32_t dbFileSizeOfType(ObjectTypeId type);

ObjectNumber getKey(uint32_t key);

// Relation key hooks installed by dbInit.
uint32_t dbCompareKeys(void *a, void *b);
void *dbEncodeKey(const char *text);
char *dbDecodeKey(void *key);

#include "data/dblist.h"
#include "data/relation.h"
