/*
 * Builds a GL program in two halves, so that the wait for the driver can be put off. startProgram
 * issues the compile, attach and link calls without asking for any status; programLinked then asks
 * whether the link worked and, if not, looks for the reason. buildProgram runs one straight after
 * the other. A linked program is the caller's to delete, while one that failed is deleted here.
 */
#include "platform/render/GlProgram.h"

#include <vector>

namespace cbx::render {
namespace {

// The driver's log of a shader (glGetShaderiv, glGetShaderInfoLog) or a program (the
// glGetProgram* pair).
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so that a log length of 0 still gives a terminated, empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    getLog(object, length, nullptr, log.data());
    return log.data();
}

GLuint startShader(GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

GLuint startProgram(const char* vertexSource, const char* fragmentSource) {
    GLuint program = glCreateProgram();
    if (!program)
        return 0;
    const GLuint shaders[] = {startShader(GL_VERTEX_SHADER, vertexSource),
                              startShader(GL_FRAGMENT_SHADER, fragmentSource)};
    for (GLuint shader : shaders) {
        glAttachShader(program, shader);
        // Kept, with its log, while attached; gone with the program.
        glDeleteShader(shader);
    }
    // Linked even if a stage did not compile: the link then fails too, so the link status alone
    // answers for both stages.
    glLinkProgram(program);
    return program;
}

bool programLinked(GLuint program, std::string& error) {
    if (!program) {
        error = "no shader program could be made (is a GL context current?)";
        return false;
    }
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return true;
    // Name the stage that failed to compile, if one did; else the link itself failed.
    GLuint shaders[2] = {0, 0};
    // The shaders still exist while attached, so their status and logs must be read before the
    // program is deleted below.
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    error.clear();
    for (GLsizei i = 0; i < count && error.empty(); ++i) {
        GLint compiled = 0, stage = 0;
        glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &compiled);
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &stage);
        if (!compiled)
            error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                    " shader failed to compile: " +
                    infoLog(shaders[i], glGetShaderiv, glGetShaderInfoLog);
    }
    if (error.empty())
        error = "shader program failed to link: " +
                infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return false;
}

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint program = startProgram(vertexSource, fragmentSource);
    return programLinked(program, error) ? program : 0;
}

} // namespace cbx::render
