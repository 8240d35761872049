# Helpers that turn each folder into a library and each test or benchmark file into its own program,
# so that a file being worked on in one folder never stops another folder from building.

# orvanto_library(NAME SOURCES <files...> LIBS <targets...>)
# A folder with no sources yet becomes an INTERFACE library that still carries its dependencies.
function(orvanto_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# What every test program runs in: no display, the C locale and UTC, whatever the machine's own
# settings; and how long one test may take.
set(ORVANTO_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;LANG=C;TZ=UTC")
set(ORVANTO_TEST_TIMEOUT 300)

# In the sanitizer build (ORVANTO_SANITIZE) the tests also get the sanitizers' options: any fault
# or undefined behaviour stops the test with its stack, and leaks are reported except for those
# listed in tests/lsan_suppressions.txt (memory that Qt and the libraries under it keep for the
# life of the process, not ours).
if(ORVANTO_SANITIZE)
    set(ORVANTO_ASAN_OPTIONS
        "detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1")
    list(APPEND ORVANTO_TEST_ENVIRONMENT
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_suppressions.txt:print_suppressions=0"
        "ASAN_OPTIONS=${ORVANTO_ASAN_OPTIONS}")
    # Tests that measure the program's resident memory after closing what they opened: ASan's
    # quarantine keeps up to 256 MB of freed blocks from being used again, which such a test would
    # count as memory the program kept. They run without the quarantine (a use after free is then
    # caught only while the block has not been handed out again).
    set(ORVANTO_TESTS_WITHOUT_QUARANTINE
        "Fallos.CincuentaVentanasAbiertasYCerradasDevuelvenLoQueTenian")
    set(ORVANTO_TEST_ENVIRONMENT_WITHOUT_QUARANTINE
        "ASAN_OPTIONS=${ORVANTO_ASAN_OPTIONS}:quarantine_size_mb=0")
endif()

# orvanto_tests(DIR <folder> LIBS <targets...> [MAIN <target>])
# Every test_*.cpp of the folder becomes one test program, discovered by CTest. Tests run in
# ORVANTO_TEST_ENVIRONMENT (those in ORVANTO_TESTS_WITHOUT_QUARANTINE with
# ORVANTO_TEST_ENVIRONMENT_WITHOUT_QUARANTINE over it) with a timeout of ORVANTO_TEST_TIMEOUT
# seconds each.
function(orvanto_tests)
    cmake_parse_arguments(ARG "" "DIR;MAIN" "LIBS" ${ARGN})
    if(NOT ARG_MAIN)
        set(ARG_MAIN orvanto_test_main)
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${ARG_DIR}/test_*.cpp)
    foreach(src ${test_sources})
        get_filename_component(test_name ${src} NAME_WE)
        add_executable(${test_name} ${src})
        target_link_libraries(${test_name} PRIVATE ${ARG_LIBS} ${ARG_MAIN} GTest::gtest GTest::gmock)
        target_include_directories(${test_name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        target_compile_definitions(${test_name} PRIVATE
            ORVANTO_BOARD_PROGRAM="$<TARGET_FILE:orvanto-board>"
            ORVANTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
        add_dependencies(${test_name} orvanto-board)
        gtest_discover_tests(${test_name}
            DISCOVERY_TIMEOUT 60
            TEST_LIST ${test_name}_TESTS)
        # gtest_discover_tests flattens list-valued PROPERTIES into the arguments of its own
        # set_tests_properties, so that ENVIRONMENT keeps only its first variable and swallows what
        # follows (the timeout among it). The properties are set instead by a script that CTest
        # runs after it has loaded the discovered tests, on the list of their names.
        set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${test_name}_properties.cmake")
        file(CONFIGURE OUTPUT ${properties_file} @ONLY CONTENT [[
if(NOT "${@test_name@_TESTS}" STREQUAL "")
    set_tests_properties(${@test_name@_TESTS} PROPERTIES
        ENVIRONMENT [==[@ORVANTO_TEST_ENVIRONMENT@]==]
        TIMEOUT @ORVANTO_TEST_TIMEOUT@)
    # CTest adds a further ENVIRONMENT to the one a test has, and of a variable given twice the
    # test gets the later value.
    set(names_without_quarantine [==[@ORVANTO_TESTS_WITHOUT_QUARANTINE@]==])
    foreach(name IN LISTS names_without_quarantine)
        list(FIND @test_name@_TESTS "${name}" index)
        if(index GREATER -1)
            set_tests_properties("${name}" PROPERTIES
                ENVIRONMENT [==[@ORVANTO_TEST_ENVIRONMENT_WITHOUT_QUARANTINE@]==])
        endif()
    endforeach()
endif()
]])
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
    endforeach()
endfunction()

# orvanto_benchmarks(DIR <folder> LIBS <targets...>)
# Every bench_*.cpp of the folder becomes one program with its own main().
function(orvanto_benchmarks)
    cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
    file(GLOB bench_sources CONFIGURE_DEPENDS ${ARG_DIR}/bench_*.cpp)
    foreach(src ${bench_sources})
        get_filename_component(bench_name ${src} NAME_WE)
        add_executable(${bench_name} ${src})
        target_link_libraries(${bench_name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
        target_include_directories(${bench_name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
        target_compile_definitions(${bench_name} PRIVATE
            ORVANTO_BOARD_PROGRAM="$<TARGET_FILE:orvanto-board>")
        add_dependencies(${bench_name} orvanto-board)
    endforeach()
endfunction()
