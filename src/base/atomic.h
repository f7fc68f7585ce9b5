// Crash-safe writing: every file the game writes (lists, object and
// relation files, the story state, plans) goes through here, so that a
// failure or a kill at any point keeps the earlier files whole.
//
// A file is written under its staged name (the name and ATOM_STAGED_SUFFIX)
// and flushed to the disk before it is renamed over the old one. Several
// files are committed as one step: each is staged into an AtomicSave, then
// atomCommit writes a journal naming them, renames them, and removes the
// journal. atomRecover, run at start-up and before a load or a save,
// finishes a commit whose journal is there and removes every staged file
// that no journal names.
//
// One failure policy for all writers: nothing here ends the program. A
// failure is logged (level 1, naming the file and the cause), whatever the
// save had staged is removed, the old files stay as they were, and the call
// returns false; the caller tells the player.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/disk.h"

// Files one save may commit together (a slot is six, a plan two).
constexpr uint32_t ATOM_FILES_MAX = 8;
constexpr const char *ATOM_STAGED_SUFFIX = ".new";
// The journal of a commit, in the folder of its files.
constexpr const char *ATOM_JOURNAL = "commit.jnl";

struct AtomicSave {
    uint32_t count;  // files staged
    uint32_t step;   // steps done, for the step seam
    bool failed;     // a step failed: the save is dropped
    bool stopped;    // the step seam stopped the save where it stood
    bool committing; // its journal is down: only a recovery may finish it
    char folder[DSK_PATH_MAX];
    char path[ATOM_FILES_MAX][DSK_PATH_MAX];
};

void atomBegin(AtomicSave *save);
// Writes a file of the save under its staged name. All files of one save
// lie in one folder. false when it failed (the whole save is then dropped).
bool atomStage(AtomicSave *save, const char *path, const void *data, size_t length);
// Puts every staged file in place as one step; false when that failed.
bool atomCommit(AtomicSave *save);
// Drops a save that is not to be committed: its staged files go.
void atomAbort(AtomicSave *save);

// One file on its own: staged, flushed and renamed over the old one.
bool atomWriteFile(const char *path, const void *data, size_t length);
// For the writers: into the save when there is one, else as a file of its own.
bool atomWrite(AtomicSave *save, const char *path, const void *data, size_t length);

// Finishes or discards an interrupted commit in the folder and removes stray
// staged files; returns the number of files it put in place or removed.
uint32_t atomRecover(const char *folder);

// Test seam: called after every step of a save (each staged file, the
// journal, each rename, the removal of the journal) with the step's number
// from 1; true stops the save right there, leaving the files as a kill would.
// The environment variable DERBRAK_SAVE_STOP_AFTER=<step> stops the process
// itself (SIGSTOP) after that step, for tests that kill a saving game.
void atomSetStepHook(bool (*hook)(uint32_t step));
