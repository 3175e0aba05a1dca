# Tests that the layers hold: an include the wrong way (a lower layer reaching up) must not
# compile, and one the right way must. Each case compiles a one-line file with a layer's own
# include folders, as a target left out of the normal build; its test builds just that target.

# colorbox_layer_check(<name> <layer target> <header> FAILS|COMPILES)
function(colorbox_layer_check name layer header expect)
    if(NOT TARGET ${layer})
        return() # a layer this build leaves out (no screen, no desktop host)
    endif()
    set(source "${CMAKE_BINARY_DIR}/layer-checks/${name}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${header}\"\n")
    add_library(layer_check_${name} OBJECT EXCLUDE_FROM_ALL "${source}")
    target_link_libraries(layer_check_${name} PRIVATE ${layer})
    add_test(NAME layers.${name}
             COMMAND "${CMAKE_COMMAND}" --build "${CMAKE_BINARY_DIR}" --target layer_check_${name})
    # The checks share the build folder: one at a time.
    set_tests_properties(layers.${name} PROPERTIES LABELS layers RESOURCE_LOCK build_folder)
    if(expect STREQUAL "FAILS")
        # Fails for the reason tested, not another: the header is not on the layer's path
        # (gcc: "H: No such file or directory", clang: "'H' file not found").
        string(REPLACE "." "[.]" pattern "${header}")
        set_tests_properties(layers.${name} PROPERTIES
            PASS_REGULAR_EXPRESSION "${pattern}'?(: No such file| file not found)")
    endif()
endfunction()

colorbox_layer_check(engine_sees_no_service colorbox_engine "platform/services/ads/Ads.h" FAILS)
colorbox_layer_check(services_see_no_game colorbox_services "Assets/gameControllerScript.h" FAILS)
colorbox_layer_check(game_sees_no_scene colorbox_game "scene/Scenes.h" FAILS)
colorbox_layer_check(render_sees_no_game colorbox_render "Assets/gameControllerScript.h" FAILS)
colorbox_layer_check(render_sees_no_service colorbox_render "platform/services/ads/Ads.h" FAILS)
colorbox_layer_check(host_sees_no_scene colorbox_host_common "scene/Scenes.h" FAILS)
colorbox_layer_check(host_sees_no_game colorbox_host_headless "Assets/gameControllerScript.h" FAILS)
colorbox_layer_check(headless_sees_no_tools colorbox_host_headless "tools/script/ScriptRunner.h" FAILS)
colorbox_layer_check(desktop_sees_no_headless colorbox_host_desktop "platform/host/headless/Headless.h" FAILS)
colorbox_layer_check(tools_see_no_window colorbox_tools "platform/host/desktop/Desktop.h" FAILS)
# The same set-up lets a layer see the ones it stands on.
colorbox_layer_check(tools_see_the_scene colorbox_tools "scene/Scenes.h" COMPILES)
colorbox_layer_check(desktop_sees_the_renderer colorbox_host_desktop "platform/render/Renderer.h" COMPILES)
# A relative include ("../scene/X.h") would get past the include folders: there is none.
add_test(NAME layers.no_relative_includes
         COMMAND "${CMAKE_COMMAND}" "-DSRC=${CMAKE_SOURCE_DIR}" -DCHECK=relative_includes
                 -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayerSources.cmake")
set_tests_properties(layers.no_relative_includes PROPERTIES LABELS layers)
# Callables are held in cbx::Callback, not std::function (the browser download).
add_test(NAME layers.callables_in_callback
         COMMAND "${CMAKE_COMMAND}" "-DSRC=${CMAKE_SOURCE_DIR}" -DCHECK=std_function
                 -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayerSources.cmake")
set_tests_properties(layers.callables_in_callback PROPERTIES LABELS layers)
