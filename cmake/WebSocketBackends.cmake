# Which websocket backends the program is built with (app/service/WebSocketConnection):
#   PELTO_WEBSOCKET_BACKENDS  a list of "qt" (Qt WebSockets is found) and "curl" (always: libcurl
#                             makes the connection, the program speaks the websocket); the first is
#                             the one used.
# Set it on the command line to choose by hand. Qt5::WebSockets is linked when "qt" is in it.
find_package(Qt5WebSockets 5.15 QUIET)

if(NOT DEFINED PELTO_WEBSOCKET_BACKENDS)
  set(_backends "")
  if(Qt5WebSockets_FOUND)
    list(APPEND _backends qt)
  endif()
  # libcurl makes the connection alone (proxy, TLS); the program writes and reads the websocket
  # itself, so any libcurl with TLS serves.
  list(APPEND _backends curl)
  # Not cached: a later configure decides afresh.
  set(PELTO_WEBSOCKET_BACKENDS "${_backends}")
endif()
if(NOT PELTO_WEBSOCKET_BACKENDS)
  message(FATAL_ERROR "PELTO_WEBSOCKET_BACKENDS names no websocket backend")
endif()
if("qt" IN_LIST PELTO_WEBSOCKET_BACKENDS AND NOT Qt5WebSockets_FOUND)
  message(FATAL_ERROR "PELTO_WEBSOCKET_BACKENDS names qt, but Qt WebSockets is not found")
endif()
message(STATUS "Websocket backends: ${PELTO_WEBSOCKET_BACKENDS}")
