# 32-bit Windows: built and tested here under 32-bit Wine (wine32), in a 32-bit prefix.
set(VELMOR_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
