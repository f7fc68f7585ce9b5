// What a fuzz target of the game's loaders is made of. Each file under
// fuzz/targets/ defines one FuzzTarget named fuzzTarget; the harness runs it
// under libFuzzer, or replays its seeds and past failures without it.
//
// A fatal message of the game (DebugMsg level 0, ErrorMsg) ends the input
// where it stands: the shutdown hook throws back into the harness, which then
// calls the target's reset. After every input the pool of the game's memory
// and the process's open files must be as they were before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzTarget {
    // Seed files: patterns (one "*" allowed in the file part) under the
    // sample world, e.g. "pictures/*.ilbm".
    const char *seeds[4];
    // Seeds no file of the world holds (written by the game itself, say):
    // written into the folder after setUp. May be NULL.
    void (*makeSeeds)(const std::string &folder);
    // Once, before the first input: the modules the loader needs.
    void (*setUp)();
    // One input. May end in a fatal message.
    void (*run)(const uint8_t *data, size_t size);
    // After every input, fatal or not: give back what run left behind, so
    // the next input starts from the same state.
    void (*reset)();
};

extern const FuzzTarget fuzzTarget;

// The sample world (read only) and the process's own data root, which the
// harness makes the disk module's root before setUp.
const std::string &fuzzWorld();
const std::string &fuzzRoot();
// Copies a file or a whole folder of the sample world into the data root.
void fuzzCopyWorld(const char *relative);
// Writes bytes to a file under the data root and returns its full path.
std::string fuzzWrite(const char *relative, const uint8_t *data, size_t size);
// Writes bytes to a file at a full path (a seed, say).
void fuzzWriteFile(const std::string &path, const std::string &bytes);
// The whole of a file (empty when it cannot be read).
std::string fuzzReadFile(const std::string &path);
// A fault the harness found beyond what the sanitizers see: prints and aborts,
// so that libFuzzer keeps the input.
[[noreturn]] void fuzzFail(const char *format, ...) __attribute__((format(printf, 1, 2)));
