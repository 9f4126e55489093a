# A VST3 bundle as Linux hosts load it: <out>/<name>.vst3/Contents/x86_64-linux/<name>.so,
# resources in Contents/Resources. Only the module's three entry points are exported;
# every symbol must resolve at link time. The module stays mapped after a host's dlclose:
# the shared message-loop thread and the worker pool live until the process ends.
function(corvel_add_vst3_bundle name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${CMAKE_BINARY_DIR}/vst3)
  endif()
  set(bundle ${ARG_OUTPUT_DIR}/${name}.vst3)
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    CORVEL_BUNDLE_DIR ${bundle}
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/Platform/VST3/exports.map)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  corvel_link_layers_whole(${name} ${ARG_LIBS})
  target_link_options(${name} PRIVATE "LINKER:--no-undefined" "LINKER:-z,nodelete"
    "LINKER:--version-script=${CMAKE_SOURCE_DIR}/Platform/VST3/exports.map")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources)
endfunction()
