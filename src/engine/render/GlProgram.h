#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

/// A linked GL shader program built from one vertex and one fragment source written in the common
/// subset of GLSL 3.30 core and GLSL ES 3.00; the version line (and ES precision) is prepended.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with `error` holding the driver's log and the stage that failed.
    bool Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles,
               std::string& error);
    /// The GL program name (0 before a successful Build).
    std::uint32_t Id() const { return _program; }
    /// Location of a uniform (-1 when the driver optimised it away).
    std::int32_t Uniform(const char* name) const;
    void Use() const;

    /// The version header for the context kind.
    static std::string Header(bool gles);

private:
    std::uint32_t _program = 0;
};

}  // namespace Engine
