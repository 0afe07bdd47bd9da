#pragma once

#include <string>
#include <string_view>

namespace Engine::NumberText {

// Floating-point text as std::from_chars and std::to_chars read and write it, also where the
// standard library lacks their floating-point overloads (the browser toolchain's libc++ 13).

/// Reads the whole of `text` as a decimal floating-point number ("1.5", "-2e3", "inf"): no
/// leading blanks or '+', nothing after the number. False, leaving `out` alone, otherwise.
bool Parse(std::string_view text, double& out);
bool Parse(std::string_view text, float& out);

/// The shortest text that reads back as the same float ("58.5", "50").
std::string Shortest(float value);

/// The C library's versions, which Parse and Shortest are where the standard library has no
/// floating-point from_chars; built everywhere so that tests hold them to the same results.
namespace Portable {
bool Parse(std::string_view text, double& out);
bool Parse(std::string_view text, float& out);
std::string Shortest(float value);
}  // namespace Portable

}  // namespace Engine::NumberText
