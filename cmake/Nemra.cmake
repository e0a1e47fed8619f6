# One static library per folder, made of every source file below it.
function(nemra_library name)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
    set(deps)
    foreach(dep IN LISTS ARGN)
        list(APPEND deps nemra_${dep})
    endforeach()
    if(sources)
        add_library(nemra_${name} STATIC ${sources})
        target_include_directories(nemra_${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(nemra_${name} PUBLIC ${deps})
    else()
        add_library(nemra_${name} INTERFACE)
        target_include_directories(nemra_${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(nemra_${name} INTERFACE ${deps})
    endif()
endfunction()

# A test program per folder of tests/, labelled with the folder.
function(nemra_test_folder folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(test_${folder} ${sources})
    target_link_libraries(test_${folder} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main ZLIB::ZLIB)
    if(TARGET nemra_data)
        add_dependencies(test_${folder} nemra_data)
    endif()
    target_compile_definitions(test_${folder} PRIVATE
        NEMRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NEMRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(test_${folder}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${folder} ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;NEMRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};NEMRA_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
