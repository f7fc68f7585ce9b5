// Relations: a relation file loaded over the sample world's objects, then
// saved and loaded twice more (loads reverse the order of tables and pairs,
// so the first save and the third must be the same bytes).
#include "data/dataappl.h"
#include "data/relation.h"
#include "fuzz.h"

static void setUp() {
    fuzzCopyWorld("data");
    dbInit();
    dbSetLoadObjectsMode(0);
    for (const char *name : {"/data/hxmain.dat", "/data/hxbuild.dat"})
        if (!dbLoadAllObjects((fuzzRoot() + name).c_str())) fuzzFail("no objects in %s", name);
}

static void clearRelations() {
    while (RelationList)
        RemRelation(RelationList->id);
}

static void run(const uint8_t *data, size_t size) {
    std::string path = fuzzWrite("data/fuzz.rel", data, size);
    // A store without any table is not saved at all.
    if (!LoadRelations(path.c_str()) || !RelationList) return;
    std::string saved[3];
    for (int i = 0; i < 3; i++) {
        saved[i] = fuzzRoot() + "/data/saved" + std::to_string(i) + ".rel";
        if (!SaveRelations(saved[i].c_str(), 0, 0)) fuzzFail("the relations could not be saved");
        clearRelations();
        if (!LoadRelations(saved[i].c_str())) fuzzFail("saved relations did not load");
    }
    if (fuzzReadFile(saved[0]) != fuzzReadFile(saved[2]))
        fuzzFail("saved relations changed on a reload");
}

const FuzzTarget fuzzTarget = {{"data/*.rel"}, nullptr, setUp, run, clearRelations};
