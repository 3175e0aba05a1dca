# The layers of the code base as static libraries, each seeing only its own folders and those of
# the layers it stands on: every layer gets an include folder of its own under
# <build>/layers/<target> that holds links to just its source folders, so an include of a
# higher layer (a host including scene/, the engine including a service) fails to compile.
#
# colorbox_layer(<target> FOLDERS <folder>... [GLOB <pattern>] [EXCLUDE <regex>] [DEPS <target>...])
#   builds the *.cpp of each folder (GLOB: another pattern under the folders, e.g. */*.cpp),
#   less the files whose path matches EXCLUDE.
function(colorbox_layer target)
    cmake_parse_arguments(LAYER "" "GLOB;EXCLUDE" "FOLDERS;DEPS" ${ARGN})
    if(NOT LAYER_GLOB)
        set(LAYER_GLOB "*.cpp")
    endif()
    set(include "${CMAKE_BINARY_DIR}/layers/${target}")
    set(sources)
    foreach(folder IN LISTS LAYER_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/${LAYER_GLOB}")
        list(APPEND sources ${found})
        get_filename_component(parent "${include}/${folder}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        if(NOT EXISTS "${include}/${folder}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${include}/${folder}" SYMBOLIC)
        endif()
    endforeach()
    if(LAYER_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${LAYER_EXCLUDE}")
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${include}")
    if(LAYER_DEPS)
        target_link_libraries(${target} PUBLIC ${LAYER_DEPS})
    endif()
endfunction()
