# The renderer (platform/render), the desktop window host (platform/host/desktop) and the web
# build (platform/host/web, page in app/web). Included from the top-level CMakeLists.txt.
set(COLORBOX_STB_INCLUDE "/usr/include/stb")
if(NOT EXISTS "${COLORBOX_STB_INCLUDE}/stb_truetype.h")
    if(EMSCRIPTEN OR COLORBOX_WITH_SCREEN)
        message(FATAL_ERROR "stb_truetype.h is missing from /usr/include/stb: run scripts/setup (it installs libstb-dev)")
    endif()
endif()

if(EMSCRIPTEN)
    set(COLORBOX_WEB_OUTPUT_DIR "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page, colorbox.js and colorbox.wasm go")
    colorbox_layer(colorbox_render FOLDERS platform/render DEPS colorbox_engine)
    target_include_directories(colorbox_render SYSTEM PUBLIC "${COLORBOX_STB_INCLUDE}")
    colorbox_layer(colorbox_host_web FOLDERS platform/host/web DEPS colorbox_host_common colorbox_render)
    file(GLOB COLORBOX_WEB_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/app/web/*.cpp")
    # The font goes into the program itself: with no file system linked the page is smaller.
    set(font "${CMAKE_CURRENT_SOURCE_DIR}/fonts/DejaVuSans-Bold.outlines")
    set(font_source "${CMAKE_CURRENT_BINARY_DIR}/generated/colorbox_font.cpp")
    add_custom_command(OUTPUT "${font_source}"
        COMMAND ${CMAKE_COMMAND} "-DINPUT=${font}" "-DOUTPUT=${font_source}" -DSYMBOL=colorboxFontBytes
                -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedFile.cmake"
        DEPENDS "${font}" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/EmbedFile.cmake"
        COMMENT "Compiling the font into the web build")
    # The first frame's pictures are drawn at build time by the same code run under node
    # (app/picture-bake) and compiled in; the page would draw them with code not yet optimised.
    find_program(COLORBOX_NODE node REQUIRED)
    add_executable(colorbox_bake_pictures "${CMAKE_CURRENT_SOURCE_DIR}/app/picture-bake/main.cpp"
                                          "${CMAKE_CURRENT_SOURCE_DIR}/platform/render/Pictures.cpp"
                                          "${CMAKE_CURRENT_SOURCE_DIR}/platform/engine/Callback.cpp"
                                          "${CMAKE_CURRENT_SOURCE_DIR}/platform/engine/Log.cpp")
    target_include_directories(colorbox_bake_pictures PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    # One file (the wasm inside): this Emscripten would fetch() a separate one, which node refuses.
    target_link_options(colorbox_bake_pictures PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)
    set(pictures_source "${CMAKE_CURRENT_BINARY_DIR}/generated/colorbox_pictures.cpp")
    add_custom_command(OUTPUT "${pictures_source}"
        COMMAND "${COLORBOX_NODE}" "$<TARGET_FILE:colorbox_bake_pictures>" "${pictures_source}"
        DEPENDS colorbox_bake_pictures
        COMMENT "Drawing the first frame's pictures into the web build")
    add_executable(colorbox_web ${COLORBOX_WEB_SOURCES} "${font_source}" "${pictures_source}")
    target_link_libraries(colorbox_web PRIVATE colorbox_host_web colorbox_scene)
    target_link_options(colorbox_web PRIVATE
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1
        -sENVIRONMENT=web
        # Preferences live in local storage and the font is compiled in: nothing reads files.
        -sFILESYSTEM=0
        # No runtime checks and no debug info in what players download (-Oz implies both; stated
        # so a change of build type cannot bring them back).
        -sASSERTIONS=0 -g0
        # emmalloc is a few KB smaller than the default dlmalloc.
        -sMALLOC=emmalloc
        # The page forbids eval (Content-Security-Policy): the glue must never need it.
        -sDYNAMIC_EXECUTION=0
        # Glue the page never uses: WebGL 1 extension handling, GL error bookkeeping of the
        # glue's own, setjmp, deferred fullscreen requests, old-browser text decoding; targets
        # are CSS selectors ("#canvas"). About 0.4 KB gzip of JavaScript.
        -sGL_TRACK_ERRORS=0 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
        -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0 -sSUPPORT_LONGJMP=0 -sTEXTDECODER=2
        -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
        -sDISABLE_DEPRECATED_FIND_EVENT_TARGET_BEHAVIOR=1
        # Only WebGL2 is asked for: Safari's mix-up of WebGL 1 and 2 contexts needs no fix-up.
        -sGL_WORKAROUND_SAFARI_GETCONTEXT_BUG=0
        # Our own, shorter versions of the uniform, texture upload, status query and random
        # functions, for the renderer's use only (app/web/library.js; 0.6 KB gzip).
        "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/app/web/library.js"
        # The glue reads only the Module fields page.js sets, keeps no errno of its own (no file
        # system) and brings no polyfills for browsers without WebGL2 anyway (0.3 KB gzip).
        -sINCOMING_MODULE_JS_API=[canvas,instantiateWasm,print,printErr,onRuntimeInitialized,onAbort]
        -sSUPPORT_ERRNO=0 -sPOLYFILL=0
        # One more size pass of wasm-opt over the linked module (about 1 KB gzip).
        -sBINARYEN_EXTRA_PASSES=-Oz
        -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_colorbox_state,_colorbox_drag_path,_colorbox_pointer,_colorbox_resize,_colorbox_set_hidden,_colorbox_context_lost,_colorbox_context_restored,_colorbox_frames_drawn,_colorbox_draw_calls,_colorbox_press,_colorbox_replay,_colorbox_seed,_colorbox_storage_persist
        -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8)
    # bench/web-size-table builds a copy that keeps function names for its size table.
    option(COLORBOX_WEB_FUNCTION_NAMES "Keep function names in colorbox.wasm (size tables)" OFF)
    set(keep_names "")
    if(COLORBOX_WEB_FUNCTION_NAMES)
        target_link_options(colorbox_web PRIVATE --profiling-funcs)
        set(keep_names -g)
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    # The page's warm-up worker (app/web/warmup.js) calls the module by its short names, which
    # only the link's symbol map tells; written before wasm-opt below, which keeps the names.
    target_link_options(colorbox_web PRIVATE --emit-symbol-map)
    set(warmup_source "${CMAKE_CURRENT_BINARY_DIR}/generated/warmup.js")
    add_custom_command(TARGET colorbox_web POST_BUILD
        COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/warmup_names.py"
                "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.wasm" "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.js.symbols"
                "${CMAKE_CURRENT_SOURCE_DIR}/app/web/warmup.js" "${warmup_source}"
        COMMAND ${CMAKE_COMMAND} -E rm -f "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.js.symbols"
        COMMENT "Naming the module's imports for the warm-up worker")
    # Emscripten's last wasm-opt run comes before it drops what the JavaScript never calls; one
    # more -Oz over what is left takes 0.7 KB gzip off.
    # Functions of up to four instructions go inline everywhere (-Oz alone inlines two): 0.4 KB
    # gzip less and 75 fewer functions after the compiler's own inlining. The browser compiles
    # each function on its first call, at a cost per function that the start-up pays (now
    # mostly the warm-up worker).
    # Then its static data in one segment (cmake/merge_wasm_data.py, 1.4 KB gzip).
    find_program(COLORBOX_WASM_OPT wasm-opt REQUIRED)
    add_custom_command(TARGET colorbox_web POST_BUILD
        # The features the build enables (ColorboxWebDeps.cmake): Emscripten strips their record.
        COMMAND "${COLORBOX_WASM_OPT}" -Oz --converge --always-inline-max-function-size=4
                --enable-bulk-memory ${keep_names}
                "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.wasm"
                -o "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.wasm"
        COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/merge_wasm_data.py"
                "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.wasm" "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.wasm"
        COMMENT "Shrinking colorbox.wasm once more")
    set_property(TARGET colorbox_web APPEND PROPERTY LINK_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/cmake/merge_wasm_data.py"
        "${CMAKE_CURRENT_SOURCE_DIR}/cmake/wasm_module.py"
        "${CMAKE_CURRENT_SOURCE_DIR}/cmake/warmup_names.py")
    set_target_properties(colorbox_web PROPERTIES
        OUTPUT_NAME colorbox
        SUFFIX ".js"
        RUNTIME_OUTPUT_DIRECTORY "${COLORBOX_WEB_OUTPUT_DIR}")
    # Closure minifies the JavaScript (98 KB -> 42 KB). It comes from npm (app/web/tools, which
    # scripts/build-web installs); the link finds it through EM_CLOSURE_COMPILER. Without it the
    # build still works, only larger (scripts/build-web --without-closure builds that way).
    set(COLORBOX_CLOSURE_COMPILER "${CMAKE_CURRENT_SOURCE_DIR}/app/web/tools/node_modules/.bin/google-closure-compiler"
        CACHE FILEPATH "The Closure Compiler that minifies the page's JavaScript (empty: none)")
    set(closure "${COLORBOX_CLOSURE_COMPILER}")
    if(closure AND EXISTS "${closure}")
        target_link_options(colorbox_web PRIVATE --closure 1)
        set_target_properties(colorbox_web PROPERTIES
            CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;EM_CLOSURE_COMPILER=${closure}")
    elseif(closure)
        message(WARNING "${closure} is missing: the web build's JavaScript is not minified; "
                        "run scripts/build-web (it installs app/web/tools with npm)")
    endif()
    # window.colorbox.runScript's own module (app/web-tools: the game and its script commands, no
    # renderer, colorbox-tools.js/.wasm). The page loads it on the first call only: the tools
    # would add ~10 KB gzip to what every player downloads.
    colorbox_layer(colorbox_tools_web FOLDERS tools/script EXCLUDE "/ScriptStream[.]cpp$"
                   DEPS colorbox_scene colorbox_host_common)
    add_executable(colorbox_tools_module "${CMAKE_CURRENT_SOURCE_DIR}/app/web-tools/main.cpp")
    target_link_libraries(colorbox_tools_module PRIVATE colorbox_tools_web)
    target_link_options(colorbox_tools_module PRIVATE
        -sENVIRONMENT=web -sFILESYSTEM=0 -sASSERTIONS=0 -g0 -sMALLOC=emmalloc
        -sALLOW_MEMORY_GROWTH=1 -sDYNAMIC_EXECUTION=0
        # A factory, colorboxTools(options): each script runs in an instance of its own.
        -sMODULARIZE=1 -sEXPORT_NAME=colorboxTools
        -sEXPORTED_FUNCTIONS=_malloc,_free,_colorbox_tools_run,_colorbox_tools_error
        -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8)
    set_target_properties(colorbox_tools_module PROPERTIES
        OUTPUT_NAME colorbox-tools
        SUFFIX ".js"
        RUNTIME_OUTPUT_DIRECTORY "${COLORBOX_WEB_OUTPUT_DIR}")
    if(closure AND EXISTS "${closure}")
        target_link_options(colorbox_tools_module PRIVATE --closure 1)
        set_target_properties(colorbox_tools_module PROPERTIES
            CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;EM_CLOSURE_COMPILER=${closure}")
    endif()

    # A change to the page relinks, so that the steps below run again.
    set_property(TARGET colorbox_web APPEND PROPERTY LINK_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/app/web/index.html" "${CMAKE_CURRENT_SOURCE_DIR}/app/web/page.js"
        "${CMAKE_CURRENT_SOURCE_DIR}/app/web/page.css" "${CMAKE_CURRENT_SOURCE_DIR}/app/web/warmup.js"
        "${CMAKE_CURRENT_SOURCE_DIR}/cmake/minify_page.py" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/page_script.py"
        "${CMAKE_CURRENT_SOURCE_DIR}/app/web/library.js")
    # The page and its style without comments and reading spaces (cmake/minify_page.py).
    add_custom_command(TARGET colorbox_web POST_BUILD
        COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/minify_page.py"
                "${CMAKE_CURRENT_SOURCE_DIR}/app/web/index.html" "${COLORBOX_WEB_OUTPUT_DIR}/index.html"
        COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/minify_page.py"
                "${CMAKE_CURRENT_SOURCE_DIR}/app/web/page.css" "${COLORBOX_WEB_OUTPUT_DIR}/page.css"
        COMMENT "Minifying the page into ${COLORBOX_WEB_OUTPUT_DIR}")
    # One script for the page (cmake/page_script.py): the warm-up and the page's script, minified
    # as well (the names the game and the tests use, Module and window.colorbox, are properties
    # and stay), then the glue. One file instead of three is 0.8 KB less gzip.
    set(page_scripts "${CMAKE_CURRENT_BINARY_DIR}/generated/page-scripts.js")
    set(glue "${CMAKE_CURRENT_BINARY_DIR}/generated/glue.js")
    # Without Closure the two scripts go in as they are (page_script.py joins them).
    if(closure AND EXISTS "${closure}")
        set(join_page_scripts COMMAND "${closure}" --compilation_level SIMPLE --language_out ECMASCRIPT_2020
            --js "${warmup_source}" --js "${CMAKE_CURRENT_SOURCE_DIR}/app/web/page.js"
            --js_output_file "${page_scripts}")
        set(page_script_inputs "${page_scripts}")
    else()
        set(join_page_scripts "")
        set(page_script_inputs "${warmup_source}" "${CMAKE_CURRENT_SOURCE_DIR}/app/web/page.js")
    endif()
    add_custom_command(TARGET colorbox_web POST_BUILD
        ${join_page_scripts}
        COMMAND ${CMAKE_COMMAND} -E copy "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.js" "${glue}"
        COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/cmake/page_script.py"
                "${glue}" "${COLORBOX_WEB_OUTPUT_DIR}/colorbox.js" ${page_script_inputs}
        COMMENT "Putting the page's scripts and the glue into ${COLORBOX_WEB_OUTPUT_DIR}/colorbox.js")

    # The app icons, drawn by the game's picture code run under node (app/icon-draw).
    add_executable(colorbox_draw_icons "${CMAKE_CURRENT_SOURCE_DIR}/app/icon-draw/main.cpp"
                                       "${CMAKE_CURRENT_SOURCE_DIR}/platform/render/Pictures.cpp"
                                       "${CMAKE_CURRENT_SOURCE_DIR}/platform/engine/Callback.cpp"
                                       "${CMAKE_CURRENT_SOURCE_DIR}/platform/engine/Log.cpp")
    target_include_directories(colorbox_draw_icons PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_include_directories(colorbox_draw_icons SYSTEM PRIVATE "${COLORBOX_STB_INCLUDE}")
    target_link_options(colorbox_draw_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1)
    set(icons icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
    list(TRANSFORM icons PREPEND "${COLORBOX_WEB_OUTPUT_DIR}/")
    add_custom_command(OUTPUT ${icons}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${COLORBOX_WEB_OUTPUT_DIR}"
        COMMAND "${COLORBOX_NODE}" "$<TARGET_FILE:colorbox_draw_icons>" "${COLORBOX_WEB_OUTPUT_DIR}"
        DEPENDS colorbox_draw_icons
        COMMENT "Drawing the app icons into ${COLORBOX_WEB_OUTPUT_DIR}")
    # The site as a host serves it (app/web/publish.mjs): the files' names carry the build's
    # version, the manifest and the service worker name the build's files, and each file has a
    # gzip and a brotli copy beside it. Run after every build; it only rewrites what changed.
    set(site_sources index.html page.js warmup.js sw.js manifest.webmanifest publish.mjs)
    list(TRANSFORM site_sources PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/app/web/")
    add_custom_target(colorbox_web_site ALL
        COMMAND "${COLORBOX_NODE}" "${CMAKE_CURRENT_SOURCE_DIR}/app/web/publish.mjs"
                "${COLORBOX_WEB_OUTPUT_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/app/web"
        DEPENDS ${icons} ${site_sources}
        COMMENT "Versioning and compressing the site in ${COLORBOX_WEB_OUTPUT_DIR}"
        VERBATIM)
    add_dependencies(colorbox_web_site colorbox_web colorbox_tools_module)
    return()
endif()

if(NOT COLORBOX_WITH_SCREEN)
    return()
endif()

find_package(glfw3 REQUIRED)
find_package(OpenAL REQUIRED)
find_library(COLORBOX_GLES_LIBRARY GLESv2 REQUIRED)
find_library(COLORBOX_EGL_LIBRARY EGL REQUIRED)

colorbox_layer(colorbox_render FOLDERS platform/render DEPS colorbox_engine)
target_include_directories(colorbox_render SYSTEM PUBLIC "${COLORBOX_STB_INCLUDE}" ${OPENAL_INCLUDE_DIR})
target_compile_definitions(colorbox_render PRIVATE COLORBOX_FONT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fonts")
target_link_libraries(colorbox_render PUBLIC ${COLORBOX_GLES_LIBRARY} ${COLORBOX_EGL_LIBRARY} ${OPENAL_LIBRARY})
colorbox_layer(colorbox_host_desktop FOLDERS platform/host/desktop
               DEPS colorbox_host_common colorbox_render glfw)
# The screenshot script command draws through the desktop window.
colorbox_layer(colorbox_tools_screen FOLDERS tools/screen DEPS colorbox_tools colorbox_host_desktop)

target_link_libraries(colorbox PRIVATE colorbox_tools_screen)
target_compile_definitions(colorbox PRIVATE COLORBOX_WITH_SCREEN=1)

# tests/screen draws real frames: it runs under a virtual X server when xvfb-run is there.
file(GLOB COLORBOX_SCREEN_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/screen/*.cpp")
if(COLORBOX_BUILD_TESTS AND COLORBOX_SCREEN_TEST_SOURCES)
    add_executable(test_screen ${COLORBOX_SCREEN_TEST_SOURCES})
    target_link_libraries(test_screen PRIVATE GTest::gtest_main colorbox_tools_screen colorbox_host)
    target_include_directories(test_screen PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    # The desktop host test starts the game itself, as an icon would.
    target_compile_definitions(test_screen PRIVATE COLORBOX_BINARY="$<TARGET_FILE:colorbox>")
    add_dependencies(test_screen colorbox)
    target_compile_definitions(test_screen PRIVATE COLORBOX_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                                                   COLORBOX_BUILD_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(test_screen PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/tests")
    find_program(COLORBOX_XVFB_RUN xvfb-run)
    if(COLORBOX_XVFB_RUN)
        add_test(NAME screen.desktop
                 COMMAND "${COLORBOX_XVFB_RUN}" -a -s "-screen 0 1280x1024x24" "$<TARGET_FILE:test_screen>"
                 WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
        # Mesa and the X libraries keep caches until exit that LeakSanitizer would report.
        set_tests_properties(screen.desktop PROPERTIES LABELS screen RESOURCE_LOCK xvfb TIMEOUT 300
            ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1;LIBGL_ALWAYS_SOFTWARE=1")
    else()
        message(STATUS "Colorbox: xvfb-run not found; the desktop screen test is not run (scripts/setup installs xvfb)")
    endif()
endif()

# tests/render checks the renderer's GPU-free parts; it is made by the test loop above.
if(TARGET test_render)
    target_link_libraries(test_render PRIVATE colorbox_render)
    target_compile_definitions(test_render PRIVATE COLORBOX_FONT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fonts")
endif()

# bench/desktop: the desktop frame time against a clear-only floor (bench/desktop-frame runs both).
if(COLORBOX_BUILD_BENCH)
    add_executable(bench_desktop_frame "${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/frame.cpp")
    target_link_libraries(bench_desktop_frame PRIVATE colorbox_tools_screen colorbox_host)
    colorbox_tool_program(bench_desktop_frame bench)
    add_executable(bench_desktop_floor "${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/floor.cpp")
    target_link_libraries(bench_desktop_floor PRIVATE glfw ${COLORBOX_GLES_LIBRARY} ${COLORBOX_EGL_LIBRARY})
    colorbox_tool_program(bench_desktop_floor bench)
endif()
