# Cross toolchain for 32-bit Windows (NT 5.0 and later) with mingw-w64 i686.
#
# TR_WIN32_THREADS chooses the compiler's thread model:
#   win32 (default)  programs import only functions that Windows 2000/XP have;
#                    used for everything that ships.
#   posix            winpthreads gives std::mutex, which GoogleTest needs, but
#                    pulls in newer imports; used for the test programs only.
# Everything links statically, so no runtime DLL travels with a program, and
# without a link time in the header, so that the same sources link to the
# same bytes.
# CTest runs the built programs under Wine through scripts/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

if(NOT TR_WIN32_THREADS)
  set(TR_WIN32_THREADS win32)
endif()
if(NOT TR_WIN32_THREADS MATCHES "^(win32|posix)$")
  message(FATAL_ERROR "TR_WIN32_THREADS must be win32 or posix, not '${TR_WIN32_THREADS}'")
endif()
# Try-compile projects read this file again; hand them the same choice.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TR_WIN32_THREADS)

set(tr_triplet i686-w64-mingw32)
set(CMAKE_C_COMPILER ${tr_triplet}-gcc-${TR_WIN32_THREADS})
set(CMAKE_CXX_COMPILER ${tr_triplet}-g++-${TR_WIN32_THREADS})
set(CMAKE_RC_COMPILER ${tr_triplet}-windres)

set(tr_target_flags "-D_WIN32_WINNT=0x0500 -DWINVER=0x0500")
set(CMAKE_C_FLAGS_INIT "${tr_target_flags}")
set(CMAKE_CXX_FLAGS_INIT "${tr_target_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# Libraries built for this target (libjpeg) are installed below the prefixes
# given in CMAKE_FIND_ROOT_PATH on the command line; add the compiler's own.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${tr_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

get_filename_component(tr_wine_run ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${tr_wine_run})
