// Diagnostics: DebugMsg with its three levels and the log file, and the
// fatal ErrorMsg. Level 0 and ErrorMsg shut down through the registered hook.
#pragma once

#include <cstdint>

enum ModuleId : uint32_t {
    ModuleNone = 0,
    ModuleBase = 3,
    ModuleTxt = 4,
    ModuleDsk = 5,
    ModuleMem = 6,
    ModuleData = 7,
    ModuleGP = 8,
    ModuleLS = 9,
    ModuleLand = 10,
    ModuleLiv = 11,
    ModulePlan = 12,
    ModuleSnd = 13,
    ModulePres = 14,
    ModuleGfx = 15,
    ModuleInput = 16,
};

enum ErrorKind : uint32_t {
    ErrInternal = 1,
    ErrNoMemory = 2,
    ErrDisk = 3,
};

// Log state: the log file's path and whether it is written.
struct ErrorHandlerState {
    char Filename[512];
    bool LogOn;
};
extern ErrorHandlerState ErrorHandler;

constexpr uint32_t ERR_MSG_MAX = 520;

void errSetShutdownHook(void (*hook)());
uint32_t pcErrOpen(uint32_t mode, const char *path);
void pcErrClose();
void DebugMsg(uint32_t level, uint32_t module, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void ErrorMsg(uint32_t kind, uint32_t module, uint32_t code);
const char *errModuleName(uint32_t module);
