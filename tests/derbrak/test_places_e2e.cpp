// Visits to the city's places, each a whole game played from the command
// line on the test platform: a new game in the hotel, then the telephone,
// a taxi ride, a day's watch on a building, or a tool bought in the tool
// shop, and the requester's quit. After every visit the money, the
// relations and the clock are as the commands make them, and the game
// hands all its memory back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dataappl.h"
#include "e2e.h"
#include "gameplay/gp_dialog.h"
#include "gfx/input.h"
#include "platform/test/platform_test_video.h"

using namespace e2e;

namespace {

constexpr SceneId HOTEL = 0x200000, LOBBY = 0x11C0000, STREET = 0x1340000, SQUARE = 0x1400000,
                  TOOL_SHOP = 0x300000, BRANDT = 0x8C0000;
constexpr uint32_t BRANDT_BUILDING = 509001, GLASS_CUTTER = 9510; // in the shop from the start

// The place menu of a scene. The tool shop and the inside of a building
// show their menu with the function keys off.
bool placeMenuAt(SceneId id) {
    return placeMenu(id) || (hasPlayer() && scene() == id && !animHeld() && !IHandler.escapeOn &&
                             (id == TOOL_SHOP || id == BRANDT) && !IHandler.waitTicks);
}

// Leaves a scene's place menu for the requester and quits; the first cue
// is where a visit looks at the game after its commands.
std::vector<Cue> quitFromPlace(SceneId id) {
    // Inside a building the requester is not at hand: the player walks out
    // to the square first (Go, with one floor, leaves at once).
    if (id == BRANDT) {
        std::vector<Cue> out = {menuEntry(
            "leave the building", [] { return placeMenuAt(BRANDT); }, 0)};
        std::vector<Cue> rest = quitFromPlace(SQUARE);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
    return quitFrom([id] { return placeMenuAt(id); });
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
    cues.insert(cues.begin(),
                key(
                    "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn));
    Game game;
    int status = game.play({"-d2", "-ts"}, cues, [] {
        // A person who knows the player may greet him wherever he comes.
        run.aside = [] {
            if (!hasPlayer() || !animHeld() || bubbleLine(textLine(TXT_REPLIES, "HI_NIKO")) < 0)
                return false;
            testEvPushKey(PlatKeyReturn);
            return true;
        };
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.next, run.cues.size()) << run.report();
    EXPECT_LT(run.frames, run.lostAfter) << "a wait had to be cancelled";
    return game.log();
}

void expectAllMemoryBack(const std::string &log) {
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

// From the hotel by way of the lobby into the taxi, to a destination.
std::vector<Cue> taxiFromTheHotel(const std::string &to, std::function<void()> atLobby) {
    return {menuEntry(
                "go", [] { return placeMenuAt(HOTEL); }, 0),
            menuEntry(
                "taxi", [] { return placeMenuAt(LOBBY); }, 6, atLobby),
            chooseLine(to, literally(to))};
}

} // namespace

TEST(PlacesEndToEnd, TelephoningAFriend) {
    uint32_t before = 0, after = 0, cash = 0, cashAfter = 0;
    uint8_t eager = 0, eagerAfter = 0;
    char said[TXT_LINE_MAX] = "";
    std::vector<Cue> cues = {
        menuEntry(
            "telephone", [] { return placeMenuAt(HOTEL); }, 7,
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
    std::vector<Cue> quit = quitFromPlace(HOTEL);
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
    std::vector<Cue> quit = quitFromPlace(BRANDT);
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
        "investigate", [] { return placeMenuAt(BRANDT); }, 4,
        [&] {
            start = gameClock();
            knownBefore = static_cast<BuildingRecord *>(dbGetObject(BRANDT_BUILDING))->Exactlyness;
            hadIt = has(DB_NIKO, REL_HAS, BRANDT_BUILDING);
        }));
    cues.push_back(onBubble("a day", words(TXT_OBSERVE, "24StundenBeobachtet"), PlatKeyReturn));
    cues.push_back(onPresent(PlatKeyReturn));
    std::vector<Cue> quit = quitFromPlace(BRANDT);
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
            "go", [] { return placeMenuAt(STREET); }, 0),
        menuEntry(
            "to the square", [] { return plainMenu() && scene() == STREET; }, 1),
        menuEntry(
            "go", [] { return placeMenuAt(SQUARE); }, 0),
        menuEntry(
            "to the tool shop", [] { return plainMenu() && scene() == SQUARE; }, 1),
        menuEntry(
            "the shop", [] { return placeMenuAt(TOOL_SHOP); }, 2,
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
            "go", [] { return placeMenuAt(TOOL_SHOP); }, 0,
            [&] {
                leftShop = gameClock();
                cashAfter = money();
                owned = has(DB_NIKO, REL_HAS, GLASS_CUTTER);
                sellerKeepsIt = has(DB_TOOL_SELLER, REL_HAS, GLASS_CUTTER);
            }),
    };
    cues.insert(cues.end(), shop.begin(), shop.end());
    std::vector<Cue> quit = quitFromPlace(SQUARE);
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
