// The floor for the whole-process figures: a bare SDL2 window with an
// OpenGL ES 3 context that clears and swaps, and nothing else. The game's
// start-up, frame cost and memory are read against this program. With
// --triangle it also draws one flat triangle a frame: the least any drawing
// costs, for the software rasteriser compiles its shader machinery on the
// first draw. With --quad the same flat colour covers the whole screen once a
// frame instead: the floor for the cost of filling every pixel.
//
//   bare_window [--frames N] [--msaa SAMPLES] [--window WxH] [--triangle | --quad]

#include <GLES3/gl3.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A program, a buffer and a vertex array for one small flat triangle (or two
// that cover the screen), left bound.
bool MakeTriangles(bool wholeScreen) {
    const char* sources[2] = {
        "#version 300 es\nlayout(location = 0) in vec2 aPos;\n"
        "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n",
        "#version 300 es\nprecision mediump float;\nout vec4 fragColor;\n"
        "void main() { fragColor = vec4(1.0, 0.8, 0.2, 1.0); }\n"};
    const GLuint program = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        const GLuint s = glCreateShader(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        glShaderSource(s, 1, &sources[i], nullptr);
        glCompileShader(s);
        glAttachShader(program, s);
        glDeleteShader(s);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    glUseProgram(program);
    const float small[6] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    const float screen[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    const float* corners = wholeScreen ? screen : small;
    const GLsizeiptr bytes = wholeScreen ? sizeof screen : sizeof small;
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, bytes, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 1;
    int samples = 0;
    int width = 540, height = 960;
    bool triangle = false, quad = false;
    for (int i = 1; i < argc; ++i) {
        const bool valued = i + 1 < argc;
        if (!std::strcmp(argv[i], "--triangle")) triangle = true;
        else if (!std::strcmp(argv[i], "--quad")) quad = true;
        else if (valued && !std::strcmp(argv[i], "--frames")) frames = std::atol(argv[++i]);
        else if (valued && !std::strcmp(argv[i], "--msaa")) samples = std::atoi(argv[++i]);
        else if (valued && !std::strcmp(argv[i], "--window")) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else {
            std::fprintf(stderr, "bare_window: unknown option or missing value: %s\n", argv[i]);
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    if ((triangle || quad) && !MakeTriangles(quad)) {
        std::fprintf(stderr, "bare_window: the triangle's program did not build\n");
        return 1;
    }
    for (long f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glClearColor(0.2f, 0.3f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (triangle || quad) glDrawArrays(GL_TRIANGLES, 0, quad ? 6 : 3);
        SDL_GL_SwapWindow(window);
    }
    glFinish();
    // When the last frame ended, for the exit time read from outside.
    std::printf("last frame ended at %.6f s (steady clock)\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
