// Stands in for libFuzzer in the test builds: runs the target's seeds from the
// sample world and every input that once failed it, or the files and folders
// given on the command line.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz.h"
#include "harness.h"

namespace fs = std::filesystem;

// An input may take as long as the fuzzer allows one (scripts/fuzz's
// -timeout): past that it has stalled the loader.
constexpr unsigned INPUT_SECONDS = 5;
static const char *current = "";

static void stalled(int) {
    const char prefix[] = "an input took more than 5 seconds: ";
    (void)!write(2, prefix, sizeof(prefix) - 1);
    (void)!write(2, current, strlen(current));
    (void)!write(2, "\n", 1);
    _exit(1);
}

static void addInputs(const fs::path &path, std::vector<std::string> &inputs) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<std::string> files;
        for (const fs::directory_entry &e : fs::directory_iterator(path, ec))
            if (e.is_regular_file()) files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::exists(path, ec)) {
        inputs.push_back(path.string());
    }
}

int main(int argc, char **argv) {
    fuzzStart();
    std::vector<std::string> inputs;
    if (argc > 1) {
        for (int i = 1; i < argc; i++)
            addInputs(argv[i], inputs);
    } else {
        inputs = fuzzSeedFiles();
        if (inputs.empty()) {
            fprintf(stderr, "no seeds in %s\n", fuzzWorld().c_str());
            return 1;
        }
        addInputs(fuzzRegressionDir(), inputs);
    }
    signal(SIGALRM, stalled);
    for (const std::string &input : inputs) {
        // Named first, so that a crash shows which input it was.
        fprintf(stderr, "replaying %s\n", input.c_str());
        std::string bytes = fuzzReadFile(input);
        current = input.c_str();
        alarm(INPUT_SECONDS);
        fuzzRunOne(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        alarm(0);
    }
    printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
