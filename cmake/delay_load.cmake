# System DLLs that the programs load on the first call into them rather than at start-up: the
# network stack and TLS's certificate store and random source (the network commands), COM and
# Automation (VBScript, ADO, the file dialogs), ODBC (the database commands), the multimedia
# library (PlaySound), the common dialogs and the common controls. A macro that uses none of
# them never loads them.
#
# For each, cmake/delay-import-library turns the toolchain's import library into a delay-import
# library of the same name in the build tree, whose folder comes first on every link line: the
# existing `-lws2_32` and friends pick it up unchanged. mingw-w64's runtime (libmingwex) holds
# the helper that loads a DLL on the first call and resolves each function on its first use.
set(DOROVEV_DELAY_LOADED ws2_32 crypt32 bcrypt odbc32 ole32 oleaut32 winmm comdlg32 comctl32)
set(DOROVEV_DELAY_LIBRARY_DIR "${CMAKE_BINARY_DIR}/delay-load")

string(REGEX REPLACE "-g\\+\\+(-posix)?$" "" _dorovev_delay_target "${CMAKE_CXX_COMPILER}")
get_filename_component(_dorovev_delay_target "${_dorovev_delay_target}" NAME)
set(_dorovev_delay_script "${CMAKE_CURRENT_LIST_DIR}/delay-import-library")
file(SHA256 "${_dorovev_delay_script}" _dorovev_delay_script_digest)

foreach(dll IN LISTS DOROVEV_DELAY_LOADED)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${dll}.a
                  OUTPUT_VARIABLE original OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${original}" OR NOT EXISTS "${original}")
    message(FATAL_ERROR "the toolchain has no import library lib${dll}.a to delay-load ${dll}.dll from")
  endif()
  # Made again when the toolchain's library or the script changes.
  file(SHA256 "${original}" original_digest)
  set(output "${DOROVEV_DELAY_LIBRARY_DIR}/lib${dll}.a")
  set(stamp "${output}.stamp")
  set(expected "${original} ${original_digest} ${_dorovev_delay_script_digest}")
  set(current "")
  if(EXISTS "${stamp}" AND EXISTS "${output}")
    file(READ "${stamp}" current)
  endif()
  if(NOT current STREQUAL expected)
    execute_process(COMMAND "${_dorovev_delay_script}" ${_dorovev_delay_target} "${original}" "${output}" ${dll}.dll
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not make the delay-import library of ${dll}.dll")
    endif()
    file(WRITE "${stamp}" "${expected}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_dorovev_delay_script}")
link_directories(BEFORE "${DOROVEV_DELAY_LIBRARY_DIR}")
