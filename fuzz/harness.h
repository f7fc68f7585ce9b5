// The harness's own calls, shared by its libFuzzer entry points and by the
// replay program that stands in for libFuzzer in the test builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Brings the target up: settings, the fatal hook, the data root, setUp.
void fuzzStart();
// Runs one input through the target with every check after it.
void fuzzRunOne(const uint8_t *data, size_t size);
// The seed files of the target: from the sample world and those its
// makeSeeds writes (after fuzzStart), in name order.
std::vector<std::string> fuzzSeedFiles();
// The folder of inputs that once failed this target.
std::string fuzzRegressionDir();
