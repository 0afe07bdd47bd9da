#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace Engine {

/// An operation called at a moment when it is not allowed ("No service of type ... registered.").
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A fold over an empty sequence.
class NoElementsError : public std::logic_error {
public:
    NoElementsError() : std::logic_error("Sequence contains no elements") {}
    using std::logic_error::logic_error;
};

/// Called when a programmer contract fails; the default handler logs and aborts. Tests may replace it.
using AssertHandler =
    std::function<void(const char* condition, const std::string& message, const char* file, int line)>;
void SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* condition, const std::string& message, const char* file, int line);

}  // namespace Engine

/// A programmer contract (never a check of content or save data): `ENGINE_ASSERT(cond, "what to do
/// instead")`.
#define ENGINE_ASSERT(condition, message)                                      \
    do {                                                                       \
        if (!(condition))                                                      \
            ::Engine::AssertFailed(#condition, (message), __FILE__, __LINE__); \
    } while (false)
