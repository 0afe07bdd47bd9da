#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

/// Whether `text` nests arrays and objects more than `limit` levels deep. Brackets inside strings
/// do not count; text that is not JSON at all is measured the same way, so a reader can refuse it
/// before any parser walks it.
bool JsonNestsDeeperThan(std::string_view text, int limit);

/// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string PlainJsonMessage(const char* what);

/// Parses `text` as one JSON value into `out`. Returns false, with `error` saying why, for text
/// nested deeper than `maxNesting` levels ("nested deeper than 64 levels") and for every fault the
/// library reports: syntax, a number beyond the range of a double, bad UTF-8. Never throws for bad
/// text. Readers of files written by the game and by people bound their nesting this way, because
/// writing or copying a value walks it recursively.
bool ParseJsonText(std::string_view text, int maxNesting, nlohmann::json& out, std::string& error);

}  // namespace Engine
