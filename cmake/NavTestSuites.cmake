# Read by CTest before it runs the tests of a folder (nav_test): registers one test per
# GoogleTest suite of a test executable, which runs the suite's tests in one process. A process
# per test started each sanitizer executable two thousand times and built every suite's shared
# fixture once per test. The suite list is read again only when the executable is newer.
function(nav_add_test_suites exe workdir timeout list_file)
    if(NOT EXISTS "${exe}")
        # Not built (yet): a test that fails and says so, rather than none.
        add_test("${exe}_NOT_BUILT" "${exe}")
        return()
    endif()
    if(NOT EXISTS "${list_file}" OR "${exe}" IS_NEWER_THAN "${list_file}")
        execute_process(COMMAND "${exe}" --gtest_list_tests WORKING_DIRECTORY "${workdir}"
            OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${exe} --gtest_list_tests failed (${status}):\n${listing}${errors}")
        endif()
        string(REPLACE "\n" ";" lines "${listing}")
        set(text "")
        foreach(line IN LISTS lines)
            # A suite's line starts in the first column and ends with its dot ("Suite." or
            # "Prefix/Suite.  # TypeParam = ..."); its tests follow indented.
            if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
                set(suite "${CMAKE_MATCH_1}")
                string(APPEND text "add_test([==[${suite}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
                    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] TIMEOUT ${timeout})\n")
            endif()
        endforeach()
        file(WRITE "${list_file}" "${text}")
    endif()
    include("${list_file}")
endfunction()
