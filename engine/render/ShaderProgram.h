#pragma once
// One linked GLSL ES program and its uniform locations, looked up once.
// Made with the GL context current, by the scene renderer and the UI; linked
// from the program cache when it holds a copy (ProgramCache.h).

#include <string>

namespace engine {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links (or takes the cached copy); false with the
    // compiler's words in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    // Forgets the GL name without deleting it (its context is gone).
    void Abandon() { program_ = 0; }
    void Release();

    unsigned Id() const { return program_; }
    int Uniform(const char* name) const;
    // Linked from the program cache rather than compiled.
    bool FromCache() const { return fromCache_; }

private:
    unsigned program_ = 0;
    bool fromCache_ = false;
};

}  // namespace engine
