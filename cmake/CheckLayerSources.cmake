# Run by the layers tests (cmake -DSRC=<source dir> -DCHECK=<rule> -P this file): no line of the
# game's sources (platform, Assets, scene, tools, app; not the tests) matches the rule's pattern.
#   relative_includes: an include by a path relative to the file ("../scene/X.h") would reach past
#     a layer's include folders, so the layer sources name every header from the top ("scene/X.h").
#   std_function: callables are held in cbx::Callback (platform/engine/Callback.h); each
#     std::function type brings its manager and clone into the browser download.
if(CHECK STREQUAL "relative_includes")
    set(pattern "^[ \t]*#[ \t]*include[ \t]*[\"<][.][.]?/")
    string(CONCAT fix "relative includes reach past the layers, name the header from the source "
                      "folder (e.g. \"scene/Scenes.h\") instead:")
    set(done "no relative includes")
elseif(CHECK STREQUAL "std_function")
    set(pattern "std::function[ \t]*<")
    set(fix "std::function in the game's sources, use cbx::Callback (platform/engine/Callback.h):")
    set(done "no std::function")
else()
    message(FATAL_ERROR "CheckLayerSources.cmake: CHECK is '${CHECK}'; give relative_includes "
                        "or std_function")
endif()
file(GLOB_RECURSE sources RELATIVE "${SRC}"
     "${SRC}/platform/*.h" "${SRC}/platform/*.cpp" "${SRC}/Assets/*.h" "${SRC}/Assets/*.cpp"
     "${SRC}/scene/*.h" "${SRC}/scene/*.cpp" "${SRC}/tools/*.h" "${SRC}/tools/*.cpp"
     "${SRC}/app/*.h" "${SRC}/app/*.cpp")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${SRC}/${source}" lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${source}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "${fix}${found}")
endif()
list(LENGTH sources count)
message(STATUS "${done} in ${count} layer sources")
