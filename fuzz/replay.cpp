// Stands in for libFuzzer in the test builds: runs the target's seeds from the
// sample world and every input that once failed it, or the files and folders
// given on the command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz.h"
#include "harness.h"

namespace fs = std::filesystem;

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
    for (const std::string &input : inputs) {
        // Named first, so that a crash shows which input it was.
        fprintf(stderr, "replaying %s\n", input.c_str());
        std::string bytes = fuzzReadFile(input);
        fuzzRunOne(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
