/*
 * Holds the table of dialog calls that spoken lines and bubbles go through, so replacing its
 * entries redirects them without touching callers; only the portrait is set outside the table, by
 * SetPictID directly.
 */
#include "scenes/scdialog.h"

#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp_dialog.h"

namespace {
ScDialog engineCalls() {
    return {Say, Bubble, Present};
}
} // namespace

ScDialog scDialog = engineCalls();

void scResetDialog() {
    scDialog = engineCalls();
}

uint32_t scPortrait(uint32_t person) {
    const PersonRecord *p = dbIs<PersonRecord>(person);
    return p ? p->PictID : SAY_PLAYER;
}

uint32_t scSay(uint32_t person, const char *key) {
    return scDialog.Say(TXT_REPLIES, 0, scPortrait(person), key);
}

uint32_t scShow(uint32_t person, List *lines) {
    SetPictID(int16_t(scPortrait(person)));
    return scDialog.Bubble(lines, 0, nullptr, 0);
}
