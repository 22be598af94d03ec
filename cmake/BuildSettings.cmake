# Settings of the build: fixed in the built program, never read from "config.ini".
# The defaults point at the local sandbox service on its fixed demo ports. A release build for a
# real service passes its own host and keys on the cmake command line; no real key is committed.
set(PELTO_SERVICE_HOST "localhost:18443" CACHE STRING "host[:port] of the payment service (HTTPS)")
set(PELTO_SOCKET_PORT "10089" CACHE STRING "port of the service's secure websocket")
set(PELTO_SIGN_KEY "PeltoSandboxSignKey-0123456789ab" CACHE STRING "32-character request-signing key")
set(PELTO_AES_KEY "Hq7TmWe2RbNc4KsP" CACHE STRING "16-character AES key of logged and stored secrets")
set(PELTO_EXTRA_CA "${CMAKE_SOURCE_DIR}/.sandbox-ca/ca.pem" CACHE STRING
    "CA file trusted besides the system store (sandbox builds only; empty for none)")

string(LENGTH "${PELTO_SIGN_KEY}" _sign_len)
if(NOT _sign_len EQUAL 32)
  message(FATAL_ERROR "PELTO_SIGN_KEY must be 32 characters")
endif()
string(LENGTH "${PELTO_AES_KEY}" _aes_len)
if(NOT _aes_len EQUAL 16)
  message(FATAL_ERROR "PELTO_AES_KEY must be 16 characters")
endif()

# The version code that comes with the version name (the update chain's number; the fourth part
# of the Windows program's file version).
set(PELTO_VERSION_CODE 6)

# The extra CA as the program finds it at run time. A Windows program is copied to the shop as a
# folder, so there the file travels beside the program under a fixed name (a relative path is taken
# from the program's folder); elsewhere the program reads the build's file where it is.
set(PELTO_EXTRA_CA_RUNTIME "${PELTO_EXTRA_CA}")
if(WIN32 AND PELTO_EXTRA_CA)
  set(PELTO_EXTRA_CA_RUNTIME "extra-ca.pem")
endif()

set(PELTO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${PELTO_GENERATED_DIR}/BuildSettings.h @ONLY)
