#pragma once
// One place that pulls in the OpenGL ES 3.0 API (WebGL2 on the web).
#include <GLES3/gl3.h>
