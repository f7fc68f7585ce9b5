#include "base/atomic.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "base/memory.h"

namespace {

bool (*atomStepHook)(uint32_t step);

// Room for a path with the staged suffix behind it.
constexpr uint32_t ATOM_STAGED_MAX = DSK_PATH_MAX + 8;
constexpr const char *ATOM_JOURNAL_HEAD = "COMMIT";
constexpr const char *ATOM_JOURNAL_END = "END";
constexpr uint32_t ATOM_JOURNAL_MAX = 64 * 1024;

bool atomExists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The folder part of a path ("." for a bare name); false when it does not fit.
bool atomFolderOf(const char *path, char *out) {
    const char *slash = strrchr(path, '/');
    if (!slash) {
        strcpy(out, ".");
        return true;
    }
    size_t n = slash == path ? 1 : size_t(slash - path);
    if (n >= DSK_PATH_MAX) return false;
    memcpy(out, path, n);
    out[n] = 0;
    return true;
}

const char *atomBaseName(const char *path) {
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool atomJoin(char *out, size_t size, const char *folder, const char *name, const char *suffix) {
    int n = snprintf(out, size, "%s/%s%s", folder, name, suffix);
    return n >= 0 && size_t(n) < size;
}

void atomStagedName(const char *path, char *out) {
    // Every path handed in is shorter than DSK_PATH_MAX, so this fits.
    size_t n = strnlen(path, DSK_PATH_MAX - 1);
    memcpy(out, path, n);
    memcpy(out + n, ATOM_STAGED_SUFFIX, strlen(ATOM_STAGED_SUFFIX) + 1);
}

// A folder's entries reach the disk: after renames and removals in it.
void atomSyncFolder(const char *folder) {
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        DebugMsg(2, ModuleDsk, "Cannot open the folder %s: %s", folder, strerror(errno));
        return;
    }
    // Some file systems refuse to sync a folder; the renames still stand.
    if (fsync(fd) != 0)
        DebugMsg(2, ModuleDsk, "Cannot sync the folder %s: %s", folder, strerror(errno));
    close(fd);
}

// Writes the bytes under the staged name of path and flushes them to the
// disk; on any failure the staged file is removed again.
bool atomWriteStaged(const char *path, const void *data, size_t length) {
    char staged[ATOM_STAGED_MAX];
    atomStagedName(path, staged);
    int fd = open(staged, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        DebugMsg(1, ModuleDsk, "Cannot write %s: %s", staged, strerror(errno));
        remove(staged); // a folder of that name that is in the way, when empty
        return false;
    }
    const char *at = static_cast<const char *>(data);
    size_t left = length;
    bool ok = true;
    while (ok && left > 0) {
        ssize_t put = write(fd, at, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        at += put;
        left -= size_t(put);
    }
    if (ok && fsync(fd) != 0) ok = false;
    int cause = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (!ok) {
        DebugMsg(1, ModuleDsk, "Cannot write %s: %s", staged, strerror(cause ? cause : EIO));
        remove(staged);
    }
    return ok;
}

// One step of a save is done: the seam may stop it here.
bool atomStep(AtomicSave *save) {
    save->step++;
    if (atomStepHook && atomStepHook(save->step)) {
        save->stopped = true;
        return false;
    }
    if (const char *stop = getenv("DERBRAK_SAVE_STOP_AFTER")) {
        if (strtoul(stop, nullptr, 10) == save->step) raise(SIGSTOP);
    }
    return true;
}

// A journal's names, when it is complete: its head, the count, that many
// plain names of the folder, and its end mark.
uint32_t atomParseJournal(const char *text, size_t length, char names[][DSK_PATH_MAX]) {
    char line[DSK_PATH_MAX];
    size_t pos = 0;
    auto next = [&]() {
        if (pos >= length) return false;
        size_t n = 0;
        bool fits = true;
        while (pos < length && text[pos] != '\n') {
            if (n + 1 < sizeof(line))
                line[n++] = text[pos];
            else
                fits = false;
            pos++;
        }
        if (pos < length) pos++; // the LF
        if (n > 0 && line[n - 1] == '\r') n--;
        line[n] = 0;
        return fits;
    };
    if (!next() || strcmp(line, ATOM_JOURNAL_HEAD) != 0) return 0;
    if (!next()) return 0;
    char *end = nullptr;
    unsigned long count = strtoul(line, &end, 10);
    if (end == line || *end || count == 0 || count > ATOM_FILES_MAX) return 0;
    for (uint32_t i = 0; i < count; i++) {
        if (!next() || !line[0] || strchr(line, '/') || !strcmp(line, ".") || !strcmp(line, ".."))
            return 0;
        strcpy(names[i], line);
    }
    if (!next() || strcmp(line, ATOM_JOURNAL_END) != 0) return 0;
    return uint32_t(count);
}

// Reads a journal of at most ATOM_JOURNAL_MAX bytes into a new block of
// that size from the memory pool (HXFreeMem with ATOM_JOURNAL_MAX).
char *atomReadJournal(const char *path, size_t *length) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    char *text = static_cast<char *>(HXAllocMem(ATOM_JOURNAL_MAX, 0));
    size_t have = 0;
    ssize_t got;
    while (have < ATOM_JOURNAL_MAX && ((got = read(fd, text + have, ATOM_JOURNAL_MAX - have)) > 0 ||
                                       (got < 0 && errno == EINTR)))
        if (got > 0) have += size_t(got);
    close(fd);
    *length = have;
    return text;
}

} // namespace

void atomSetStepHook(bool (*hook)(uint32_t step)) {
    atomStepHook = hook;
}

void atomBegin(AtomicSave *save) {
    memset(save, 0, sizeof(*save));
}

bool atomStage(AtomicSave *save, const char *path, const void *data, size_t length) {
    if (save->failed || save->stopped) return false;
    char folder[DSK_PATH_MAX];
    if (strlen(path) >= DSK_PATH_MAX || !atomFolderOf(path, folder)) {
        DebugMsg(1, ModuleDsk, "Path too long: %.64s...", path);
        atomAbort(save);
        return false;
    }
    if (save->count == 0) {
        // An earlier commit in this folder is finished before a new one
        // stages files that may carry the same names.
        char journal[ATOM_STAGED_MAX];
        if (atomJoin(journal, sizeof(journal), folder, ATOM_JOURNAL, "") && atomExists(journal))
            atomRecover(folder);
        strcpy(save->folder, folder);
    } else if (strcmp(folder, save->folder) != 0 || save->count >= ATOM_FILES_MAX) {
        DebugMsg(1, ModuleDsk, "Cannot save %s with the files of %s", path, save->folder);
        atomAbort(save);
        return false;
    }
    for (uint32_t i = 0; i < save->count; i++)
        if (strcmp(save->path[i], path) == 0) {
            DebugMsg(1, ModuleDsk, "%s is saved twice in one step", path);
            atomAbort(save);
            return false;
        }
    strcpy(save->path[save->count++], path);
    if (!atomWriteStaged(path, data, length)) {
        atomAbort(save);
        return false;
    }
    return atomStep(save);
}

void atomAbort(AtomicSave *save) {
    // A stopped save stands as a kill would have left it; one whose journal
    // is down is finished by the next recovery, never undone.
    if (save->stopped || save->committing) {
        save->failed = true;
        return;
    }
    char staged[ATOM_STAGED_MAX];
    for (uint32_t i = 0; i < save->count; i++) {
        atomStagedName(save->path[i], staged);
        remove(staged);
    }
    save->count = 0;
    save->failed = true;
}

bool atomCommit(AtomicSave *save) {
    if (save->failed || save->stopped) return false;
    if (save->count == 0) return true;
    char staged[ATOM_STAGED_MAX], journal[ATOM_STAGED_MAX];

    // A single file needs no journal: its rename is the one step.
    bool needsJournal = save->count > 1;
    if (needsJournal) {
        char text[ATOM_FILES_MAX * (DSK_PATH_MAX + 2) + 32];
        size_t n =
            size_t(snprintf(text, sizeof(text), "%s\r\n%u\r\n", ATOM_JOURNAL_HEAD, save->count));
        for (uint32_t i = 0; i < save->count; i++)
            n +=
                size_t(snprintf(text + n, sizeof(text) - n, "%s\r\n", atomBaseName(save->path[i])));
        n += size_t(snprintf(text + n, sizeof(text) - n, "%s\r\n", ATOM_JOURNAL_END));
        if (!atomJoin(journal, sizeof(journal), save->folder, ATOM_JOURNAL, "") ||
            !atomWriteStaged(journal, text, n)) {
            atomAbort(save);
            return false;
        }
        atomStagedName(journal, staged);
        if (rename(staged, journal) != 0) {
            DebugMsg(1, ModuleDsk, "Cannot rename %s: %s", staged, strerror(errno));
            remove(staged);
            atomAbort(save);
            return false;
        }
        atomSyncFolder(save->folder);
        save->committing = true;
        if (!atomStep(save)) return false;
    }

    // From here on the journal decides: a rename that fails now is done by
    // the next recovery, so nothing staged is removed.
    for (uint32_t i = 0; i < save->count; i++) {
        atomStagedName(save->path[i], staged);
        if (rename(staged, save->path[i]) != 0) {
            DebugMsg(1, ModuleDsk, "Cannot rename %s: %s", staged, strerror(errno));
            save->failed = true;
            if (!needsJournal) remove(staged);
            return false;
        }
        if (!atomStep(save)) return false;
    }
    atomSyncFolder(save->folder);
    if (needsJournal) {
        if (remove(journal) != 0)
            DebugMsg(1, ModuleDsk, "Cannot remove %s: %s", journal, strerror(errno));
        atomSyncFolder(save->folder);
        if (!atomStep(save)) return false;
    }
    save->count = 0;
    save->committing = false;
    return true;
}

bool atomWriteFile(const char *path, const void *data, size_t length) {
    AtomicSave save;
    atomBegin(&save);
    return atomStage(&save, path, data, length) && atomCommit(&save);
}

bool atomWrite(AtomicSave *save, const char *path, const void *data, size_t length) {
    return save ? atomStage(save, path, data, length) : atomWriteFile(path, data, length);
}

uint32_t atomRecover(const char *folder) {
    uint32_t done = 0;
    char journal[ATOM_STAGED_MAX], from[ATOM_STAGED_MAX], to[ATOM_STAGED_MAX];
    if (!atomJoin(journal, sizeof(journal), folder, ATOM_JOURNAL, "")) return 0;

    if (atomExists(journal)) {
        size_t length = 0;
        char *text = atomReadJournal(journal, &length);
        char names[ATOM_FILES_MAX][DSK_PATH_MAX];
        uint32_t count = text ? atomParseJournal(text, length, names) : 0;
        HXFreeMem(text, ATOM_JOURNAL_MAX);
        // The journal is written whole before the first rename: with it
        // every file of the commit is staged complete, or already in place.
        bool finished = true;
        for (uint32_t i = 0; i < count; i++) {
            if (!atomJoin(from, sizeof(from), folder, names[i], ATOM_STAGED_SUFFIX) ||
                !atomJoin(to, sizeof(to), folder, names[i], ""))
                continue;
            if (!atomExists(from)) continue; // renamed before the interruption
            if (rename(from, to) != 0) {
                DebugMsg(1, ModuleDsk, "Cannot rename %s: %s", from, strerror(errno));
                finished = false;
                continue;
            }
            done++;
        }
        atomSyncFolder(folder);
        if (!finished) return done; // the journal stays for the next try
        if (count)
            DebugMsg(1, ModuleDsk, "Finished an interrupted save of %u files in %s", count, folder);
        else
            DebugMsg(1, ModuleDsk, "Dropped the damaged journal %s", journal);
        remove(journal);
        atomSyncFolder(folder);
    }

    // Staged files no journal names are the rest of a save that never got
    // to its commit: the files they were to replace still stand.
    DIR *dir = opendir(folder);
    if (!dir) return done;
    size_t suffix = strlen(ATOM_STAGED_SUFFIX);
    bool removed = false;
    while (dirent *e = readdir(dir)) {
        size_t n = strlen(e->d_name);
        if (n <= suffix || strcmp(e->d_name + n - suffix, ATOM_STAGED_SUFFIX) != 0) continue;
        if (!atomJoin(from, sizeof(from), folder, e->d_name, "")) continue;
        if (remove(from) == 0) {
            DebugMsg(1, ModuleDsk, "Removed %s of an interrupted save", from);
            removed = true;
            done++;
        }
    }
    closedir(dir);
    if (removed) atomSyncFolder(folder);
    return done;
}
