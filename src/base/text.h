// Texts: every word the player reads, looked up by key in the scrambled
// text files of the chosen language.
#pragma once

#include <cstdint>

#include "base/list.h"

typedef uint32_t TextId;

// The texts the code addresses by number (their line in texts.lst).
enum : TextId {
    TXT_MENU = 0,        // menus
    TXT_OBJECTS = 1,     // object names, walked in load order
    TXT_REPLIES = 2,     // common dialogue replies
    TXT_LOCATIONS = 3,   // location descriptions
    TXT_STATUS = 4,      // status lines and requesters
    TXT_OBSERVE = 5,     // observation results of a building
    TXT_CDSPEECH = 6,    // CD speech timings
    TXT_ENUMS = 7,       // enumerations of record fields
    TXT_ANIMS = 8,       // scene animation descriptions
    TXT_PRESENT = 9,     // presentation labels
    TXT_DIALOGUES = 10,  // story and place dialogues
    TXT_PLANNER = 11,    // planner messages and menus
    TXT_TOOLDESC = 12,   // tool descriptions
    TXT_PERSONDESC = 13, // person descriptions
    TXT_ABILITYDESC = 14,
    TXT_STORY = 15, // story narration
    TXT_TALK1 = 16, // conversations, first set
    TXT_TALK2 = 17, // conversations, second set
    TXT_COUNT = 18,
};

// Every byte of a text file is xor'ed with this key. The world builder
// scrambles with the same constant.
constexpr uint8_t TXT_SCRAMBLE_KEY = 0x6b;

// A text with its end mark must fit the shared work buffer.
constexpr uint32_t TXT_BUFFER_SIZE = 0xF400;
constexpr uint32_t TXT_KEY_MAX = 255;     // characters of a key
constexpr uint32_t TXT_ENTRIES_MAX = 255; // entries one key yields
constexpr uint32_t TXT_FIELD_MAX = 256;   // characters of a txtGetKey field
constexpr uint32_t TXT_LINE_MAX = 256;    // buffer of txtGetNthString, NUL included

struct TextFile {
    ListNode Link;
    char *Buffer;    // the unscrambled text, C heap
    char *Position;  // current position inside StdBuffer1, or NULL
    uint32_t Length; // bytes of Buffer, end mark included
};

struct TextSet {
    List *TextFiles;
    char Language;
};

extern TextSet *txtBase;

void txtInit(char language);
void txtLoad(TextId id);
void txtUnLoad(TextId id);
void txtDone();
void txtPrepare(TextId id);
TextFile *txtReset(TextId id);
void txtUnPrepare(TextId id);
List *txtGoKey(TextId id, const char *key);
List *txtGoKeyAndInsert(TextId id, const char *key, ...);
char *txtGetNthString(TextId id, const char *key, uint32_t n, char *out,
                      uint32_t outSize = TXT_LINE_MAX);
uint32_t txtKeyExists(TextId id, const char *key);
char *txtGetKey(uint32_t n, const char *line);
uint32_t txtGetKeyAsULONG(uint32_t n, const char *line);
uint32_t txtCountKey(const char *line);
void txtPutCharacter(List *list, uint16_t position, uint8_t character);

// Fills the first integer conversion of a line with value (our own small
// formatter: a text line is never handed to printf as a format).
void txtFormatLine(char *out, uint32_t outSize, const char *line, int32_t value);
