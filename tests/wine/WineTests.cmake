# The test programs cross-built for Windows and run under Wine (CTest's emulator is the wrapper
# made from tests/wine/run-under-wine.in: the Wine prefix, the virtual display, the DLL path and
# the Linux-side sandbox launcher of one test run).

# The areas of tests/ built for Windows: the libraries, the request layer and the websocket (the
# curl backend), the scanner hook, hot keys, window reading, auto checkout, the printers (the
# spooler), the update chain, and the program's own parts on the platform fakes (windows, pages,
# logic, devices) and the whole shift on the native backends. Not here: sandbox (the payment
# service's own Python tests, a Linux program that the Linux suite runs).
set(PELTO_WINE_TEST_AREAS
  support
  commonlib commonlib_system
  service socket
  scanner hotkeys window autocheckout
  printing native
  update updatecheck
  app core model settings
  ui widgets calendar mainwin
  login checkout records handover receipts settingpages
  capture display images media ocr voice
  # the whole shift on the native backends (tst_shift)
  e2e
  # the Win32 backend's own test program (scripts/test-win32), run here rather than in the Linux suite
  win32)

# Tests of those areas that are not built for Windows, with the reason:
#   tst_linuxsystem      the Linux backend's own calls (/proc, /sys, signals of a Linux child);
#                        the Win32 backend's counterparts run in tests/win32/cross
#   tst_linuxserialport  the Linux serial backend on a Linux pseudo-terminal; the Win32 serial
#                        backend runs on a Wine COM port in tests/win32/cross
#   tst_printtransport   its serial and parallel printers are Linux pseudo-terminals and the Linux
#                        parallel-port backend (poll, termios); the Win32 spooler, LPT and COM
#                        paths run in tests/win32/cross (the test win32_backend)
#   tst_updatecheck      stops the Update program it started with a POSIX signal (kill); the update
#                        chain itself runs in tst_updatechain
#   tst_capture_native   checks that the Linux backends refuse foreign windows (no window pick, no
#                        control text); the Win32 window calls run in tests/native and tests/win32
#   tst_displayrelay     relays between two Linux pseudo-terminals opened as serial ports; the
#                        relay on in-memory ports runs in tst_seriallink, the Win32 serial backend
#                        on a Wine COM port in tests/win32/cross
#   tst_process          starts the Linux program on an X display and reads its windows with the
#                        X screen grabber; the Windows program's start, login and payment under
#                        Wine are scripts/run-win64-demo
set(PELTO_WINE_SKIPPED_TESTS tst_linuxsystem tst_linuxserialport tst_printtransport tst_updatecheck
  tst_capture_native tst_displayrelay tst_process)

# Areas whose tests drive the one desktop (keyboard hook, SendInput, hot keys, the foreground
# window, the screen read back): each runs alone, as another test's window that comes to the
# front takes the keys, or covers what is read from the screen.
set(PELTO_WINE_DESKTOP_LABELS scanner hotkeys window autocheckout e2e native)
# Tests of other areas that read the screen back (amount capture from the screen, the pickers'
# still of the screen, the capture settings page's preview) or drive windows with the desktop's
# pointer and keyboard (the authorisation dialog's activation), or follow which window has the
# keys (the base windows' activation, the keypad's focus on its active window: Wine lets any program
# take the foreground, and hands it to the next window in the stacking order when that program's
# window goes away).
set(PELTO_WINE_DESKTOP_TESTS tst_identitylogic tst_screenpickers tst_settingidentify
  tst_authorisationwindows tst_basewindows tst_keypad)

get_filename_component(_pelto_ca_dir "${PELTO_EXTRA_CA}" DIRECTORY)
set(PELTO_WINE_SDK "${PELTO_WIN64_SDK}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/run-under-wine.in ${CMAKE_BINARY_DIR}/run-under-wine @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/run-under-wine)

# The test programs read the extra CA beside them, as the program does.
if(PELTO_EXTRA_CA)
  set(_pelto_test_ca ${CMAKE_BINARY_DIR}/tests/bin/${PELTO_EXTRA_CA_RUNTIME})
  add_custom_command(OUTPUT ${_pelto_test_ca}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PELTO_EXTRA_CA}" ${_pelto_test_ca}
    DEPENDS "${PELTO_EXTRA_CA}")
  add_custom_target(PeltoTestExtraCa ALL DEPENDS ${_pelto_test_ca})
endif()

# Time limits. A test program under Wine takes two to six times as long on a loaded machine as on
# a quiet one (login over TLS, windows drawn by Wine): each program's CTest TIMEOUT is at least three
# times what it takes busy, so that load never decides a run. The runner (run-under-wine) ends a
# program still running PELTO_WINE_STACKS_BUDGET seconds before that, which leaves the time to read
# the stacks of its threads (winedbg, bounded in run-under-wine to 160 s) and print them with its log
# before CTest's own time-out would kill the runner and lose both.
set(PELTO_WINE_DEFAULT_TIMEOUT 600)
set(PELTO_WINE_STACKS_BUDGET 180)
# Programs that need longer than the default, as NAME=SECONDS (their times quiet and busy are in the
# comment above each).
set(PELTO_WINE_TIMEOUTS)
# The longest programs run in parts (NAME=PARTS), each part a test of its own named
# NAME_partKofN with its own sandbox: the program's main is PELTO_TEST_MAIN
# (tests/support/ShardedTestMain.h), which runs the K-th run of its functions in their order.
set(PELTO_WINE_PARTS tst_mainlogic=4 tst_socketaction=2 tst_membercheckout=2 tst_hostilepeer=2
  tst_httpaction=2)

# The value of NAME in a list of NAME=VALUE entries, or DEFAULT.
function(pelto_wine_value list name default out)
  set(_value ${default})
  foreach(entry ${${list}})
    if(entry MATCHES "^${name}=(.+)$")
      set(_value ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${_value} PARENT_SCOPE)
endfunction()

# Registers the test program TARGET (made from SOURCES) under Wine: whole, or in its parts.
function(pelto_wine_add_test target labels sources environment)
  pelto_wine_value(PELTO_WINE_PARTS ${target} 1 _parts)
  pelto_wine_value(PELTO_WINE_TIMEOUTS ${target} ${PELTO_WINE_DEFAULT_TIMEOUT} _timeout)
  math(EXPR _limit "${_timeout} - ${PELTO_WINE_STACKS_BUDGET}")
  set(_desktop OFF)
  if(target IN_LIST PELTO_WINE_DESKTOP_TESTS)
    set(_desktop ON)
  endif()
  foreach(label ${labels})
    if(label IN_LIST PELTO_WINE_DESKTOP_LABELS)
      set(_desktop ON)
    endif()
  endforeach()
  set(_names ${target})
  set(_shards "")
  if(_parts GREATER 1)
    # A program whose main does not run parts would run whole in each of them.
    set(_has_main OFF)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$")
        file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} _text)
        if(_text MATCHES "PELTO_(SOCKET_)?TEST_MAIN\\(")
          set(_has_main ON)
        endif()
      endif()
    endforeach()
    if(NOT _has_main)
      message(FATAL_ERROR "${target} runs in ${_parts} parts under Wine, but its main is not PELTO_TEST_MAIN")
    endif()
    set(_names "")
    foreach(k RANGE 1 ${_parts})
      list(APPEND _names ${target}_part${k}of${_parts})
      list(APPEND _shards "${k}/${_parts}")
    endforeach()
  endif()
  foreach(name ${_names})
    set(_environment QT_QPA_PLATFORM=windows PELTO_WINE_TEST_LIMIT=${_limit} ${environment})
    if(_shards)
      list(POP_FRONT _shards _shard)
      list(APPEND _environment "PELTO_TEST_SHARD=${_shard}")
    endif()
    add_test(NAME ${name} COMMAND ${target})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${_timeout} LABELS "${labels};wine"
      ENVIRONMENT "${_environment}")
    if(_desktop)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()
