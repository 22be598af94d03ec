# libqrencode as the target PeltoQrEncode. Debian's package is found through pkg-config; a
# cross build (whose libqrencode comes from the SDK and has no usable .pc file for the host's
# pkg-config) finds the header and the library by name.
add_library(PeltoQrEncode INTERFACE)
if(WIN32)
  find_path(PELTO_QRENCODE_INCLUDE_DIR qrencode.h REQUIRED)
  find_library(PELTO_QRENCODE_LIBRARY NAMES qrencode qrencoded REQUIRED)
  target_include_directories(PeltoQrEncode INTERFACE ${PELTO_QRENCODE_INCLUDE_DIR})
  target_link_libraries(PeltoQrEncode INTERFACE ${PELTO_QRENCODE_LIBRARY})
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
  target_link_libraries(PeltoQrEncode INTERFACE PkgConfig::QRENCODE)
endif()
