// Lists: a list file read as the game reads its lists, written back and
// read again (the same lines must come back), and read as the collection
// and picture tables.
#include "base/disk.h"
#include "base/list.h"
#include "fuzz.h"
#include "gfx/gfx.h"
#include "gfx/gfxint.h"

static std::string namesOf(List *list) {
    std::string all;
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ) {
        all += n->name ? n->name : "(none)";
        all += '\n';
    }
    return all;
}

static void run(const uint8_t *data, size_t size) {
    std::string path = fuzzWrite("texts/fuzz.lst", data, size);
    List *list = CreateList();
    uint32_t count = ReadList(list, sizeof(ListNode) + 8, path.c_str());
    if (count != GetNrOfNodes(list))
        fuzzFail("ReadList counted %u of %u lines", count, GetNrOfNodes(list));
    std::string again = fuzzRoot() + "/texts/again.lst";
    WriteList(list, again.c_str());
    List *reread = CreateList();
    ReadList(reread, sizeof(ListNode), again.c_str());
    if (namesOf(list) != namesOf(reread)) fuzzFail("a list written and read back changed");
    RemoveList(reread);
    RemoveList(list);

    fuzzWrite("texts/coll.lst", data, size);
    fuzzWrite("texts/pict.lst", data, size);
    gfxReadCollList();
    gfxReadPictList();
    for (uint16_t n = 1; n < 8; n++) {
        gfxGetCollection(n);
        gfxGetPicture(n);
    }
}

static void reset() {
    gfxDonePictures();
}

const FuzzTarget fuzzTarget = {{"texts/*.lst", "datadisk/*.lst"}, nullptr, nullptr, run, reset};
