#pragma once

#include <cstdint>
#include <optional>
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
/// nested deeper than `maxNesting` levels ("nested deeper than 64 levels"), for a NUL byte anywhere
/// (the library would take it for the end and drop the rest unread) and for every fault the
/// library reports: syntax, a number beyond the range of a double, bad UTF-8. Never throws for bad
/// text. Readers of files written by the game and by people bound their nesting this way, because
/// writing or copying a value walks it recursively.
bool ParseJsonText(std::string_view text, int maxNesting, nlohmann::json& out, std::string& error);

// The number checks every reader of stored values makes (content fields, the save file, the
// preferences); each words its own errors around them.

/// A JSON integer that fits 32 bits, or nothing: not an integer, or beyond the range (an unsigned
/// value past the signed 64-bit range included, which a plain conversion would wrap).
std::optional<std::int32_t> JsonToInt32(const nlohmann::json& value);
/// A JSON number (integer or not) as a float, or nothing: not a number, or beyond the float range
/// (where converting would be undefined).
std::optional<float> JsonToFloat(const nlohmann::json& value);

}  // namespace Engine
