// Presentation screens and the labelled bars.
#include "gameplay/gp_present.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "base/error.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "gameplay/gp.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"

namespace {

// Gives an empty list rather than null, because the callers look at its head and free it without a
// null check.
List *noLoot(uint32_t, uint32_t) {
    return CreateList();
}

uint32_t noLootRelation() {
    return 0;
}

constexpr uint32_t ITEM_TIME_CLOCK = 9266;
constexpr uint32_t PRESENT_LINE_CHARS = 57; // label, blanks and value of a text line
// Capacity that counts as a full bar in the car sheet; CAR_CAPACITY_MAX_ADDON takes its place when
// setup.addOn is set. A capacity of 3500000 thus fills half the bar without the add-on and about
// 38 % with it.
constexpr uint32_t CAR_CAPACITY_MAX = 7000000;
constexpr uint32_t CAR_CAPACITY_MAX_ADDON = 9000000;

// The look shared by all labelled bars: prSetBarPrefs writes it and prDrawTextBar reads it. As a
// static it starts zeroed, so without a first call gc is null and no bar is drawn.
struct BarPrefs {
    GC *gc;
    uint16_t width, height;
    uint8_t barPen, bgPen, textPen;
};
BarPrefs barPrefs;

// Returns the text of a label, or null without a label list, for PRESENT_NO_LABEL, or when no node
// has that index. The text belongs to the node.
const char *labelAt(List *labels, uint32_t index) {
    if (!labels || index == PRESENT_NO_LABEL) return nullptr;
    void *node = GetNthNode(labels, index);
    return node ? NODE_NAME(node) : nullptr;
}

// Appends a line named after its label. The cast works because PresentLine begins with its
// ListNode; callers check the result for null before filling it.
PresentLine *newLine(List *lines, List *labels, uint32_t labelIndex) {
    return static_cast<PresentLine *>(
        CreateNode(lines, sizeof(PresentLine), labelAt(labels, labelIndex)));
}

// The width of value out of max in a bar of width pixels; a value above its
// maximum fills the bar, a maximum of 0 leaves it empty.
uint32_t barPart(uint32_t value, uint32_t max, uint32_t width) {
    if (max == 0) return 0;
    if (value > max) value = max;
    // The product is formed in 64 bits, since a large value times the width can exceed 32. The
    // division rounds down: 128 of 255 in 110 pixels is 14080 / 255 = 55.
    return uint32_t(uint64_t(value) * width / max);
}

void enumEntry(const char *key, uint32_t n, char *out) {
    txtGetNthString(TXT_ENUMS, key, n, out);
}

// The buffer starts as an empty string, so the line has defined text even if no name is written
// into it.
void addName(List *lines, uint32_t object, List *labels, uint32_t labelIndex) {
    char name[TXT_LINE_MAX] = "";
    dbGetObjectName(object, name);
    AddPresentTextLine(lines, name, 0, labels, labelIndex);
}

void addEnum(List *lines, const char *key, uint32_t n, List *labels, uint32_t labelIndex) {
    char text[TXT_LINE_MAX];
    enumEntry(key, n, text);
    AddPresentTextLine(lines, text, 0, labels, labelIndex);
}

void addNumber(List *lines, uint32_t value, List *labels, uint32_t labelIndex) {
    AddPresentLine(lines, PRESENT_AS_NUMBER, value, 0, labels, labelIndex);
}

void addBar(List *lines, uint32_t value, uint32_t max, List *labels, uint32_t labelIndex) {
    AddPresentLine(lines, PRESENT_AS_BAR, value, max, labels, labelIndex);
}

// The private list of the right objects of a relation of one type.
List *related(uint32_t object, RelationId relation, ObjectTypeId type) {
    // The result arrives through the global ObjectListPrivate, which is returned as it is. The
    // caller must free it, and the fill functions free one such list before they ask for the next.
    SetObjectListAttr(OLF_PRIVATE_LIST | OLF_NORMAL, type);
    AskAll(dbGetObject(object), relation, BuildObjectList);
    return ObjectListPrivate;
}

// A label made for the occasion (an ability's name), appended to the labels.
uint32_t appendLabel(List *labels, const char *text) {
    // The new label is the last node, so its index is the new count minus one: with 17 labels
    // present it becomes number 17. Existing indices stay valid.
    CreateNode(labels, 0, text);
    return GetNrOfNodes(labels) - 1;
}

// Tries the object types in turn, as dbIsObject yields null for a wrong type. Evidence shows the
// picture of the person it concerns; 0 means there is no picture.
uint16_t pictureOf(uint32_t object) {
    if (auto *p = static_cast<PersonRecord *>(dbIsObject(object, Object_Person))) return p->PictID;
    if (auto *e = static_cast<EvidenceRecord *>(dbIsObject(object, Object_Evidence))) {
        auto *p = static_cast<PersonRecord *>(dbIsObject(e->Person, Object_Person));
        return p ? p->PictID : 0;
    }
    if (auto *t = static_cast<ToolRecord *>(dbIsObject(object, Object_Tool))) return t->PictID;
    if (auto *l = static_cast<LootRecord *>(dbIsObject(object, Object_Loot))) return l->PictID;
    return 0;
}

// A heading, then one bar for every ability the owner relates to: the
// ability's name labels its bar, so the label list grows by it.
void addAbilityBars(List *lines, List *labels, uint32_t object, void *owner, RelationId relation,
                    uint32_t headingLabel) {
    // object and owner must be the same thing, once as number and once as record: the number finds
    // the abilities, the record is needed to read each relation's value.
    List *abilities = related(object, relation, Object_Ability);
    // In an empty list the head has no successor, so the heading is left out along with the bars.
    if (LIST_HEAD(abilities)->succ) {
        AddPresentTextLine(lines, nullptr, 0, labels, headingLabel);
        for (ListNode *n = LIST_HEAD(abilities); n->succ; n = n->succ) {
            auto *entry = reinterpret_cast<ObjectListNode *>(n);
            char name[TXT_LINE_MAX];
            enumEntry("enum_AbilityE", static_cast<AbilityRecord *>(entry->data)->Name, name);
            uint32_t label = appendLabel(labels, name);
            // The bar shows the value stored with the relation, out of 255, not a field of the
            // ability itself.
            addBar(lines, GetP(owner, relation, entry->data), 255, labels, label);
        }
    }
    RemoveList(abilities);
}

} // namespace

// Starts with the empty defaults, so the loot screens can call both hooks without a null check.
// Whoever replaces them must keep the pointers non-null and return a list the caller may free.
PresentHooks prHooks = {noLoot, noLootRelation};

// Adds a bar or a number line. PRESENT_AS_TEXT is rejected as an internal error here, since text
// comes in through AddPresentTextLine.
void AddPresentLine(List *lines, uint8_t kind, uint32_t value, uint32_t max, List *labels,
                    uint32_t labelIndex) {
    if (kind != PRESENT_AS_BAR && kind != PRESENT_AS_NUMBER) ErrorMsg(ErrInternal, ModulePres, 0);
    PresentLine *line = newLine(lines, labels, labelIndex);
    if (!line) return;
    line->Value = value;
    line->Max = max;
    // The number is turned into text at once and stored as a text line, so DrawPresent has just
    // two kinds to tell apart.
    if (kind == PRESENT_AS_NUMBER) {
        snprintf(line->Text, sizeof(line->Text), "%u", value);
        line->Kind = PRESENT_AS_TEXT;
    } else {
        line->Kind = PRESENT_AS_BAR;
    }
}

void AddPresentTextLine(List *lines, const char *text, uint32_t value, List *labels,
                        uint32_t labelIndex) {
    PresentLine *line = newLine(lines, labels, labelIndex);
    if (!line) return;
    // Text longer than 71 characters is cut to fit the field. A null text leaves the value part
    // empty, which is how headings and plain remarks are made from a label alone.
    snprintf(line->Text, sizeof(line->Text), "%s", text ? text : "");
    line->Value = value;
    line->Kind = PRESENT_AS_TEXT;
}

// Draws the visible window, up to PRESENT_LINES lines beginning at index first. It doesn't check
// the range of first; Present keeps it between 0 and count - PRESENT_LINES, or at 0 for a short
// list.
void DrawPresent(List *lines, uint32_t first, GC *gc, uint32_t count) {
    gfxScreenFreeze();
    gfxSetPens(gc, 224, 224, 224);
    gfxRectFill(gc, 88, 3, 320, 49);
    // Picture 145 at the top appears when lines are hidden above, picture 146 further down when
    // lines are hidden below. With 7 lines, first = 0 shows only the lower one, 1 shows both and 2
    // only the upper one.
    if (first > 0) {
        gfxSetGC(gc);
        gfxShow(145, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, 120, 5);
    }
    if (first + PRESENT_LINES < count) {
        gfxSetGC(gc);
        gfxShow(146, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, 120, 40);
    }
    uint32_t end = first + PRESENT_LINES < count ? first + PRESENT_LINES : count;
    for (uint32_t i = first; i < end; i++) {
        auto *line = static_cast<PresentLine *>(GetNthNode(lines, i));
        if (!line) break;
        // Rows are 9 pixels apart, counted from the first visible line, so the five rows lie at y
        // = 4, 13, 22, 31 and 40.
        uint16_t y = uint16_t(4 + 9 * (i - first));
        const char *label = line->Link.name ? line->Link.name : "";
        char text[TXT_LINE_MAX + PRESENT_TEXT_MAX + PRESENT_LINE_CHARS];
        if (line->Kind == PRESENT_AS_BAR) {
            gfxSetPens(gc, 250, 250, 251);
            gfxRectFill(gc, 206, y, 316, uint16_t(y + 7));
            gfxSetPens(gc, 251, 251, 251);
            // The full bar is 110 pixels wide, from 206 to 316. A value of 128 out of 255 gives 55
            // pixels and ends at 261.
            gfxRectFill(gc, 206, y, uint16_t(206 + barPart(line->Value, line->Max, 110)),
                        uint16_t(y + 7));
            char percent[16];
            // The same helper with a width of 100 yields the percentage, rounded down and capped
            // at 100: 128 of 255 prints as 50 %.
            snprintf(percent, sizeof(percent), "%u %%", barPart(line->Value, line->Max, 100));
            gfxSetPens(gc, 249, 252, 253);
            gfxSetRect(206, 110);
            gfxPrint(gc, percent, y, GFX_PRINT_CENTER);
            snprintf(text, sizeof(text), "%s", label);
        } else {
            // Blanks fill the line up to PRESENT_LINE_CHARS so that values end in the same column:
            // a label of 10 and a value of 5 characters get 42 blanks. If both together are
            // longer, the blanks are 0 and the unsigned difference is never formed.
            size_t used = strlen(label) + strlen(line->Text);
            int blanks = used < PRESENT_LINE_CHARS ? int(PRESENT_LINE_CHARS - used) : 0;
            snprintf(text, sizeof(text), "%s%*s%s", label, blanks, "", line->Text);
        }
        // The text is printed twice, first in pen 252 one pixel to the right and below, then in
        // pen 254 at its real position. The order matters, as the second print must lie on top of
        // its shadow.
        gfxSetPens(gc, 252, 224, 255);
        gfxPrintExact(gc, text, 89, uint16_t(y + 1));
        gfxSetPens(gc, 254, 224, 255);
        gfxPrintExact(gc, text, 88, y);
    }
    gfxScreenThaw(gc, 88, 3, 228, 46);
}

// Shows the sheet of an object and blocks until the player leaves it: 1 for a selection, 255 for
// escape or the right button. key picks the labels in TXT_PRESENT and must suit fill, because fill
// functions address labels by position.
uint32_t Present(uint32_t object, const char *key, PresentFillFn fill) {
    List *lines = CreateList();
    SuspendAnim();
    gfxPrepareRefresh();
    inpTurnFunctionKey(0);

    uint16_t picture = pictureOf(object);
    if (picture)
        gfxShow(picture, GFX_SHOW_NO_SAVE | GFX_SHOW_FADE_IN | GFX_SHOW_TRANSPARENT, 0, -1, -1);
    // Drawn after the picture and transparent, so that the frame lies over it.
    gfxShow(5, GFX_SHOW_NO_SAVE | GFX_SHOW_TRANSPARENT, 0, -1, -1);

    List *labels = txtGoKey(TXT_PRESENT, key);
    // Without labels the fill function is not called and the window stays empty, but the player
    // can still close it.
    if (labels && fill) fill(object, lines, labels);

    gfxSetDrMd(u_gc, 0);
    gfxSetFont(u_gc, bubbleFont);
    // Counted only after the filling, since a fill function decides how many lines there are; the
    // count stays fixed while the screen is open.
    uint32_t count = GetNrOfNodes(lines), first = 0;
    DrawPresent(lines, first, u_gc, count);

    uint32_t result;
    for (;;) {
        uint32_t input = inpWaitFor(InpUp | InpDown | InpSelect | InpRightButton);
        if (input & InpPointer) {
            uint16_t y;
            gfxGetMouseXY(u_gc, nullptr, &y);
            // With the pointer the list scrolls for as long as the mouse stays in the strip above
            // the window, one line per pass. The position is read again each time, so moving away
            // stops it, as does reaching the first line.
            while (y < 9 && first > 0) {
                DrawPresent(lines, --first, u_gc, count);
                gfxWaitTOS();
                gfxGetMouseXY(u_gc, nullptr, &y);
            }
            // The matching strip for scrolling down is y = 51 to 59; it stops once the last line
            // is visible.
            while (y >= 51 && y <= 59 && first + PRESENT_LINES < count) {
                DrawPresent(lines, ++first, u_gc, count);
                gfxWaitTOS();
                gfxGetMouseXY(u_gc, nullptr, &y);
            }
        } else {
            if ((input & InpUp) && first > 0) DrawPresent(lines, --first, u_gc, count);
            // The first comparison protects the subtraction: with 3 lines, count - PRESENT_LINES
            // would wrap round to a huge unsigned number and allow scrolling past the end.
            if ((input & InpDown) && count > PRESENT_LINES && first < count - PRESENT_LINES)
                DrawPresent(lines, ++first, u_gc, count);
        }
        if (input & InpSelect) {
            result = 1;
            break;
        }
        if (input & (InpEscape | InpRightButton)) {
            result = 255;
            break;
        }
    }

    // Both lists live just as long as the screen, including labels a fill function has appended.
    if (labels) RemoveList(labels);
    RemoveList(lines);
    gfxRefresh();
    ContinueAnim();
    return result;
}

// ---------------------------------------------------------------------------
// Fill functions

void InitPlayerPresent(uint32_t object, List *lines, List *labels) {
    // As in the other fill functions that look up a record, a missing one adds no lines. The last
    // argument of each add call is the position of the label in the text of the chosen key, so
    // code and text must keep the same order.
    auto *p = static_cast<PlayerRecord *>(dbGetObject(object));
    if (!p) return;
    addNumber(lines, p->Money, labels, 0);
    addNumber(lines, p->JobsValue, labels, 1);
    addNumber(lines, p->OwnEarnings, labels, 2);
    addNumber(lines, p->Share, labels, 3);
    addNumber(lines, p->Investigations, labels, 4);
}

void InitPersonPresent(uint32_t object, List *lines, List *labels) {
    auto *p = static_cast<PersonRecord *>(dbGetObject(object));
    if (!p) return;
    addName(lines, object, labels, 0);
    addEnum(lines, "enum_JobE", p->Job, labels, 1);
    addEnum(lines, "enum_SexE", p->Sex, labels, 2);
    addNumber(lines, uint32_t(int32_t(p->Age)), labels, 3);
    // The ten attributes take labels 4 to 13, which is why the two after the loop continue with 14
    // and 15.
    for (uint32_t a = 0; a < 10; a++)
        addBar(lines, p->Attr[a], 255, labels, 4 + a);
    // This attribute is shown reversed: a stored 55 appears as a bar of 200, and a stored 255 as
    // an empty one.
    addBar(lines, 255u - p->Attr[10], 255, labels, 14);
    addBar(lines, p->Attr[11], 255, labels, 15);

    // Comes last because it appends labels of its own; 16 is the heading over the abilities.
    addAbilityBars(lines, labels, object, p, REL_HAS, 16);
}

void InitCarPresent(uint32_t object, List *lines, List *labels) {
    auto *car = static_cast<CarRecord *>(dbGetObject(object));
    if (!car) return;
    addName(lines, object, labels, 0);
    addEnum(lines, "enum_LandE", car->Land, labels, 1);
    // The film's day counter is turned into whole years of 365 days, so day 730 is year 2. Without
    // a film the year is 0.
    int32_t year = film ? int32_t(film->Day / 365) : 0;
    int32_t age = year - int32_t(car->YearOfMake);
    // A car made in the current year is shown as one year old instead of 0.
    addNumber(lines, uint32_t(age == 0 ? 1 : age), labels, 2);
    addNumber(lines, uint32_t(hxCarSalePrice(car)), labels, 3);
    addNumber(lines, car->Power, labels, 4);
    addNumber(lines, car->TopSpeed, labels, 5);
    addNumber(lines, car->PlacesInCar, labels, 6);
    addBar(lines, car->State, 255, labels, 7);
    addBar(lines, car->BodyWorkState, 255, labels, 8);
    addBar(lines, car->TyreState, 255, labels, 9);
    addBar(lines, car->MotorState, 255, labels, 10);
    addBar(lines, car->Capacity, setup.addOn ? CAR_CAPACITY_MAX_ADDON : CAR_CAPACITY_MAX, labels,
           11);
    addBar(lines, uint32_t(hxGetCarStrike(car)), 255, labels, 12);
}

void InitToolPresent(uint32_t object, List *lines, List *labels) {
    auto *tool = static_cast<ToolRecord *>(dbGetObject(object));
    if (!tool) return;
    addName(lines, object, labels, 0);
    uint32_t price = tool->Value;
    uint32_t offer = 1;
    if (price - price / CalcRandomNr(10, 20) >= 2) offer = price - price / CalcRandomNr(10, 20);
    addNumber(lines, offer, labels, 1);
    addBar(lines, tool->Bar0, 255, labels, 3);
    addBar(lines, tool->Bar1, 255, labels, 4);

    // The first required tool carries label 5 and every further one label 6, so the two texts can
    // differ.
    List *tools = related(object, REL_TOOL_NEEDS, Object_Tool);
    uint32_t label = 5;
    for (ListNode *n = LIST_HEAD(tools); n->succ; n = n->succ) {
        addName(lines, reinterpret_cast<ObjectListNode *>(n)->nr, labels, label);
        label = 6;
    }
    RemoveList(tools);

    // Adds its ability labels behind the fixed ones; the item labels below then follow after
    // those, which works because appendLabel returns the actual index.
    addAbilityBars(lines, labels, object, tool, REL_TOOL_NEEDS, 8);

    List *items = related(object, REL_TOOL_WORKS, Object_Item);
    // Heading 7 appears only if the tool works on at least one item. Each item name then becomes a
    // label of its own with a time as its value.
    if (LIST_HEAD(items)->succ) {
        AddPresentTextLine(lines, nullptr, 0, labels, 7);
        for (ListNode *n = LIST_HEAD(items); n->succ; n = n->succ) {
            auto *entry = reinterpret_cast<ObjectListNode *>(n);
            char name[TXT_LINE_MAX], time[16];
            enumEntry("enum_ItemE", static_cast<ItemRecord *>(entry->data)->Name, name);
            uint32_t at = appendLabel(labels, name);
            // The relation value between tool and item is a time in seconds, printed as minutes
            // and seconds with two digits each: 125 becomes 02:05.
            uint32_t seconds = GetP(tool, REL_TOOL_WORKS, entry->data);
            snprintf(time, sizeof(time), "%.2u:%.2u", seconds / 60, seconds % 60);
            AddPresentTextLine(lines, time, 0, labels, at);
        }
    }
    RemoveList(items);
}

void InitBuildingPresent(uint32_t object, List *lines, List *labels) {
    auto *b = static_cast<BuildingRecord *>(dbGetObject(object));
    if (!b) return;
    addName(lines, object, labels, 0);
    char time[GP_TIME_MAX];
    // Formats the police time into the local buffer; AddPresentTextLine copies it into the line,
    // so the buffer may go out of scope.
    BuildTime(b->PoliceTime, time);
    AddPresentTextLine(lines, time, 0, labels, 1);
    addNumber(lines, uint32_t(hxGetBuildValues(b)), labels, 2);
    addEnum(lines, "enum_RouteE", b->EscapeRoute, labels, 3);
    addBar(lines, b->Exactlyness, 255, labels, 4);
    addBar(lines, b->GRate, 255, labels, 5);
    addBar(lines, b->Strike, 255, labels, 6);
    addBar(lines, b->RadioGuarding, 255, labels, 7);
    addBar(lines, b->GuardStrength, 255, labels, 8);
    addBar(lines, b->MaxVolume, 255, labels, 9);
}

void InitEvidencePresent(uint32_t object, List *lines, List *labels) {
    auto *e = static_cast<EvidenceRecord *>(dbGetObject(object));
    if (!e) return;
    // The heading name is that of the person the evidence is about, not of the evidence object.
    addName(lines, e->Person, labels, 0);
    addBar(lines, e->Total, 255, labels, 1);
    // Entries 0 to 4 use labels 2 to 6. The remaining two follow with entry 6 placed before entry
    // 5, each keeping its own label.
    for (uint32_t k = 0; k < 5; k++)
        addBar(lines, e->Evidence[k], 255, labels, 2 + k);
    addBar(lines, e->Evidence[6], 255, labels, 8);
    addBar(lines, e->Evidence[5], 255, labels, 7);
}

void InitLootPresent(uint32_t object, List *lines, List *labels) {
    // The list itself is not wanted: building it refills the loot summary read next, so this call
    // must come first. The sheet covers the loot of DB_NIKO, whatever object is passed.
    RemoveList(prHooks.MakeLootList(DB_NIKO, REL_HAS));
    auto *s = static_cast<LootSummaryRecord *>(dbGetObject(getKey(Key_LootSummary)));
    uint32_t sum = 0;
    for (uint32_t k = 0; k < LOOT_KINDS; k++) {
        // A missing summary counts as 0 for each kind, so the sheet still shows all its lines and
        // a sum of 0.
        uint32_t v = s ? s->Value[k] : 0;
        addNumber(lines, v, labels, k);
        sum += v;
    }
    addNumber(lines, sum, labels, 10);
}

void InitOneLootPresent(uint32_t object, List *lines, List *labels) {
    auto *loot = static_cast<LootRecord *>(dbGetObject(object));
    if (!loot) return;
    // A name number other than 0 is looked up in the enum texts; with 0 the object's own name is
    // used under the same label.
    if (loot->Name)
        addEnum(lines, "enum_LootNameE", loot->Name, labels, 4);
    else
        addName(lines, object, labels, 4);
    // The value is stored on the relation of the loot to itself, within the loot relation of the
    // active area.
    addNumber(lines, GetP(loot, prHooks.LootRelationID(), loot), labels, 5);
    addNumber(lines, loot->Weight, labels, 6);
    addNumber(lines, loot->Volume, labels, 7);
}

void InitObjectPresent(uint32_t object, List *lines, List *labels) {
    auto *o = static_cast<LSObject *>(dbGetObject(object));
    if (!o) return;
    // The name comes from the object's type, which is itself an item record. If that is missing,
    // entry 0 of the enum is shown.
    auto *item = static_cast<ItemRecord *>(dbGetObject(o->Type));
    addEnum(lines, "enum_ItemE", item ? item->Name : 0, labels, 0);
    // The two flag bits are independent, so both remarks can appear. They consist of a label
    // alone, without a value.
    if (o->Flags & 1) AddPresentTextLine(lines, nullptr, 0, labels, 2);
    if (o->Flags & 2) AddPresentTextLine(lines, nullptr, 0, labels, 1);
    if (o->Type == ITEM_TIME_CLOCK) addNumber(lines, GetP(o, REL_CLOCK_LEFT, o), labels, 8);
    // The list is built just to see whether it is empty, then freed. With the default hook it
    // always is, so the remark with label 3 appears.
    List *loot = prHooks.MakeLootList(object, prHooks.LootRelationID());
    if (!LIST_HEAD(loot)->succ) AddPresentTextLine(lines, nullptr, 0, labels, 3);
    RemoveList(loot);
}

// ---------------------------------------------------------------------------
// Labelled bars

void prSetBarPrefs(GC *gc, uint16_t width, uint16_t height, uint8_t barPen, uint8_t bgPen,
                   uint8_t textPen) {
    // The settings hold for all later bars until the next call. Only the pointer to the GC is
    // kept, so the GC must outlive the bars drawn with it.
    barPrefs = {gc, width, height, barPen, bgPen, textPen};
}

void prDrawTextBar(const char *text, uint32_t value, uint32_t max, uint16_t x, uint16_t y) {
    // Without a GC or with a zero size nothing is drawn; a size of 0 would put the right or bottom
    // edge before the start.
    GC *gc = barPrefs.gc;
    if (!gc || barPrefs.width == 0 || barPrefs.height == 0) return;
    gfxSetRect(x, barPrefs.width);
    // Edges are inclusive, hence the minus one: a bar of height 8 at y = 10 ends at row 17.
    uint16_t bottom = uint16_t(y + barPrefs.height - 1);
    gfxSetPens(gc, barPrefs.bgPen, barPrefs.bgPen, barPrefs.bgPen);
    gfxRectFill(gc, x, y, uint16_t(x + barPrefs.width - 1), bottom);
    // An empty bar draws nothing: its right edge would lie left of its start.
    uint32_t filled = barPart(value, max, barPrefs.width);
    if (filled > 0) {
        // Painted over the background, from the left: 128 of 255 in a width of 100 gives 50
        // pixels, so the right edge is x + 49.
        gfxSetPens(gc, barPrefs.barPen, barPrefs.barPen, barPrefs.barPen);
        gfxRectFill(gc, x, y, uint16_t(x + filled - 1), bottom);
    }
    // The text goes on last so that it lies over both colours, centred in the rectangle set at the
    // top of the function. A null text leaves a plain bar.
    if (text) {
        gfxSetDrMd(gc, 0);
        gfxSetPens(gc, barPrefs.textPen, gc->bgPen, gc->outlinePen);
        gfxPrint(gc, text, uint16_t(y + 2), GFX_PRINT_CENTER);
    }
}
