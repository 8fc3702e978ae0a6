# Libraries of the web build. Bullet and SDL2 are compiled from Debian's source packages, which
# scripts/web.sh unpacks into COACHLINE_WEB_DEPS; the header-only ones (nlohmann-json, glm,
# CLI11, stb) are Debian's own headers. Each is built once per build folder.
# -O3: the game's and Bullet's inner loops (culling, the frame plan, the physics step) unrolled
# and inlined; the download grows by a little, and is sent compressed.
set(CMAKE_C_FLAGS_RELEASE "-O3 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O3 -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-O3")
set(COACHLINE_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Folder with the unpacked bullet and libsdl2 sources")
set(bullet_dir "${COACHLINE_WEB_DEPS}/bullet")
set(sdl_dir "${COACHLINE_WEB_DEPS}/libsdl2")
foreach(dir IN ITEMS "${bullet_dir}/src" "${sdl_dir}/src")
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "${dir} is missing: run scripts/web.sh, which unpacks Debian's bullet and libsdl2 sources")
  endif()
endforeach()

# Bullet from its three unity files (collision, dynamics, maths), as the native build links.
add_library(coachline_web_bullet STATIC
  "${bullet_dir}/src/btLinearMathAll.cpp"
  "${bullet_dir}/src/btBulletCollisionAll.cpp"
  "${bullet_dir}/src/btBulletDynamicsAll.cpp")
target_include_directories(coachline_web_bullet SYSTEM PUBLIC "${bullet_dir}/src")
target_compile_options(coachline_web_bullet PRIVATE -O3 -w -fwasm-exceptions)

# SDL2 without its CMake configure step (minutes under emscripten): SDL ships a fixed
# configuration for emscripten (include/SDL_config_emscripten.h), so its sources for the web
# backends are compiled straight away. Single-threaded: the generic (no-op) thread backend.
set(sdl_source_dirs
  . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
  filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten loadso/dlopen locale
  locale/emscripten misc misc/emscripten power power/emscripten render render/opengles2
  render/software sensor sensor/dummy stdlib thread thread/generic timer timer/unix video
  video/emscripten video/yuv2rgb)
set(sdl_sources)
foreach(dir IN LISTS sdl_source_dirs)
  file(GLOB found "${sdl_dir}/src/${dir}/*.c")
  list(APPEND sdl_sources ${found})
endforeach()
add_library(coachline_web_sdl2 STATIC ${sdl_sources})
target_include_directories(coachline_web_sdl2 SYSTEM PUBLIC "${sdl_dir}/include")
# Its sources are not written to be compiled together.
set_target_properties(coachline_web_sdl2 PROPERTIES UNITY_BUILD OFF)
target_compile_options(coachline_web_sdl2 PRIVATE -O2 -w)
# SDL's audio code calls two JavaScript helpers of emscripten's that the linker does not keep by
# itself; the page's JavaScript library (platform/app/web/library.js) depends on them for it.

# Debian's header-only libraries, seen through a folder of links so that /usr/include as a whole
# (the host's C library) stays off the web build's include path.
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir IN ITEMS nlohmann glm CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/web.sh, which installs it")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()
add_library(coachline_web_headers INTERFACE)
target_include_directories(coachline_web_headers SYSTEM INTERFACE "${host_headers}" "${host_headers}/stb")

# The standard-library stand-ins (see platform/core/compat/README.md), ahead of the system's.
add_library(coachline_web_compat STATIC "${CMAKE_CURRENT_LIST_DIR}/../platform/core/compat/StbImplementations.c")
target_compile_options(coachline_web_compat PRIVATE -O2 -w)
# C++ exceptions as WebAssembly exceptions (the default build aborts on a throw).
target_compile_options(coachline_web_compat PUBLIC $<$<COMPILE_LANGUAGE:CXX>:-fwasm-exceptions>)
target_link_options(coachline_web_compat PUBLIC -fwasm-exceptions)
target_include_directories(coachline_web_compat SYSTEM BEFORE PUBLIC "${CMAKE_CURRENT_LIST_DIR}/../platform/core/compat")
target_link_libraries(coachline_web_compat PUBLIC coachline_web_headers)
