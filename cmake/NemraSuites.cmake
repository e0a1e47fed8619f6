# Run by ctest (see nemra_test_suites in Nemra.cmake): lists the cases of a
# test program and writes one test per suite to SUITES_FILE, each running its
# suite's cases in one process. Starting a sanitized program and its leak
# check at exit costs about a second, more than most cases take.
#
# In: PROGRAM, SUITES_FILE, LABEL, ENVIRONMENT, WORKING_DIR, TIMEOUT_SUITE,
# TIMEOUT_SWEEP.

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
        endif()
    elseif(suite AND line MATCHES "^  ([^ #]+)")
        if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
            math(EXPR cases_${suite} "${cases_${suite}} + 1")
        endif()
    endif()
endforeach()

set(text "")
foreach(suite IN LISTS suites)
    if(cases_${suite} EQUAL 0)
        continue()
    endif()
    # The suites with the most cases start first when ctest has no times of
    # its own yet.
    set(timeout ${TIMEOUT_SUITE})
    set(cost ${cases_${suite}})
    # An input sweep is one case that takes minutes: it starts with the first.
    if(suite MATCHES "Sweep$")
        set(cost 400)
        set(timeout ${TIMEOUT_SWEEP})
    endif()
    # Named after the program's label too: two programs may have a suite of
    # the same name.
    string(APPEND text
        "add_test([==[${LABEL}:${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${LABEL}:${suite}]==] PROPERTIES LABELS [==[${LABEL}]==]"
        " WORKING_DIRECTORY [==[${WORKING_DIR}]==] ENVIRONMENT [==[${ENVIRONMENT}]==]"
        " TIMEOUT ${timeout} COST ${cost})\n")
endforeach()
file(WRITE "${SUITES_FILE}" "${text}")
