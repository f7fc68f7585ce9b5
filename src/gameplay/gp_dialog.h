// What persons say: one key of a text in a speech bubble (Say), the talk
// command of a place, and the keyword conversation with its standard
// questions (the job offer and the answers about job, prison and abilities).
#pragma once

#include <cstdint>

struct PersonRecord;

// Acquaintance levels of a conversation, by relation 5 from the asker.
enum : uint32_t {
    TALK_UNKNOWN = 0,
    TALK_KNOWN = 1,
    TALK_FRIENDLY = 2,
    TALK_BUSINESS = 3,
};

// The portraits Say is mostly given.
constexpr uint32_t SAY_PLAYER = 7;
constexpr uint32_t SAY_NARRATOR = 125;
constexpr uint32_t SAY_TELEPHONE = 144;
constexpr uint32_t SAY_KEEP_PORTRAIT = 0xFFFFFFFF; // -1: the portrait set stays

// Where the spoken version of the current text lies on the CD, in frames
// (75 a second); -1 when there is none.
extern int32_t CDSpeechStart, CDSpeechEnd;

uint32_t Say(uint32_t textId, uint32_t start, uint32_t portrait, const char *key);
void PlayFromCDROM();
// The CD position of a key from its line in the CD speech text; -1 and -1
// when the text has no such key.
void dlgSpeechPosition(const char *key, int32_t *start, int32_t *end);

uint32_t Talk();
void DynamicTalk(uint32_t asker, uint32_t person, uint8_t mode);

void hxJobOffer(PersonRecord *person);
void hxMyJobAnswer(PersonRecord *person);
void hxPrisonAnswer(PersonRecord *person);
void hxAbilityAnswer(uint32_t person);

// A line with its first "%s" replaced by word ("%%" gives "%"); nothing
// else in the line is read as a conversion. Cut to outSize.
void dlgFormatWord(char *out, uint32_t outSize, const char *line, const char *word);

// A talk line with its "[NNNkeywordMMM]" markers replaced by the keywords.
// For each well-formed marker, whether its keyword is asked at the given
// talk level is left to the caller through the callback. Malformed markers
// are copied as they stand.
typedef void (*DlgKeywordFn)(void *context, const char *keyword, uint32_t need, uint32_t reach);
void dlgParseTalkLine(const char *line, char *out, uint32_t outSize, DlgKeywordFn fn,
                      void *context);
