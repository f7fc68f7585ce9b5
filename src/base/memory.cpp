#include "base/memory.h"

#include <cstdlib>
#include <cstring>

#include "base/error.h"

static int32_t memAllocated;

void *HXAllocMem(uint32_t size, uint32_t clear) {
    // malloc(0) may hand back NULL; a zero-sized block is still a block.
    void *p = (clear & 0xff) ? calloc(size ? size : 1, 1) : malloc(size ? size : 1);
    if (!p) ErrorMsg(ErrNoMemory, ModuleMem, 1);
    memAllocated += int32_t(size);
    return p;
}

int32_t HXFreeMem(void *pointer, uint32_t size) {
    if (!pointer) return 0;
    free(pointer);
    memAllocated -= int32_t(size);
    return memAllocated;
}

int32_t memGetAllocatedMem() {
    return memAllocated;
}
