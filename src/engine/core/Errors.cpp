/*
 * Sends a failed contract to the installed handler, or logs it and aborts if there is none.
 */
#include "engine/core/Errors.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace Engine {
namespace {
AssertHandler g_handler;
}

void SetAssertHandler(AssertHandler handler) {
    g_handler = std::move(handler);
}

void AssertFailed(const char* condition, const std::string& message, const char* file, int line) {
    // A handler that returns lets the caller run on past its failed assertion.
    if (g_handler) {
        g_handler(condition, message, file, line);
        return;
    }
    Log::Error(std::string(file) + ":" + std::to_string(line) + ": assertion failed (" + condition +
               "): " + message);
    std::abort();
}

}  // namespace Engine
