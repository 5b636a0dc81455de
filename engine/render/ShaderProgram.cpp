/*
 * Turns a pair of GLSL sources into one linked GL program. Build drops the program held before,
 * asks the program cache for a ready one, and otherwise compiles both shaders, links them and
 * hands the result to the cache. `program_` is set only once a program has linked or loaded, so
 * after a failed Build it is 0.
 */
#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/render/ProgramCache.h"

namespace engine {

namespace {

std::string InfoLog(GLuint obj, bool program) {
    GLint len = 0;
    if (program) glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &len);
    else glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &len);
    // One zeroed byte at least: with no log to copy, the text still ends and reads as an empty
    // string.
    std::vector<char> text(size_t(std::max(len, 1)));
    if (program) glGetProgramInfoLog(obj, len, nullptr, text.data());
    else glGetShaderInfoLog(obj, len, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Read before the delete below, since the log goes with the shader.
        error = InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() { Release(); }

void ShaderProgram::Release() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    Release();
    fromCache_ = false;
    if (ProgramCache::Enabled()) {
        const GLuint p = glCreateProgram();
        if (ProgramCache::Load(p, name, vertexSource, fragmentSource) == ProgramCache::Found::Loaded) {
            program_ = p;
            fromCache_ = true;
            return true;
        }
        glDeleteProgram(p);
    }
    std::string why;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, why);
    if (!vs) {
        error = fmt::format("{} vertex shader: {}", name, why);
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, why);
    if (!fs) {
        glDeleteShader(vs);
        error = fmt::format("{} fragment shader: {}", name, why);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
#ifndef __EMSCRIPTEN__  // WebGL has no program binaries
    // GL heeds this hint at the next link, so it has to come before glLinkProgram.
    if (ProgramCache::Enabled()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(p);
    // The program keeps attached shaders alive; deleting them here lets them go together with it,
    // whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = fmt::format("{} program: {}", name, InfoLog(p, true));
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    ProgramCache::Store(p, name, vertexSource, fragmentSource);
    return true;
}

// -1 is the location that glUniform calls silently ignore, so a missing uniform needs no check
// there.
int ShaderProgram::Uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

}  // namespace engine
