/*
 * Finds files below one stored root folder, whatever the case of their names, and moves bytes
 * between them and memory. dskBuildPathName makes a full path, which then goes to dskOpen for
 * piecewise work or to a load function for the whole file. The typed reads and writes share two
 * templates that fix the byte order. DebugMsg at level 0 and ErrorMsg do not return, so code
 * behind them runs only on success.
 */
#include "base/disk.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "base/atomic.h"
#include "base/error.h"

static char RootPathName[DSK_PATH_MAX] = ".";

// The 64 bytes held back leave space for the folder and file names that dskFormat appends. The
// longest root accepted is 447 characters.
void dskSetRootPath(const char *path) {
    // An over-long root would silently open files of another folder.
    if (strlen(path) >= DSK_PATH_MAX - 64)
        DebugMsg(0, ModuleDsk, "Root path too long: %.64s...", path);
    snprintf(RootPathName, sizeof(RootPathName), "%s", path);
}

void dskGetRootPath(char *buffer) {
    strcpy(buffer, RootPathName);
}

static bool dskExists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// Formats one candidate path; a path that does not fit is fatal.
static void dskFormat(char *out, const char *folder, const char *file) {
    int n = file ? snprintf(out, DSK_PATH_MAX, "%s/%s/%s", RootPathName, folder, file)
                 : snprintf(out, DSK_PATH_MAX, "%s/%s", RootPathName, folder);
    // snprintf returns the length it wanted to write, so 512 or more means that the path was cut.
    if (n < 0 || n >= int(DSK_PATH_MAX))
        DebugMsg(0, ModuleDsk, "Path too long: %s/%.64s...", folder, file ? file : "");
}

static void dskCaseCopy(char *out, const char *in, int (*map)(int)) {
    size_t i = 0;
    for (; in[i] && i < DSK_PATH_MAX - 1; i++)
        out[i] = char(map(static_cast<unsigned char>(in[i])));
    out[i] = 0;
}

// Tries the names as given, then both in upper case, then both in lower case: Data/Map.dat,
// DATA/MAP.DAT, data/map.dat. The root keeps its case. Mode 0 demands the file itself; mode 1 only
// needs the folder, so it can also give the path of a file yet to be created. On failure out holds
// the caller's own spelling.
uint32_t dskBuildPathName(uint32_t mode, const char *folder, const char *file, char *out) {
    if (strlen(folder) >= DSK_PATH_MAX || strlen(file) >= DSK_PATH_MAX)
        DebugMsg(0, ModuleDsk, "Path too long: %.64s...", file);
    char f[DSK_PATH_MAX], n[DSK_PATH_MAX];
    for (int attempt = 0; attempt < 3; attempt++) {
        if (attempt == 0) {
            snprintf(f, sizeof(f), "%s", folder);
            snprintf(n, sizeof(n), "%s", file);
        } else {
            int (*map)(int) = attempt == 1 ? toupper : tolower;
            char tf[DSK_PATH_MAX], tn[DSK_PATH_MAX];
            dskCaseCopy(tf, f, map);
            dskCaseCopy(tn, n, map);
            strcpy(f, tf);
            strcpy(n, tn);
        }
        dskFormat(out, f, mode == 0 ? n : nullptr);
        if (dskExists(out)) {
            if (mode == 1) dskFormat(out, f, n);
            return 1;
        }
    }
    dskFormat(out, folder, file);
    DebugMsg(2, ModuleDsk, "Path failure: %s", out);
    return 0;
}

// Never returns null, because level 0 passes any debugLevel and exits inside DebugMsg.
DiskFile *dskOpen(const char *path, const char *mode) {
    DebugMsg(2, ModuleDsk, "Opening :%s (%s)", path, mode);
    DiskFile *file = fopen(path, mode);
    if (!file) DebugMsg(0, ModuleDsk, "Open :%s", path);
    return file;
}

void dskClose(DiskFile *file) {
    if (file) fclose(file);
}

uint32_t dskRead(DiskFile *file, void *buffer, uint32_t length) {
    size_t got = fread(buffer, 1, length, file);
    if (got != length) ErrorMsg(ErrDisk, ModuleDsk, 3);
    return uint32_t(got);
}

uint32_t dskWrite(DiskFile *file, const void *data, uint32_t length) {
    size_t put = fwrite(data, 1, length, file);
    if (put != length) ErrorMsg(ErrDisk, ModuleDsk, 2);
    return uint32_t(put);
}

// Builds the value lowest byte first, so the machine's own byte order does not matter. FE FF read
// as int16_t gives v = 0xFFFE, which the cast turns into -2. T can have at most four bytes.
template <typename T> static void dskReadLE(DiskFile *file, T *value) {
    uint8_t b[sizeof(T)];
    dskRead(file, b, sizeof(T));
    uint32_t v = 0;
    for (size_t i = 0; i < sizeof(T); i++)
        v |= uint32_t(b[i]) << (8 * i);
    *value = static_cast<T>(v);
}

// Only the low sizeof(T) bytes are stored: an int16_t of -2 widens to 0xFFFFFFFE and is written as
// FE FF.
template <typename T> static void dskWriteLE(DiskFile *file, T *value) {
    uint8_t b[sizeof(T)];
    uint32_t v = static_cast<uint32_t>(*value);
    for (size_t i = 0; i < sizeof(T); i++)
        b[i] = uint8_t(v >> (8 * i));
    dskWrite(file, b, sizeof(T));
}

void dskRead_S32LE(DiskFile *f, int32_t *v) {
    dskReadLE(f, v);
}
void dskRead_U32LE(DiskFile *f, uint32_t *v) {
    dskReadLE(f, v);
}
void dskRead_S16LE(DiskFile *f, int16_t *v) {
    dskReadLE(f, v);
}
void dskRead_U16LE(DiskFile *f, uint16_t *v) {
    dskReadLE(f, v);
}
void dskRead_S8(DiskFile *f, int8_t *v) {
    dskReadLE(f, v);
}
void dskRead_U8(DiskFile *f, uint8_t *v) {
    dskReadLE(f, v);
}
void dskWrite_S32LE(DiskFile *f, int32_t *v) {
    dskWriteLE(f, v);
}
void dskWrite_U32LE(DiskFile *f, uint32_t *v) {
    dskWriteLE(f, v);
}
void dskWrite_S16LE(DiskFile *f, int16_t *v) {
    dskWriteLE(f, v);
}
void dskWrite_U16LE(DiskFile *f, uint16_t *v) {
    dskWriteLE(f, v);
}
void dskWrite_S8(DiskFile *f, int8_t *v) {
    dskWriteLE(f, v);
}
void dskWrite_U8(DiskFile *f, uint8_t *v) {
    dskWriteLE(f, v);
}

// Returns 1 for a line ended by CR and 0 at the end of the file; text behind the last CR is then
// in buffer, but with result 0. A lone LF is stored like any character. buffer needs length + 1
// bytes for the terminator.
uint32_t dskGetLine(char *buffer, uint32_t length, DiskFile *file) {
    uint32_t stored = 0;
    int c;
    while ((c = fgetc(file)) != EOF) {
        if (c == '\r') {
            buffer[stored] = 0;
            fgetc(file); // the LF, whatever it is
            return 1;
        }
        if (stored < length) {
            buffer[stored++] = char(c);
        }
        // past the limit the rest of the line is read and dropped
    }
    buffer[stored] = 0;
    return 0;
}

bool dskFileExists(const char *path) {
    return dskExists(path);
}

uint32_t dskFileLength(const char *path) {
    struct stat st;
    if (stat(path, &st) != 0) return 0;
    return uint32_t(st.st_size);
}

// Reads the open file to its end into one C-heap block cut to its length.
static void *dskReadAll(DiskFile *file, uint32_t *lengthOut) {
    // The block always has 4096 free bytes behind the length bytes already read. A 5000-byte file
    // fills the first 4096, grows the block to 8192, then reads 904 and stops.
    uint32_t length = 0;
    uint8_t *block = static_cast<uint8_t *>(malloc(4096));
    if (!block) ErrorMsg(ErrNoMemory, ModuleDsk, 1);
    for (;;) {
        size_t got = fread(block + length, 1, 4096, file);
        if (got < 4096) {
            length += uint32_t(got);
            break;
        }
        length += 4096;
        uint8_t *grown = static_cast<uint8_t *>(realloc(block, length + 4096));
        if (!grown) {
            free(block);
            ErrorMsg(ErrNoMemory, ModuleDsk, 1);
        }
        block = grown;
    }
    dskClose(file);
    // Cut to exactly the bytes read (an empty file keeps a one-byte block).
    uint8_t *cut = static_cast<uint8_t *>(realloc(block, length ? length : 1));
    if (cut) block = cut;
    if (lengthOut) *lengthOut = length;
    return block;
}

// The block comes from malloc and is not counted by HXAllocMem, so the caller releases it with
// free, not HXFreeMem.
void *dskLoadSized(const char *path, uint32_t *lengthOut) {
    return dskReadAll(dskOpen(path, "rb"), lengthOut);
}

void *dskTryLoad(const char *path, uint32_t *lengthOut) {
    struct stat st;
    // fopen may succeed on a folder, so only regular files pass.
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    DiskFile *file = fopen(path, "rb");
    return file ? dskReadAll(file, lengthOut) : nullptr;
}

void *dskLoad(const char *path) {
    return dskLoadSized(path, nullptr);
}

bool dskSave(const char *path, const void *data, uint32_t length) {
    return atomWriteFile(path, data, length);
}
