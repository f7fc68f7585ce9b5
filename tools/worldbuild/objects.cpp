// Objects and relations: the tables world/objects/hxmain.tbl and hxbuild.tbl
// become data/hxmain.dat and data/hxbuild.dat, the relation tables
// hxmain.rel.tbl and hxbuild.rel.tbl become data/hxmain.rel and
// data/hxbuild.rel, all written by the game's own savers and read back by
// its loaders to prove that every value survived. The object names live in
// world/texts/objects.txt, in load order; this stage checks that they
// match the tables.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/base.h"
#include "data/dataappl.h"
#include "objects.h"
#include "worldbuild.h"

namespace {

// One field of a record as a table column can fill it: the heading text, where the field lies and
// how wide each element is. buildObjects writes through these numbers straight into the record's
// memory, so they must come from the real struct, which is why the macros below derive them with
// offsetof and sizeof.
struct Column {
    const char *name;
    uint16_t offset;
    uint8_t width; // of one element in memory
    uint8_t count;
    bool isSigned;
};

// An unsigned single field. The heading in the table is the field's own spelling, so renaming a
// field in the record struct also changes the heading that the tables must use.
#define COL(R, f)                                                                                  \
    { #f, uint16_t(offsetof(R, f)), uint8_t(sizeof(R::f)), 1, false }
// As COL, but negative numbers are accepted too; see the range check in buildObjects.
#define COLS(R, f)                                                                                 \
    { #f, uint16_t(offsetof(R, f)), uint8_t(sizeof(R::f)), 1, true }
// An array field. The width is that of one element and the count follows from the array's size, so
// four 2-byte elements give width 2 and count 4, and the cell must then hold four values separated
// by spaces.
#define COLA(R, f)                                                                                 \
    {                                                                                              \
#f, uint16_t(offsetof(R, f)), uint8_t(sizeof(R::f[0])),                                    \
            uint8_t(sizeof(R::f) / sizeof(R::f[0])), false                                         \
    }

// A section name of the tables with the object type and record size it creates. A field that has
// no Column here cannot be set from a table, as its heading is refused.
struct Kind {
    const char *name;
    ObjectTypeId type;
    uint32_t size;
    std::vector<Column> columns;
};

// The catalogue of sections that buildObjects searches by exact name. A new kind of object needs
// an entry here before a table can use it.
const std::vector<Kind> &kinds() {
    // Built once on the first call and kept for the whole run. buildObjects holds pointers to
    // these kinds and columns across rows, which a list built anew per call would leave dangling.
    static const std::vector<Kind> list = {
        {"Person",
         Object_Person,
         sizeof(PersonRecord),
         {COL(PersonRecord, PictID), COL(PersonRecord, Job), COL(PersonRecord, Sex),
          COLS(PersonRecord, Age), COLA(PersonRecord, Attr), COL(PersonRecord, Known),
          COL(PersonRecord, TalkBits), COL(PersonRecord, OldAttr0)}},
        {"Player",
         Object_Player,
         sizeof(PlayerRecord),
         {COL(PlayerRecord, Money), COL(PlayerRecord, JobsValue), COL(PlayerRecord, OwnEarnings),
          COL(PlayerRecord, Investigations), COL(PlayerRecord, JobOffers), COL(PlayerRecord, Share),
          COL(PlayerRecord, CurrScene), COL(PlayerRecord, CurrDay), COL(PlayerRecord, CurrMinute),
          COL(PlayerRecord, CurrLocation)}},
        {"Car",
         Object_Car,
         sizeof(CarRecord),
         {COL(CarRecord, PictID), COL(CarRecord, Land), COL(CarRecord, Value),
          COL(CarRecord, YearOfMake), COL(CarRecord, ColorIndex), COL(CarRecord, Strike),
          COL(CarRecord, Capacity), COL(CarRecord, Power), COL(CarRecord, TopSpeed),
          COL(CarRecord, State), COL(CarRecord, MotorState), COL(CarRecord, BodyWorkState),
          COL(CarRecord, TyreState), COL(CarRecord, PlacesInCar)}},
        {"Location",
         Object_Location,
         sizeof(LocationRecord),
         {COL(LocationRecord, LocationNr), COL(LocationRecord, OpenFromMinute),
          COL(LocationRecord, OpenToMinute)}},
        {"Ability",
         Object_Ability,
         sizeof(AbilityRecord),
         {COL(AbilityRecord, Name), COL(AbilityRecord, Use)}},
        {"Item",
         Object_Item,
         sizeof(ItemRecord),
         {COL(ItemRecord, Name), COL(ItemRecord, GraphicIndex), COL(ItemRecord, DX),
          COL(ItemRecord, DY), COL(ItemRecord, Width), COL(ItemRecord, Height),
          COL(ItemRecord, TurnedDX), COL(ItemRecord, TurnedDY), COL(ItemRecord, TurnedWidth),
          COL(ItemRecord, TurnedHeight), COL(ItemRecord, Size), COL(ItemRecord, ColorNr)}},
        {"Tool",
         Object_Tool,
         sizeof(ToolRecord),
         {COL(ToolRecord, PictID), COL(ToolRecord, Value), COL(ToolRecord, Bar0),
          COL(ToolRecord, Bar1), COL(ToolRecord, Flags)}},
        {"StoryFlags", Object_StoryFlags, sizeof(StoryFlagsRecord), {COLA(StoryFlagsRecord, Flag)}},
        {"SingleByte", Object_SingleByte, sizeof(SingleByteRecord), {COL(SingleByteRecord, Value)}},
        {"Evidence",
         Object_Evidence,
         sizeof(EvidenceRecord),
         {COL(EvidenceRecord, Person), COL(EvidenceRecord, Total), COLA(EvidenceRecord, Evidence)}},
        {"Loot",
         Object_Loot,
         sizeof(LootRecord),
         {COL(LootRecord, Type), COL(LootRecord, Name), COL(LootRecord, Volume),
          COL(LootRecord, Weight), COL(LootRecord, PictID)}},
        {"LootSummary",
         Object_LootSummary,
         sizeof(LootSummaryRecord),
         {COLA(LootSummaryRecord, Value), COL(LootSummaryRecord, TotalWeight),
          COL(LootSummaryRecord, TotalVolume)}},
        {"SingleWord", Object_SingleWord, sizeof(SingleWordRecord), {COL(SingleWordRecord, Value)}},
        {"LSObject",
         Object_LSObject,
         sizeof(LSObject),
         {COL(LSObject, BobNr), COL(LSObject, X), COL(LSObject, Y), COL(LSObject, BoxLeft),
          COL(LSObject, BoxTop), COL(LSObject, BoxRight), COL(LSObject, BoxBottom),
          COL(LSObject, Size), COL(LSObject, Present), COL(LSObject, Flags), COL(LSObject, Status),
          COL(LSObject, Type)}},
        {"Building",
         Object_Building,
         sizeof(BuildingRecord),
         {COL(BuildingRecord, LocationNr), COL(BuildingRecord, PoliceTime),
          COL(BuildingRecord, Unused6), COL(BuildingRecord, Exactlyness),
          COL(BuildingRecord, GRate), COL(BuildingRecord, Strike), COL(BuildingRecord, Values),
          COL(BuildingRecord, EscapeRoute), COL(BuildingRecord, EscapeRouteLength),
          COL(BuildingRecord, RadioGuarding), COL(BuildingRecord, MaxVolume),
          COL(BuildingRecord, GuardStrength), COL(BuildingRecord, CarXPos),
          COL(BuildingRecord, CarYPos), COL(BuildingRecord, DiskId)}},
        {"Guard",
         Object_Guard,
         sizeof(GuardRecord),
         {COL(GuardRecord, PictID), COL(GuardRecord, Position)}},
        {"LSArea",
         Object_LSArea,
         sizeof(LSArea),
         {COL(LSArea, ObjCollSmall), COL(LSArea, ObjCollMedium), COL(LSArea, ObjCollLarge),
          COL(LSArea, Unused6), COL(LSArea, Unused8), COL(LSArea, Unused10), COL(LSArea, FloorColl),
          COL(LSArea, Unused14), COL(LSArea, Width), COL(LSArea, Height), COL(LSArea, ObjectBase),
          COL(LSArea, Darkness), COLA(LSArea, StartX), COLA(LSArea, StartY)}},
        {"LSRoom",
         Object_LSRoom,
         sizeof(LSRoom),
         {COL(LSRoom, X), COL(LSRoom, Y), COL(LSRoom, Width), COL(LSRoom, Height)}},
    };
    return list;
}

#undef COL
#undef COLS
#undef COLA

// Removes spaces and tabs at both ends. Text made of nothing else becomes empty, which callers use
// to recognise blank lines and cells.
std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Cuts at the first ';' wherever it stands, so no cell, and thus no object name, can contain one.
// A line holding only a comment comes back empty and is skipped.
std::string stripComment(const std::string &line) {
    size_t c = line.find(';');
    return trim(c == std::string::npos ? line : line.substr(0, c));
}

// Keeps empty parts, so that cells stay aligned with their headings: "a | | b" gives "a", "" and
// "b", and empty text gives one empty part.
std::vector<std::string> split(const std::string &s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = s.find(sep, start);
        // At the last part end is npos, which substr takes as the rest of the text.
        parts.push_back(trim(s.substr(start, end == std::string::npos ? end : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Unlike split, this drops empty parts, so several spaces in a row count as one separator. A tab
// between two words does not part them: "1<tab>2" without a space stays one word and then fails as
// a number.
std::vector<std::string> words(const std::string &s) {
    std::vector<std::string> w;
    for (const std::string &p : split(s, ' '))
        if (!p.empty()) w.push_back(p);
    return w;
}

// Takes the text only if all of it is a number, and leaves *value untouched otherwise. Base 0
// reads the prefix: "0x10" is 16, "010" is octal 8 and "10" is ten.
bool parseNumber(const std::string &text, int64_t *value) {
    if (text.empty()) return false;
    char *end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so an older
    // error would otherwise make a good number fail.
    errno = 0;
    long long v = strtoll(text.c_str(), &end, 0);
    if (errno || *end) return false;
    *value = v;
    return true;
}

// A place in a table for error messages, with lines counted from 1.
struct Where {
    std::string file;
    size_t line;
};

// Callers rely on this not returning: the code after a failed check uses the pointer or number
// without testing it again.
[[noreturn]] void failAt(const Where &w, const std::string &what) {
    wbFail("%s:%zu: %s", w.file.c_str(), w.line, what.c_str());
}

// What later steps need to know of a created object. The record itself stays in the object store
// and is found again by its number.
struct BuiltObject {
    ObjectNumber nr;
    std::string name;
};

// Reads one object table into the store. Returns the objects in load order.
std::vector<BuiltObject> buildObjects(const std::string &path, uint32_t offset, uint32_t size) {
    std::vector<BuiltObject> built;
    // The section that rows currently belong to; null until the first heading, which lets a row
    // above it be refused.
    const Kind *kind = nullptr;
    // Runs parallel to header: columns[c] describes the cell under header[c], so both must be
    // replaced together at each new section.
    std::vector<const Column *> columns; // NULL for "nr" and "name"
    std::vector<std::string> header;
    // Counts the rows of this file only, across its sections, so each table starts again at 1.
    uint32_t loadIndex = 1;
    std::vector<std::string> lines = wbReadLines(path);
    for (size_t i = 0; i < lines.size(); i++) {
        Where at{path, i + 1};
        std::string line = stripComment(lines[i]);
        if (line.empty()) continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) failAt(at, "section without ']'");
            std::string name = line.substr(1, close - 1);
            // Cleared first, so that an unknown name ends in the error below rather than carrying
            // on with the previous section's kind.
            kind = nullptr;
            for (const Kind &k : kinds())
                if (name == k.name) kind = &k;
            if (!kind) failAt(at, "unknown kind '" + name + "'");
            // The headings stand on the same line as the section name: "[Guard] nr | name |
            // PictID" gives "nr", "name" and "PictID", in whatever order the table chose.
            header = split(line.substr(close + 1), '|');
            columns.clear();
            bool hasNr = false;
            for (const std::string &h : header) {
                const Column *col = nullptr;
                if (h == "nr" || h == "name") {
                    hasNr |= h == "nr";
                } else {
                    for (const Column &c : kind->columns)
                        if (h == c.name) col = &c;
                    if (!col) failAt(at, std::string("no field '") + h + "' in " + kind->name);
                }
                columns.push_back(col);
            }
            // Only 'nr' is demanded here. A section without 'name' is caught at its first row,
            // where the name is still empty.
            if (!hasNr) failAt(at, "a section needs a column 'nr'");
            continue;
        }
        if (!kind) failAt(at, "row before the first section");
        std::vector<std::string> cells = split(line, '|');
        if (cells.size() != header.size())
            failAt(at, "row has " + std::to_string(cells.size()) + " cells, the section " +
                           std::to_string(header.size()));

        // The cells are walked twice. Number and name are needed to create the object and may
        // stand in any column, so they are collected before a field can be written.
        ObjectNumber nr = 0;
        std::string name;
        for (size_t c = 0; c < cells.size(); c++) {
            if (header[c] == "name") name = cells[c];
            if (header[c] == "nr") {
                int64_t v;
                if (!parseNumber(cells[c], &v) || v < 0 || v > 0xFFFFFFFFll)
                    failAt(at, "bad object number '" + cells[c] + "'");
                nr = ObjectNumber(v);
            }
        }
        // The lower end is excluded and the upper included: with offset 100 and size 50, numbers
        // 101 to 150 pass. Number 0 fails for any offset, and the sum is taken in 64 bits so that
        // it cannot wrap.
        if (nr <= offset || nr > uint64_t(offset) + size)
            failAt(at, "object " + std::to_string(nr) + " is outside this database's range");
        // The store is shared by all tables read since it was set up, so this finds duplicates
        // across files as well as within one.
        if (dbGetObject(nr)) failAt(at, "object " + std::to_string(nr) + " is there twice");
        if (name.empty()) failAt(at, "object " + std::to_string(nr) + " has no name");
        // In the text file a '#' at the start of a line marks a key, and checkNames finds the
        // entries by it.
        if (name.find('#') != std::string::npos || name.find('^') != std::string::npos)
            failAt(at, "a name cannot hold '#' or '^'");

        // The object enters the store before its fields are filled, and the cells below are
        // written directly into the returned memory. Fields without a column in this section are
        // not touched here.
        uint8_t *record = static_cast<uint8_t *>(
            dbCreateObject(nr, kind->type, kind->size, name.c_str(), loadIndex++));
        if (!record) failAt(at, "out of memory");
        for (size_t c = 0; c < cells.size(); c++) {
            const Column *col = columns[c];
            if (!col) continue;
            // A plain field needs exactly one value and an array exactly as many as it has
            // elements. An empty cell yields none and is refused, so there are no silent defaults.
            std::vector<std::string> values = words(cells[c]);
            if (values.size() != col->count)
                failAt(at, std::string(col->name) + " takes " + std::to_string(col->count) +
                               " value(s), got " + std::to_string(values.size()));
            for (size_t k = 0; k < values.size(); k++) {
                int64_t v;
                // For one byte an unsigned column takes 0 to 255 and a signed one -128 to 255, as
                // the upper end is the same for both: a signed field may also be given as its raw
                // bit pattern. The 64-bit arithmetic keeps the limits of 4-byte fields exact.
                int64_t lo = col->isSigned ? -(int64_t(1) << (8 * col->width - 1)) : 0;
                int64_t hi = (int64_t(1) << (8 * col->width)) - 1;
                if (!parseNumber(values[k], &v) || v < lo || v > hi)
                    failAt(at, std::string("bad value '") + values[k] + "' for " + col->name);
                // A negative number becomes its two's complement pattern: -1 turns into
                // 0xFFFFFFFF, and narrowing that to one byte stores 0xFF, which the signed field
                // reads as -1 again.
                uint32_t u = uint32_t(v);
                // Element k of an array lies k widths behind the field's start; for a single field
                // k is 0.
                uint8_t *to = record + col->offset + k * col->width;
                // Going through a variable of the field's exact size puts the right bytes in place
                // whatever the machine's byte order, and memcpy asks for no alignment.
                if (col->width == 1) {
                    uint8_t b = uint8_t(u);
                    memcpy(to, &b, 1);
                } else if (col->width == 2) {
                    uint16_t h = uint16_t(u);
                    memcpy(to, &h, 2);
                } else {
                    // Any width other than 1 or 2 is written as four bytes, so a column for a
                    // wider field would need its own case here and in the limits above.
                    memcpy(to, &u, 4);
                }
            }
        }
        // The order of these entries is the load order that checkNames compares with the text
        // file.
        built.push_back({nr, name});
    }
    return built;
}

// A pair by object numbers, not by record pointers, so that it still means the same after the
// records are deleted and loaded again.
struct BuiltPair {
    ObjectNumber left, right;
    uint32_t parameter;
};

// Reads one relation table into the store; returns the pairs per table.
std::map<RelationId, std::vector<BuiltPair>> buildRelations(const std::string &path) {
    std::map<RelationId, std::vector<BuiltPair>> tables;
    RelationId current = 0;
    // Kept beside current, so that a pair above the first 'relation' line is refused rather than
    // filed under id 0.
    bool inTable = false;
    std::vector<std::string> lines = wbReadLines(path);
    for (size_t i = 0; i < lines.size(); i++) {
        Where at{path, i + 1};
        std::string line = stripComment(lines[i]);
        if (line.empty()) continue;
        std::vector<std::string> w = words(line);
        int64_t v[3];
        if (w[0] == "relation") {
            if (w.size() != 2 || !parseNumber(w[1], &v[0]) || v[0] <= 0 || v[0] > 0xFFFFFFFFll)
                failAt(at, "expected 'relation <id>'");
            // The id stays in force for the pairs that follow until the next 'relation' line.
            current = RelationId(v[0]);
            // Both relation files go into the same store, so an id used in one cannot be opened
            // again in the other.
            if (!AddRelation(current)) failAt(at, "relation " + w[1] + " is there twice");
            // The bare lookup creates an empty entry, so a relation without pairs still takes part
            // in the id checks and in the comparison after loading.
            tables[current];
            inTable = true;
            continue;
        }
        if (!inTable) failAt(at, "pair before the first 'relation'");
        if (w.size() != 3 || !parseNumber(w[0], &v[0]) || !parseNumber(w[1], &v[1]))
            failAt(at, "expected '<left> <right> <parameter>'");
        // "-" keeps this marker for a pair without a value. A written 0 is a real parameter and
        // not the same thing.
        uint32_t parameter = NO_PARAMETER;
        if (w[2] != "-") {
            if (!parseNumber(w[2], &v[2]) || v[2] < 0 || v[2] >= 0xFFFFFFFFll)
                failAt(at, "bad parameter '" + w[2] + "' (\"-\" for no value)");
            parameter = uint32_t(v[2]);
        }
        // The range is tested before the cast, as 4294967297 would otherwise wrap to object 1.
        // Both objects must already be in the store, so the object tables have to be read before
        // the relations that name them.
        void *left = v[0] >= 0 && v[0] <= 0xFFFFFFFFll ? dbGetObject(ObjectNumber(v[0])) : nullptr;
        void *right = v[1] >= 0 && v[1] <= 0xFFFFFFFFll ? dbGetObject(ObjectNumber(v[1])) : nullptr;
        if (!left) failAt(at, "no object " + w[0]);
        if (!right) failAt(at, "no object " + w[1]);
        // Two questions are needed, because GetP gives NO_PARAMETER both for a missing pair and
        // for one stored without a value; AskP then tells these two apart.
        if (GetP(left, current, right) != NO_PARAMETER ||
            AskP(left, current, right, NO_PARAMETER, 0))
            failAt(at, "pair " + w[0] + " " + w[1] + " is there twice");
        SetP(left, current, right, parameter);
        // Kept in file order, which the check after loading compares position by position.
        tables[current].push_back({ObjectNumber(v[0]), ObjectNumber(v[1]), parameter});
    }
    return tables;
}

// Text 1 gives each object its name by walking the keys in load order.
void checkNames(const std::string &path, const std::vector<BuiltObject> &objects,
                const std::string &expectedOut) {
    // The full text is composed up front in the same form that is read below, so that on a
    // mismatch it can be written out as a ready replacement.
    std::string expected = "; Object names, one key per object in load order: hxmain, then\n"
                           "; hxbuild. world/objects/*.tbl are the source; this file follows.\n";
    for (const BuiltObject &o : objects)
        expected += "#" + o.name + "\n" + o.name + "\n";

    std::vector<std::string> lines = wbReadLines(path);
    if (lines.empty() || lines[0].empty() || lines[0][0] != ';')
        wbFail("%s: the first line must be a comment, or the first name is passed over",
               path.c_str());
    // Counts the keys seen so far, and so is also the index of the object whose name is due next.
    size_t k = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i].empty() || lines[i][0] != '#') continue;
        std::string entry;
        // The entry is the first line after the key that is neither empty nor a comment, and the
        // search stops at the next key. Only this entry is compared, not the key's own text. A key
        // without an entry leaves it empty and fails, since objects have no empty names.
        for (size_t j = i + 1; j < lines.size() && (lines[j].empty() || lines[j][0] != '#'); j++)
            if (!lines[j].empty() && lines[j][0] != ';') {
                entry = lines[j];
                break;
            }
        // The count is tested first, so a surplus key does not read past the end of the objects.
        if (k >= objects.size() || entry != objects[k].name) {
            wbWriteFile(expectedOut, expected.data(), expected.size());
            wbFail("%s:%zu: name '%s' where the tables give %s; the expected text is in %s",
                   path.c_str(), i + 1, entry.c_str(),
                   k < objects.size() ? ("'" + objects[k].name + "' (object " +
                                         std::to_string(objects[k].nr) + ")")
                                            .c_str()
                                      : "no more objects",
                   expectedOut.c_str());
        }
        k++;
    }
    // The loop catches wrong and surplus names; what remains is a text file that ends too early,
    // with fewer keys than objects.
    if (k != objects.size()) {
        wbWriteFile(expectedOut, expected.data(), expected.size());
        wbFail("%s: %zu names for %zu objects; the expected text is in %s", path.c_str(), k,
               objects.size(), expectedOut.c_str());
    }
}

// The records as built, to compare with what the loader gives back.
std::map<ObjectNumber, std::vector<uint8_t>> snapshot(const std::vector<BuiltObject> &objects) {
    std::map<ObjectNumber, std::vector<uint8_t>> shot;
    for (const BuiltObject &o : objects) {
        uint8_t *r = static_cast<uint8_t *>(dbGetObject(o.nr));
        // The size comes from the type the object has in the store, so only the record's own bytes
        // are read.
        uint32_t size = dbMemSizeOfType(dbGetObjectType(r));
        std::vector<uint8_t> bytes(r, r + size);
        bytes.push_back(0);
        // The type is appended behind the record bytes, so an object that came back with equal
        // bytes but another type would still differ.
        uint32_t type = dbGetObjectType(r);
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t *>(&type),
                     reinterpret_cast<uint8_t *>(&type) + 4);
        shot[o.nr] = bytes;
    }
    return shot;
}

// Builds in memory, checks, saves, empties the store, loads and compares. Checks on names and
// relation ids come before saving, so a faulty table stops the run before these four files are
// written.
void buildObjectWorld(const WorldContext &ctx) {
    // The sample world is the standard edition.
    setup.addOn = 0;
    // The store must be set up before buildObjects looks for duplicates in it and creates records.
    dbInit();
    std::string src = ctx.src + "/objects/";
    std::string data = ctx.out + "/data/";

    std::vector<BuiltObject> all = buildObjects(src + "hxmain.tbl", DB_MAIN_OFFSET, DB_RANGE_SIZE);
    std::vector<BuiltObject> build =
        buildObjects(src + "hxbuild.tbl", DB_BUILD_OFFSET, DB_RANGE_SIZE);
    // Main objects first, then building objects: the names in the text file follow this order
    // across both tables.
    all.insert(all.end(), build.begin(), build.end());
    checkNames(ctx.src + "/texts/objects.txt", all, ctx.out + "/objects.expected.txt");

    // Read only after both object tables, since a pair in either file may name any object in the
    // store.
    auto mainRel = buildRelations(src + "hxmain.rel.tbl");
    auto buildRel = buildRelations(src + "hxbuild.rel.tbl");
    // The savers are given a range of ids, so a relation listed in the wrong file is refused here
    // instead of being left to them.
    for (auto &t : mainRel)
        if (t.first > DB_RANGE_SIZE) wbFail("relation %u does not belong to hxmain", t.first);
    for (auto &t : buildRel)
        if (t.first <= DB_BUILD_OFFSET || t.first > DB_BUILD_OFFSET + DB_RANGE_SIZE)
            wbFail("relation %u does not belong to hxbuild", t.first);
    // The player is followed by the story's current place, never by a pair:
    // a pair would show him among the persons there, and to himself in Talk.
    for (const BuiltPair &p : mainRel[REL_HAS])
        for (ObjectNumber place : {p.left, p.right})
            if ((p.left == DB_NIKO || p.right == DB_NIKO) && dbIsObject(place, Object_Location))
                wbFail("hxmain.rel.tbl: relation %u puts the player (%u) at place %u", REL_HAS,
                       DB_NIKO, place);

    // The same store is saved twice with different ranges, which is what divides it into the main
    // and the building files. The first failure skips the remaining savers.
    if (!dbSaveAllObjects((data + "hxmain.dat").c_str(), DB_MAIN_OFFSET, DB_RANGE_SIZE) ||
        !dbSaveAllObjects((data + "hxbuild.dat").c_str(), DB_BUILD_OFFSET, DB_RANGE_SIZE) ||
        !SaveRelations((data + "hxmain.rel").c_str(), DB_MAIN_OFFSET, DB_RANGE_SIZE) ||
        !SaveRelations((data + "hxbuild.rel").c_str(), DB_BUILD_OFFSET, DB_RANGE_SIZE))
        wbFail("cannot write the object files into %s", data.c_str());

    // Read everything back through the game's loaders: a value too wide for
    // its field in the file shows up here.
    auto before = snapshot(all);
    // Relations go before objects, because their pairs point at the object records. Emptying both
    // makes sure that what is compared below came from the files.
    RemRelations(0, 0);
    dbDeleteAllObjects(0, 0);
    // The names are not part of the comparison, so the objects are loaded in the mode without
    // them; mode 1 is set again right after.
    dbSetLoadObjectsMode(0);
    if (!dbLoadAllObjects((data + "hxmain.dat").c_str()) ||
        !dbLoadAllObjects((data + "hxbuild.dat").c_str()))
        wbFail("the object files do not load");
    dbSetLoadObjectsMode(1);
    // Uses the same list of objects as the first snapshot, so both maps have the same keys and
    // differ only in content.
    auto after = snapshot(all);
    for (const BuiltObject &o : all)
        if (before[o.nr] != after[o.nr])
            wbFail("object %u (%s) does not survive its file: a value is too wide for its field",
                   o.nr, o.name.c_str());
    // Needs the objects loaded first, since the pairs refer to them.
    if (!LoadRelations((data + "hxmain.rel").c_str()) ||
        !LoadRelations((data + "hxbuild.rel").c_str()))
        wbFail("the relation files do not load");
    for (auto *rel : {&mainRel, &buildRel})
        for (auto &t : *rel) {
            // The loaded pairs are turned back into object numbers, as the record addresses
            // changed with the reload.
            std::vector<BuiltPair> got;
            for (RelationTable *table = RelationList; table; table = table->next)
                if (table->id == t.first)
                    for (RelationPair *p = table->pairs; p; p = p->next)
                        got.push_back(
                            {dbGetObjectNr(p->left), dbGetObjectNr(p->right), p->parameter});
            // The sizes are compared first, which keeps the index valid in both lists. Order
            // counts too: the same pairs in another sequence fail.
            bool same = got.size() == t.second.size();
            for (size_t i = 0; same && i < got.size(); i++)
                same = got[i].left == t.second[i].left && got[i].right == t.second[i].right &&
                       got[i].parameter == t.second[i].parameter;
            if (!same) wbFail("relation %u does not come back as written", t.first);
        }

    // Leaves the store empty for later stages; again the relations go before the objects they
    // point at.
    RemRelations(0, 0);
    dbDone();
}

} // namespace

// The number 15 puts this stage ahead of the jobs check at 79, which loads the hxbuild.dat written
// here.
static WorldStage objectsStage(15, "objects", buildObjectWorld);

// Gives other parts of the tool the same table reader with its checks. It neither sets up nor
// empties the store: the caller does both, and the objects stay there after the return.
std::vector<WbObject> wbBuildObjects(const std::string &path, uint32_t offset, uint32_t size) {
    std::vector<WbObject> out;
    for (const BuiltObject &o : buildObjects(path, offset, size))
        out.push_back({o.nr, o.name});
    return out;
}

// The objects named in the pairs must be in the store before this is called, for instance through
// wbBuildObjects. The relations are added to the store as well as returned, and those without
// pairs appear with an empty list.
std::map<RelationId, std::vector<WbPair>> wbBuildRelations(const std::string &path) {
    std::map<RelationId, std::vector<WbPair>> out;
    for (auto &t : buildRelations(path)) {
        std::vector<WbPair> &pairs = out[t.first];
        for (const BuiltPair &p : t.second)
            pairs.push_back({p.left, p.right, p.parameter});
    }
    return out;
}
