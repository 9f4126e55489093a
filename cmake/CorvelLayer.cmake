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
  cmake_parse_arguments(ARG "BUILD_OPTIMISATION" "LABELS" "LIBS" ${ARGN})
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
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
    PROPERTIES ENVIRONMENT "CORVEL_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" ${labels})
endfunction()

function(corvel_add_bench name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # Yardsticks live in the benchmark's own code: built as the libraries are, never with the
  # test code's lighter flags.
  corvel_test_code_options(${name} BUILD_OPTIMISATION)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  corvel_link_layers_whole(${name} ${ARG_LIBS})
endfunction()
