# Run by the test layers.no_relative_includes (cmake -DSRC=<source dir> -P this file): an include
# by a path relative to the file ("../scene/X.h") would reach past a layer's include folders, so
# the layer sources name every header from the top ("scene/X.h").
file(GLOB_RECURSE sources RELATIVE "${SRC}"
     "${SRC}/platform/*.h" "${SRC}/platform/*.cpp" "${SRC}/Assets/*.h" "${SRC}/Assets/*.cpp"
     "${SRC}/scene/*.h" "${SRC}/scene/*.cpp" "${SRC}/tools/*.h" "${SRC}/tools/*.cpp"
     "${SRC}/app/*.h" "${SRC}/app/*.cpp")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${SRC}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][.][.]?/")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${source}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "relative includes reach past the layers; name the header from the "
                        "source folder (e.g. \"scene/Scenes.h\") instead:${found}")
endif()
list(LENGTH sources count)
message(STATUS "no relative includes in ${count} layer sources")
