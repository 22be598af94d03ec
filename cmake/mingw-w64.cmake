# Cross-compiling for 64-bit Windows with Debian's mingw-w64 tool chain (the posix thread model,
# so that std::thread and std::mutex are available).
#
# The libraries built by scripts/build-win64-sdk (Qt, OpenSSL, curl, QuaZip, libqrencode, OpenCV)
# are found by naming the SDK's prefix:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DPELTO_WIN64_SDK=$(scripts/build-win64-sdk --prefix)
# (or the environment variable PELTO_WIN64_SDK). Without it only mingw-w64's own libraries are seen.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELTO_MINGW_PREFIX x86_64-w64-mingw32)
if(NOT CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER ${PELTO_MINGW_PREFIX}-gcc-posix)
endif()
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER ${PELTO_MINGW_PREFIX}-g++-posix)
endif()
set(CMAKE_RC_COMPILER ${PELTO_MINGW_PREFIX}-windres)

if(NOT PELTO_WIN64_SDK AND DEFINED ENV{PELTO_WIN64_SDK})
  set(PELTO_WIN64_SDK "$ENV{PELTO_WIN64_SDK}")
endif()
# try_compile projects read this file again: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELTO_WIN64_SDK)

set(CMAKE_FIND_ROOT_PATH /usr/${PELTO_MINGW_PREFIX})
if(PELTO_WIN64_SDK)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${PELTO_WIN64_SDK}")
  list(PREPEND CMAKE_PREFIX_PATH "${PELTO_WIN64_SDK}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
