#pragma once
#include <cstdint>

// Counts every heap allocation the process makes (operator new of any form, malloc is not counted);
// linking AllocCounter.cpp replaces the global allocation functions.
namespace tt::bench {
uint64_t AllocationCount();
}
