// What a played job needs of the world, checked once everything is drawn
// and composed: every guard's portrait (the first field of his record) is a
// picture of the world, since the guards speak with it when they raise the
// alarm; and the tunes and effects of a job are there.
#include <string>

#include "data/dataappl.h"
#include "worldbuild.h"

namespace {

void checkJobs(const WorldContext &ctx) {
    dbInit();
    dbSetLoadObjectsMode(0); // no names needed
    if (!dbLoadAllObjects((ctx.out + "/data/hxbuild.dat").c_str()))
        wbFail("the objects of hxbuild.dat do not load");
    dbSetLoadObjectsMode(1);
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++) {
        if (!objHash[i]) continue;
        for (ListNode *n = LIST_HEAD(objHash[i]); n->succ; n = n->succ) {
            auto *h = reinterpret_cast<ObjectHeader *>(n);
            if (h->type != Object_Guard) continue;
            const auto *guard = reinterpret_cast<const GuardRecord *>(h + 1);
            if (!guard->PictID)
                wbFail("guard %u has no portrait (PictID in [Guard] of hxbuild.tbl)", h->nr);
            if (!wbPictureClaimed(guard->PictID))
                wbFail("the portrait %u of guard %u is no picture of the world", guard->PictID,
                       h->nr);
        }
    }
    dbDone();
    for (const char *tune : {"bruch1.bk", "bruch2.bk", "final.bk"})
        if (!wbFileExists(ctx.out + "/sounds/" + tune))
            wbFail("a job plays sounds/%s, which no tune of world/sounds makes", tune);
    for (const char *effect : {"sirene.voc", "marthorn.voc", "wc.voc", "flucht.voc"})
        if (!wbFileExists(ctx.out + "/samples/" + effect))
            wbFail("a job plays samples/%s, which no effect of world/samples makes", effect);
}

} // namespace

// After the pictures are claimed and the sounds written, before the lists.
static WorldStage jobsCheckStage(79, "jobs", checkJobs);
