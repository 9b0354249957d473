# The libraries of Debian's packages that the runner uses, gathered in one
# interface target (qf_deps). Each is found through pkg-config.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(QF_PKG_MODULES
  sdl2 egl opengl zlib libpng libjpeg freetype2 openal freealut
  vorbisidec box2d json-c libmpg123 libutf8proc)

add_library(qf_deps INTERFACE)
foreach(mod ${QF_PKG_MODULES})
  string(MAKE_C_IDENTIFIER ${mod} id)
  pkg_check_modules(QFDEP_${id} REQUIRED IMPORTED_TARGET ${mod})
  target_link_libraries(qf_deps INTERFACE PkgConfig::QFDEP_${id})
endforeach()

# libcurl and libzip: their headers only. host/net/curl_http.cpp and
# runner/Support/Support_FileZip.cpp load them at their first use (they and the TLS and
# cryptography libraries they pull in would otherwise load with every game). Their imported
# targets are there for the tests, which make archives of their own.
foreach(mod libcurl libzip)
  string(MAKE_C_IDENTIFIER ${mod} id)
  pkg_check_modules(QFDEP_${id} REQUIRED IMPORTED_TARGET ${mod})
  target_include_directories(qf_deps INTERFACE ${QFDEP_${id}_INCLUDE_DIRS})
  target_compile_options(qf_deps INTERFACE ${QFDEP_${id}_CFLAGS_OTHER})
endforeach()

# giflib ships no pkg-config file on Debian 12.
find_library(GIF_LIBRARY gif REQUIRED)
find_path(GIF_INCLUDE_DIR gif_lib.h REQUIRED)
target_link_libraries(qf_deps INTERFACE ${GIF_LIBRARY} Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(qf_deps INTERFACE ${GIF_INCLUDE_DIR})
