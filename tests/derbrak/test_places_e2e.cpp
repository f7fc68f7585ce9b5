// Visits to the city's places, each a whole game played from the command
// line on the test platform: a new game in the hotel, then the telephone,
// a taxi ride, a day's watch on a building, or a tool bought in the tool
// shop, and the requester's quit. After every visit the money, the
// relations and the clock are as the commands make them, and the game
// hands all its memory back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "derbrak/startup.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"
#include "game_start.h"

namespace {

constexpr SceneId HOTEL = 0x200000, LOBBY = 0x11C0000, STREET = 0x1340000, SQUARE = 0x1400000,
                  TOOL_SHOP = 0x300000, BRANDT = 0x8C0000;
constexpr uint32_t BRANDT_BUILDING = 509001, GLASS_CUTTER = 9510; // in the shop from the start

typedef std::vector<uint8_t> Shot;

Shot screen() {
    PlatSurface *s = testVideoScreen();
    Shot shot(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        memcpy(&shot[size_t(y) * SCREEN_WIDTH], s->pixels + size_t(y) * s->pitch, SCREEN_WIDTH);
    return shot;
}

// Whether a text stands at (x, y) in the font: every ink pixel of its
// glyphs in the pen.
bool showsAt(const Shot &shot, std::string s, int x, int y, uint8_t pen, GfxFont *f) {
    if (!f) return false;
    int perRow = f->imageWidth / f->width, ink = 0;
    for (size_t i = 0; i < s.size(); i++) {
        int cell = uint8_t(s[i]) - f->first;
        int gx = (cell % perRow) * f->width, gy = (cell / perRow) * f->height;
        for (int r = 0; r < f->height; r++)
            for (int k = 0; k < f->width; k++) {
                if (!f->image[size_t(gy + r) * f->imageWidth + gx + k]) continue;
                int px = x + int(i) * f->width + k, py = y + r;
                if (px >= SCREEN_WIDTH || py >= SCREEN_HEIGHT) return false;
                if (shot[size_t(py) * SCREEN_WIDTH + px] != pen) return false;
                ink++;
            }
    }
    return ink > 0;
}

// The window line of the bubble that shows the text ("*" left out), -1 when
// none does; highlighted tells whether it is the current line.
int bubbleLine(std::string s, bool *highlighted = nullptr) {
    if (!s.empty() && s[0] == '*') s.erase(0, 1);
    Shot shot = screen();
    for (int k = 0; k < 5; k++)
        for (uint8_t pen : {uint8_t(253), uint8_t(254)})
            if (showsAt(shot, s, 112, 4 + 9 * k, pen, bubbleFont)) {
                if (highlighted) *highlighted = pen == 254;
                return k;
            }
    return -1;
}

std::string textLine(TextId id, const char *key, uint32_t n = 0) {
    char line[TXT_LINE_MAX];
    return txtGetNthString(id, key, n, line);
}

// What a bubble shows, read once the game has its texts.
typedef std::function<std::string()> Words;
Words words(TextId id, const char *key, uint32_t n = 0) {
    return [id, key, n] { return textLine(id, key, n); };
}
Words literally(const std::string &s) {
    return [s] { return s; };
}

bool hasPlayer() {
    return dbGetObject(getKey(Key_Player)) != nullptr;
}
bool animHeld() {
    return animControl().suspended & 1;
}
SceneId scene() {
    return film && film->CurrentScene ? film->CurrentScene->Id : 0;
}
// The place menu of a scene: Escape off, the function keys on (the tool
// shop's own menu has both off).
// The tool shop and the inside of a building show their menu with the
// function keys off.
bool placeMenu(SceneId id) {
    return hasPlayer() && scene() == id && !animHeld() && !IHandler.escapeOn &&
           (IHandler.functionKeysOn || id == TOOL_SHOP || id == BRANDT) && !IHandler.waitTicks;
}
// A menu with both off: the start menu, the requester, the ways of Go.
bool plainMenu() {
    return !animHeld() && !IHandler.escapeOn && !IHandler.functionKeysOn && !IHandler.waitTicks;
}

void pushClick(int x, int y) {
    testEvSetMouse(x, y, 0);
    testEvPushMouseButton(1);
}
void clickMenuEntry(uint32_t e) {
    pushClick(m_gc->x + MenuCoords[e / 2] + 2, m_gc->y + (e % 2 ? 36 : 24) + 3);
}

// One cue: once when() holds, act() gives the input; act returns false to
// be asked again at the next wait (stepping through a list).
struct Cue {
    std::string what;
    std::function<bool()> when;
    std::function<bool()> act;
};

struct Run {
    std::vector<Cue> cues;
    size_t next = 0;
    uint32_t frames = 0, since = 0;
    std::vector<std::string> trail;
} run;

void probe() {
    animator();
    Run &r = run;
    r.frames++;
    r.since++;
    if (r.frames > 400000) {
        testEvPushMouseButton(3); // a wait the visit does not know: cancel it
        return;
    }
    if (testEvPending() || r.since < 3) return;
    // A person who knows the player may greet him wherever he comes.
    if (hasPlayer() && animHeld() && bubbleLine(textLine(TXT_REPLIES, "HI_NIKO")) >= 0) {
        testEvPushKey(PlatKeyReturn);
        r.since = 0;
        return;
    }
    if (r.next >= r.cues.size()) return;
    Cue &c = r.cues[r.next];
    if (!c.when()) return;
    r.since = 0;
    if (c.act()) {
        r.trail.push_back(c.what);
        r.next++;
    }
}

void started() {
    rndSetSeed(7);
    inpSetAnimator(probe);
}

// The pieces of a visit.
Cue key(const std::string &what, std::function<bool()> when, int k) {
    return {what, std::move(when), [k] {
                testEvPushKey(k);
                return true;
            }};
}
Cue menuEntry(const std::string &what, std::function<bool()> when, uint32_t e,
              std::function<void()> look = nullptr) {
    return {what, std::move(when), [e, look] {
                if (look) look();
                clickMenuEntry(e);
                return true;
            }};
}
Cue onBubble(const std::string &what, Words line, int k) {
    return key(
        what, [line] { return bubbleLine(line()) >= 0; }, k);
}
// Chooses a line of a bubble's list by a click, scrolling the list with the
// cursor keys until the line is in the window: down first, up once the
// window stops moving (the list may start anywhere, as the taxi's does).
Cue chooseLine(const std::string &what, Words line) {
    struct Scroll {
        int key = PlatKeyDown;
        Shot last;
    };
    auto scroll = std::make_shared<Scroll>();
    return {"choose " + what, [] { return animHeld(); },
            [line, scroll] {
                int k = bubbleLine(line());
                if (k >= 0) {
                    pushClick(150, 4 + 9 * k + 4);
                    return true;
                }
                Shot now = screen();
                if (now == scroll->last) scroll->key = PlatKeyUp;
                scroll->last = now;
                testEvPushKey(scroll->key);
                return false;
            }};
}
Cue onPresent(int k) {
    return key(
        "the presentation", [] { return showsAt(screen(), "Name", 88, 4, 254, bubbleFont); }, k);
}
// Leaves a scene's place menu for the requester and quits; the first cue
// is where a visit looks at the game after its commands.
std::vector<Cue> quitFrom(SceneId id) {
    // Inside a building the requester is not at hand: the player walks out
    // to the square first (Go, with one floor, leaves at once).
    if (id == BRANDT) {
        std::vector<Cue> out = {menuEntry(
            "leave the building", [] { return placeMenu(BRANDT); }, 0)};
        std::vector<Cue> rest = quitFrom(SQUARE);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
    return {key(
                "the requester", [id] { return placeMenu(id); }, PlatKeyF1),
            key(
                "quit", [] { return hasPlayer() && plainMenu(); }, PlatKeyDown),
            key(
                "quit", [] { return hasPlayer() && plainMenu(); }, PlatKeyReturn)};
}

// What the visits look at: the clock and money at a moment of the game.
uint32_t gameClock() {
    return film->Day * 1440 + film->Minute;
}
uint32_t money() {
    return static_cast<PlayerRecord *>(dbGetObject(getKey(Key_Player)))->Money;
}
bool has(uint32_t left, RelationId id, uint32_t right) {
    return AskP(dbGetObject(left), id, dbGetObject(right), NO_PARAMETER, 0) != 0;
}

// Plays a new game of a copy of the sample world with the cues; the log
// of the game.
std::string playVisit(std::vector<Cue> cues) {
    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    char cwd[4096];
    EXPECT_TRUE(getcwd(cwd, sizeof(cwd)));
    EXPECT_EQ(chdir(dir.path().c_str()), 0); // debug.txt lands here
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    unsetenv("DERBRAK_INTRO_MS");

    run = Run{};
    run.cues.push_back(key(
        "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn));
    run.cues.insert(run.cues.end(), cues.begin(), cues.end());
    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    testEvPushKey(PlatKeySpace); // skips the intro
    static char name[] = "derbrak", debug[] = "-d2", skipStory[] = "-ts";
    char *argv[] = {name, debug, skipStory, nullptr};
    int status = hxMain(3, argv);
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    EXPECT_EQ(chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    std::string trail;
    for (const std::string &t : run.trail)
        trail += t + "\n";
    EXPECT_EQ(run.next, run.cues.size())
        << "the game went elsewhere; waiting for: "
        << (run.next < run.cues.size() ? run.cues[run.next].what : "") << "\nafter:\n"
        << trail;
    EXPECT_LT(run.frames, 400000u) << "a wait had to be cancelled";
    return readFile(dir / "debug.txt");
}

void expectAllMemoryBack(const std::string &log) {
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

// From the hotel by way of the lobby into the taxi, to a destination.
std::vector<Cue> taxiFromTheHotel(const std::string &to, std::function<void()> atLobby) {
    return {menuEntry(
                "go", [] { return placeMenu(HOTEL); }, 0),
            menuEntry(
                "taxi", [] { return placeMenu(LOBBY); }, 6, atLobby),
            chooseLine(to, literally(to))};
}

} // namespace

TEST(PlacesEndToEnd, TelephoningAFriend) {
    uint32_t before = 0, after = 0, cash = 0, cashAfter = 0;
    uint8_t eager = 0, eagerAfter = 0;
    char said[TXT_LINE_MAX] = "";
    std::vector<Cue> cues = {
        menuEntry(
            "telephone", [] { return placeMenu(HOTEL); }, 7,
            [&] {
                before = gameClock();
                cash = money();
                eager = static_cast<PersonRecord *>(dbGetObject(DB_NIKO))->Attr[8];
                dlgParseTalkLine(textLine(TXT_TALK1, "Harry Finch_KNOWN").c_str(), said,
                                 sizeof(said), nullptr, nullptr);
            }),
        onBubble("connect me", words(TXT_STATUS, "CONNECT_ME"), PlatKeyReturn),
        chooseLine("Harry", literally("Harry Finch")),
        {"Harry answers", [&] { return bubbleLine(said) >= 0; },
         [] {
             testEvPushKey(PlatKeyReturn);
             return true;
         }},
        chooseLine("goodbye", words(TXT_REPLIES, "Bye_says_Niko")),
    };
    std::vector<Cue> quit = quitFrom(HOTEL);
    quit[0].act = [&, act = quit[0].act] {
        after = gameClock();
        cashAfter = money();
        eagerAfter = static_cast<PersonRecord *>(dbGetObject(DB_NIKO))->Attr[8];
        return act();
    };
    cues.insert(cues.end(), quit.begin(), quit.end());
    std::string log = playVisit(cues);
    EXPECT_EQ(after, before + 4); // the telephone's minutes
    EXPECT_EQ(cashAfter, cash);
    EXPECT_EQ(eagerAfter, eager + 5); // a conversation begun
    expectAllMemoryBack(log);
}

TEST(PlacesEndToEnd, TakingATaxi) {
    uint32_t atLobby = 0, arrived = 0, cash = 0, cashAfter = 0;
    bool driverKnownBefore = true, driverKnown = false;
    std::vector<Cue> cues = taxiFromTheHotel("Brandt Jewellers", [&] {
        atLobby = gameClock();
        cash = money();
        driverKnownBefore = has(DB_NIKO, REL_KNOWS, DB_TAXI_DRIVER);
    });
    std::vector<Cue> quit = quitFrom(BRANDT);
    quit[0].act = [&, act = quit[0].act] {
        arrived = gameClock();
        cashAfter = money();
        driverKnown = has(DB_NIKO, REL_KNOWS, DB_TAXI_DRIVER);
        return act();
    };
    cues.insert(cues.end(), quit.begin(), quit.end());
    std::string log = playVisit(cues);
    EXPECT_EQ(arrived, atLobby + 3 + 15); // the lobby's minutes, then the ride's
    EXPECT_EQ(cashAfter, cash);
    EXPECT_FALSE(driverKnownBefore);
    EXPECT_TRUE(driverKnown);
    expectAllMemoryBack(log);
}

TEST(PlacesEndToEnd, WatchingABuildingForADay) {
    uint32_t start = 0, end = 0;
    uint8_t knownBefore = 255, known = 0;
    bool hadIt = true, hasIt = false;
    std::vector<Cue> cues = taxiFromTheHotel("Brandt Jewellers", nullptr);
    cues.push_back(menuEntry(
        "investigate", [] { return placeMenu(BRANDT); }, 4,
        [&] {
            start = gameClock();
            knownBefore = static_cast<BuildingRecord *>(dbGetObject(BRANDT_BUILDING))->Exactlyness;
            hadIt = has(DB_NIKO, REL_HAS, BRANDT_BUILDING);
        }));
    cues.push_back(onBubble("a day", words(TXT_OBSERVE, "24StundenBeobachtet"), PlatKeyReturn));
    cues.push_back(onPresent(PlatKeyReturn));
    std::vector<Cue> quit = quitFrom(BRANDT);
    quit[0].act = [&, act = quit[0].act] {
        end = gameClock();
        known = static_cast<BuildingRecord *>(dbGetObject(BRANDT_BUILDING))->Exactlyness;
        hasIt = has(DB_NIKO, REL_HAS, BRANDT_BUILDING);
        return act();
    };
    cues.insert(cues.end(), quit.begin(), quit.end());
    std::string log = playVisit(cues);
    EXPECT_EQ(end, start + 1440);
    EXPECT_EQ(knownBefore, 0);
    EXPECT_EQ(known, 255);
    EXPECT_FALSE(hadIt);
    EXPECT_TRUE(hasIt); // a job there can be planned now
    expectAllMemoryBack(log);
}

TEST(PlacesEndToEnd, BuyingATool) {
    uint32_t inShop = 0, leftShop = 0, cash = 0, cashAfter = 0;
    bool ownedBefore = true, owned = false, sellerKeepsIt = false, sellerAtLarge = false;
    std::vector<Cue> cues = taxiFromTheHotel("Canal Street", nullptr);
    std::vector<Cue> shop = {
        menuEntry(
            "go", [] { return placeMenu(STREET); }, 0),
        menuEntry(
            "to the square", [] { return plainMenu() && scene() == STREET; }, 1),
        menuEntry(
            "go", [] { return placeMenu(SQUARE); }, 0),
        menuEntry(
            "to the tool shop", [] { return plainMenu() && scene() == SQUARE; }, 1),
        menuEntry(
            "the shop", [] { return placeMenu(TOOL_SHOP); }, 2,
            [&] {
                inShop = gameClock();
                // More than the eight pounds of a new game.
                static_cast<PlayerRecord *>(dbGetObject(getKey(Key_Player)))->Money = 300;
                cash = money();
                ownedBefore = has(DB_NIKO, REL_HAS, GLASS_CUTTER);
            }),
        chooseLine("buy", words(TXT_REPLIES, "Tools Shop", 0)),
        chooseLine("the glass cutter", literally("Glass cutter")),
        onBubble("sold", words(TXT_REPLIES, "GOOD TOOL"), PlatKeyReturn),
        key(
            "enough tools", [] { return bubbleLine("Glass cutter") >= 0; }, PlatKeyEscape),
        chooseLine("goodbye", words(TXT_REPLIES, "Tools Shop", 4)),
        menuEntry(
            "go", [] { return placeMenu(TOOL_SHOP); }, 0,
            [&] {
                leftShop = gameClock();
                cashAfter = money();
                owned = has(DB_NIKO, REL_HAS, GLASS_CUTTER);
                sellerKeepsIt = has(DB_TOOL_SELLER, REL_HAS, GLASS_CUTTER);
            }),
    };
    cues.insert(cues.end(), shop.begin(), shop.end());
    std::vector<Cue> quit = quitFrom(SQUARE);
    quit[0].act = [&, act = quit[0].act] {
        sellerAtLarge = has(getKey(Key_AtLarge), REL_GROUP, DB_TOOL_SELLER);
        return act();
    };
    cues.insert(cues.end(), quit.begin(), quit.end());
    std::string log = playVisit(cues);
    EXPECT_EQ(leftShop, inShop + 9); // the shop's minutes
    EXPECT_EQ(cashAfter, cash - 120);
    EXPECT_FALSE(ownedBefore);
    EXPECT_TRUE(owned);
    EXPECT_TRUE(sellerKeepsIt);
    EXPECT_TRUE(sellerAtLarge); // back among the persons time moves
    expectAllMemoryBack(log);
}
