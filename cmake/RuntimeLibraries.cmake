# Libraries the program opens when it first needs them instead of linking them (libcurl with its
# OpenSSL, CUPS): loading and binding them and the dozens of libraries behind them would
# otherwise be paid before the first window shows. They are opened by the name the linker would
# have recorded for the library this build found (its SONAME), so the program runs against the
# same library it was compiled for.
#   pelto_runtime_library_name(<variable> <library file>)
function(pelto_runtime_library_name out library)
  get_filename_component(resolved "${library}" REALPATH)
  set(name "")
  if(CMAKE_OBJDUMP AND EXISTS "${resolved}")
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

# A libcurl found through its own CMake package (a prefix given as CURL_ROOT) names its files on
# its target only.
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
# A libcurl outside the system's library folders (the test build's own) is opened by its full
# path: the loader would not look in that folder for a library opened at run time, and would
# find the system's libcurl under the same name instead.
get_filename_component(_curl_dir "${_curl_library}" DIRECTORY)
if(NOT WIN32 AND NOT _curl_dir IN_LIST CMAKE_C_IMPLICIT_LINK_DIRECTORIES
    AND EXISTS "${_curl_dir}/${PELTO_CURL_LIBRARY}")
  set(PELTO_CURL_LIBRARY "${_curl_dir}/${PELTO_CURL_LIBRARY}")
endif()
pelto_runtime_library_name(PELTO_SSL_LIBRARY "${OPENSSL_SSL_LIBRARY}")
list(GET CUPS_LIBRARIES 0 _cups_library)
pelto_runtime_library_name(PELTO_CUPS_LIBRARY "${_cups_library}")
message(STATUS "Opened when first used: ${PELTO_CURL_LIBRARY}, ${PELTO_SSL_LIBRARY}, ${PELTO_CUPS_LIBRARY}")
