# What makes a build quicker without changing what it builds.

# The linker the compiler driver calls (its -fuse-ld= value). The test command
# links the sanitizer build with lld: ld.bfd spends most of that build's link
# time on the test programs' debug information.
set(NEMRA_LINKER "" CACHE STRING "Linker for every program, as -fuse-ld= takes it (lld, gold); empty: the compiler's default")
if(NEMRA_LINKER)
    add_link_options(-fuse-ld=${NEMRA_LINKER})
endif()

# Most of a source file's compile time in an unoptimised build goes to reading
# the standard library's headers (GoogleTest's too in the tests). Each KIND of
# code, "code" (the client's layers and program) or "tests", has one
# precompiled header, made for the first target that asks for it and reused
# by every later one: it must be compiled with the same flags and definitions
# as theirs.
function(nemra_precompiled target kind)
    get_property(owner GLOBAL PROPERTY nemra_pch_owner_${kind})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
        return()
    endif()
    set(headers <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <memory> <string> <vector>)
    if(kind STREQUAL "tests")
        list(PREPEND headers <gmock/gmock.h> <gtest/gtest.h>)
        list(APPEND headers <array> <filesystem> <fstream> <map> <optional> <set> <sstream> <string_view>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY nemra_pch_owner_${kind} ${target})
endfunction()

# Test programs are never shipped: in the optimised build their debug
# information is the line tables a backtrace needs, which GCC writes in a
# fraction of the time of the full information.
function(nemra_test_debug_info target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()
