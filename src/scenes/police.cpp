#include "scenes/police.h"

#include <algorithm>
#include <cstdio>

#include "base/base.h"
#include "base/memory.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl_rules.h"
#include "data/datacalc.h"
#include "data/datasearch.h"
#include "gameplay/gp.h"
#include "gameplay/gp_app.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_handlers.h"
#include "gameplay/gp_load.h"
#include "gameplay/gp_present.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "planning/organisation.h"
#include "scenes/outcome.h"
#include "scenes/scdialog.h"

namespace {

constexpr uint32_t WAIT_TICKS = 35;       // after a value shown and an hour passed
constexpr int32_t RECOGNISED_TOTAL = 241; // a total from here on gives the member away

void *object(uint32_t nr) {
    return dbGetObject(nr);
}

bool nikoOwns(uint32_t thing) {
    return AskP(object(DB_NIKO), REL_HAS, object(thing), NO_PARAMETER, 0) != 0;
}

PlayerRecord *playerRecord() {
    return dbGet<PlayerRecord>(getKey(Key_Player));
}

HXString nameOf(uint32_t nr) {
    char name[LIST_LINE_MAX];
    return dbGetObjectName(nr, name) ? name : "";
}

void statusLine(const char *key, uint32_t line) {
    char text[TXT_LINE_MAX];
    ShowMenuBackground();
    PrintStatus(txtGetNthString(TXT_REPLIES, key, line, text));
}

// Hours of police work pass on the clock.
void hoursPass(uint32_t hours) {
    for (uint32_t h = 0; h < hours; h++) {
        AddVTime(60);
        inpDelay(WAIT_TICKS);
        ShowTime(2);
    }
}

// A bubble of lines with the first officer's portrait.
uint32_t officerBubble(List *lines) {
    SetPictID(int16_t(scPortrait(DB_POLICE_OFFICER_1)));
    return scDialog.Bubble(lines, 0, nullptr, 0);
}

void joinGroup(uint32_t key, uint32_t member) {
    SetP(object(getKey(key)), REL_GROUP, object(member), NO_PARAMETER);
}

// A member whose traces give him away: named, taken to prison, and then he
// either escapes or is questioned. Nonzero when the player is arrested.
uint32_t recognised(uint32_t member) {
    {
        List *lines = txtGoKey(TXT_REPLIES, "BURGLAR_RECOG");
        ListGuard guard(lines);
        // The fourth line names him, and it comes last.
        if (auto *fourth = static_cast<ListNode *>(GetNthNode(lines, 3))) {
            char named[2 * TXT_LINE_MAX];
            snprintf(named, sizeof(named), "%s %s.", fourth->name, nameOf(member).c_str());
            RemNode(fourth);
            FreeNode(fourth);
            CreateNode(lines, 0, named);
        }
        officerBubble(lines);
    }
    scSay(DB_POLICE_OFFICER_2, "ARREST_HIM");
    UnSet(object(getKey(Key_AtLarge)), REL_GROUP, object(member));
    hxMoveAPerson(member, getKey(Key_PrisonPlace));
    hoursPass(CalcRandomNr(4, 7));

    if (int32_t(CalcRandomNr(100, 255)) < hxGuyCanEscape(dbGet<PersonRecord>(member))) {
        scSay(DB_POLICE_OFFICER_1, "ESCAPED");
        joinGroup(Key_Escaped, member);
        return 0;
    }
    scSay(DB_POLICE_OFFICER_1, "ARRESTED");
    joinGroup(Key_Arrested, member);
    if (member == DB_NIKO) {
        scSay(DB_POLICE_OFFICER_1, "ER_GESTEHT_NICHT");
        return 1;
    }
    if (int32_t(CalcRandomNr(0, 180)) < hxGuyTellsAll(dbGet<PersonRecord>(member))) {
        scSay(DB_POLICE_OFFICER_1, "ER_GESTEHT");
        scSay(DB_POLICE_OFFICER_2, "GUTE_ARBEIT");
        return 1;
    }
    scSay(DB_POLICE_OFFICER_1, "ER_GESTEHT_NICHT");
    return 0;
}

// Somebody sells the player to the police.
uint32_t betrayal(uint32_t traitor) {
    {
        List *text = txtGoKey(TXT_REPLIES, "A_TRAITOR");
        ListGuard textGuard(text);
        List *lines = CreateList();
        ListGuard linesGuard(lines);
        uint32_t n = 0;
        for (ListNode *l = LIST_HEAD(text); l->succ && n < 3; l = l->succ, n++) {
            char line[2 * TXT_LINE_MAX];
            if (n == 0)
                dlgFormatWord(line, sizeof(line), l->name, nameOf(traitor).c_str());
            else
                snprintf(line, sizeof(line), "%s", l->name);
            CreateNode(lines, 0, line);
        }
        officerBubble(lines);
    }
    scSay(DB_POLICE_OFFICER_1, "ARRESTED");
    return 1;
}

bool isTraitor(uint32_t member) {
    return member == DB_TRAITOR || member == DB_CAR_DEALER ||
           (setup.addOn && member == DB_TRAITOR_ADDON);
}

// The accomplice with the weakest nerves in front of the police: the lowest
// attribute 7, the first of equal ones; 0 when Niko worked alone.
uint32_t weakestAccomplice(const PolTeam &team) {
    uint32_t weakest = 0;
    int32_t lowest = 256;
    for (uint32_t i = 0; i < team.count; i++) {
        uint32_t nr = team.inRelationOrder[i];
        if (nr == DB_NIKO) continue;
        int32_t nerves = dbGet<PersonRecord>(nr)->Attr[7];
        if (nerves < lowest) {
            lowest = nerves;
            weakest = nr;
        }
    }
    return weakest;
}

// The car of the job, traced or not. Every investigation makes it more
// conspicuous, unless the police took it.
void traceCar() {
    uint32_t nr = Organisation.CarID;
    CarRecord *car = nr == DB_CAR_STORY ? nullptr : dbIs<CarRecord>(nr);
    if (!car) return;
    uint32_t seconds = Search.EndTime - Search.AlarmTime;
    if (hxIsCarRecognised(car, seconds)) {
        scSay(DB_POLICE_OFFICER_1, "CAR_RECOG");
        hoursPass(CalcRandomNr(2, 5));
        if (hxIsCarRecognised(car, seconds)) {
            scSay(DB_POLICE_OFFICER_1, "CAR_FOUND");
            scSay(DB_POLICE_OFFICER_2, "GUTE_ARBEIT");
            UnSet(object(DB_NIKO), REL_HAS, car);
            return;
        }
        scSay(DB_POLICE_OFFICER_1, "CAR_NOT_FOUND");
        car->Strike = uint8_t(CalcRandomNr(200, 255));
    }
    int32_t strike = car->Strike;
    int32_t c = CalcValue(strike, 0, 255, 255, 15);
    car->Strike = uint8_t(c > strike + 39 ? c : ChangeAbs(strike, 40, 0, 255));
}

// After the investigation every accomplice goes his own way.
void dissolveGang(const PolTeam &team) {
    void *niko = object(DB_NIKO);
    for (uint32_t i = 0; i < team.count; i++) {
        uint32_t nr = team.member[i];
        if (nr == DB_NIKO) continue;
        dbGet<PersonRecord>(nr)->Known |= 1;
        for (RelationId id : {REL_TEAM, REL_GANG, REL_ORGANISATION})
            UnSet(niko, id, object(nr));
    }
}

} // namespace

PolTeam polTeam() {
    // Far more persons than any team: the relation is read once.
    constexpr uint32_t READ_MAX = 64;
    uint32_t all[READ_MAX];
    uint32_t n = 0;
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Person);
    AskAll(object(DB_NIKO), REL_TEAM, BuildObjectList);
    for (ListNode *node = LIST_HEAD(list); node->succ && n < READ_MAX; node = node->succ)
        all[n++] = reinterpret_cast<ObjectListNode *>(node)->nr;
    RemoveList(list);

    // Search holds four burglars: a larger team is cut to its first four.
    uint32_t sorted[READ_MAX];
    std::copy(all, all + n, sorted);
    std::sort(sorted, sorted + n);
    PolTeam team{};
    team.count = std::min(n, POL_MEMBERS_MAX);
    std::copy(sorted, sorted + team.count, team.member);
    uint32_t k = 0;
    for (uint32_t i = 0; i < n; i++)
        if (std::find(team.member, team.member + team.count, all[i]) != team.member + team.count)
            team.inRelationOrder[k++] = all[i];
    return team;
}

PolFactors polFactors(const BuildingRecord &b) {
    int32_t patrol = ChangeAbs(b.GRate, b.Strike / 7, 0, 255);
    return {std::max(255 - patrol, 1), std::max(patrol, 1), b.RadioGuarding};
}

PolEvidence polEvidence(uint32_t member, uint32_t slot, const PolFactors &f) {
    PersonRecord *p = dbGet<PersonRecord>(member);
    int64_t hits = slot < SEARCH_BURGLARS ? Search.SpotHits[slot] : 0;
    // Nobody saw him in a light: his trails count for far less.
    int64_t q = hits ? 1 : 380;
    int64_t end = int64_t(Search.EndTime) + 1;
    auto ticks = [slot](const int16_t *field) { return slot < SEARCH_BURGLARS ? field[slot] : 0; };
    auto trail = [&](uint32_t kind, int64_t t) {
        return int64_t(hxGetTrail(p, kind)) * f.trails * t / end;
    };
    int64_t v[EVIDENCE_KINDS];
    v[0] = trail(0, ticks(Search.WalkTicks)) / q;
    v[1] = trail(1, ticks(Search.WaitTicks)) / q;
    v[2] = trail(2, ticks(Search.WorkTicks)) / q;
    v[3] = trail(3, ticks(Search.FightTime));
    v[4] = std::min<int64_t>(int64_t(Search.RadioCalls) * f.radio / 5, 255);
    v[5] = int64_t(p->Attr[11]) * f.files / (3 * q);
    v[6] = std::min<int64_t>(int64_t(CalcRandomNr(200, 255)) * hits, 255);

    PolEvidence e{};
    for (uint32_t k = 0; k < EVIDENCE_KINDS; k++) {
        int64_t x = std::clamp<int64_t>(v[k], INT32_MIN, INT32_MAX);
        e.value[k] = x > 0 && x < 5 ? 5 : int32_t(x);
    }
    if (nikoOwns(DB_TOOL_DARK)) e.value[6] = e.value[6] * 2 / 3;
    if (Search.Flags & Flight)
        e.value[0] = CalcValue(e.value[0], int32_t(CalcRandomNr(80, 120)), 255, 255, 50);
    for (int32_t x : e.value)
        e.sum += x;
    return e;
}

uint32_t hxStartEvidence() {
    if (!(Search.Flags & (AlarmRaised | PoliceCalled)))
        scSay(DB_POLICE_OFFICER_1, "A_BURGLARY_SIR");
    scSay(DB_POLICE_OFFICER_2, "START_EVIDENCE");

    const BuildingRecord *b = dbIs<BuildingRecord>(Search.BuildingId);
    // Without its building the police read the traces as of one unwatched.
    PolFactors factors = b ? polFactors(*b) : PolFactors{255, 1, 0};
    PolTeam team = polTeam();

    struct Suspect {
        PolEvidence evidence;
        uint8_t revealed; // bit k: kind k shown
        int64_t revealedSum;
    } suspects[POL_MEMBERS_MAX]{};
    for (uint32_t i = 0; i < team.count; i++) {
        suspects[i].evidence = polEvidence(team.member[i], i, factors);
        hxPersonLearns(team.member[i]);
    }

    prSetBarPrefs(m_gc, 300, 12, 1, 3, 0);
    statusLine("FAHNDUNG", 0);

    // The values come out one at a time, members and kinds at random.
    constexpr uint8_t ALL_KINDS = (1u << EVIDENCE_KINDS) - 1;
    EvidenceRecord *record = dbGet<EvidenceRecord>(getKey(Key_Evidence));
    auto done = [&](uint32_t i) { return suspects[i].revealed == ALL_KINDS; };
    uint32_t left = team.count;
    bool shown = false;
    while (left) {
        if (shown) {
            ShowTime(0);
            inpDelay(WAIT_TICKS);
            AddVTime(CalcRandomNr(1, 11));
        }
        uint32_t i = CalcRandomNr(0, team.count);
        while (done(i))
            i = (i + 1) % team.count;
        Suspect &s = suspects[i];
        uint32_t kind = CalcRandomNr(0, EVIDENCE_KINDS);
        for (uint32_t tries = 0; tries < EVIDENCE_KINDS && (s.revealed & (1u << kind)); tries++)
            kind = (kind + 1) % EVIDENCE_KINDS;
        s.revealed |= uint8_t(1u << kind);

        int32_t value = s.evidence.value[kind];
        shown = value > 0;
        if (shown) {
            statusLine("SPUREN", kind);
            s.revealedSum += value;
            // The screen shows bytes: a value or total past 255 shows cut.
            record->Person = team.member[i];
            record->Total = uint8_t(s.revealedSum / 3);
            for (uint32_t k = 0; k < EVIDENCE_KINDS; k++)
                record->Evidence[k] =
                    s.revealed & (1u << k) ? uint8_t(s.evidence.value[k]) : uint8_t(0);
            scDialog.Present(getKey(Key_Evidence), "Fahndung", InitEvidencePresent);
            statusLine("FAHNDUNG", 0);
        }
        if (done(i)) left--;
    }

    // Arrests weigh the full values.
    uint32_t arrested = 0;
    for (uint32_t i = 0; i < team.count; i++) {
        uint32_t nr = team.member[i];
        int32_t total = int32_t(std::min<int64_t>(suspects[i].evidence.sum / 3, 255));
        dbGet<PersonRecord>(nr)->Attr[11] = uint8_t(total);
        if (total >= RECOGNISED_TOTAL) arrested |= recognised(nr);
        if (!arrested && isTraitor(nr)) arrested = betrayal(nr);
    }

    // A player who offered jobs all over town has talked too much.
    uint32_t betrayed = 0;
    if (int32_t(CalcRandomNr(0, 20)) + 50 < playerRecord()->JobOffers &&
        CalcRandomNr(0, 255) < dbGet<PersonRecord>(DB_NIKO)->Attr[8])
        if (uint32_t weakest = weakestAccomplice(team)) betrayed = betrayal(weakest);

    traceCar();

    playerRecord()->Share = uint8_t(hxCalcNikosPart());
    dissolveGang(team);
    return arrested | betrayed;
}

void hxInitFahndung() {
    hxNikoGoesTo(int32_t(LOC_POLICE_YARD));
    PlayerRecord *player = playerRecord();
    player->Investigations = uint8_t(player->Investigations + 1);
}

void hxDoneFahndung() {
    uint32_t next;
    if (hxStartEvidence()) {
        gpHandlers.hxDonePrison();
        next = SCENE_RESTART_ID;
    } else {
        next = playerRecord()->Investigations == 3 ? SCENE_STORY_START_ID : SCENE_HOTEL_ROOM_ID;
        // One ending at a time: the deadlock only when nobody was arrested.
        if (hxIsDeadlock()) next = SCENE_RESTART_ID;
    }
    gfxChangeColors(l_gc, 5, GFX_FADE_OUT, nullptr);
    SceneArgs.NextSceneId = next;
}

void polRegister() {
    gpHandlers.hxInitFahndung = hxInitFahndung;
    gpHandlers.hxDoneFahndung = hxDoneFahndung;
}
