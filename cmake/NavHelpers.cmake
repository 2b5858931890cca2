# nav_library(<name> [SOURCES <files...>] [LINKS <targets...>])
# One static library of the calling folder: its *.cpp files (not its tests/), or only the given
# SOURCES where the folder also holds a command. Sources are globbed so that adding a file needs
# no edit here. The folders of the libraries it links are the only folders it may include.
function(nav_library name)
    cmake_parse_arguments(ARG "" "" "LINKS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(srcs ${ARG_SOURCES})
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    endif()
    if(NOT srcs)
        # A folder that holds only headers so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    else()
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
        nav_reuse_precompiled(${name} nav_pch_library)
        nav_unity(${name} ${srcs})
    endif()
    nav_record_layer(library ${name})
endfunction()

# nav_test(<name> [TIMEOUT <seconds>] [LINKS <targets...>] [THREADED <files...>] [ALONE <suites...>]
#          [WAITING <suites...>] [PCH <headers...>])
# One GoogleTest executable from <folder>/tests/*.cpp, its suites registered with CTest a few to
# a test (NavTestSuites.cmake); a suite may run TIMEOUT seconds (300 unless given). ALONE names
# suites that need a process of their own, since they meet state an earlier suite left behind. THREADED names the files of tests/
# that hold the tests the ThreadSanitizer stage runs, with the support files they need: a
# NAV_THREAD_SANITIZE build compiles only those into the executable (and builds a test without
# them only on request), since every other test already ran under AddressSanitizer. PCH names
# headers (from the source root) that most of the test files include, a test kit say: they join
# the program's precompiled header. WAITING names suites that mostly wait on a program they
# start (the scripted runs): where CTest is given test.sh's resource file, such a group takes a
# quarter of a core's share, any other group a whole one.
function(nav_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LINKS;THREADED;ALONE;WAITING;PCH" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT srcs)
        return()
    endif()
    if(NAV_THREAD_SANITIZE AND ARG_THREADED)
        list(TRANSFORM ARG_THREADED PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/tests/ OUTPUT_VARIABLE srcs)
        add_executable(${name} ${srcs})
    elseif(NAV_THREAD_SANITIZE)
        add_executable(${name} EXCLUDE_FROM_ALL ${srcs})
    else()
        add_executable(${name} ${srcs})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    if(NAV_FUZZ)
        # Tests need none of the fuzzer's coverage, which costs half again the compile time.
        target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
    # Every test file includes GoogleTest, whose parse and instantiations cost two seconds of a
    # sanitizer compile: made once for all test programs (nav_shared_precompiled_headers), or once
    # per program that adds its own kit's headers. (A clone in another folder misses the compiler
    # cache for the test files, whose precompiled header holds absolute paths.)
    if(ARG_PCH)
        # CMake gives its generated header the time of the first header on disk, so a changed
        # list would not make the header again in a build folder: this one changes with the list.
        set(list_header ${CMAKE_CURRENT_BINARY_DIR}/${name}_precompiled.h)
        file(CONFIGURE OUTPUT ${list_header}
            CONTENT "// ${name} precompiles: ${NAV_TEST_HEADERS} ${ARG_PCH} ${NAV_COMMON_HEADERS}\n")
        target_precompile_headers(${name} PRIVATE ${list_header} ${NAV_TEST_HEADERS})
        foreach(header IN LISTS ARG_PCH)
            target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/${header}")
        endforeach()
        nav_precompile_common(${name})
    else()
        nav_reuse_precompiled(${name} nav_pch_test)
    endif()
    nav_unity(${name} ${srcs})
    if(NOT NAV_THREAD_SANITIZE)
        # A test program starts once per suite: without position independence the loader has no
        # relocations to apply, a third of an empty start. ThreadSanitizer wants its programs PIE.
        target_link_options(${name} PRIVATE -no-pie)
    endif()
    # The suites' tests, read from the executable when CTest starts (NavTestSuites.cmake).
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    # The suite list is made again when the executable or these arguments change.
    string(MD5 arguments "${ARG_TIMEOUT}|${ARG_ALONE}|${ARG_WAITING}")
    string(SUBSTRING ${arguments} 0 8 arguments)
    file(GENERATE OUTPUT ${include_file} CONTENT
"include([==[${PROJECT_SOURCE_DIR}/cmake/NavTestSuites.cmake]==])
nav_add_test_suites([==[$<TARGET_FILE:${name}>]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==] ${ARG_TIMEOUT}
    [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_${arguments}.cmake]==] [==[${ARG_ALONE}]==] [==[${ARG_WAITING}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
    nav_record_layer(test ${name})
endfunction()

# The standard headers most files of the tree parse, about two seconds of each sanitizer compile:
# parsed once per build instead. C files are left as they are.
set(NAV_COMMON_HEADERS algorithm array atomic cmath condition_variable cstdint cstring deque filesystem
    functional limits list map memory mutex new optional set span sstream string string_view tuple
    unordered_map utility vector)
# What the test programs add to them.
set(NAV_TEST_HEADERS <gtest/gtest.h> <thread> <fstream>)
function(nav_precompile_common name)
    set(headers "")
    foreach(header IN LISTS NAV_COMMON_HEADERS)
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
    endforeach()
    target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# nav_shared_precompiled_headers()
# Called once the packages are found, before the folders: a precompiled header is made once for
# every target whose flags match it, instead of once per target (ninety of them cost a tenth of
# a cold sanitizer build). A header only loads into a compile of the same sanitizers and
# coverage, so there is one for the libraries, one for the libraries the fuzzer's coverage
# leaves out (nav_limit_fuzz_coverage), one for the fuzz targets and one for the test programs.
function(nav_shared_precompiled_headers)
    set(source ${CMAKE_BINARY_DIR}/nav_pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Makes the shared precompiled header of its target.\n")
    add_library(nav_pch_library OBJECT EXCLUDE_FROM_ALL ${source})
    nav_precompile_common(nav_pch_library)
    if(NAV_FUZZ)
        add_library(nav_pch_library_uncovered OBJECT EXCLUDE_FROM_ALL ${source})
        target_compile_options(nav_pch_library_uncovered PRIVATE -fno-sanitize=fuzzer-no-link)
        nav_precompile_common(nav_pch_library_uncovered)
    endif()
    if(NAV_FUZZ)
        add_library(nav_pch_fuzz OBJECT EXCLUDE_FROM_ALL ${source})
        target_compile_options(nav_pch_fuzz PRIVATE -fsanitize=fuzzer)
        nav_precompile_common(nav_pch_fuzz)
    endif()
    add_library(nav_pch_test OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(nav_pch_test PRIVATE GTest::gtest Threads::Threads)
    if(NAV_FUZZ)
        target_compile_options(nav_pch_test PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
    target_precompile_headers(nav_pch_test PRIVATE ${NAV_TEST_HEADERS})
    nav_precompile_common(nav_pch_test)
endfunction()

# A target takes the precompiled header of <holder> (one of the above) as its own.
function(nav_reuse_precompiled name holder)
    set_target_properties(${name} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${holder})
    add_dependencies(${name} ${holder})
endfunction()

# NAV_UNITY: a target compiles its files several to a compile, which parses the headers they
# share once. Only test.sh's ThreadSanitizer build uses it, so the sanitizer build still compiles
# every file by itself and shows an include a file lacks. A file that defines a file-local name
# another file of its target defines too, or that a later file would meet, compiles alone
# (NAV_UNITY_ALONE, paths from the source root).
set(NAV_UNITY_ALONE
    addresssearch/candidate_list.cpp
    addresssearch/tests/prefix_compare_test.cpp
    advisor/manoeuvre_pictogram.cpp
    advisor/signpost_collector.cpp
    advisor/tests/signpost_collector_test.cpp
    app/commands/destroy_popup_cmd.cpp
    app/commands/key_commands.cpp
    app/commands/load_popup_cmd.cpp
    app/commands/map_options_commands.cpp
    app/commands/map_popup_handler.cpp
    app/commands/navigation_view_commands.cpp
    app/commands/pin_popup_command.cpp
    app/commands/resolution_command.cpp
    app/commands/roll_menu_commands.cpp
    app/commands/route_plan_handlers.cpp
    app/commands/save_target_popup_command.cpp
    app/commands/setting_requesters.cpp
    app/commands/settings_command_factory.cpp
    app/commands/settings_switch_commands.cpp
    app/commands/store_route_popups.cpp
    app/commands/switch_dialog_command.cpp
    app/commands/tests/list_dialog_commands_test.cpp
    app/commands/tests/map_popup_handler_test.cpp
    app/commands/tests/pin_popup_command_test.cpp
    app/commands/tests/pin_popup_filler_test.cpp
    app/commands/tests/route_list_command_builders_test.cpp
    app/commands/tests/route_manager_cmd_test.cpp
    app/commands/tests/route_plan_handlers_test.cpp
    app/commands/tests/route_planning_entry_commands_test.cpp
    app/commands/tests/search_dialog_commands_test.cpp
    app/commands/tests/voice_popup_command_test.cpp
    app/commands/toggle_commands.cpp
    app/commands/voice_popup_command.cpp
    app/controls/animated_popup.cpp
    app/controls/complex_list.cpp
    app/controls/fade_rectangle.cpp
    app/controls/horizontal_cyclic_control.cpp
    app/controls/info.cpp
    app/controls/pin_input_field.cpp
    app/controls/roll_menu.cpp
    app/controls/route_list_entry.cpp
    app/controls/scrollable_list.cpp
    app/controls/text_field3.cpp
    app/controls/tmc_entry_control.cpp
    app/controls/two_line_text_field_store.cpp
    app/dialogs/search_dialogs.cpp
    app/fillers/fast_access_fillers.cpp
    app/fillers/list_box_filler_cmd.cpp
    app/fillers/map_mode_fillers.cpp
    app/fillers/map_options_fillers.cpp
    app/fillers/map_popup_fillers.cpp
    app/fillers/pin_popup_filler.cpp
    app/fillers/search_dialog_filler_cmd.cpp
    app/fillers/settings_dialog_filler.cpp
    app/fillers/single_click_fillers.cpp
    app/fillers/tests/add_ons_popup_filler_test.cpp
    app/fillers/tests/demo_fillers_test.cpp
    app/fillers/tests/fast_access_fillers_test.cpp
    app/fillers/tests/gps_dialog_filler_test.cpp
    app/fillers/tests/info_popup_body_filler_test.cpp
    app/fillers/tests/info_popup_country_block_test.cpp
    app/fillers/tests/info_popup_header_filler_test.cpp
    app/fillers/tests/logbook_status_filler_test.cpp
    app/fillers/tests/map_field_fillers_test.cpp
    app/fillers/tests/map_mode_fillers_test.cpp
    app/fillers/tests/pin_info_filler_test.cpp
    app/fillers/tests/route_list_filler_test.cpp
    app/fillers/tests/route_planning_dialog_filler_test.cpp
    app/fillers/tests/route_planning_list_filler_test.cpp
    app/fillers/tests/settings_dialog_filler_test.cpp
    app/fillers/tests/single_click_fillers_test.cpp
    app/fillers/tests/status_fillers_test.cpp
    app/fillers/tests/target_selection_fillers_test.cpp
    app/fillers/tests/tmc_detail_filler_test.cpp
    app/fillers/tests/tmc_dialog_fillers_test.cpp
    app/fillers/tests/tmc_status_filler_test.cpp
    app/fillers/tests/trip_info_fillers_test.cpp
    app/fillers/tests/voice_fillers_test.cpp
    app/fillers/tmc_detail_filler.cpp
    app/fillers/tmc_dialog_fillers.cpp
    app/fillers/trip_info_fillers.cpp
    app/mapscreen/map.cpp
    app/mapscreen/schematic.cpp
    app/my_gui.cpp
    app/tests/demo_player_test.cpp
    app/tests/generic_button_test.cpp
    app/tests/horizontal_cyclic_control_test.cpp
    app/tests/image_test.cpp
    app/tests/intersection_test.cpp
    app/tests/schematic_test.cpp
    app/tests/scrollable_list_test.cpp
    app/user_factory.cpp
    appcore/nav_app_core.cpp
    appcore/nav_app_core_jobs.cpp
    appcore/nav_app_core_recalc.cpp
    appcore/nav_session_state.cpp
    appcore/plugin_host.cpp
    appcore/poi_info_texts.cpp
    appcore/tests/dialog_history_entries_test.cpp
    appcore/tests/map_overlay_threads_test.cpp
    appcore/tests/session_state_test.cpp
    appcore/tests/settings_applier_test.cpp
    appcore/tests/settings_category_test.cpp
    appcore/tests/settings_option_test.cpp
    appcore/tests/settings_pages_test.cpp
    base/ini_file.cpp
    base/ini_profile_reader.cpp
    base/tests/ref_cnt_rep_pool_test.cpp
    base/text_file_reader.cpp
    base/utf8.cpp
    extcomp/ergl/comps/ergl/code/ergl_bitmap.cpp
    extcomp/ergl/comps/ergl/code/ergl_math.cpp
    extcomp/ergl/comps/ergl/code/ergl_polydraw.cpp
    extcomp/ergl/comps/ergl/code/ergl_polyfill_aa.cpp
    extcomp/ergl/comps/ergl/code/ergl_polyfill_tex.cpp
    extcomp/ergl/comps/ergl/code/ergl_primdraw.cpp
    extcomp/ergl/comps/ergl/code/ergl_primitive.cpp
    extcomp/ergl/comps/ergl/code/ergl_stretch.cpp
    extcomp/ergl/comps/ergl/code/ergl_texture.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_linedraw_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_linerun_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_polyfill_aa_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_polyfill_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_polyfill_tex_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_primdraw_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_primdraw_texture_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_primitive_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_rotate_test.cpp
    extcomp/ergl/comps/ergl/code/tests/ergl_wideline_test.cpp
    extcomp/ergl/comps/erimg/code/tests/erimg_png_test.cpp
    extcomp/gui/core/gfx_wrap_ergl_win.cpp
    extcomp/gui/core/gui.cpp
    extcomp/gui/core/gui_binary_stream_reader.cpp
    extcomp/gui/core/gui_check_box.cpp
    extcomp/gui/core/gui_event_handler.cpp
    extcomp/gui/core/gui_hotkeys_behaviour.cpp
    extcomp/gui/core/gui_properties.cpp
    extcomp/gui/core/gui_resource_manager.cpp
    extcomp/gui/core/gui_slider.cpp
    extcomp/gui/core/gui_stream_records.cpp
    extcomp/gui/core/gui_window.cpp
    extcomp/gui/core/gui_xml_stream_reader.cpp
    extcomp/gui/core/tests/event_dispatch_test.cpp
    extcomp/gui/core/tests/gfx_wrap_ergl_win_test.cpp
    mapdata/house_number_files.cpp
    mapdata/kwa_engine_links.cpp
    mapdata/tests/area_tree_test.cpp
    mapdata/tests/element_types_test.cpp
    mapdata/tests/name_file_test.cpp
    mapdata/tests/optimized_links_test.cpp
    navilib/avoided_sections.cpp
    navilib/component_context_impl.cpp
    navilib/core_log_facility.cpp
    navilib/core_poi_warner.cpp
    navilib/core_view_drawers.cpp
    navilib/gps_target_maker.cpp
    navilib/map_control_impl.cpp
    navilib/map_object_description.cpp
    navilib/road_attributes.cpp
    navilib/route_description_legs.cpp
    navilib/route_guidance.cpp
    navilib/routing_advice.cpp
    navilib/tests/fake_advisor.cpp
    navilib/tests/gps_target_maker_test.cpp
    navilib/tests/map_control_test.cpp
    navilib/tests/map_poi_category_test.cpp
    navilib/tests/navilib_core_test.cpp
    navilib/tests/onboard_server_test.cpp
    navilib/tests/road_attributes_test.cpp
    navilib/tests/route_calculation_drawer_test.cpp
    navilib/tests/route_guidance_test.cpp
    navilib/tests/route_manager_test.cpp
    navilib/tests/routing_impl_test.cpp
    navilib/tests/scripted_advisor.cpp
    navilib/tests/speech_composer_switch.cpp
    navilib/tests/target_storage_test.cpp
    navilib/tests/target_test.cpp
    navilib/tests/tmc_jobs_test.cpp
    navilib/tests/tmc_manager_test.cpp
    navilib/tests/tmc_parts_test.cpp
    navilib/tests/town_destinations_test.cpp
    navmgmt/device/pin_protection.cpp
    navmgmt/frame/route_information_advice.cpp
    navmgmt/info/info_popup_formatter.cpp
    navmgmt/info/selection_state_formatters.cpp
    navmgmt/map/map_view_cmds.cpp
    navmgmt/map/map_view_manager.cpp
    navmgmt/map/map_view_mode_cmds.cpp
    navmgmt/mapscreen/schematic_formatter.cpp
    navmgmt/route/favorite_cmds.cpp
    navmgmt/route/result_target_cmds.cpp
    navmgmt/route/route_blocking_cmds.cpp
    navmgmt/route/route_calculation_cmds.cpp
    navmgmt/route/route_cmds.cpp
    navmgmt/route/route_list_formatters.cpp
    navmgmt/route/route_plan_cmds.cpp
    navmgmt/route/stored_destination_cmds.cpp
    navmgmt/route/stored_route_cmds.cpp
    navmgmt/search/favorite_poi_categories.cpp
    navmgmt/search/poi_search_dialog_formatters.cpp
    navmgmt/search/result_choice_command.cpp
    navmgmt/search/search_item_requester.cpp
    navmgmt/search/search_result_cmds.cpp
    navmgmt/search/stored_target_texts.cpp
    navmgmt/start/start_flow.cpp
    navmgmt/start/start_up.cpp
    navmgmt/tests/route_advice.cpp
    navmgmt/tests/search_session_threads_test.cpp
    navmgmt/tests/send_position_formatter_test.cpp
    navmgmt/tests/stored_destination_cmds_test.cpp
    navmgmt/tmc/tmc_message_formatter.cpp
    platform/tests/flash_test.cpp
    poi/iterator_result_lists.cpp
    poi/place_result_items.cpp
    poi/result_resolver.cpp
    poi/tests/place_result_items_test.cpp
    poi/tests/poi_overmap_demo_test.cpp
    poi/tests/poi_overmap_documents_test.cpp
    poi/tests/poi_page_reader_test.cpp
    poi/tests/result_lists_test.cpp
    poi/tests/result_resolver_test.cpp
    poi/tests/result_text_test.cpp
    poi/tests/search_threads_test.cpp
    positioning/nmea_protocol.cpp
    positioning/position_interpolator.cpp
    positioning/segment_set.cpp
    positioning/tests/nmea_parser_test.cpp
    routing/link_length.cpp
    routing/link_projection.cpp
    routing/route_planner.cpp
    routing/route_search_assembly.cpp
    routing/route_sequence.cpp
    speech/speech_composer.cpp
    speech/svox_voice.cpp
    tmc/tests/tmc_engine_test.cpp
    tmc/tests/tmc_jobs_test.cpp)
# A target that NAV_UNITY_GROUPS (cmake/NavUnityGroups.cmake, made by tools/unity-groups.py) names
# compiles its files in the groups listed there instead: its files of NAV_UNITY_ALONE joined the
# groups they compile with, and a file no group lists compiles alone.
include(NavUnityGroups)
function(nav_unity name)
    if(NOT NAV_UNITY)
        return()
    endif()
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    set(grouped FALSE)
    foreach(entry IN LISTS NAV_UNITY_GROUPS)
        if(NOT entry MATCHES "^${name}:([0-9]+):(.*)$")
            continue()
        endif()
        set(group ${CMAKE_MATCH_1})
        string(REPLACE "," ";" members "${CMAKE_MATCH_2}")
        list(TRANSFORM members PREPEND ${PROJECT_SOURCE_DIR}/)
        set(present "")
        foreach(src IN LISTS ARGN)
            get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            if(src IN_LIST members)
                list(APPEND present ${src})
            endif()
        endforeach()
        if(present)
            set_source_files_properties(${present} PROPERTIES UNITY_GROUP ${name}_${group})
        endif()
        set(grouped TRUE)
    endforeach()
    if(grouped)
        set_target_properties(${name} PROPERTIES UNITY_BUILD_MODE GROUP)
        return()
    endif()
    foreach(src IN LISTS ARGN)
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${src})
        if(relative IN_LIST NAV_UNITY_ALONE)
            set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# Remembers a target and its folder for the layer graph; its links are read once every folder
# has been configured, so links added after the declaration count too.
function(nav_record_layer kind name)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY NAV_LAYER_TARGETS "${kind}|${name}|${folder}")
endfunction()

# Writes the layer graph, a line per target: "<library|test> <name> <folder> <linked targets...>".
function(nav_write_layer_graph file)
    get_property(entries GLOBAL PROPERTY NAV_LAYER_TARGETS)
    set(text "")
    foreach(entry IN LISTS entries)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 kind)
        list(GET fields 1 name)
        list(GET fields 2 folder)
        get_target_property(type ${name} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${name} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${name} LINK_LIBRARIES)
        endif()
        if(NOT links)
            set(links "")
        endif()
        # Only targets of this build can be layer edges; paths and imported libraries are dropped.
        set(names "")
        foreach(link IN LISTS links)
            if(TARGET ${link} AND NOT link MATCHES "::")
                list(APPEND names ${link})
            endif()
        endforeach()
        string(JOIN " " line ${kind} ${name} ${folder} ${names})
        string(APPEND text "${line}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()

# nav_fuzz_target(<name> [LINKS <targets...>] [COVER <libraries...>])
# A libFuzzer target from <folder>/<name>.cpp. In a NAV_FUZZ build (clang) it links libFuzzer
# and joins the list the fuzz runs read; elsewhere it links a main that replays files through
# it and stays out of the default build. Either way the layer graph knows it as code of its
# folder, so its includes are checked against its links. COVER names the only libraries whose
# coverage the target adds: one that links the application's upper floors would otherwise
# instrument most of the tree, and every script run of the program would pay for it.
function(nav_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "LINKS;COVER" ${ARGN})
    if(NAV_FUZZ)
        add_executable(${name} ${name}.cpp)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        nav_reuse_precompiled(${name} nav_pch_fuzz)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        set_property(GLOBAL APPEND PROPERTY NAV_FUZZ_RUNS ${name})
        if(ARG_COVER)
            set_property(GLOBAL APPEND PROPERTY NAV_FUZZ_COVER_ONLY ${ARG_COVER})
        else()
            set_property(GLOBAL APPEND PROPERTY NAV_FUZZ_TARGETS ${name})
        endif()
    else()
        add_executable(${name} EXCLUDE_FROM_ALL ${name}.cpp ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    nav_record_layer(library ${name})
endfunction()

# nav_limit_fuzz_coverage()
# Called once every folder is configured: the fuzzer's coverage stays only in the libraries some
# fuzz target links, directly or through others; the rest compile a third faster without it.
function(nav_limit_fuzz_coverage)
    get_property(pending GLOBAL PROPERTY NAV_FUZZ_TARGETS)
    set(reached "")
    while(pending)
        list(POP_FRONT pending target)
        if(NOT TARGET ${target} OR target IN_LIST reached)
            continue()
        endif()
        list(APPEND reached ${target})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(links ${target} LINK_LIBRARIES)
        endif()
        if(links)
            list(APPEND pending ${links})
        endif()
    endwhile()
    get_property(named GLOBAL PROPERTY NAV_FUZZ_COVER_ONLY)
    list(APPEND reached ${named})
    get_property(entries GLOBAL PROPERTY NAV_LAYER_TARGETS)
    foreach(entry IN LISTS entries)
        string(REPLACE "|" ";" fields "${entry}")
        list(GET fields 0 kind)
        list(GET fields 1 name)
        get_target_property(type ${name} TYPE)
        if(kind STREQUAL "library" AND type STREQUAL "STATIC_LIBRARY" AND NOT name IN_LIST reached)
            target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
            get_target_property(holder ${name} PRECOMPILE_HEADERS_REUSE_FROM)
            if(holder STREQUAL "nav_pch_library")
                nav_reuse_precompiled(${name} nav_pch_library_uncovered)
            endif()
        endif()
    endforeach()
endfunction()
