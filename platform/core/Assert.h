#pragma once

#include <cstdio>
#include <cstdlib>

/// The engine's assert for programming mistakes. Unlike `assert` it does not follow NDEBUG: it
/// stays live in every build we ship and test, so a broken invariant stops the game with its
/// message instead of turning into a null dereference later.
#define COACHLINE_ASSERT(condition, message)                                                   \
  do {                                                                                         \
    if (!(condition)) ::engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__); \
  } while (false)

namespace engine::detail {
/// Prints the failed condition and its message to standard error, then aborts.
[[noreturn]] inline void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}
}  // namespace engine::detail
