#pragma once

#include <string_view>

namespace CoreTemplate::Scripts {

/// The framework's log facade. Its bodies are deliberately empty: game code that must be heard
/// writes to the engine log (Engine::Log) instead.
class Log {
public:
    static void Info(std::string_view /*message*/) {}
    static void Warning(std::string_view /*message*/) {}
    static void Error(std::string_view /*message*/) {}
};

}  // namespace CoreTemplate::Scripts
