// Objects: an object file loaded as a new game loads it (names from the
// objects text), then saved and loaded again (the same bytes must come back).
#include "base/text.h"
#include "data/dataappl.h"
#include "fuzz.h"

static void setUp() {
    fuzzCopyWorld("texts");
    txtInit('e');
    dbInit();
}

static void run(const uint8_t *data, size_t size) {
    std::string path = fuzzWrite("data/fuzz.dat", data, size);
    txtReset(TXT_OBJECTS);
    dbSetLoadObjectsMode(1);
    if (!dbLoadAllObjects(path.c_str())) return;

    std::string first = fuzzRoot() + "/data/first.dat", second = fuzzRoot() + "/data/second.dat";
    if (!dbSaveAllObjects(first.c_str(), 0, 0)) fuzzFail("the objects could not be saved");
    dbDeleteAllObjects(0, 0);
    dbSetLoadObjectsMode(0);
    if (!dbLoadAllObjects(first.c_str())) fuzzFail("saved objects did not load");
    if (!dbSaveAllObjects(second.c_str(), 0, 0)) fuzzFail("the objects could not be saved");
    if (fuzzReadFile(first) != fuzzReadFile(second)) fuzzFail("saved objects changed on a reload");
}

static void reset() {
    // Object 0 lies in no range: only the whole store goes with it.
    dbDone();
    dbInit();
}

const FuzzTarget fuzzTarget = {{"data/*.dat"}, nullptr, setUp, run, reset};
