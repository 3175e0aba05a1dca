#pragma once
// Compiling and linking GLSL ES 3.00 programs, with the driver's message on failure.
#include <string>

#include "platform/render/Gl.h"

namespace cbx::render {

// Asks the driver to compile and link; asks nothing back, so the driver (a browser's GPU
// process) works on it while the caller goes on. 0 only when no program could be made.
GLuint startProgram(const char* vertexSource, const char* fragmentSource);
// Whether the program started above linked: true, or false (with `error` saying which stage
// failed and the driver's log) after deleting it. The first question that waits for the driver.
bool programLinked(GLuint program, std::string& error);
// Both at once. 0 on failure; `error` then says which stage failed and the driver's log.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

} // namespace cbx::render
