# Warning flags for the project's own targets.
function(dorna_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
    -Wno-sign-conversion $<$<BOOL:${DORNA_WERROR}>:-Werror>)
endfunction()
