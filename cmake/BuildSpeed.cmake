# What makes a build quicker without changing what it builds.

# The linker the compiler driver calls (its -fuse-ld= value). The test command
# links the sanitizer build with lld: ld.bfd spends most of that build's link
# time on the test programs' debug information.
set(NEMRA_LINKER "" CACHE STRING "Linker for every program, as -fuse-ld= takes it (lld, gold); empty: the compiler's default")
if(NEMRA_LINKER)
    add_link_options(-fuse-ld=${NEMRA_LINKER})
endif()

# Unity builds of the client's code (its layers, its program, the data
# generator) and of the tests: a target compiles its sources in batches, one
# run of the compiler per batch. Most of a source file's compile time goes to
# the headers it includes and to the inline functions and templates they
# define (GoogleTest's in the tests), which the compiler compiles again in
# every file: a batch does that once (the optimised build compiles the
# client's code in about a third of the time). Names private to a source
# file (in an unnamed namespace or static, macros too) must be distinct
# within its target, whatever the batches, as a batch sees them all; a file
# that cannot share a batch says why and sets SKIP_UNITY_BUILD_INCLUSION.
#
# The client's code compiles in batches of 16 files: in batches of 64 the
# run command's first build took half a minute longer on 2 cores, with fewer
# files left to compile side by side at its end. The tests compile in
# batches of 64, one batch for most test programs: the test command builds
# them twice, side by side, and the sanitizer build takes a third less time
# than with each test file compiled alone.
#
# A test file's unqualified name can quietly find a private one of a file
# before it in its batch (every file's unnamed namespace is the batch's one).
# The unoptimised build (the sanitizer build) batches the test files in the
# opposite order to the optimised one, and both run every unit test: of two
# test files, each comes first in one of the builds, where the other's names
# cannot reach it.
option(NEMRA_UNITY_BUILD "Compile the client's code and the tests in batches of source files" ON)
set(NEMRA_UNITY_BATCH 16 CACHE STRING "Source files of the client's code per batch of a unity build")
set(NEMRA_UNITY_TEST_BATCH 64 CACHE STRING "Test files per batch of a unity build")
foreach(setting IN ITEMS NEMRA_UNITY_BATCH NEMRA_UNITY_TEST_BATCH)
    if(NOT ${setting} MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "${setting}: '${${setting}}' is not a number of files (1 or more)")
    endif()
endforeach()
# nemra_unity(TARGET SIZE): TARGET compiles in batches of SIZE files.
function(nemra_unity target size)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${NEMRA_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${size})
endfunction()
function(nemra_unity_tests target)
    nemra_unity(${target} ${NEMRA_UNITY_TEST_BATCH})
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        get_target_property(sources ${target} SOURCES)
        list(REVERSE sources)
        set_target_properties(${target} PROPERTIES SOURCES "${sources}")
    endif()
endfunction()

# Most of a source file's compile time in an unoptimised build goes to reading
# the standard library's headers (GoogleTest's too in the tests). Each KIND of
# code, "code" (the client's layers and program) or "tests", has one
# precompiled header, made for the first target that asks for it and reused
# by every later one: it must be compiled with the same flags and definitions
# as theirs.
#
# Where the build is position independent (the hardened ones), a library's
# compile line differs from a program's (CMake's -fPIC, which
# cmake/Hardening.cmake overrides with -fPIE), and a header must be
# precompiled with the flags of the code that reads it: each kind has one
# header for its libraries and one for its programs.
#
# The builds for players compile the client's code without it: they must give
# the same bytes in any folder, and GCC's choices in the debug information
# (which of a variable's locations .debug_loclists names, which moves the
# program's build id) followed the length of the precompiled header's path,
# which lies in the build folder. There it saved a twentieth of the compile
# time of the client's code; the unity batches already read each header once
# per batch.
function(nemra_precompiled target kind)
    if(kind STREQUAL "code" AND NEMRA_FOLDER_FREE)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    set(slot ${kind})
    if(type STREQUAL "EXECUTABLE")
        string(APPEND slot "_programs")
    endif()
    get_property(owner GLOBAL PROPERTY nemra_pch_owner_${slot})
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
    set_property(GLOBAL PROPERTY nemra_pch_owner_${slot} ${target})
endfunction()

# Test programs are never shipped. In the optimised build the code under
# test is compiled as players get it, and the tests' own code only drives
# it: that is optimised less (-Og, which keeps _FORTIFY_SOURCE's checks), and
# its debug information is the line tables a backtrace needs, which GCC
# writes in a fraction of the time of the full information.
#
# A test's base class is often a fixture in an unnamed namespace, which GCC
# warns about (-Wsubobject-linkage) wherever it stands in an included file,
# and in a batch every test file is one.
function(nemra_test_build_flags target)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>"
        "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
endfunction()
