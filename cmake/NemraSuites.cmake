# Run by ctest (see nemra_test_suites in Nemra.cmake): lists the cases of a
# test program and writes one test per suite to SUITES_FILE, each running its
# suite's cases in one process. Starting a sanitized program and its leak
# check at exit costs about a second, more than most cases take. An input
# sweep (a suite named ...Sweep) is the exception: each of its cases is a
# shard of minutes of inputs (tests/support/SweepShards.h), and a test of its
# own, so that the shards run side by side.
#
# In: PROGRAM, SUITES_FILE, LABEL, ENVIRONMENT, WORKING_DIR, TIMEOUT_SUITE.

# Listing the cases takes seconds on a busy machine.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 120
    RESULT_VARIABLE result
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors)
if(NOT result EQUAL 0)
    # A test that runs the listing again, so the run fails and shows why; the
    # list is made anew at the next run.
    file(WRITE "${SUITES_FILE}.failed"
        "add_test([==[${LABEL}:ListCases]==] [==[${PROGRAM}]==] --gtest_list_tests)\n"
        "set_tests_properties([==[${LABEL}:ListCases]==] PROPERTIES LABELS [==[${LABEL}]==]"
        " WORKING_DIRECTORY [==[${WORKING_DIR}]==] ENVIRONMENT [==[${ENVIRONMENT}]==] TIMEOUT 120)\n")
    file(REMOVE "${SUITES_FILE}")
    return()
endif()
file(REMOVE "${SUITES_FILE}.failed")

# The listing has a suite per line ("Suite." or "Prefix/Suite/0.  # TypeParam
# = ...") followed by its cases, each indented by two spaces.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        if(suite MATCHES "^DISABLED_|/DISABLED_")
            set(suite)
        else()
            list(APPEND suites "${suite}")
            set(cases_${suite} 0)
            set(names_${suite})
        endif()
    elseif(suite AND line MATCHES "^  ([^ #]+)")
        set(case "${CMAKE_MATCH_1}")
        if(NOT case MATCHES "^DISABLED_")
            math(EXPR cases_${suite} "${cases_${suite}} + 1")
            list(APPEND names_${suite} "${case}")
        endif()
    endif()
endforeach()

# One test, NAME, running the cases that FILTER selects.
macro(nemra_suite_test name filter cost)
    string(APPEND text
        "add_test([==[${LABEL}:${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${LABEL}:${name}]==] PROPERTIES LABELS [==[${LABEL}]==]"
        " WORKING_DIRECTORY [==[${WORKING_DIR}]==] ENVIRONMENT [==[${ENVIRONMENT}]==]"
        " TIMEOUT ${TIMEOUT_SUITE} COST ${cost})\n")
endmacro()

set(text "")
foreach(suite IN LISTS suites)
    if(cases_${suite} EQUAL 0)
        continue()
    endif()
    # Named after the program's label too: two programs may have a suite of
    # the same name. The longest tests start first when ctest has no times
    # of its own yet: a suite's cost is its number of cases, and a sweep's
    # shard takes as long as the largest suites.
    if(suite MATCHES "Sweep$")
        foreach(case IN LISTS names_${suite})
            nemra_suite_test("${suite}.${case}" "${suite}.${case}" 100)
        endforeach()
    else()
        nemra_suite_test("${suite}" "${suite}.*" ${cases_${suite}})
    endif()
endforeach()
file(WRITE "${SUITES_FILE}" "${text}")
