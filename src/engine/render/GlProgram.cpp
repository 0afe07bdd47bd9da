/*
 * Compiles a vertex and a fragment shader, links them and keeps the resulting program, which the
 * object owns and deletes. Build has to succeed before Uniform and Use are of value, and all of it
 * needs a current GL context, including the destructor once a program exists.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>

namespace Engine {
namespace {

// Returns 0 on failure, with the driver's message in log and the shader object already deleted; on
// success the caller owns the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        log.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (_program)
        glDeleteProgram(_program);
}

// The version directive has to come first in a shader, so sources given to Build must not carry
// their own. GLES fragment shaders have no default precision for float or sampler2DShadow, hence
// the extra lines.
std::string GlProgram::Header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                  "sampler2DShadow;\n"
                : "#version 330 core\n";
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles,
                      std::string& error) {
    const std::string header = Header(gles);
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + std::string(vertex), log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, header + std::string(fragment), log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        log.assign(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        error = std::string(name) + " program link: " + log;
        return false;
    }
    // The old program is replaced only after a successful link, so a failed rebuild leaves the
    // previous one usable.
    if (_program)
        glDeleteProgram(_program);
    _program = program;
    return true;
}

// Gives -1 for a name that is not an active uniform, including one the compiler removed as unused.
std::int32_t GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(_program, name);
}

void GlProgram::Use() const {
    glUseProgram(_program);
}

}  // namespace Engine
