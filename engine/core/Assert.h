#pragma once
// Programmer errors: a broken precondition that no input can cause (a system asked for before
// it was made, a null that the caller promised never to pass). The message says what was
// expected; the process stops at once with the place, in every build type.
//
//   ENGINE_ASSERT(physics_, "the physics world is made by the context's constructor");
namespace engine {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine

#define ENGINE_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::engine::AssertFailed(#cond, message, __FILE__, __LINE__))
