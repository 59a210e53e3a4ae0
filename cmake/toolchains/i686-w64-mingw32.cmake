# Cross build for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686).
# The -posix compilers use the winpthreads thread model, which std::thread and
# std::mutex need; the -win32 ones lack them. Programs are linked with static
# libgcc, libstdc++ and winpthreads, so an .exe needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(KELVARO_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVARO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVARO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVARO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KELVARO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 warns of overlapping copies inside std::string's operator+ at -O3
# where there are none (GCC bug 105329); the native builds use other levels.
# UNICODE: the system's macros (IDI_ERROR and the like) name the wide calls the
# program uses throughout.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -DUNICODE -D_UNICODE")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine. tools/wine-run.sh gives every run its own
# Wine prefix and ends that prefix's wineserver afterwards.
get_filename_component(kelvaro_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${kelvaro_root}/tools/wine-run.sh)
