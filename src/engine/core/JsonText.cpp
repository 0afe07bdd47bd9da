#include "engine/core/JsonText.h"

#include <cmath>
#include <limits>
#include <new>

#include <nlohmann/json.hpp>

namespace Engine {

bool JsonNestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so in "a\"[" the inner quote doesn't end the string
                // and the bracket stays uncounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[" passes and the third bracket in "[[[" returns at once.
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string PlainJsonMessage(const char* what) {
    std::string message = what;
    if (message.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = message.find("] ");
        if (end != std::string::npos)
            message.erase(0, end + 2);
    }
    return message;
}

bool ParseJsonText(std::string_view text, int maxNesting, nlohmann::json& out, std::string& error) {
    // The parser takes a NUL byte for the end of its input: what follows would vanish unread.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "holds a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    if (JsonNestsDeeperThan(text, maxNesting)) {
        error = "nested deeper than " + std::to_string(maxNesting) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& failure) {
        error = PlainJsonMessage(failure.what());
    } catch (const std::bad_alloc&) {
        error = "too large to read into memory";
    }
    return false;
}

std::optional<std::int32_t> JsonToInt32(const nlohmann::json& value) {
    if (!value.is_number_integer())
        return std::nullopt;
    // Unsigned values are compared as unsigned: 2147483648 is refused here, and a huge one never
    // turns negative through int64.
    if (value.is_number_unsigned()) {
        const auto wide = value.get<std::uint64_t>();
        if (wide > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<std::int32_t>(wide);
    }
    const auto wide = value.get<std::int64_t>();
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(wide);
}

std::optional<float> JsonToFloat(const nlohmann::json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double wide = value.get<double>();
    // The check comes before narrowing: 1e39 is refused, while 1e-50 passes and becomes zero.
    if (std::abs(wide) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(wide);
}

}  // namespace Engine
