#include "support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace vorna::test {
namespace {

std::atomic<bool> failNext{false};

}  // namespace

void failNextAllocation() { failNext = true; }

}  // namespace vorna::test

// The replaced allocation functions: malloc and free, unless the next
// allocation is to fail. Every other form (nothrow, aligned) stays the
// library's, which comes to these or to its own matching pair.
void* operator new(std::size_t size) {
  if (vorna::test::failNext.exchange(false)) {
    if (std::new_handler handler = std::get_new_handler()) handler();
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
