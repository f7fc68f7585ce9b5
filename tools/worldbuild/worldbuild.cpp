// worldbuild <world sources> <data tree>: runs every registered stage.
#include "worldbuild.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>

#include "base/base.h"
#include "base/disk.h"

namespace {
// One registered stage. The name is kept as a bare pointer, so the string passed in must outlive
// the list, as a literal does.
struct StageEntry {
    int order;
    const char *name;
    WorldStageFn fn;
};
// The list is a function-local static, built on first call. File-scope WorldStage objects in other
// sources can therefore register before main, whatever order their constructors run in.
std::vector<StageEntry> &stages() {
    static std::vector<StageEntry> list;
    return list;
}
} // namespace

WorldStage::WorldStage(int order, const char *name, WorldStageFn fn) {
    stages().push_back({order, name, fn});
}

// Ends the process with status 1, so callers need no error path. Locals are not unwound, and files
// already written stay on disk.
void wbFail(const char *format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "worldbuild: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    exit(1);
}

// True for a directory as well, since only the success of stat counts.
bool wbFileExists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string wbReadFile(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) wbFail("cannot read %s", path.c_str());
    std::string data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        data.append(buf, n);
    fclose(f);
    return data;
}

void wbMakeDir(const std::string &path) {
    std::string partial;
    for (size_t i = 0; i <= path.size(); i++) {
        // Each prefix is made before its slash is appended: "a/b" makes "a" at i = 1, then "a/b"
        // at i = 3. A leading slash meets an empty prefix and is skipped.
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                wbFail("cannot create %s", partial.c_str());
        }
        if (i < path.size()) partial += path[i];
    }
}

void wbWriteFile(const std::string &path, const void *data, size_t size) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) wbMakeDir(path.substr(0, slash));
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) wbFail("cannot write %s", path.c_str());
    // An empty vector may hand over a null pointer, so size 0 skips fwrite and leaves an empty
    // file.
    if (size && fwrite(data, 1, size, f) != size) wbFail("short write on %s", path.c_str());
    // Closing flushes buffered bytes, so a full disk may show up only here.
    if (fclose(f) != 0) wbFail("cannot close %s", path.c_str());
}

void wbWriteFile(const std::string &path, const std::vector<uint8_t> &data) {
    wbWriteFile(path, data.data(), data.size());
}

std::vector<std::string> wbReadLines(const std::string &path) {
    std::string data = wbReadFile(path);
    std::vector<std::string> lines;
    size_t start = 0;
    // A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives "a", "",
    // "b".
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> wbWords(const std::string &line) {
    std::vector<std::string> w;
    // Without a ";" find returns npos, the largest size_t, and min falls back to the whole line.
    size_t end = std::min(line.find(';'), line.size());
    size_t i = 0;
    while (i < end) {
        while (i < end && (line[i] == ' ' || line[i] == '\t'))
            i++;
        size_t j = i;
        while (j < end && line[j] != ' ' && line[j] != '\t')
            j++;
        // Trailing blanks leave j == i, which would otherwise add an empty word.
        if (j > i) w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: worldbuild <world sources> <data tree>\n");
        return 2;
    }
    WorldContext ctx{argv[1], argv[2]};
    // The game's own savers run inside the builder: quiet, no log.
    hxDefaultSettings();
    setup.debugLevel = 0;
    hxAllocStdBuffers();
    dskSetRootPath(ctx.out.c_str());
    for (const char *sub :
         {"texts", "data", "datadisk", "pictures", "sounds", "samples", "intropix"})
        wbMakeDir(ctx.out + "/" + sub);

    auto &list = stages();
    // Stable, so stages with equal numbers keep their registration order.
    std::stable_sort(list.begin(), list.end(),
                     [](const StageEntry &a, const StageEntry &b) { return a.order < b.order; });
    for (const auto &stage : list)
        stage.fn(ctx);
    return 0;
}
