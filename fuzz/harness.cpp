// The frame around every fuzz target: a data root of its own, the fatal
// messages turned into the end of one input, and the checks after each input.
#include "harness.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "fuzz.h"

namespace fs = std::filesystem;

namespace {

// Thrown by the shutdown hook. Not a std::exception, so that nothing in the
// game could catch it by accident.
struct FuzzFatalEnd {};

void fuzzThrowFatal() {
    throw FuzzFatalEnd{};
}

std::string rootPath;

void removeRoot() {
    std::error_code ec;
    if (!rootPath.empty()) fs::remove_all(rootPath, ec);
}

// Whole files the loaders read into memory (the C heap holds nothing else of
// theirs). A fatal end leaves the loader's copy behind, which the process's
// exit would have given back; the harness frees it instead. A sanitizer's
// free hook tells which of them were freed by the game itself; without a
// sanitizer nothing is tracked.
constexpr int IMAGES_MAX = 64;
const volatile void *images[IMAGES_MAX];
int imageCount;

void imageFreed(const volatile void *p) {
    for (int i = 0; i < imageCount; i++)
        if (images[i] == p) {
            images[i] = images[--imageCount];
            return;
        }
}

void imageAllocated(const volatile void *, size_t) {}

void freeLeftImages(bool fatal) {
    while (imageCount > 0) {
        const volatile void *p = images[--imageCount];
        // After an accepted input a file left behind is a leak: kept for the
        // leak checker to report.
        if (fatal) free(const_cast<void *>(p));
    }
}

// The lowest file descriptor not in use: an input that leaves a file open
// moves it.
int lowestFreeFd() {
    int fd = open("/dev/null", O_RDONLY);
    if (fd >= 0) close(fd);
    return fd;
}

} // namespace

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void *))
    __attribute__((weak));

// The fuzz programs are linked with --wrap for the file loader.
extern "C" void *__real__Z12dskLoadSizedPKcPj(const char *path, uint32_t *length);
extern "C" void *__wrap__Z12dskLoadSizedPKcPj(const char *path, uint32_t *length) {
    void *block = __real__Z12dskLoadSizedPKcPj(path, length);
    static bool tracking =
        __sanitizer_install_malloc_and_free_hooks &&
        __sanitizer_install_malloc_and_free_hooks(imageAllocated, imageFreed) != 0;
    if (tracking && imageCount < IMAGES_MAX) images[imageCount++] = block;
    return block;
}

const std::string &fuzzWorld() {
    static const std::string world = [] {
        const char *env = getenv("DERBRAK_FUZZ_WORLD");
        return std::string(env && *env ? env : DERBRAK_WORLD_DIR);
    }();
    return world;
}

const std::string &fuzzRoot() {
    if (rootPath.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "derbrak-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) fuzzFail("cannot make a data root under %s", tmpl.c_str());
        rootPath = tmpl;
        atexit(removeRoot);
    }
    return rootPath;
}

void fuzzCopyWorld(const char *relative) {
    fs::path from = fs::path(fuzzWorld()) / relative, to = fs::path(fuzzRoot()) / relative;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) fuzzFail("cannot copy %s: %s", from.c_str(), ec.message().c_str());
}

static void writeBytes(const fs::path &to, const void *data, size_t size) {
    FILE *f = fopen(to.c_str(), "wb");
    if (!f) {
        std::error_code ec;
        fs::create_directories(to.parent_path(), ec);
        f = fopen(to.c_str(), "wb");
    }
    if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0)
        fuzzFail("cannot write %s", to.c_str());
}

std::string fuzzWrite(const char *relative, const uint8_t *data, size_t size) {
    fs::path to = fs::path(fuzzRoot()) / relative;
    writeBytes(to, data, size);
    return to.string();
}

void fuzzWriteFile(const std::string &path, const std::string &bytes) {
    writeBytes(path, bytes.data(), bytes.size());
}

std::string fuzzReadFile(const std::string &path) {
    std::string bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

void fuzzFail(const char *format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "fuzz: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    fflush(stderr);
    abort();
}

std::vector<std::string> fuzzSeedFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const char *pattern : fuzzTarget.seeds) {
        if (!pattern) break;
        fs::path p = fs::path(fuzzWorld()) / pattern;
        for (const fs::directory_entry &e : fs::directory_iterator(p.parent_path(), ec))
            if (e.is_regular_file() &&
                fnmatch(p.filename().c_str(), e.path().filename().c_str(), 0) == 0)
                files.push_back(e.path().string());
    }
    if (fuzzTarget.makeSeeds) {
        fs::path made = fs::path(fuzzRoot()) / "seeds";
        fs::create_directories(made, ec);
        fuzzTarget.makeSeeds(made.string());
        for (const fs::directory_entry &e : fs::directory_iterator(made, ec))
            if (e.is_regular_file()) files.push_back(e.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string fuzzRegressionDir() {
    return std::string(DERBRAK_SOURCE_DIR "/fuzz/regressions/") + FUZZ_TARGET_NAME;
}

void fuzzStart() {
    hxDefaultSettings();
    setup.debugLevel = 0;
    errSetShutdownHook(fuzzThrowFatal);
    dskSetRootPath(fuzzRoot().c_str());
    try {
        if (fuzzTarget.setUp) fuzzTarget.setUp();
    } catch (const FuzzFatalEnd &) {
        fuzzFail("the target could not be set up on the sample world %s", fuzzWorld().c_str());
    }
}

void fuzzRunOne(const uint8_t *data, size_t size) {
    int32_t pool = memGetAllocatedMem();
    int fd = lowestFreeFd();
    bool fatal = false;
    try {
        fuzzTarget.run(data, size);
    } catch (const FuzzFatalEnd &) {
        fatal = true;
    }
    try {
        if (fuzzTarget.reset) fuzzTarget.reset();
    } catch (const FuzzFatalEnd &) {
        fuzzFail("a fatal message while the target was reset");
    }
    freeLeftImages(fatal);
    // The game's own shutdown reports memory of its pool that was not given
    // back ("dirty mem"); here that is a fault of the input's path.
    if (int32_t left = memGetAllocatedMem() - pool)
        fuzzFail("%d bytes of the memory pool not given back after %s input", int(left),
                 fatal ? "a fatal" : "an accepted");
    if (lowestFreeFd() != fd)
        fuzzFail("a file left open after %s input", fatal ? "a fatal" : "an accepted");
}

#ifdef DERBRAK_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzzStart();
    // scripts/fuzz has the seeds and the inputs that once failed copied into
    // the corpus before it fuzzes, so that every run starts by replaying them
    // under this compiler's sanitizers too (libFuzzer itself passes over
    // flags that start with "--").
    for (int i = 1; i < *argc; i++) {
        const char *arg = (*argv)[i];
        if (strncmp(arg, "--seeds-to=", 11) != 0) continue;
        std::error_code ec;
        fs::create_directories(arg + 11, ec);
        std::vector<std::string> inputs = fuzzSeedFiles();
        for (const fs::directory_entry &e : fs::directory_iterator(fuzzRegressionDir(), ec))
            if (e.is_regular_file()) inputs.push_back(e.path().string());
        for (const std::string &f : inputs) {
            std::string to = std::string(arg + 11) + "/seed-" + fs::path(f).filename().string();
            fs::copy_file(f, to, fs::copy_options::overwrite_existing, ec);
            if (ec) fuzzFail("cannot copy %s to %s", f.c_str(), to.c_str());
        }
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzRunOne(data, size);
    return 0;
}
#endif
