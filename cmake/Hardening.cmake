# Every build a player runs (the run command's, the package's, the optimised
# test build) is hardened as Debian hardens its packages: the client parses
# what servers on the internet send it. The flags come from dpkg-buildflags
# where it is installed, so the build follows Debian's defaults as they
# change; elsewhere from the same list written out.
#
# The sanitizer build goes without: AddressSanitizer checks every access
# itself, and _FORTIFY_SOURCE's checked copies of the string and memory
# functions would go around its interceptors (the faults it reports would be
# found later, or by the weaker check). No player runs that build.
#
# Reproducible builds: the source and build folders are mapped out of debug
# information and __FILE__, so two builds of one commit in different folders
# give the same programs. (The client's crash reports name a source file by
# its base name only.)
option(NEMRA_HARDENING "Build with Debian's hardening flags (off in the sanitizer build)" ON)

include(CheckCXXCompilerFlag)

# Set where the client's code must compile to the same bytes in any folder
# (cmake/BuildSpeed.cmake leaves its precompiled header out there).
set(NEMRA_FOLDER_FREE OFF)
if(NOT NEMRA_HARDENING OR NEMRA_SANITIZE)
    return()
endif()
set(NEMRA_FOLDER_FREE ON)

# Both folders become "." (the later map wins where both match, a build
# folder inside the source tree): a debugger started in the source folder
# finds the sources, and the build folder's name leaves no trace.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
# The static libraries go only into the programs, which are PIE: they
# compile -fPIE as well (after CMake's -fPIC, the later one counts). With
# -fPIC, GCC keeps every global function of a library interposable, as a
# shared library's, and inlines none of them: the game screen's frame took a
# ninth longer than unhardened.
add_compile_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,STATIC_LIBRARY>:-fPIE>)

find_program(NEMRA_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(NEMRA_DPKG_BUILDFLAGS)
set(nemra_compile_flags)
set(nemra_link_flags)
if(NEMRA_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${NEMRA_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
        if(failed)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
        endif()
        separate_arguments(flags UNIX_COMMAND "${flags}")
        foreach(flag IN LISTS flags)
            # The build type chooses optimisation and debug information; the
            # folders are mapped above, for the build folder as well.
            if(flag MATCHES "^-(g[0-9]*|O.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
                continue()
            endif()
            if(kind STREQUAL "LDFLAGS")
                list(APPEND nemra_link_flags ${flag})
            else()
                list(APPEND nemra_compile_flags ${flag})
            endif()
        endforeach()
    endforeach()
else()
    set(nemra_compile_flags -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
    set(nemra_link_flags -Wl,-z,relro -Wl,-z,now)
endif()
# Control-flow protection (Intel CET) where the compiler knows it: Debian 12
# has it only in its compiler's defaults on some architectures.
check_cxx_compiler_flag(-fcf-protection nemra_has_cf_protection)
if(nemra_has_cf_protection AND NOT "-fcf-protection" IN_LIST nemra_compile_flags)
    list(APPEND nemra_compile_flags -fcf-protection)
endif()
list(REMOVE_DUPLICATES nemra_compile_flags)
# _FORTIFY_SOURCE needs the optimiser; a debug build would only warn of it.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(FILTER nemra_compile_flags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
endif()
add_compile_options(${nemra_compile_flags})
add_link_options(${nemra_link_flags})
message(STATUS "Hardening: ${nemra_compile_flags} ${nemra_link_flags}")
