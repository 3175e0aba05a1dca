# Run by the test layers.callables_in_callback (cmake -DSRC=<source dir> -P this file): the game's
# sources hold callables in cbx::Callback (platform/engine/Callback.h); each std::function type
# brings its manager and clone into the browser download. Tests may still use std::function.
file(GLOB_RECURSE sources RELATIVE "${SRC}"
     "${SRC}/platform/*.h" "${SRC}/platform/*.cpp" "${SRC}/Assets/*.h" "${SRC}/Assets/*.cpp"
     "${SRC}/scene/*.h" "${SRC}/scene/*.cpp" "${SRC}/tools/*.h" "${SRC}/tools/*.cpp"
     "${SRC}/app/*.h" "${SRC}/app/*.cpp")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${SRC}/${source}" lines REGEX "std::function[ \t]*<")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${source}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "std::function in the game's sources; use cbx::Callback "
                        "(platform/engine/Callback.h):${found}")
endif()
list(LENGTH sources count)
message(STATUS "no std::function in ${count} layer sources")
