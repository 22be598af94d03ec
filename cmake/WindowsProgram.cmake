# What the Windows programs carry besides their code (cross build with cmake/mingw-w64.cmake):
# the numbers of their version block, PeltoDesk's icon group and the extra CA beside them.

# File and product version: the version name and the version code, "3.1.2.6".
set(PELTO_FILE_VERSION "${PROJECT_VERSION}.${PELTO_VERSION_CODE}")
string(REPLACE "." "," PELTO_FILE_VERSION_COMMAS "${PELTO_FILE_VERSION}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/WindowsVersion.h.in ${PELTO_GENERATED_DIR}/WindowsVersion.h @ONLY)

# The icon group: the program's icon in nine sizes, drawn by the host tool pelto-appicon
# (tools/images) before this build; scripts/build-win64 makes it and names it here.
set(PELTO_APP_ICON "" CACHE FILEPATH
    "PeltoDesk.exe's icon group (.ico, made by pelto-appicon); empty: the 32-pixel window icon alone")
if(PELTO_APP_ICON)
  set(_pelto_icon "${PELTO_APP_ICON}")
else()
  message(WARNING "PELTO_APP_ICON is not set: PeltoDesk.exe gets the 32-pixel window icon alone")
  set(_pelto_icon ${CMAKE_SOURCE_DIR}/resources/image/pelto_ico_32.ico)
endif()
configure_file("${_pelto_icon}" ${PELTO_GENERATED_DIR}/PeltoDesk.ico COPYONLY)

# The extra CA goes beside the programs (cmake/BuildSettings.cmake names it there).
if(PELTO_EXTRA_CA)
  set(_pelto_ca_copy ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${PELTO_EXTRA_CA_RUNTIME})
  add_custom_command(OUTPUT ${_pelto_ca_copy}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PELTO_EXTRA_CA}" ${_pelto_ca_copy}
    DEPENDS "${PELTO_EXTRA_CA}"
    COMMENT "Copying the extra CA beside the programs")
  add_custom_target(PeltoExtraCa ALL DEPENDS ${_pelto_ca_copy})
else()
  # A build without an extra CA must not ship the file an earlier build of this folder left.
  file(REMOVE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/extra-ca.pem)
endif()

# The libraries the program opens at run time (cmake/RuntimeLibraries.cmake), for the program
# folder's layout (scripts/build-win64).
file(WRITE ${CMAKE_BINARY_DIR}/runtime-libraries.txt "${PELTO_CURL_LIBRARY}\n${PELTO_SSL_LIBRARY}\n")

# The Win32 API as the platform layer's backend uses it.
set(PELTO_WIN32_DEFINITIONS UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
set(PELTO_WIN32_LIBRARIES ole32 oleaut32 uuid winspool iphlpapi ws2_32 dbghelp advapi32 user32 shell32)
