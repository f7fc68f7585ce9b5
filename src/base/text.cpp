/*
 * Loads the text files of one language, unscrambles them and finds the lines that stand under a
 * key. A loaded text has NULs in place of CR and LF and a "^" behind its last byte. A lookup
 * copies the whole text into StdBuffer1 and walks that copy through TextWalk, from the "#" of a
 * key line to the lines below it. The texts share StdBuffer1, so a Position only means something
 * as an offset into its own text. txtInit must come before any lookup; the helpers that split or
 * fill a single line need no loaded text.
 */
#include "base/text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"

TextSet *txtBase;

// Holds the field txtGetKey returned last; the next call overwrites it, so a caller that needs two
// fields must copy the first.
static char keyBuffer[TXT_FIELD_MAX + 1];

// The id is the node's place in the list, counted from 0, so the lines of texts.lst must keep the
// order of the TXT_ numbers.
static TextFile *txtFile(TextId id) {
    if (!txtBase) return nullptr;
    return static_cast<TextFile *>(GetNthNode(txtBase->TextFiles, id));
}

[[noreturn]] static void txtNotFound(const char *key) {
    DebugMsg(0, ModuleTxt, "NOT FOUND KEY '%s'", key ? key : "(null)");
    exit(20); // not reached: level 0 ends the program
}

void txtInit(char language) {
    hxAllocStdBuffers();
    txtBase = static_cast<TextSet *>(HXAllocMem(sizeof(TextSet), 1));
    if (!txtBase) ErrorMsg(ErrNoMemory, ModuleTxt, 5);
    txtBase->Language = language;
    txtBase->TextFiles = CreateList();
    hxSetDoneStep(DoneTxt, txtDone);

    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "texts", "texts.lst", path);
    if (!ReadList(txtBase->TextFiles, sizeof(TextFile), path)) ErrorMsg(ErrNoMemory, ModuleTxt, 1);
    for (TextId id = 0, n = GetNrOfNodes(txtBase->TextFiles); id < n; id++)
        txtLoad(id);
}

void txtLoad(TextId id) {
    TextFile *text = txtFile(id);
    if (!text || text->Buffer) return;

    char name[DSK_PATH_MAX], path[DSK_PATH_MAX];
    snprintf(name, sizeof(name), "%s%c.txt", text->Link.name, txtBase->Language);
    dskBuildPathName(0, "texts", name, path);
    uint32_t length = 0;
    uint8_t *loaded = static_cast<uint8_t *>(dskLoadSized(path, &length));
    if (!loaded) ErrorMsg(ErrNoMemory, ModuleTxt, 3);
    // Every lookup copies the whole text into the shared work buffer.
    if (length + 1 > TXT_BUFFER_SIZE) {
        free(loaded);
        DebugMsg(0, ModuleTxt, "Text %s is too large (%u bytes)", name, unsigned(length));
    }
    char *buffer = static_cast<char *>(malloc(length + 1));
    if (!buffer) ErrorMsg(ErrNoMemory, ModuleTxt, 3);
    for (uint32_t i = 0; i < length; i++) {
        uint8_t c = loaded[i] ^ TXT_SCRAMBLE_KEY;
        // A CR LF pair becomes two NULs. txtGather counts on both when it steps to the next line,
        // so neither may be dropped here.
        buffer[i] = (c == '\r' || c == '\n') ? 0 : char(c);
    }
    free(loaded);
    buffer[length] = '^';
    text->Buffer = buffer;
    text->Length = length + 1;
    text->Position = nullptr;
}

// Frees the bytes but keeps the node, so the ids of the other texts do not shift and txtLoad can
// read this one again.
void txtUnLoad(TextId id) {
    TextFile *text = txtFile(id);
    if (!text) return;
    free(text->Buffer);
    text->Buffer = nullptr;
    text->Position = nullptr;
    text->Length = 0;
}

void txtDone() {
    if (!txtBase) return;
    for (TextId id = 0, n = GetNrOfNodes(txtBase->TextFiles); id < n; id++)
        txtUnLoad(id);
    RemoveList(txtBase->TextFiles);
    HXFreeMem(txtBase, sizeof(TextSet));
    txtBase = nullptr;
}

void txtPrepare(TextId id) {
    TextFile *text = txtFile(id);
    if (!text || !text->Buffer) return;
    memcpy(StdBuffer1, text->Buffer, text->Length);
    text->Position = reinterpret_cast<char *>(StdBuffer1);
}

TextFile *txtReset(TextId id) {
    TextFile *text = txtFile(id);
    if (text) text->Position = reinterpret_cast<char *>(StdBuffer1);
    return text;
}

void txtUnPrepare(TextId id) {
    TextFile *text = txtFile(id);
    if (text) text->Position = nullptr;
}

// The walk over the copy in StdBuffer1. Offsets never pass the end mark,
// which txtLoad puts behind the last byte.
struct TextWalk {
    const char *buf;
    uint32_t len; // the end mark is at len - 1

    // Past the end it yields the end mark, so txtGather can look a byte or two ahead without a
    // bounds check of its own.
    char at(uint32_t i) const { return i < len ? buf[i] : '^'; }

    // Next "#" at or after i; len when the end mark comes first.
    uint32_t nextKey(uint32_t i) const {
        for (; i < len; i++) {
            if (buf[i] == '^') return len;
            if (buf[i] == '#') return i;
        }
        return len;
    }

    // End of the line starting at i: the offset of its NUL or of a "^".
    // Reports whether a "#" stands inside the line.
    uint32_t lineEnd(uint32_t i, bool *hash) const {
        for (; i < len; i++) {
            if (buf[i] == 0 || buf[i] == '^') return i;
            if (buf[i] == '#' && hash) *hash = true;
        }
        return len - 1;
    }
};

// Compares the whole line behind the "#", so case and trailing blanks count: "#DOOR" matches
// "DOOR" but not "DOO".
static bool txtKeyMatches(const TextWalk &w, uint32_t hash, const char *key) {
    char line[TXT_KEY_MAX + 1];
    uint32_t n = 0;
    for (uint32_t i = hash + 1; n < TXT_KEY_MAX; i++, n++) {
        char c = w.at(i);
        if (c == 0 || c == '^') break;
        line[n] = c;
    }
    line[n] = 0;
    return strcmp(line, key) == 0;
}

// Finds the key from the text's position; returns its "#" or len.
static uint32_t txtFindKey(const TextWalk &w, uint32_t start, const char *key) {
    uint32_t i = w.nextKey(start);
    while (i < w.len) {
        if (!key || txtKeyMatches(w, i, key)) return i;
        i = w.nextKey(i + 1);
    }
    return w.len;
}

static void txtGather(const TextWalk &w, uint32_t hash, List *list) {
    bool stop = false;
    uint32_t end = w.lineEnd(hash, nullptr); // the key line itself
    for (uint32_t b = 0; b < TXT_ENTRIES_MAX && !stop;) {
        if (w.at(end) == '^' || w.at(end + 1) == '^') return;
        // Steps over the two NULs left by CR LF. With "#A", CR, LF, "foo", CR, LF the key line
        // ends at 2, the entry runs from 4 to 7, and the next start, 9, is the end mark.
        uint32_t start = end + 2;
        char first = w.at(start);
        if (first == '^' || first == '#') return;
        bool hash = false;
        end = w.lineEnd(start, &hash);
        if (first == ';') {
            if (hash) return;
            continue; // comments are stepped over and not counted
        }
        char line[TXT_BUFFER_SIZE < 4096 ? TXT_BUFFER_SIZE : 4096];
        uint32_t n = end - start < sizeof(line) - 1 ? end - start : uint32_t(sizeof(line) - 1);
        memcpy(line, w.buf + start, n);
        line[n] = 0;
        CreateNode(list, 0, line);
        b++;
        // A line with a "#" inside it is still taken as an entry, but it is the last one.
        stop = hash || w.at(end) == '^';
    }
}

// Returns the lines under the key as a new list, which the caller must remove. A null key takes
// the next key after the remembered position. A text that is not loaded, or a search without a
// match, ends the program; txtKeyExists can ask beforehand.
List *txtGoKey(TextId id, const char *key) {
    TextFile *text = txtFile(id);
    if (!text || !text->Buffer) txtNotFound(key);

    char *remembered = text->Position;
    txtPrepare(id);
    TextWalk w{reinterpret_cast<const char *>(StdBuffer1), text->Length};
    uint32_t start = 0;
    // txtPrepare has just set Position to the start of the buffer, so the difference is the offset
    // of the last key. A "#" at 40 gives 41; without the + 1 the same key would be found again.
    if (!key && remembered) start = uint32_t(remembered - text->Position) + 1;

    uint32_t hash = txtFindKey(w, start, key);
    if (hash >= w.len) txtNotFound(key);
    text->Position = reinterpret_cast<char *>(StdBuffer1) + hash;

    List *list = CreateList();
    txtGather(w, hash, list);
    return list;
}

// Puts the value in place of the first integer conversion, turns "%%" into "%" and leaves later
// conversions as text: with value 7, "%ld of %d" gives "7 of %d". Output that does not fit is cut,
// with room kept for the NUL.
void txtFormatLine(char *out, uint32_t outSize, const char *line, int32_t value) {
    if (!outSize) return;
    uint32_t o = 0;
    bool used = false;
    auto put = [&](char c) {
        if (o + 1 < outSize) out[o++] = c;
    };
    for (const char *p = line; *p;) {
        if (*p != '%') {
            put(*p++);
            continue;
        }
        if (p[1] == '%') {
            put('%');
            p += 2;
            continue;
        }
        // Parse one conversion: flags, width, precision, length, type.
        const char *q = p + 1;
        char spec[32];
        char num[64];
        uint32_t s = 0;
        // A width or precision past the number's buffer would only pad what
        // is cut off (for seconds, at 2147483647): it is bounded to it.
        auto bound = [&](uint32_t from) {
            // Rewrites a number of 64 or more: "%100d" becomes "%63d". v stops growing once it
            // passes the limit, so a long run of digits cannot overflow it.
            uint64_t v = 0;
            for (uint32_t i = from; i < s; i++)
                v = v < sizeof(num) ? v * 10 + uint64_t(spec[i] - '0') : v;
            if (v >= sizeof(num))
                s = from + uint32_t(snprintf(spec + from, 4, "%u", unsigned(sizeof(num) - 1)));
        };
        spec[s++] = '%';
        while (*q && strchr("-+ 0#", *q) && s < 8)
            spec[s++] = *q++;
        uint32_t width = s;
        while (isdigit(static_cast<unsigned char>(*q)) && s < 16)
            spec[s++] = *q++;
        bound(width);
        if (*q == '.') {
            spec[s++] = *q++;
            uint32_t precision = s;
            while (isdigit(static_cast<unsigned char>(*q)) && s < 24)
                spec[s++] = *q++;
            bound(precision);
        }
        while (*q == 'l' || *q == 'h')
            q++; // the value is always 32 bits
        char type = *q;
        // type is tested first because strchr also finds the NUL that ends its string, and a line
        // ending in a bare "%" would then count as a conversion.
        if (!used && type && strchr("diuxXoc", type)) {
            spec[s++] = type;
            spec[s] = 0;
            if (type == 'd' || type == 'i' || type == 'c')
                snprintf(num, sizeof(num), spec, int(value));
            else
                snprintf(num, sizeof(num), spec, unsigned(uint32_t(value)));
            for (char *n = num; *n; n++)
                put(*n);
            used = true;
            p = q + 1;
        } else {
            put(*p++); // not ours to fill: shown as it stands
        }
    }
    out[o] = 0;
}

// Each line in which the test below finds a "%", "%%" included, takes one int32_t from the
// arguments, in line order; the caller must pass that many. The result is a new list for the
// caller to remove.
List *txtGoKeyAndInsert(TextId id, const char *key, ...) {
    List *lines = txtGoKey(id, key);
    List *result = CreateList();
    va_list args;
    va_start(args, key);
    for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ) {
        const char *line = n->name;
        size_t len = strlen(line) < 255 ? strlen(line) : 255;
        bool hasFormat = false;
        // A "%" counts when at least two characters follow it within the first 255: "%ld" at the
        // end of a line qualifies, while "%d" at the end is copied as it stands.
        for (size_t i = 0; i + 2 < len; i++)
            if (line[i] == '%') {
                hasFormat = true;
                break;
            }
        if (hasFormat) {
            char formatted[TXT_LINE_MAX * 2];
            txtFormatLine(formatted, sizeof(formatted), line, va_arg(args, int32_t));
            CreateNode(result, 0, formatted);
        } else {
            CreateNode(result, 0, line);
        }
    }
    va_end(args);
    RemoveList(lines);
    return result;
}

// n counts from 0. A key with too few lines gives an empty string, but a missing key ends the
// program in txtGoKey.
char *txtGetNthString(TextId id, const char *key, uint32_t n, char *out, uint32_t outSize) {
    List *list = txtGoKey(id, key);
    ListNode *node = static_cast<ListNode *>(GetNthNode(list, n));
    if (outSize) {
        if (node)
            snprintf(out, outSize, "%s", node->name);
        else
            out[0] = 0;
    }
    RemoveList(list);
    return out;
}

// Answers 0 where txtGoKey would end the program. It also moves the position, to the key when
// found and else to the end mark, and a later txtGoKey without a key goes on from there.
uint32_t txtKeyExists(TextId id, const char *key) {
    TextFile *text = txtFile(id);
    if (!key || !text || !text->Buffer) return 0;
    txtPrepare(id);
    TextWalk w{reinterpret_cast<const char *>(StdBuffer1), text->Length};
    uint32_t hash = txtFindKey(w, 0, key);
    text->Position = reinterpret_cast<char *>(StdBuffer1) + (hash < w.len ? hash : w.len - 1);
    return hash < w.len;
}

// Fields count from 1, and 0 is taken as 1. In "12, 7,,x" field 2 is "7", field 3 is an empty
// string and field 5 is null. Leading blanks are dropped, trailing ones stay, and a field is cut
// at TXT_FIELD_MAX characters.
char *txtGetKey(uint32_t n, const char *line) {
    if (!line) return nullptr;
    if (n == 0) n = 1;
    const char *p = line;
    for (uint32_t i = 1; i < n; i++) {
        p = strchr(p, ',');
        if (!p) return nullptr;
        p++;
    }
    while (*p && isspace(static_cast<unsigned char>(*p)))
        p++;
    if (!*p) return nullptr;
    uint32_t k = 0;
    while (*p && *p != ',' && k < TXT_FIELD_MAX)
        keyBuffer[k++] = *p++;
    keyBuffer[k] = 0;
    return keyBuffer;
}

// 0xFFFFFFFF stands for a missing field, and a field holding -1 gives the same number.
uint32_t txtGetKeyAsULONG(uint32_t n, const char *line) {
    const char *field = txtGetKey(n, line);
    if (!field) return 0xFFFFFFFFu;
    return uint32_t(atoi(field));
}

uint32_t txtCountKey(const char *line) {
    uint32_t count = 1;
    for (const char *p = line; p && *p; p++)
        if (*p == ',') count++;
    return count;
}

// Changes the names inside the list's own nodes. Names too short for the position are left alone,
// so their ending NUL is not overwritten.
void txtPutCharacter(List *list, uint16_t position, uint8_t character) {
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
        if (n->name && position < strlen(n->name)) n->name[position] = char(character);
}
