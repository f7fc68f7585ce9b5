// Counted allocation: every block from HXAllocMem is counted until it is
// given back with HXFreeMem, so shutdown can report leaks.
#pragma once

#include <cstdint>

void *HXAllocMem(uint32_t size, uint32_t clear);
int32_t HXFreeMem(void *pointer, uint32_t size);
int32_t memGetAllocatedMem();
