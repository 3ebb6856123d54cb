#pragma once

#include <cstdint>

// Heap allocations made through the global operator new since the program started.
// The benchmark binaries replace operator new (AllocCounter.cpp) to count them.
namespace hexbench {
std::uint64_t AllocCount();
}
