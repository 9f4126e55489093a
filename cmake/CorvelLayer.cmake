# Executables take the layer archives whole: classes register themselves in the
# runtime object factory from static initialisers, and an archive member that
# nobody names would otherwise be left out together with its registration.
# The archives go before the objects, so their later plain mentions add nothing.
function(corvel_link_layers_whole target)
  get_property(layers GLOBAL PROPERTY CORVEL_STATIC_LAYERS)
  set(found)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue lib)
    if(TARGET ${lib} AND NOT lib IN_LIST found)
      list(APPEND found ${lib})
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      if(deps)
        list(APPEND queue ${deps})
      endif()
    endif()
  endwhile()
  set(archives)
  foreach(lib ${found})
    if(lib IN_LIST layers)
      list(APPEND archives "$<TARGET_FILE:${lib}>")
    endif()
  endforeach()
  if(archives)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  endif()
endfunction()

# Options of test, fuzz-replay and benchmark code. At -O2, g++ 12 takes std::string
# concatenations there for overlapping copies, and a reference-counted test double's
# Release for a use after free: known false positives, which the sanitizer runs check
# for real. CORVEL_TEST_CODE_FLAGS comes last, so it may override the optimisation.
function(corvel_test_code_options target)
  cmake_parse_arguments(ARG "BUILD_OPTIMISATION" "" "" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-use-after-free)
  endif()
  # The graphics layer's packages bring -pthread (it defines _REENTRANT) to the suites
  # above it; all test code takes it, so one precompiled header fits every suite.
  target_compile_options(${target} PRIVATE -pthread)
  if(CORVEL_TEST_CODE_FLAGS AND NOT ARG_BUILD_OPTIMISATION)
    separate_arguments(flags UNIX_COMMAND "${CORVEL_TEST_CODE_FLAGS}")
    target_compile_options(${target} PRIVATE ${flags})
  endif()
  # ctest starts a test executable once per test: linked at a fixed address it skips the
  # millions of relocations a position-independent one of this size applies at every start.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# Unity builds: each layer, suite and benchmark compiles its sources in batches, so the
# headers they share are parsed and their templates instantiated once a batch instead of
# once a file. Optimised layer code costs mostly its optimisation, so layers batch fewer
# files; test code, built unoptimised, is mostly parsing and gains most from large
# batches. Sources with options of their own stay apart (CMake leaves them out).
option(CORVEL_UNITY "Compile layers, suites and benchmarks in batches of sources (unity builds)" ON)
set(CORVEL_UNITY_BATCH 16 CACHE STRING "Sources per unity batch of a layer (0: all in one)")
if(CORVEL_UNITY_BATCH STREQUAL "0")
  set(corvel_test_batch_default 0)
else()
  set(corvel_test_batch_default 32)
endif()
set(CORVEL_UNITY_TEST_BATCH ${corvel_test_batch_default} CACHE STRING
  "Sources per unity batch of a suite or benchmark (0: all in one)")
# A batch of test code takes a gigabyte or two to compile: as many at once as memory holds.
cmake_host_system_information(RESULT corvel_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR corvel_test_batch_jobs "${corvel_memory_mib} / 3072")
if(corvel_test_batch_jobs LESS 1)
  set(corvel_test_batch_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS corvel_test_batches=${corvel_test_batch_jobs})
function(corvel_unity target)
  cmake_parse_arguments(ARG "TEST_CODE" "" "" ${ARGN})
  if(NOT CORVEL_UNITY)
    return()
  endif()
  # In a batch every source is an included file, so g++ takes each file's own local types
  # for a header's and warns of every use of them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ARG_TEST_CODE)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVEL_UNITY_TEST_BATCH}
      JOB_POOL_COMPILE corvel_test_batches)
  else()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVEL_UNITY_BATCH})
  endif()
endfunction()

# One library per layer. Sources are globbed from the layer's own folder (not its
# sub-folders, which are layers of their own), so adding a file needs no CMake edit.
function(corvel_add_layer name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_DIRS" ${ARGN})
  set(globs ${dir}/*.cpp ${dir}/*.h)
  foreach(extra ${ARG_EXTRA_DIRS})
    list(APPEND globs ${extra}/*.cpp ${extra}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    corvel_unity(${name})
    set_property(GLOBAL APPEND PROPERTY CORVEL_STATIC_LAYERS ${name})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Corvel/Source/Common ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE ${sources})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/Corvel/Source/Common ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The suites share one precompiled test-framework header per set of test-code flags (a
# header precompiled under other flags is unusable): an empty executable, compiled as a
# suite is, owns it. One per suite cost a compile each and 100 MB of disk.
function(corvel_test_pch_donor out)
  cmake_parse_arguments(ARG "BUILD_OPTIMISATION" "" "" ${ARGN})
  set(donor CorvelTestPch)
  if(ARG_BUILD_OPTIMISATION)
    set(donor CorvelTestPchOptimised)
  endif()
  if(NOT TARGET ${donor})
    set(source ${CMAKE_BINARY_DIR}/${donor}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "int main() { return 0; }\n")
    endif()
    add_executable(${donor} ${source})
    if(ARG_BUILD_OPTIMISATION)
      corvel_test_code_options(${donor} BUILD_OPTIMISATION)
    else()
      corvel_test_code_options(${donor})
    endif()
    target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(${donor} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>
      <memory> <functional> <map> <thread> <atomic> <mutex> <cmath>)
  endif()
  set(${out} ${donor} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per layer: every *Tests.cpp of the layer's test folder.
# BUILD_OPTIMISATION keeps the suite at the build's own flags (see corvel_test_code_options).
function(corvel_add_test_suite name dir)
  cmake_parse_arguments(ARG "BUILD_OPTIMISATION" "LABELS;SHARDS" "LIBS" ${ARGN})
  # The ThreadSanitizer build carries only the suites with threaded code.
  if(CORVEL_TSAN AND NOT name IN_LIST CORVEL_TSAN_SUITES)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*Tests.cpp ${dir}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  corvel_unity(${name} TEST_CODE)
  if(ARG_BUILD_OPTIMISATION)
    corvel_test_code_options(${name} BUILD_OPTIMISATION)
  else()
    corvel_test_code_options(${name})
  endif()
  if(CORVEL_TSAN)
    add_dependencies(TsanSuites ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} CorvelTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Every test file parses the test framework's headers; parse them once per build.
  if(CORVEL_TEST_PCH)
    if(ARG_BUILD_OPTIMISATION)
      corvel_test_pch_donor(donor BUILD_OPTIMISATION)
    else()
      corvel_test_pch_donor(donor)
    endif()
    target_precompile_headers(${name} REUSE_FROM ${donor})
  endif()
  corvel_link_layers_whole(${name} ${ARG_LIBS} CorvelTestSupport)
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS ${ARG_LABELS})
  endif()
  # The tests' own scratch folder: it exists before any test runs, whichever runs first.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp)
  set(shards)
  if(ARG_SHARDS)
    set(shards SHARDS ${ARG_SHARDS})
  endif()
  corvel_add_suite_tests(${name} ${shards} ${labels})
endfunction()

# ctest runs a suite's tests in a few processes (GoogleTest shards) instead of one process
# a test: a start of an executable holding whole layer archives costs more under the
# sanitizers than most tests take. CORVEL_TEST_PER_PROCESS=ON gives each test a process
# and a ctest name of its own (<Suite>.<Test>). A suite gets one shard for about every
# 60 tests of its sources, or SHARDS.
option(CORVEL_TEST_PER_PROCESS "ctest starts a process of its own for every test" OFF)
set(CORVEL_SHARD_TIMEOUT 1500 CACHE STRING "Seconds a shard of a suite may take")
function(corvel_add_suite_tests suite)
  cmake_parse_arguments(ARG "" "PREFIX;SHARDS" "LABELS;ENVIRONMENT" ${ARGN})
  set(prefix "${suite}.")
  if(ARG_PREFIX)
    set(prefix "${ARG_PREFIX}")
  endif()
  set(environment "CORVEL_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" ${ARG_ENVIRONMENT})
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS ${ARG_LABELS})
  endif()
  if(CORVEL_TEST_PER_PROCESS)
    gtest_discover_tests(${suite} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${prefix}"
      PROPERTIES ENVIRONMENT "${environment}" ${labels})
    return()
  endif()
  set(count ${ARG_SHARDS})
  if(NOT count)
    get_target_property(sources ${suite} SOURCES)
    set(tests 0)
    foreach(source ${sources})
      if(source MATCHES "Tests\\.cpp$")
        file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        list(LENGTH lines found)
        math(EXPR tests "${tests} + ${found}")
      endif()
    endforeach()
    math(EXPR count "(${tests} + 59) / 60")
    if(count LESS 1)
      set(count 1)
    elseif(count GREATER 8)
      set(count 8)
    endif()
  endif()
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    set(name "${prefix}shard${index}")
    add_test(NAME ${name} COMMAND ${suite})
    # Brief output: a failing shard prints its failures, not every test that passed.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${CORVEL_SHARD_TIMEOUT}
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index};GTEST_BRIEF=1"
      ${labels})
  endforeach()
endfunction()

function(corvel_add_bench name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  corvel_unity(${name} TEST_CODE)
  set_property(GLOBAL APPEND PROPERTY CORVEL_BENCHMARKS ${name})
  # Yardsticks live in the benchmark's own code: built as the libraries are, never with the
  # test code's lighter flags.
  corvel_test_code_options(${name} BUILD_OPTIMISATION)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  corvel_link_layers_whole(${name} ${ARG_LIBS})
endfunction()
