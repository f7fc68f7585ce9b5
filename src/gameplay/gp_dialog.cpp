// Dialogues: Say, the talk command and the keyword conversation.
#include "gameplay/gp_dialog.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gfx/input.h"
#include "sound/sound.h"

// Carries the spoken side of the game, from a single line to a whole conversation. Say loads a
// text by key, shows it through Bubble and returns the pick; these two globals hand the CD range
// of the speech to PlayFromCDROM, which Bubble calls once it is drawn. Talk lets the player pick a
// person at the current location and enters DynamicTalk, which alternates answers and questions
// until the farewell. The person's Attr[7] decides which keywords are offered, and the bits of
// Known decide which standard questions lead to the hx answer functions.
int32_t CDSpeechStart = -1, CDSpeechEnd = -1;

namespace {

constexpr uint32_t STD_QUESTION_BITS = 32;
constexpr uint32_t JOB_NONE = 10; // the entry of "enum_JobE" that means no job

// Indexed by the TALK_ level chosen in DynamicTalk, so the order must match those constants.
const char *const acquaintanceSuffix[] = {"_UNKNOWN", "_KNOWN", "_FRIENDLY", "_BUSINESS"};

PersonRecord *personOf(uint32_t nr) {
    return static_cast<PersonRecord *>(dbGetObject(nr));
}

// One line in a bubble, with the person's portrait.
void sayLine(const char *line, uint16_t portrait) {
    List *list = CreateList();
    CreateNode(list, 0, line);
    // Must be set anew for each bubble, since Bubble falls back to the player's portrait when it
    // closes.
    SetPictID(int16_t(portrait));
    Bubble(list, 0, nullptr, 0);
    RemoveList(list);
}

// need is the talk level from which the keyword is offered; reach is the level the person is
// raised to once it has been asked about.
struct Keyword {
    std::string word;
    uint32_t need, reach;
};

struct KeywordContext {
    std::vector<Keyword> *keywords;
    uint32_t level;
};

// Called by dlgParseTalkLine for each marked keyword. The word is copied into a string because the
// parser's own buffer is gone after the call.
void collectKeyword(void *context, const char *word, uint32_t need, uint32_t reach) {
    auto *k = static_cast<KeywordContext *>(context);
    if (need <= k->level) k->keywords->push_back({word, need, reach});
}

// Expects three checked digits: "045" gives 0 + 40 + 5 = 45.
uint32_t threeDigits(const char *p) {
    return uint32_t(p[0] - '0') * 100 + uint32_t(p[1] - '0') * 10 + uint32_t(p[2] - '0');
}

bool isDigits(const char *p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!isdigit(static_cast<unsigned char>(p[i]))) return false;
    return true;
}

} // namespace

// Fills in the first %s and turns %% into %, so "100%% %s" with "Bank" becomes "100% Bank". A
// second %s and other percent signs are copied as they stand, which is why texts from the data
// files can be used as formats here. Output that does not fit is cut, and it is terminated unless
// outSize is 0.
void dlgFormatWord(char *out, uint32_t outSize, const char *line, const char *word) {
    if (!outSize) return;
    uint32_t o = 0;
    bool used = false;
    auto put = [&](char c) {
        // Leaves one byte free for the closing zero.
        if (o + 1 < outSize) out[o++] = c;
    };
    for (const char *p = line; *p;) {
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            p += 2;
        } else if (!used && p[0] == '%' && p[1] == 's') {
            for (const char *w = word; *w; w++)
                put(*w);
            used = true;
            p += 2;
        } else {
            put(*p++);
        }
    }
    out[o] = 0;
}

void dlgParseTalkLine(const char *line, char *out, uint32_t outSize, DlgKeywordFn fn,
                      void *context) {
    if (!outSize) return;
    uint32_t o = 0;
    auto put = [&](char c) {
        if (o + 1 < outSize) out[o++] = c;
    };
    for (const char *p = line; *p;) {
        // A mark such as "[010Bank050]" has inner = 10: need 10, a word of 10 - 6 = 4 characters,
        // reach 50. Only the word goes to the output. Brackets that do not fit this form are
        // copied as ordinary text.
        const char *close = p[0] == '[' ? strchr(p + 1, ']') : nullptr;
        size_t inner = close ? size_t(close - p - 1) : 0;
        // "[" three digits, a keyword of at least one character, three digits "]".
        if (close && inner >= 7 && isDigits(p + 1, 3) && isDigits(close - 3, 3)) {
            std::string word(p + 4, inner - 6);
            uint32_t need = threeDigits(p + 1);
            uint32_t reach = threeDigits(close - 3);
            if (reach > 255) reach = 255; // a talk level is one byte
            for (char c : word)
                put(c);
            // The callback gets the full word even when the shown text has been cut to outSize.
            if (fn) fn(context, word.c_str(), need, reach);
            p = close + 1;
        } else {
            put(*p++);
        }
    }
    out[o] = 0;
}

// ---------------------------------------------------------------------------
// Say and the CD speech

void dlgSpeechPosition(const char *key, int32_t *start, int32_t *end) {
    *start = *end = -1;
    // Both positions stay -1 without an entry, which PlayFromCDROM takes as no speech.
    if (!txtKeyExists(TXT_CDSPEECH, key)) return;
    char line[TXT_LINE_MAX];
    txtGetNthString(TXT_CDSPEECH, key, 0, line);
    // Minute, second and frame of the start, then of the end. A CD has 75 frames a second and so
    // 4500 a minute: 2, 10, 30 becomes 9000 + 750 + 30 = 9780.
    uint32_t f[6];
    for (uint32_t i = 0; i < 6; i++)
        f[i] = txtGetKeyAsULONG(i + 1, line);
    *start = int32_t(f[0] * 4500 + f[1] * 75 + f[2]);
    *end = int32_t(f[3] * 4500 + f[4] * 75 + f[5]);
}

void PlayFromCDROM() {
    if (CDSpeechStart == -1 || CDSpeechEnd == -1) return;
    sndFading(16);
    CDROM_PlayAudioSequence(2, uint32_t(CDSpeechStart), uint32_t(CDSpeechEnd));
}

uint32_t Say(uint32_t textId, uint32_t start, uint32_t portrait, const char *key) {
    List *lines = txtGoKey(textId, key);
    if (setup.cdEdition) dlgSpeechPosition(key, &CDSpeechStart, &CDSpeechEnd);
    // A portrait is a 16-bit picture number; -1 keeps the one set.
    if (int16_t(portrait) != BUBBLE_NO_PORTRAIT) SetPictID(int16_t(portrait));
    uint32_t choice = Bubble(lines, start, nullptr, 0);
    RemoveList(lines);
    // Bubble has returned, so the player is done with the line: the speech is cut off and the fade
    // made by PlayFromCDROM is set back.
    if (setup.cdAudio) {
        CDROM_StopAudioTrack();
        sndFading(0);
    }
    // Cleared so that a later Bubble opened without Say does not play this speech again.
    CDSpeechStart = CDSpeechEnd = -1;
    return choice;
}

// ---------------------------------------------------------------------------
// Talk

uint32_t Talk() {
    // ESC is off for the talk and back on for the choice of person. Each way out must end with
    // inpTurnESC(1).
    inpTurnESC(0);
    uint32_t location = film ? GetObjNrOfLocation(uint32_t(film->CurrentLocation)) : 0;
    if (!location) {
        inpTurnESC(1);
        return 0;
    }
    // These settings must come before AskAll, whose callback BuildObjectList collects the persons.
    // The resulting private list is freed at the end of this function.
    SetObjectListAttr(OLF_PRIVATE_LIST | OLF_INCLUDE_NAME | OLF_NORMAL, Object_Person);
    AskAll(dbGetObject(location), REL_HAS, BuildObjectList);
    List *persons = ObjectListPrivate;

    if (!LIST_HEAD(persons)->succ) {
        Say(TXT_REPLIES, 0, SAY_PLAYER, "NOBODY HERE");
    } else {
        inpTurnESC(1);
        char line[TXT_LINE_MAX];
        txtGetNthString(TXT_REPLIES, "NO_CHOICE", 0, line);
        ExpandObjectList(persons, line);
        uint32_t choice = Bubble(persons, 0, nullptr, 0);
        // Refuses a cancel as well as a line that stands for no person, so entry->data is used
        // only for a real pick.
        if (ChoiceOk(choice, GP_CANCELLED, persons)) {
            inpTurnESC(0);
            auto *entry = static_cast<ObjectListNode *>(GetNthNode(persons, choice));
            // Someone who works at this location is met on business (1), others privately (2);
            // DynamicTalk tests the lowest bit.
            uint8_t mode =
                AskP(entry->data, REL_WORKS_AT, dbGetObject(location), NO_PARAMETER, 0) ? 1 : 2;
            DynamicTalk(DB_NIKO, entry->nr, mode);
        }
    }
    RemoveList(persons);
    inpTurnESC(1);
    return 0;
}

// ---------------------------------------------------------------------------
// The keyword conversation

void DynamicTalk(uint32_t asker, uint32_t personNr, uint8_t mode) {
    PersonRecord *me = personOf(asker);
    PersonRecord *p = personOf(personNr);
    me->Attr[8] = uint8_t(ChangeAbs(me->Attr[8], 5, 0, 255));

    uint32_t level;
    // Business wins over acquaintance. Strangers are marked as known right away, so the next
    // private talk with them starts at TALK_KNOWN.
    if (mode & 1) {
        SetP(me, REL_KNOWS, p, NO_PARAMETER);
        level = TALK_BUSINESS;
    } else if (AskP(me, REL_KNOWS, p, NO_PARAMETER, 0)) {
        level = TALK_KNOWN;
    } else {
        SetP(me, REL_KNOWS, p, NO_PARAMETER);
        level = TALK_UNKNOWN;
    }

    TextId text = p->TalkBits == 0 ? TXT_TALK1 : TXT_TALK2;
    char name[TXT_KEY_MAX + 1] = "";
    dbGetObjectName(personNr, name);
    std::string key = std::string(name) + acquaintanceSuffix[level];
    // Persons without a text of their own for this level share the STANDARD one. name stays
    // unchanged, so keyword answers are still looked up under the person.
    if (!txtKeyExists(text, key.c_str())) key = std::string("STANDARD") + acquaintanceSuffix[level];

    // choice 0 below keywordQuestions 1 makes the first round show the opening text.
    uint32_t choice = 0, keywordQuestions = 1, farewell;
    do {
        // What the person says, and the keywords it offers at its level.
        std::vector<Keyword> keywords;
        // The level is read afresh each round, so a reach gained by the last question can open
        // further keywords now.
        KeywordContext context{&keywords, p->Attr[7]};
        List *lines = txtGoKey(text, key.substr(0, TXT_KEY_MAX).c_str());
        List *answer = CreateList();
        for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ) {
            char shown[TXT_LINE_MAX];
            dlgParseTalkLine(n->name ? n->name : "", shown, sizeof(shown), collectKeyword,
                             &context);
            CreateNode(answer, 0, shown);
        }
        RemoveList(lines);

        // The player's questions: one per keyword, the standard ones, farewell.
        List *questions = CreateList();
        for (const Keyword &k : keywords) {
            char format[TXT_LINE_MAX], line[TXT_LINE_MAX];
            txtGetNthString(text, "QUESTIONS", CalcRandomNr(0, 6), format);
            dlgFormatWord(line, sizeof(line), format, k.word.c_str());
            CreateNode(questions, 0, line);
        }
        uint32_t standard = 0;
        for (uint32_t i = 0; i < STD_QUESTION_BITS; i++) {
            if (!(p->Known >> i & 1)) continue;
            char line[TXT_LINE_MAX];
            txtGetNthString(TXT_REPLIES, "STD_QUEST", i, line);
            CreateNode(questions, 0, line);
            standard++;
        }
        char bye[TXT_LINE_MAX];
        txtGetNthString(TXT_REPLIES, "Bye_says_Niko", 0, bye);
        CreateNode(questions, 0, bye);

        // After a standard question the hx function has already answered, so the person's last
        // text is not shown again.
        if (choice < keywordQuestions) {
            SetPictID(int16_t(p->PictID));
            Bubble(answer, 0, nullptr, 0);
        }
        SetPictID(BUBBLE_PORTRAIT_PLAYER);
        // Bubble reports the picked line only if the first one starts with '*', so the question
        // texts have to bring it along.
        choice = Bubble(questions, 0, nullptr, 0);

        // The list order gives the ranges. Two keywords and one standard question make four lines:
        // 0 and 1 are keywords, 2 is standard, 3 the farewell. A cancel gives 255, fits no range
        // and brings the questions up again.
        farewell = GetNrOfNodes(questions) - 1;
        keywordQuestions = farewell - standard;
        if (choice < keywordQuestions) {
            const Keyword &k = keywords[choice];
            key = std::string(name) + "_" + k.word;
            // The level only rises; a keyword with a lower reach leaves it alone.
            if (p->Attr[7] < k.reach) p->Attr[7] = uint8_t(k.reach);
        } else if (choice < farewell) {
            // Walks the set bits in the same order as when the list was built. With bits 1 and 3
            // set, k = 1 skips bit 1 and stops at bit 3.
            uint32_t k = choice - keywordQuestions, bit = 0;
            for (uint32_t i = 0; i < STD_QUESTION_BITS; i++) {
                if (!(p->Known >> i & 1)) continue;
                if (k-- == 0) {
                    bit = i;
                    break;
                }
            }
            switch (bit) {
            case 0:
                hxJobOffer(p);
                me->Attr[8] = uint8_t(ChangeAbs(me->Attr[8], 10, 0, 255));
                break;
            case 1:
                hxMyJobAnswer(p);
                break;
            case 2:
                hxPrisonAnswer(p);
                break;
            case 3:
                hxAbilityAnswer(personNr);
                break;
            default:
                break;
            }
        }
        RemoveList(answer);
        RemoveList(questions);
    } while (choice != farewell);
}

// ---------------------------------------------------------------------------
// The standard questions

void hxJobOffer(PersonRecord *p) {
    void *niko = dbGetObject(DB_NIKO);
    // Only offers to persons who are not yet in the gang are counted.
    if (!AskP(niko, REL_GANG, p, NO_PARAMETER, 0)) {
        auto *player = static_cast<PlayerRecord *>(dbGetObject(getKey(Key_Player)));
        if (player) player->JobOffers++;
    }

    uint32_t size = Say(TXT_REPLIES, 0, SAY_PLAYER, "PERS_ANZ");
    // No team size named: the offer ends here.
    if (size == GP_CANCELLED) return;
    uint32_t share = hxGetPersOffer(p, size + 2);
    List *answer = txtGoKeyAndInsert(TXT_REPLIES, "JOB_ANSWER", int32_t(share));
    SetPictID(int16_t(p->PictID));
    Bubble(answer, 0, nullptr, 0);
    RemoveList(answer);

    // Only the first line hires. The person then joins both relations and loses bit 0 of Known, so
    // the job question is no longer offered. Other results, a cancel included, count as a refusal.
    if (Say(TXT_REPLIES, 0, SAY_PLAYER, "NEW_THEEF") == 0) {
        SetP(niko, REL_GANG, p, NO_PARAMETER);
        SetP(niko, REL_HAS, p, NO_PARAMETER);
        p->Known &= ~1u;
    } else {
        p->Attr[7] = uint8_t(CalcValue(p->Attr[7], 0, 255, 0, 20));
        Say(TXT_REPLIES, 0, p->PictID, "MY_OFFER");
    }
}

void hxMyJobAnswer(PersonRecord *p) {
    char job[TXT_LINE_MAX], none[TXT_LINE_MAX], line[TXT_LINE_MAX];
    txtGetNthString(TXT_ENUMS, "enum_JobE", p->Job, job);
    txtGetNthString(TXT_ENUMS, "enum_JobE", JOB_NONE, none);
    // The texts are compared, not the numbers, so a job whose entry reads the same as JOB_NONE
    // also counts as none.
    if (strcmp(job, none) != 0) {
        char format[TXT_LINE_MAX];
        txtGetNthString(TXT_REPLIES, "MY_JOB_IS", 0, format);
        dlgFormatWord(line, sizeof(line), format, job);
    } else {
        txtGetNthString(TXT_REPLIES, "NO_JOB", 0, line);
    }
    sayLine(line, p->PictID);
}

void hxPrisonAnswer(PersonRecord *p) {
    char line[TXT_LINE_MAX];
    txtGetNthString(TXT_REPLIES, "IN_PRISON_ANSWER", p->Attr[11] / 52, line);
    sayLine(line, p->PictID);
}

// The person's name is the key of the description, which is shown with that person's portrait.
void hxAbilityAnswer(uint32_t personNr) {
    char name[TXT_KEY_MAX + 1] = "";
    dbGetObjectName(personNr, name);
    List *lines = txtGoKey(TXT_ABILITYDESC, name);
    SetPictID(int16_t(personOf(personNr)->PictID));
    Bubble(lines, 0, nullptr, 0);
    RemoveList(lines);
}
