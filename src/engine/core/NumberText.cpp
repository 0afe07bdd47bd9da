#include "engine/core/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <type_traits>

namespace Engine::NumberText {
namespace {

#if defined(__cpp_lib_to_chars)
template <typename T>
bool ParseWithLibrary(std::string_view text, T& out) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}
#endif

// strtod takes more than from_chars does (leading blanks, '+', hexadecimal), so those are refused
// first; the rest of the grammar is the same. The C library's locale is never changed, so the
// decimal point is '.'.
template <typename T>
bool ParseWithCLibrary(std::string_view text, T& out) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.front() == '\n' || text.front() == '\r' || text.find_first_of("xX") != std::string_view::npos)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    // strtof for a float: reading a double and narrowing it could round twice.
    T value;
    if constexpr (std::is_same_v<T, float>)
        value = std::strtof(copy.c_str(), &end);
    else
        value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE)
        return false;
    out = value;
    return true;
}

}  // namespace

namespace Portable {
bool Parse(std::string_view text, double& out) {
    return ParseWithCLibrary(text, out);
}

bool Parse(std::string_view text, float& out) {
    return ParseWithCLibrary(text, out);
}

std::string Shortest(float value) {
    char text[32];
    if (!std::isfinite(value)) {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    // The fewest significant digits that read back exactly (9 always do for a float), in
    // scientific form: [-]d[.ddd]e±XX.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    const std::string scientific = text;
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    // The same digits without an exponent; like to_chars, the shorter form wins and fixed wins a tie.
    std::string fixed;
    if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole)
            fixed = digits + std::string(whole - digits.size(), '0');
        else
            fixed = digits.substr(0, whole) + "." + digits.substr(whole);
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    if (negative)
        fixed = "-" + fixed;
    return fixed.size() <= scientific.size() ? fixed : scientific;
}
}  // namespace Portable

#if defined(__cpp_lib_to_chars)
bool Parse(std::string_view text, double& out) {
    return ParseWithLibrary(text, out);
}

bool Parse(std::string_view text, float& out) {
    return ParseWithLibrary(text, out);
}

std::string Shortest(float value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}
#else
bool Parse(std::string_view text, double& out) {
    return Portable::Parse(text, out);
}

bool Parse(std::string_view text, float& out) {
    return Portable::Parse(text, out);
}

std::string Shortest(float value) {
    return Portable::Shortest(value);
}
#endif

}  // namespace Engine::NumberText
