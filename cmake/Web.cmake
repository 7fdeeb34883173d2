# The WebAssembly build (emcmake cmake): Emscripten's toolchain cannot use pkg-config or the
# host's packages, so Bullet comes from a folder built by scripts/bullet (as natively), GL ES 3 from
# Emscripten's own WebGL 2 headers, and nlohmann-json and stb from copies of the host's
# header-only packages in a folder of their own (never -isystem /usr/include: host C and C++
# headers would leak in).

set(PA_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${PA_WEB_HEADERS}/stb")
file(COPY /usr/include/nlohmann DESTINATION "${PA_WEB_HEADERS}")
file(GLOB stb_headers /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_truetype.h)
file(COPY ${stb_headers} DESTINATION "${PA_WEB_HEADERS}/stb")
add_library(pa_web_headers INTERFACE)
target_include_directories(pa_web_headers SYSTEM INTERFACE "${PA_WEB_HEADERS}" "${PA_WEB_HEADERS}/stb")

# Exceptions: the data loader reports malformed JSON through nlohmann-json's exceptions.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names its arguments $0, $1, ...; -Wpedantic takes them for C++ identifiers.
add_compile_options(-Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)
# glGetError is a synchronous round trip to the browser's GPU process: check only in debug.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:PA_GL_NO_ERROR_CHECKS>)

# The default font, cut down to the glyphs the game draws (fonttools' pyftsubset).
set(PA_WEB_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(PA_WEB_FONT "${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf")
file(GLOB_RECURSE font_text_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*.json")
add_custom_command(OUTPUT "${PA_WEB_FONT}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
    COMMAND "${CMAKE_SOURCE_DIR}/web/tools/font-subset.sh" "${CMAKE_SOURCE_DIR}" "${PA_WEB_FONT_SOURCE}" "${PA_WEB_FONT}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/tools/font-subset.sh" ${font_text_files}
    COMMENT "Subsetting the font for the web" VERBATIM)
add_custom_target(pa_web_font DEPENDS "${PA_WEB_FONT}")

find_program(PA_NODE node REQUIRED)

# The page, its script, manifest, icons and service worker sit beside the game's output in
# site/, with compressed copies of everything for the server.
function(pa_web_app target)
    # Only what the browser loads goes into site/, the folder that is served.
    set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/site")
    target_link_options(${target} PRIVATE
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
        -sENVIRONMENT=web
        -sEXIT_RUNTIME=0
        "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
        "--preload-file=${PA_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
        "--preload-file=${PA_CJK_FONT_FILE}@${PA_CJK_FONT_PATH}")
    add_dependencies(${target} pa_web_font pa_cjk_font)
    file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PA_WEB_FONT}" "${PA_CJK_FONT_FILE}" ${asset_files})
    file(GLOB page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/*" "${CMAKE_SOURCE_DIR}/web/tools/*"
        "${CMAKE_SOURCE_DIR}/web/sw.template.js")
    set(stamp "${CMAKE_BINARY_DIR}/${target}-page.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/web/page" "$<TARGET_FILE_DIR:${target}>"
        COMMAND "${PA_NODE}" "${CMAKE_SOURCE_DIR}/web/tools/finish-build.mjs" "$<TARGET_FILE_DIR:${target}>"
            "${CMAKE_SOURCE_DIR}"
        COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
        DEPENDS ${target} ${page_files}
        COMMENT "Finishing the web page" VERBATIM)
    add_custom_target(${target}-page ALL DEPENDS "${stamp}")
endfunction()
