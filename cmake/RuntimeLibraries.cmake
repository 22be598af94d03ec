# Libraries the program opens when it first needs them instead of linking them (libcurl with its
# OpenSSL, CUPS): loading and binding them and the dozens of libraries behind them would
# otherwise be paid before the first window shows. They are opened by the name the linker would
# have recorded for the library this build found (its SONAME, or on Windows the DLL its import
# library names), so the program runs against the same library it was compiled for.
#   pelto_runtime_library_name(<variable> <library file or imported target>)
if(WIN32)
  find_program(PELTO_DLLTOOL NAMES ${PELTO_MINGW_PREFIX}-dlltool x86_64-w64-mingw32-dlltool dlltool)
endif()
function(pelto_runtime_library_name out library)
  if(TARGET "${library}")
    foreach(property IMPORTED_IMPLIB_RELEASE IMPORTED_IMPLIB_NOCONFIG IMPORTED_IMPLIB
            IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_NOCONFIG IMPORTED_LOCATION)
      get_target_property(file "${library}" ${property})
      if(file)
        set(library "${file}")
        break()
      endif()
    endforeach()
  endif()
  get_filename_component(resolved "${library}" REALPATH)
  set(name "")
  if(WIN32 AND PELTO_DLLTOOL AND resolved MATCHES "\\.dll\\.a$")
    execute_process(COMMAND ${PELTO_DLLTOOL} --identify "${resolved}"
      OUTPUT_VARIABLE dll ERROR_QUIET RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND dll MATCHES "^([^\r\n]+\\.dll)")
      set(name "${CMAKE_MATCH_1}")
    endif()
  elseif(CMAKE_OBJDUMP AND EXISTS "${resolved}")
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${resolved}"
      OUTPUT_VARIABLE dump ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND dump MATCHES "SONAME +([^ \r\n]+)")
      set(name "${CMAKE_MATCH_1}")
    endif()
  endif()
  if(NOT name)
    get_filename_component(name "${library}" NAME)
  endif()
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

# A libcurl found through its own CMake package (the cross SDK's) names its files on its target
# only.
if(NOT CURL_LIBRARIES AND TARGET CURL::libcurl)
  foreach(_property IMPORTED_LOCATION IMPORTED_LOCATION_RELWITHDEBINFO IMPORTED_LOCATION_RELEASE
      IMPORTED_LOCATION_DEBUG)
    get_target_property(_location CURL::libcurl ${_property})
    if(_location)
      set(CURL_LIBRARIES "${_location}")
      break()
    endif()
  endforeach()
  get_target_property(CURL_INCLUDE_DIRS CURL::libcurl INTERFACE_INCLUDE_DIRECTORIES)
endif()
list(GET CURL_LIBRARIES 0 _curl_library)
pelto_runtime_library_name(PELTO_CURL_LIBRARY "${_curl_library}")
pelto_runtime_library_name(PELTO_SSL_LIBRARY "${OPENSSL_SSL_LIBRARY}")
if(WIN32)
  message(STATUS "Opened when first used: ${PELTO_CURL_LIBRARY}, ${PELTO_SSL_LIBRARY}")
else()
  list(GET CUPS_LIBRARIES 0 _cups_library)
  pelto_runtime_library_name(PELTO_CUPS_LIBRARY "${_cups_library}")
  message(STATUS "Opened when first used: ${PELTO_CURL_LIBRARY}, ${PELTO_SSL_LIBRARY}, ${PELTO_CUPS_LIBRARY}")
endif()
