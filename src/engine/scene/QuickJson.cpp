#include "engine/scene/QuickJson.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/NumberText.h"

namespace Engine {

namespace {

// Recursive descent over the text; every method returns false the moment the input leaves the
// subset it reads, and the caller gives up on the whole text.
class QuickReader {
public:
    // Keeps only pointers into text, so the text must outlive the reader.
    QuickReader(std::string_view text, int maxNesting)
        : _at(text.data()), _end(text.data() + text.size()), _maxNesting(maxNesting) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0))
            return false;
        SkipSpace();
        // Anything left after the top-level value refuses the whole text, such as the second 1 in
        // "1 1".
        return _at == _end;
    }

private:
    void SkipSpace() {
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t'))
            ++_at;
    }

    bool Value(Json& out, int depth) {
        if (_at == _end)
            return false;
        switch (*_at) {
            case '{':
                // Only containers add depth. With a limit of 2, [[1]] has its arrays at depths 1
                // and 2 and passes; [[[1]]] reaches depth 3 and is refused.
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string text;
                if (!String(text))
                    return false;
                out = std::move(text);
                return true;
            }
            case 't':
                return Literal("true", out, Json(true));
            case 'f':
                return Literal("false", out, Json(false));
            case 'n':
                return Literal("null", out, Json(nullptr));
            default:
                // Every other character ends up here, and Number refuses those that are neither a
                // digit nor a minus sign.
                return Number(out);
        }
    }

    bool Literal(std::string_view word, Json& out, Json value) {
        // The length is tested first so that the view never reaches past _end. What follows the
        // word is left to the caller: in "truex" the x is refused there.
        if (static_cast<std::size_t>(_end - _at) < word.size() || std::string_view(_at, word.size()) != word)
            return false;
        _at += word.size();
        out = std::move(value);
        return true;
    }

    bool Object(Json& out, int depth) {
        if (depth > _maxNesting)
            return false;
        ++_at;  // '{'
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        SkipSpace();
        if (_at != _end && *_at == '}') {
            ++_at;
            return true;
        }
        while (true) {
            SkipSpace();
            // Also refuses a trailing comma: after the one in {"a":1,} the next character must
            // open a key.
            if (_at == _end || *_at != '"')
                return false;
            std::string key;
            if (!String(key))
                return false;
            SkipSpace();
            if (_at == _end || *_at != ':')
                return false;
            ++_at;
            SkipSpace();
            Json value;
            if (!Value(value, depth))
                return false;
            // A repeated key keeps the last value, as the full parser does.
            members[std::move(key)] = std::move(value);
            SkipSpace();
            if (_at == _end)
                return false;
            if (*_at == ',') {
                ++_at;
                continue;
            }
            if (*_at != '}')
                return false;
            ++_at;
            return true;
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > _maxNesting)
            return false;
        ++_at;  // '['
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        SkipSpace();
        if (_at != _end && *_at == ']') {
            ++_at;
            return true;
        }
        while (true) {
            SkipSpace();
            Json value;
            // A trailing comma fails here, because the ] in [1,] cannot start a value.
            if (!Value(value, depth))
                return false;
            items.push_back(std::move(value));
            SkipSpace();
            if (_at == _end)
                return false;
            if (*_at == ',') {
                ++_at;
                continue;
            }
            if (*_at != ']')
                return false;
            ++_at;
            return true;
        }
    }

    // ASCII text with the one-letter escapes; \u escapes, control and non-ASCII bytes go to the
    // full parser, which checks their encoding.
    bool String(std::string& out) {
        ++_at;  // opening quote
        // Start of the stretch not yet copied. For a\nb the a is appended at the backslash, then
        // the newline, and run restarts at b, so plain text is copied in blocks.
        const char* run = _at;
        while (_at != _end) {
            const auto c = static_cast<unsigned char>(*_at);
            if (c == '"') {
                out.append(run, _at);
                ++_at;
                return true;
            }
            if (c < 0x20 || c >= 0x80)
                return false;
            if (c != '\\') {
                ++_at;
                continue;
            }
            out.append(run, _at);
            if (++_at == _end)
                return false;
            switch (*_at) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;
            }
            run = ++_at;
        }
        return false;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar; integers stay integers (unsigned when not negative), the rest are
    // doubles. Values that do not convert exactly in range go to the full parser.
    bool Number(Json& out) {
        const char* start = _at;
        bool negative = false;
        if (_at != _end && *_at == '-') {
            negative = true;
            ++_at;
        }
        if (_at == _end || !Digit(*_at))
            return false;
        if (*_at == '0') {
            ++_at;
        } else {
            while (_at != _end && Digit(*_at))
                ++_at;
        }
        bool integer = true;
        if (_at != _end && *_at == '.') {
            integer = false;
            ++_at;
            if (_at == _end || !Digit(*_at))
                return false;
            while (_at != _end && Digit(*_at))
                ++_at;
        }
        if (_at != _end && (*_at == 'e' || *_at == 'E')) {
            integer = false;
            ++_at;
            if (_at != _end && (*_at == '+' || *_at == '-'))
                ++_at;
            if (_at == _end || !Digit(*_at))
                return false;
            while (_at != _end && Digit(*_at))
                ++_at;
        }
        if (integer && negative) {
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(start, _at, value);
            if (error != std::errc() || end != _at)
                return false;
            out = value;
        } else if (integer) {
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(start, _at, value);
            if (error != std::errc() || end != _at)
                return false;
            out = value;
        } else {
            double value = 0.0;
            if (!NumberText::Parse(std::string_view(start, static_cast<std::size_t>(_at - start)), value))
                return false;
            out = value;
        }
        return true;
    }

    const char* _at;
    const char* _end;
    int _maxNesting;
};

}  // namespace

std::optional<Json> QuickParseJson(std::string_view text, int maxNesting) {
    Json document;
    QuickReader reader(text, maxNesting);
    if (!reader.Document(document))
        return std::nullopt;
    return document;
}

}  // namespace Engine
