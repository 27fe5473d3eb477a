# What travels inside every compiled macro keeps no debugging information (a tenth of the
# size, and a start about twice as fast under Wine). The information goes to <file>.debug
# beside the file, which gdb finds through the link the file keeps.
function(dorovev_strip_after_build target)
  if(CMAKE_OBJCOPY)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
