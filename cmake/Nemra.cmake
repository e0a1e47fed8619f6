# What every library of the client's code compiles with: the one precompiled
# header of its kind, unity batches, and the fuzz targets' coverage where they
# are built (CMakeLists.txt). Its flags must be the same for every library,
# which share the header.
#
# The sanitizer build optimises the client's code a little (-O1, as the
# sanitizers' makers advise): unoptimised, the tests took a fifth more
# processor time, most of it in the frames the client draws in the end-to-end
# tests. The checks stay; the tests' own code stays unoptimised.
function(nemra_code_library target)
    nemra_precompiled(${target} code)
    nemra_unity(${target} ${NEMRA_UNITY_BATCH})
    target_compile_options(${target} PRIVATE ${NEMRA_FUZZ_COVERAGE})
    if(NEMRA_SANITIZE)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O1>)
    endif()
endfunction()

# One static library per folder, made of every source file below it. A library
# sees only its own folder and the folders of the layers it names (and what
# those see): its include root holds links to exactly those folders, so an
# include of a higher layer does not compile.
function(nemra_library name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${root})
    file(GLOB old_links LIST_DIRECTORIES true ${root}/*)
    foreach(link IN LISTS old_links)
        file(REMOVE ${link})
    endforeach()
    set(deps)
    foreach(folder IN ITEMS ${name} ${ARGN})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
        if(NOT folder STREQUAL name)
            list(APPEND deps nemra_${folder})
        endif()
    endforeach()
    if(sources)
        add_library(nemra_${name} STATIC ${sources})
        nemra_code_library(nemra_${name})
        target_include_directories(nemra_${name} PUBLIC ${root} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(nemra_${name} PUBLIC ${deps})
    else()
        add_library(nemra_${name} INTERFACE)
        target_include_directories(nemra_${name} INTERFACE ${root} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(nemra_${name} INTERFACE ${deps})
    endif()
endfunction()

# A test program per folder of tests/, labelled with the folder. Every test
# starts with the quiet wiring of tests/support installed. The support files
# that several programs share are compiled once, in their own libraries
# (nemra_shared_test_sources, tests/CMakeLists.txt); a program links them.
function(nemra_test_folder folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(shared IN LISTS nemra_shared_test_sources)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${shared})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(test_${folder} ${sources})
    target_link_libraries(test_${folder} PRIVATE ${ARGN} nemra_testsupport nemra_testmain GTest::gtest GTest::gmock
        ZLIB::ZLIB)
    if(TARGET nemra_data)
        add_dependencies(test_${folder} nemra_data)
    endif()
    nemra_test_code(test_${folder})
    nemra_test_suites(test_${folder} ${folder}
        "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;NEMRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};NEMRA_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# What every target of test code compiles with: where the sources and the
# build lie, the one precompiled header of GoogleTest and the standard library,
# and in the optimised build unity batches, its optimisation and debug information
# (cmake/BuildSpeed.cmake).
function(nemra_test_code target)
    target_compile_definitions(${target} PRIVATE
        NEMRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NEMRA_BINARY_DIR="${CMAKE_BINARY_DIR}" NEMRA_PYTHON="${NEMRA_PYTHON}")
    nemra_precompiled(${target} tests)
    nemra_unity_tests(${target})
    nemra_test_build_flags(${target})
endfunction()

# The limit of every test: one that hangs is ended and named within 5 minutes
# on 2 cores shared with other work. With 8 tests at once on 2 cores the
# slowest unit suite took 25 s (gui:Gallery; the input sweeps run in shards,
# cmake/NemraSuites.cmake) and the slowest end-to-end scenario 62 s
# (exit_signal: three clients whose saves are slowed down on purpose).
set(NEMRA_TEST_LIMIT 280)

# One test per GoogleTest suite of a test program, labelled LABEL, each running
# the suite's cases in one process. The suites are listed when ctest starts,
# after the program was built or changed (cmake/NemraSuites.cmake).
function(nemra_test_suites target label environment)
    set(program $<TARGET_FILE:${target}>)
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
    set(lister ${CMAKE_SOURCE_DIR}/cmake/NemraSuites.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"if(NOT EXISTS [==[${program}]==])
    add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
    return()
endif()
if(NOT EXISTS [==[${suites_file}]==]
        OR [==[${program}]==] IS_NEWER_THAN [==[${suites_file}]==]
        OR [==[${include_file}]==] IS_NEWER_THAN [==[${suites_file}]==]
        OR [==[${lister}]==] IS_NEWER_THAN [==[${suites_file}]==])
    set(PROGRAM [==[${program}]==])
    set(SUITES_FILE [==[${suites_file}]==])
    set(LABEL [==[${label}]==])
    set(ENVIRONMENT [==[${environment}]==])
    set(WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(TIMEOUT_SUITE ${NEMRA_TEST_LIMIT})
    include([==[${lister}]==])
endif()
if(EXISTS [==[${suites_file}.failed]==])
    include([==[${suites_file}.failed]==])
else()
    include([==[${suites_file}]==])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
