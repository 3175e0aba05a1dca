# Header-only dependencies for the Emscripten build. /usr/include must stay off the include
# path (its libc headers would shadow Emscripten's own), so a build folder holds links to just
# the libraries used, and that folder is the include path.
set(COLORBOX_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${COLORBOX_WEB_INCLUDE}")
foreach(lib glm nlohmann)
    if(NOT EXISTS "/usr/include/${lib}")
        message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup (it installs libglm-dev and nlohmann-json3-dev)")
    endif()
    if(NOT EXISTS "${COLORBOX_WEB_INCLUDE}/${lib}")
        file(CREATE_LINK "/usr/include/${lib}" "${COLORBOX_WEB_INCLUDE}/${lib}" SYMBOLIC)
    endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${COLORBOX_WEB_INCLUDE}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${COLORBOX_WEB_INCLUDE}")
# The page runs on one thread; nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED)

# The web toolchain's libc++ 13 has no floating-point to_chars/from_chars: the code writes and
# reads reals with the game's own writeShortest/readReal (platform/engine/NumberText.h).
# Its clang 14 has coroutines only in std::experimental (platform/engine/Coro.h picks them) and
# warns about that on every co_await; the warning says nothing about our code.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The download is the web build's cost: optimise for size, compiling and linking.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
# Except the pictures, which are drawn in code before the first frame: at -Oz their per-sample
# shape calls stay calls (about 2x slower to start), and -O2 makes them no larger.
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/platform/render/Pictures.cpp"
                            PROPERTIES COMPILE_OPTIONS -O2)
# Emscripten's -Oz also passes -fno-inline-functions, which keeps every small helper (an
# accessor, an iterator step, a vector's operator[]) a call of its own: the calls cost more
# than the bodies. The compiler's own size-tuned inlining is 8 KB gzip smaller.
add_compile_options(-finline-functions)
# The whole program is one link (nothing loads code later), so a virtual call whose class has
# one implementation becomes a direct call, and virtual functions nobody calls are dropped
# (0.6 KB gzip). Hidden visibility is what tells the compiler no other module sees the classes.
add_compile_options(-fvisibility=hidden -fwhole-program-vtables -fvirtual-function-elimination)
# Link-time optimisation lets the linker drop and merge across the game's libraries.
add_compile_options(-flto)
add_link_options(-flto)
# memset and memcpy as single WebAssembly instructions (bulk memory, in every browser since
# 2021): the page starts up with code not yet optimised, where the C library's loops take
# milliseconds over an atlas or a picture.
add_compile_options(-mbulk-memory)
add_link_options(-mbulk-memory)
# Nothing on the web path throws (the page never catches: Emscripten's default), so no unwind
# tables either.
add_compile_options(-fno-exceptions)
# Nor does anything ask a class for its name or cast down by RTTI (components carry a class key
# of their own, see platform/engine/Object.h): the type names and tables stay out.
add_compile_options(-fno-rtti)
