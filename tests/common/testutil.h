// Small helpers the tests share: a scratch folder and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Gives a test a scratch directory under /tmp, whole-file reads and writes, a way to run shell
// commands, and a PPM decoder. A TempDir creates its directory when constructed and deletes the
// whole tree when destroyed, so paths built from it with / hold only while it lives. writeFile
// aborts if it cannot open the file, whereas readFile returns an empty string, which readPpm then
// rejects for lack of the P6 mark.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/derbrak-test-XXXXXX";
        // mkdtemp replaces the X's in place, so the template has to be a writable array; dir
        // points into it and is copied into path_.
        char *dir = mkdtemp(tmpl);
        if (!dir) abort();
        path_ = dir;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports trouble through ec, so no filesystem error is thrown out of
        // the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline void writeFile(const std::string &path, const std::string &data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) abort();
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

inline void writeFile(const std::string &path, const std::vector<uint8_t> &data) {
    writeFile(path, std::string(data.begin(), data.end()));
}

inline std::string readFile(const std::string &path) {
    std::string data;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return data;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        data.append(buf, n);
    fclose(f);
    return data;
}

// Runs a shell command and returns its output (stdout and stderr) and status.
struct RunResult {
    std::string output;
    int status;
};
inline RunResult runCommand(const std::string &cmd) {
    RunResult r{"", -1};
    FILE *p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
        r.output.append(buf, n);
    int st = pclose(p);
    // A command ended by a signal has no exit code and gives -1, as a failed popen does.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A binary PPM (P6, maxval 255) as RGB bytes; header comments are skipped.
inline bool readPpm(const std::string &path, int *w, int *h, std::vector<uint8_t> *rgb) {
    std::string data = readFile(path);
    size_t at = 0;
    auto number = [&]() {
        for (;;) {
            while (at < data.size() && isspace(uint8_t(data[at])))
                at++;
            if (at < data.size() && data[at] == '#')
                while (at < data.size() && data[at] != '\n')
                    at++;
            else
                break;
        }
        int v = 0;
        while (at < data.size() && isdigit(uint8_t(data[at])))
            v = v * 10 + (data[at++] - '0');
        return v;
    };
    if (data.compare(0, 2, "P6") != 0) return false;
    at = 2;
    *w = number();
    *h = number();
    if (number() != 255) return false;
    // Exactly one byte separates 255 from the pixels; skipping more whitespace could swallow pixel
    // bytes such as 10 or 32.
    size_t start = at + 1, n = size_t(*w) * *h * 3;
    if (data.size() < start + n) return false;
    rgb->assign(data.begin() + start, data.begin() + start + n);
    return true;
}
