# The web build's site: build/web/site holds the page, the program (horsecare.js and .wasm), the
# asset pack in one archive, the manifest, the service worker and the icons. `cmake --install`
# copies it to ${CMAKE_INSTALL_PREFIX} (a folder for any static web host).
set(HORSECARE_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web_page_dir ${PROJECT_SOURCE_DIR}/platform/web/page)

set_target_properties(horsecare PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${HORSECARE_SITE_DIR})
target_compile_definitions(horsecare PRIVATE HORSECARE_APP_ID="org.horsecare.horsecare")
# SDL's browser audio and timers call these helpers of emscripten's library (in a response
# file: the names start with a dollar sign, which no shell should see).
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
target_link_options(horsecare PRIVATE
  -sENVIRONMENT=web -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB -sTOTAL_STACK=1MB
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','ENV']" -lidbfs.js
  @${CMAKE_BINARY_DIR}/web-link.rsp
  $<$<CONFIG:Release>:-O3>)

# The pack in one archive, fetched by the page with progress and kept by the service worker.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${HORSECARE_SITE_DIR}/pack.bin
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/web_site.py pack
          --pack ${HORSECARE_PACK_DIR} --out ${HORSECARE_SITE_DIR}/pack.bin
  DEPENDS ${CMAKE_BINARY_DIR}/pack.stamp ${PROJECT_SOURCE_DIR}/tools/web_site.py
  COMMENT "Archiving the asset pack for the web")
# The page's files, the icons from the pack, and the service worker with the version of every
# file it caches (a new build replaces the cache on the next visit).
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_page_dir}/*)
add_custom_command(OUTPUT ${HORSECARE_SITE_DIR}/sw.js
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/web_site.py page
          --page ${web_page_dir} --pack ${HORSECARE_PACK_DIR} --site ${HORSECARE_SITE_DIR}
          --version ${PROJECT_VERSION}
  DEPENDS ${web_page_files} ${HORSECARE_SITE_DIR}/pack.bin horsecare ${PROJECT_SOURCE_DIR}/tools/web_site.py
  COMMENT "Writing the web page and its service worker")
add_custom_target(web_site ALL DEPENDS ${HORSECARE_SITE_DIR}/sw.js)

install(DIRECTORY ${HORSECARE_SITE_DIR}/ DESTINATION .)
