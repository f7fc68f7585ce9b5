// Texts of the places with numbers and names filled in. A line from the
// data is never handed to printf as a format: each of its conversions is
// filled by the text module's own formatter, one value at a time.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "base/text.h"

struct List;

// The lines of a key with the numbers filled in, one number into each line
// that asks for one, in order; lines beyond the numbers stay as they are.
// A new list the caller removes.
List *scGoKeyAndFill(TextId id, const char *key, std::initializer_list<int32_t> numbers);

// A line with its first two conversions filled with a and b.
void scFormatTwo(char *out, uint32_t outSize, const char *line, int32_t a, int32_t b);
