// The world builder's frame: each stage reads its sources under world/ and
// writes its part of the data tree. Stages register themselves and run in
// the order of their number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WorldContext {
    std::string src; // world/ sources
    std::string out; // the data tree (the game's DERBRAK_ROOTDIR)
};

typedef void (*WorldStageFn)(const WorldContext &ctx);

struct WorldStage {
    WorldStage(int order, const char *name, WorldStageFn fn);
};

// Helpers every stage may use.
[[noreturn]] void wbFail(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string wbReadFile(const std::string &path);
bool wbFileExists(const std::string &path);
void wbWriteFile(const std::string &path, const void *data, size_t size);
void wbWriteFile(const std::string &path, const std::vector<uint8_t> &data);
void wbMakeDir(const std::string &path);
std::vector<std::string> wbReadLines(const std::string &path); // LF or CR LF, comments kept
// The words of a line up to its ";" comment, split at blanks and tabs.
std::vector<std::string> wbWords(const std::string &line);
// Plain lines to the bytes of a scrambled text file (CR LF, game key).
std::vector<uint8_t> wbScrambleText(const std::vector<std::string> &lines, const std::string &what);

// The picture tables, texts/coll.lst and texts/pict.lst: a collection's and a
// picture's number is its line. Every stage claims the numbers it draws for;
// one stage writes both lists after all have claimed (lines nobody claims
// repeat the first), and a number claimed twice refuses the world.
struct WbCollection {
    std::string file;
    int w, h, first, last; // size of the sheet, its colour range
};
struct WbPicture {
    int coll, sx, sy, w, h, dx, dy; // from the collection's (sx, sy) to (dx, dy)
};
void wbClaimCollection(int n, const WbCollection &c);
void wbClaimPicture(int n, const WbPicture &p);
bool wbPictureClaimed(int n);
bool wbCollectionClaimed(int n);
