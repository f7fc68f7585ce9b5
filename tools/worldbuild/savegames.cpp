// Save slots and the places' tunes: datadisk/games.lst and origin.lst with
// the titles of the four empty slots (a slot holds a game once its line in
// games.lst differs from origin.lst), and a tune for every scene that has
// one of its own, taken from the street tunes until it is composed.
#include <string>

#include "base/list.h"
#include "worldbuild.h"

namespace {

void writeSlotList(const WorldContext &ctx, const char *name) {
    List *list = CreateList();
    for (int slot = 1; slot <= 4; slot++)
        CreateNode(list, 0, ("- empty slot " + std::to_string(slot) + " -").c_str());
    if (!WriteList(list, (ctx.out + "/datadisk/" + name).c_str()))
        wbFail("cannot write %s", (ctx.out + "/datadisk/" + name).c_str());
    RemoveList(list);
}

void copyFile(const WorldContext &ctx, const std::string &from, const std::string &to) {
    std::string target = ctx.out + "/" + to;
    if (wbFileExists(target)) return; // a composed one stays
    std::string data = wbReadFile(ctx.out + "/" + from);
    wbWriteFile(target, data.data(), data.size());
}

void buildSaveGames(const WorldContext &ctx) {
    writeSlotList(ctx, "origin.lst");
    writeSlotList(ctx, "games.lst");

    static const struct {
        const char *tune, *street;
    } tunes[] = {
        {"hotel", "street2"},  {"bar1", "street3"},   {"bar2", "street3"},   {"cars", "street1"},
        {"shop", "street2"},   {"maloya", "street3"}, {"dealer", "street2"}, {"parker", "street1"},
        {"fahndung", "title"}, {"south", "street2"},  {"rovuzu", "street3"}, {"failed", "title"},
        {"ok", "title"},       {"invest", "street1"},
    };
    for (const auto &t : tunes)
        copyFile(ctx, std::string("sounds/") + t.street + ".bk",
                 std::string("sounds/") + t.tune + ".bk");
    copyFile(ctx, "samples/church.voc", "samples/taxi.voc");
}

WorldStage saveGamesStage(45, "save slots and tunes", buildSaveGames);

} // namespace
