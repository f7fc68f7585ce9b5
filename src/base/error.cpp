/*
 * Sends formatted messages to stderr and, when switched on, to a log file, and ends the program on
 * fatal ones. Both fatal paths, DebugMsg at level 0 and ErrorMsg, run the registered shutdown hook
 * before they exit. Nothing is logged until pcErrOpen has accepted a path.
 */
#include "base/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "base/disk.h"

ErrorHandlerState ErrorHandler;

static void (*errShutdownHook)();

// Indexed by ModuleId, so the order must match the enum; the unused ids 1 and 2 hold empty names.
static const char *const errModuleNames[] = {
    "",    "",     "",    "Base", "Txt", "Dsk",  "Mem", "Data",  "GP",
    "L/S", "Land", "Liv", "Plan", "Snd", "Pres", "Gfx", "Input",
};

const char *errModuleName(uint32_t module) {
    return module < sizeof(errModuleNames) / sizeof(errModuleNames[0]) ? errModuleNames[module]
                                                                       : "";
}

void errSetShutdownHook(void (*hook)()) {
    errShutdownHook = hook;
}

static void errShutdown() {
    if (errShutdownHook) errShutdownHook();
}

uint32_t pcErrOpen(uint32_t mode, const char *path) {
    if (mode != 2 || !path) {
        ErrorHandler.LogOn = false;
        return 0;
    }
    if (strlen(path) >= sizeof(ErrorHandler.Filename))
        DebugMsg(0, ModuleBase, "Log path too long: %.64s...", path);
    // Mode "w" empties an earlier log and proves that the file can be written, since dskOpen exits
    // otherwise. LogOn is set last, once Filename is complete.
    DiskFile *f = dskOpen(path, "w");
    dskClose(f);
    snprintf(ErrorHandler.Filename, sizeof(ErrorHandler.Filename), "%s", path);
    ErrorHandler.LogOn = true;
    return 1;
}

void pcErrClose() {}

void DebugMsg(uint32_t level, uint32_t module, const char *format, ...) {
    // Level 0 is never filtered, as debugLevel is unsigned.
    if (level > setup.debugLevel) return;

    char msg[ERR_MSG_MAX];
    va_list args;
    va_start(args, format);
    vsnprintf(msg, sizeof(msg), format, args);
    va_end(args);

    const char *name = errModuleName(module);
    if (ErrorHandler.LogOn) {
        // Plain file calls: the log must not go through the disk module,
        // whose own failures end up here.
        FILE *log = fopen(ErrorHandler.Filename, "a");
        // Closing the file after each message writes it out before a fatal level exits. If the log
        // cannot be opened, stderr still gets the message.
        if (log) {
            fprintf(log, "%s\t: %s\n", name, msg);
            fclose(log);
        }
    }
    switch (level) {
    case 0:
        fprintf(stderr, "ERROR: Module %s: %s\n", name, msg);
        fflush(stderr);
        errShutdown();
        exit(20);
    case 1:
        fprintf(stderr, "Module %s: %s\n", name, msg);
        break;
    default:
        fprintf(stderr, "%s\t: %s\n", name, msg);
        break;
    }
}

void ErrorMsg(uint32_t kind, uint32_t module, uint32_t code) {
    DebugMsg(2, module, "Error %d", int(code));
    errShutdown();
    switch (kind) {
    case ErrInternal:
        puts("Internal Error!");
        break;
    case ErrNoMemory:
        puts("You don't have enough memory!");
        break;
    case ErrDisk:
        puts("Can't open file! Please install ZAR BRAK! again");
        break;
    default:
        break;
    }
    fflush(stdout);
    exit(-1);
}
