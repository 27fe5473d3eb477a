# The third-party libraries that scripts/deps cross-builds, as imported targets of the Windows
# presets. They are looked for only in the cache's prefix for this build's target, never on the
# build machine: $DOROVEV_DEPS/<target>, by default ~/.cache/dorovev/deps/<target> (or under
# $XDG_CACHE_HOME). A library that is missing there, or whose last build did not finish (it has
# no stamp), stops the configure with the command to run.
include(${CMAKE_CURRENT_LIST_DIR}/deps_root.cmake)
set(DOROVEV_DEPS_TARGET "${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32")
set(DOROVEV_DEPS_PREFIX "${DOROVEV_DEPS_ROOT}/${DOROVEV_DEPS_TARGET}")

# dorovev_import_dependency(NAME LIBRARY ARCHIVE): dorovev::NAME, the static ARCHIVE that
# scripts/deps built for LIBRARY, with the prefix's headers.
function(dorovev_import_dependency name library archive)
  set(location "${DOROVEV_DEPS_PREFIX}/lib/${archive}")
  if(NOT EXISTS "${DOROVEV_DEPS_PREFIX}/stamps/${library}" OR NOT EXISTS "${location}")
    message(FATAL_ERROR "${library} for ${DOROVEV_DEPS_TARGET} is not built in ${DOROVEV_DEPS_PREFIX}: "
                        "run scripts/deps (it builds the libraries of both Windows targets there)")
  endif()
  add_library(dorovev::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(dorovev::${name} PROPERTIES
    IMPORTED_LOCATION "${location}"
    INTERFACE_INCLUDE_DIRECTORIES "${DOROVEV_DEPS_PREFIX}/include")
endfunction()

dorovev_import_dependency(jpeg libjpeg-turbo libjpeg.a)
dorovev_import_dependency(ffi libffi libffi.a)

# libcurl on OpenSSL, for the network commands: users get the two OpenSSL libraries after it,
# the Windows libraries both call (sockets, the certificate store, the random source, the
# window station check, the event log), and CURL_STATICLIB, which curl.h needs to declare its
# functions without dllimport.
dorovev_import_dependency(openssl_crypto openssl libcrypto.a)
dorovev_import_dependency(openssl_ssl openssl libssl.a)
dorovev_import_dependency(curl curl libcurl.a)
set_property(TARGET dorovev::openssl_crypto APPEND PROPERTY
  INTERFACE_LINK_LIBRARIES ws2_32 crypt32 bcrypt user32 advapi32)
set_property(TARGET dorovev::openssl_ssl APPEND PROPERTY INTERFACE_LINK_LIBRARIES dorovev::openssl_crypto)
set_property(TARGET dorovev::curl APPEND PROPERTY INTERFACE_LINK_LIBRARIES dorovev::openssl_ssl ws2_32 crypt32 bcrypt)
set_property(TARGET dorovev::curl APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)

# mimetic, the MIME parser that splits retrieved mail into its parts.
dorovev_import_dependency(mimetic mimetic libmimetic.a)
