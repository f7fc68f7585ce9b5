#include "scenes/sctext.h"

#include <cctype>
#include <cstring>

#include "base/list.h"
#include "base/memory.h"

namespace {

// Where the first conversion that txtFormatLine would fill starts, at or
// after from; -1 when the line has none. "%%" is a percent sign, not a
// conversion.
int32_t findConversion(const char *line, size_t from) {
    size_t len = strlen(line);
    for (size_t i = from; i < len; i++) {
        if (line[i] != '%') continue;
        if (line[i + 1] == '%') {
            i++;
            continue;
        }
        size_t q = i + 1;
        while (q < len && strchr("-+ 0#", line[q]))
            q++;
        while (q < len && isdigit(static_cast<unsigned char>(line[q])))
            q++;
        if (q < len && line[q] == '.') {
            q++;
            while (q < len && isdigit(static_cast<unsigned char>(line[q])))
                q++;
        }
        while (q < len && (line[q] == 'l' || line[q] == 'h'))
            q++;
        if (q < len && strchr("diuxXoc", line[q])) return int32_t(i);
    }
    return -1;
}

} // namespace

List *scGoKeyAndFill(TextId id, const char *key, std::initializer_list<int32_t> numbers) {
    List *lines = txtGoKey(id, key);
    ListGuard guard(lines);
    List *result = CreateList();
    const int32_t *next = numbers.begin();
    for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ) {
        const char *line = n->name ? n->name : "";
        if (next != numbers.end() && findConversion(line, 0) >= 0) {
            char filled[TXT_LINE_MAX * 2];
            txtFormatLine(filled, sizeof(filled), line, *next++);
            CreateNode(result, 0, filled);
        } else {
            CreateNode(result, 0, line);
        }
    }
    return result;
}

void scFormatTwo(char *out, uint32_t outSize, const char *line, int32_t a, int32_t b) {
    if (!outSize) return;
    int32_t first = findConversion(line, 0);
    int32_t second = first >= 0 ? findConversion(line, size_t(first) + 1) : -1;
    if (second < 0) {
        txtFormatLine(out, outSize, line, a);
        return;
    }
    // Each half holds one conversion and is filled on its own: a "%%" of the
    // first half, once it is a plain "%", is never read again as a conversion.
    HXString head(line, size_t(second));
    txtFormatLine(out, outSize, head.c_str(), a);
    size_t used = strlen(out);
    txtFormatLine(out + used, uint32_t(outSize - used), line + second, b);
}
