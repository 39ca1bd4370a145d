# Warnings are errors only where the project's own scripts ask for it (scripts/build.sh turns
# PATCHER_WERROR on): a plain configure with another compiler or build type never fails on a warning.
option(PATCHER_WERROR "treat compiler warnings in the project's own code as errors" OFF)

function(patcher_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion)
    if(PATCHER_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
        # GCC 12 warns about overlapping copies inside libstdc++'s own string code at -O2 and above
        # (GCC bug 105329): it stays a warning.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-error=restrict)
        endif()
    endif()
endfunction()
