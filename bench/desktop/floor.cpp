// The floor of the desktop frame bench: the same window and context as the game's (GLFW,
// OpenGL ES 3.0, depth, 540 x 960) cleared and presented every frame, then glFinish. Prints the
// median and the 90th percentile in ms over the same number of frames as frame.cpp draws.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/render/Gl.h"

int main() {
    if (!glfwInit()) {
        std::fprintf(stderr, "bench_desktop_floor: no display (run under xvfb-run -a)\n");
        return 2;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* window = glfwCreateWindow(540, 960, "Colorbox frame floor", nullptr, nullptr);
    if (!window) {
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
        window = glfwCreateWindow(540, 960, "Colorbox frame floor", nullptr, nullptr);
    }
    if (!window) {
        std::fprintf(stderr, "bench_desktop_floor: no OpenGL ES 3.0 window\n");
        return 2;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    std::vector<double> ms, cpu;
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    for (int i = 0; i < 600; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMs();
        glClearColor(0.1f, 0.12f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        cpu.push_back(cpuMs() - cpuStart);
        glfwPollEvents();
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("floor frames %zu median %.3f ms p90 %.3f ms cpu median %.3f ms\n", ms.size(),
                ms[ms.size() / 2], ms[ms.size() * 9 / 10], cpu[cpu.size() / 2]);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
