// The picture tables of every stage, written once all have claimed.
#include <map>
#include <string>

#include "base/list.h"
#include "worldbuild.h"

namespace {

// Claims by collection number. The map is built on first use, so it is ready whatever order the
// static objects of different files start in. Its sorting gives the lists their last line and
// their filler.
std::map<int, WbCollection> &collections() {
    static std::map<int, WbCollection> c;
    return c;
}

std::map<int, WbPicture> &pictures() {
    static std::map<int, WbPicture> p;
    return p;
}

std::string num(int v) {
    return std::to_string(v);
}

void writeList(const std::string &path, int last, std::string (*line)(int n)) {
    List *list = CreateList();
    for (int n = 1; n <= last; n++)
        CreateNode(list, 0, line(n).c_str());
    // The result is kept so that the list is released before a failed write is reported.
    bool ok = WriteList(list, path.c_str());
    RemoveList(list);
    if (!ok) wbFail("cannot write %s", path.c_str());
}

std::string collectionLine(int n) {
    auto it = collections().find(n);
    const WbCollection &c = it != collections().end() ? it->second : collections().begin()->second;
    return num(n) + "," + c.file + "," + num(c.w) + "," + num(c.h) + "," + num(c.first) + "," +
           num(c.last);
}

std::string pictureLine(int n) {
    auto it = pictures().find(n);
    const WbPicture &p = it != pictures().end() ? it->second : pictures().begin()->second;
    return num(n) + "," + num(p.coll) + "," + num(p.sx) + "," + num(p.sy) + "," + num(p.w) + "," +
           num(p.h) + "," + num(p.dx) + "," + num(p.dy);
}

void writePictureLists(const WorldContext &ctx) {
    // The line functions dereference begin() for gaps, so neither map may be empty.
    if (collections().empty() || pictures().empty()) wbFail("no pictures were drawn");
    // Checked only here, so a picture may be claimed before its collection.
    for (const auto &[n, p] : pictures())
        if (!collections().count(p.coll))
            wbFail("picture %d is cut from collection %d, which nobody drew", n, p.coll);
    writeList(ctx.out + "/texts/coll.lst", collections().rbegin()->first, collectionLine);
    writeList(ctx.out + "/texts/pict.lst", pictures().rbegin()->first, pictureLine);
}

} // namespace

void wbClaimCollection(int n, const WbCollection &c) {
    if (n < 1) wbFail("collection %d: numbers start at 1", n);
    // emplace keeps the entry already there, so a second claim fails instead of replacing the
    // first.
    if (!collections().emplace(n, c).second) wbFail("collection %d is given twice", n);
}

void wbClaimPicture(int n, const WbPicture &p) {
    if (n < 1) wbFail("picture %d: numbers start at 1", n);
    if (!pictures().emplace(n, p).second) wbFail("picture %d is given twice", n);
}

// Knows only the claims made so far, so the answer depends on when a stage asks.
bool wbPictureClaimed(int n) {
    return pictures().count(n) != 0;
}

bool wbCollectionClaimed(int n) {
    return collections().count(n) != 0;
}

// After every stage that draws, before the checks that read the lists.
static WorldStage pictureListsStage(80, "picture lists", writePictureLists);
