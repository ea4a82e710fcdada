# 32-bit Windows, the original target: compiled only, since this machine's Wine cannot run it.
set(VELMOR_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
