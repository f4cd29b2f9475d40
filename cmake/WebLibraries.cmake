# The web build's libraries, under the desktop build's target names, so the engine, the platform
# and the game link the same way. They come from tools/web-libs.sh (Debian's source packages built
# with emscripten); HORSECARE_WEB_LIBS names its folder, else the script runs at every configure
# (it only checks its cache when nothing changed), so a new version of it is picked up.
set(HORSECARE_WEB_LIBS "" CACHE PATH "Folder of the web build's libraries (default: built by tools/web-libs.sh)")
if(HORSECARE_WEB_LIBS)
  set(web_libs ${HORSECARE_WEB_LIBS})
else()
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/web-libs.sh
                  OUTPUT_VARIABLE web_libs_out RESULT_VARIABLE web_libs_status)
  if(NOT web_libs_status EQUAL 0)
    message(FATAL_ERROR "tools/web-libs.sh failed: the web build's libraries are missing")
  endif()
  string(REGEX MATCH "[^\n]+\n?$" web_libs "${web_libs_out}")
  string(STRIP "${web_libs}" web_libs)
endif()
if(NOT EXISTS ${web_libs}/lib/libSDL2.a)
  message(FATAL_ERROR "no web libraries in ${web_libs}: run tools/web-libs.sh")
endif()

# Sources of the desktop's window system and network that the browser build does without
# (platform/web stands in for them).
set(HORSECARE_DESKTOP_ONLY_SOURCES "/platform/(\\./)?(video/GameWindow|services/CurlHttp)\\.cpp$")

function(horsecare_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib IN LISTS ARGN)
    list(APPEND libs ${web_libs}/lib/${lib})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
horsecare_web_library(PkgConfig::SDL2 libSDL2.a)
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_libs}/include/SDL2;${web_libs}/include")
horsecare_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a)
horsecare_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
horsecare_web_library(pugixml::pugixml libpugixml.a)
horsecare_web_library(ZLIB::ZLIB libz.a)
horsecare_web_library(nlohmann_json::nlohmann_json)
foreach(t pugixml::pugixml ZLIB::ZLIB nlohmann_json::nlohmann_json)
  set_target_properties(${t} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_libs}/include")
endforeach()
# WebGL 2 is the GL; the browser has no X11, libcurl or threads of its own here.
horsecare_web_library(OpenGL::GL)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
horsecare_web_library(X11::X11)
horsecare_web_library(CURL::libcurl)
horsecare_web_library(Threads::Threads)
