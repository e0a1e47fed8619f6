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
        target_include_directories(nemra_${name} PUBLIC ${root} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(nemra_${name} PUBLIC ${deps})
    else()
        add_library(nemra_${name} INTERFACE)
        target_include_directories(nemra_${name} INTERFACE ${root} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(nemra_${name} INTERFACE ${deps})
    endif()
endfunction()

# A test program per folder of tests/, labelled with the folder. Every test
# starts with the quiet wiring of tests/support installed.
function(nemra_test_folder folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(test_${folder} ${sources})
    target_link_libraries(test_${folder} PRIVATE ${ARGN} nemra_testsupport nemra_testmain GTest::gtest GTest::gmock
        ZLIB::ZLIB)
    if(TARGET nemra_data)
        add_dependencies(test_${folder} nemra_data)
    endif()
    target_compile_definitions(test_${folder} PRIVATE
        NEMRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NEMRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # Listing a test program's cases takes seconds on a busy machine.
    gtest_discover_tests(test_${folder}
        DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS ${folder} ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;NEMRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};NEMRA_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
