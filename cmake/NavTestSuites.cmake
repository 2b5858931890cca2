# Read by CTest before it runs the tests of a folder (nav_test): registers one test per group of
# up to NAV_SUITES_PER_TEST GoogleTest suites of a test executable, each group in one process. A
# process per test started each sanitizer executable two thousand times and built every suite's
# shared fixture once per test; a process per suite still spent a third of the test stage
# starting programs. A group is named after its first suite ("Suite" or "Suite+2" for it and the
# two after it). The suite list is read again only when the executable is newer.
set(NAV_SUITES_PER_TEST 4)
# A group's share of the resource "cpu_quarters" (test.sh gives CTest four per core): a group
# that computes takes a core; a scripted run, which mostly waits on the program it plays, a
# quarter, so that four of them share a core. Without a resource file CTest ignores them.
set(NAV_COMPUTING_SHARE 4)
set(NAV_WAITING_SHARE 1)

function(nav_add_test_suites exe workdir timeout list_file alone waiting)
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
        set(suites "")
        foreach(line IN LISTS lines)
            # A suite's line starts in the first column and ends with its dot ("Suite." or
            # "Prefix/Suite.  # TypeParam = ..."); its tests follow indented.
            if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
                list(APPEND suites "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        set(text "")
        # A group may hold more than one long suite.
        math(EXPR group_timeout "${timeout} * 2")
        list(LENGTH suites count)
        set(first 0)
        while(first LESS count)
            math(EXPR last "${first} + ${NAV_SUITES_PER_TEST} - 1")
            if(last GREATER_EQUAL count)
                math(EXPR last "${count} - 1")
            endif()
            list(GET suites ${first} name)
            # A suite that must run alone ends the group before it, or is a group of its own.
            set(filter "")
            foreach(i RANGE ${first} ${last})
                list(GET suites ${i} suite)
                # (CTest reads this file without the project's policies: no IN_LIST.)
                list(FIND alone "${suite}" found)
                if(i GREATER first AND NOT found EQUAL -1)
                    math(EXPR last "${i} - 1")
                    break()
                endif()
                string(APPEND filter "${suite}.*:")
                if(NOT found EQUAL -1)
                    set(last ${i})
                    break()
                endif()
            endforeach()
            string(REGEX REPLACE ":$" "" filter "${filter}")
            list(FIND waiting "${name}" found)
            if(found EQUAL -1 OR last GREATER first)
                set(share ${NAV_COMPUTING_SHARE})
            else()
                set(share ${NAV_WAITING_SHARE})
            endif()
            if(last GREATER first)
                math(EXPR more "${last} - ${first}")
                string(APPEND name "+${more}")
            endif()
            string(APPEND text "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${filter}]==])\n"
                "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] TIMEOUT ${group_timeout}\n"
                "    RESOURCE_GROUPS cpu_quarters:${share})\n")
            math(EXPR first "${last} + 1")
        endwhile()
        file(WRITE "${list_file}" "${text}")
    endif()
    include("${list_file}")
endfunction()
