#pragma once
// Where routine frames live: a free list per size class, kept per thread, so a routine started
// and ended every few frames reuses the memory of the last one of its size instead of going to
// the heap. Frames up to kMaxPooled bytes are pooled; bigger ones come from the heap as usual.
// A frame must be given back on the thread that took it (routines run on the frame loop's).
#include <cstddef>

namespace eng::routine_frames {

constexpr std::size_t kGranule = 64;      // bytes per size class step
constexpr std::size_t kMaxPooled = 2048;  // bytes; frames above this are not pooled

void* Take(std::size_t bytes);
void Give(void* frame, std::size_t bytes) noexcept;

// Frames of this thread waiting in the free lists, and heap blocks the pool has made (for tests).
std::size_t FreeCount();
std::size_t MadeCount();

}  // namespace eng::routine_frames
