#pragma once
// COGMARCH_ASSERT(cond, message): an invariant of our own code. A failure is a bug in the
// engine or the game, never bad content (bad content is logged and the game carries on), so
// it writes the file, line, condition and message to stderr and aborts.
//
// Compiled in for debug builds (no NDEBUG) and wherever COGMARCH_ENABLE_ASSERTS is defined
// (the build the tests run against defines it, see cmake/tests.cmake); otherwise it
// compiles to nothing and `cond` is not evaluated. `message` is a string literal.

#if !defined(NDEBUG) || defined(COGMARCH_ENABLE_ASSERTS)
#define COGMARCH_ASSERTS_ON 1
#else
#define COGMARCH_ASSERTS_ON 0
#endif

namespace platform::detail {
[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace platform::detail

#if COGMARCH_ASSERTS_ON
#define COGMARCH_ASSERT(cond, message)                  \
  (static_cast<bool>(cond) ? static_cast<void>(0)      \
                           : ::platform::detail::assertionFailed(#cond, message, __FILE__, __LINE__))
#else
// Unevaluated, so that names used only in assertions still count as used.
#define COGMARCH_ASSERT(cond, message) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
