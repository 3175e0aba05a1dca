#pragma once
// Compiling and linking GLSL ES 3.00 programs, with the driver's message on failure.
#include <string>

#include "platform/render/Gl.h"

namespace cbx::render {

// 0 on failure; `error` then says which stage failed and the driver's log.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

} // namespace cbx::render
