# Plug-in bundles as Linux hosts (real ones for VST3, our own for AAX and Audio Unit) load
# them: <out>/<name>.<extension>/Contents/x86_64-linux/<name>.so, resources in
# Contents/Resources. Only the format's entry points (its exports map) are exported; every
# symbol must resolve at link time. A module stays mapped after a host's dlclose: the
# shared message-loop thread and the worker pool live until the process ends.
function(corvel_add_module_bundle name bundle exports)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    CORVEL_BUNDLE_DIR ${bundle}
    LINK_DEPENDS ${exports})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  corvel_link_layers_whole(${name} ${ARG_LIBS})
  target_link_options(${name} PRIVATE "LINKER:--no-undefined" "LINKER:-z,nodelete"
    "LINKER:--version-script=${exports}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources)
endfunction()

# VST3: exports GetPluginFactory, ModuleEntry and ModuleExit.
function(corvel_add_vst3_bundle name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${CMAKE_BINARY_DIR}/vst3)
  endif()
  corvel_add_module_bundle(${name} ${ARG_OUTPUT_DIR}/${name}.vst3 ${CMAKE_SOURCE_DIR}/Platform/VST3/exports.map
    SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
endfunction()

# AAX: exports the entry points of Platform/AAX/AAXModule.h.
function(corvel_add_aax_bundle name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${CMAKE_BINARY_DIR}/aax)
  endif()
  corvel_add_module_bundle(${name} ${ARG_OUTPUT_DIR}/${name}.aaxplugin ${CMAKE_SOURCE_DIR}/Platform/AAX/exports.map
    SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
endfunction()

# Audio Unit: exports AudioUnitPlugFactoryEntry and CAUPlugEntry; Contents/Info.plist's
# "AudioComponents" array describes the component (four-character type, subtype and
# manufacturer, name, version number, factory symbol) to our component registry. The
# defaults describe the Strumfold product ("1.31" gives version 66305).
function(corvel_add_au_bundle name)
  cmake_parse_arguments(ARG ""
    "OUTPUT_DIR;TYPE;SUBTYPE;MANUFACTURER;COMPONENT_NAME;VERSION;FACTORY;IDENTIFIER"
    "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${CMAKE_BINARY_DIR}/au)
  endif()
  if(NOT ARG_TYPE)
    set(ARG_TYPE aumf)
  endif()
  if(NOT ARG_SUBTYPE)
    set(ARG_SUBTYPE Sfdl)
  endif()
  if(NOT ARG_MANUFACTURER)
    set(ARG_MANUFACTURER Frnd)
  endif()
  if(NOT ARG_COMPONENT_NAME)
    set(ARG_COMPONENT_NAME "Ferrand Audio: Ferrand's Strumfold")
  endif()
  if(NOT ARG_VERSION)
    set(ARG_VERSION 66305)
  endif()
  if(NOT ARG_FACTORY)
    set(ARG_FACTORY AudioUnitPlugFactoryEntry)
  endif()
  if(NOT ARG_IDENTIFIER)
    set(ARG_IDENTIFIER "com.ferrandaudio.${name}")
  endif()
  foreach(code TYPE SUBTYPE MANUFACTURER)
    string(LENGTH "${ARG_${code}}" length)
    if(NOT length EQUAL 4)
      message(FATAL_ERROR "corvel_add_au_bundle(${name}): ${code} must have four characters")
    endif()
  endforeach()
  if(NOT ARG_VERSION MATCHES "^[0-9]+$")
    message(FATAL_ERROR "corvel_add_au_bundle(${name}): VERSION must be a number")
  endif()

  set(bundle ${ARG_OUTPUT_DIR}/${name}.component)
  corvel_add_module_bundle(${name} ${bundle} ${CMAKE_SOURCE_DIR}/Platform/AudioUnit/exports.map
    SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})

  # XML text: the characters XML reserves are escaped.
  set(escaped_name "${ARG_COMPONENT_NAME}")
  string(REPLACE "&" "&amp;" escaped_name "${escaped_name}")
  string(REPLACE "<" "&lt;" escaped_name "${escaped_name}")
  string(REPLACE ">" "&gt;" escaped_name "${escaped_name}")
  set(plist_text "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<plist version=\"1.0\">
<dict>
	<key>CFBundleExecutable</key>
	<string>${name}</string>
	<key>CFBundleIdentifier</key>
	<string>${ARG_IDENTIFIER}</string>
	<key>CFBundlePackageType</key>
	<string>BNDL</string>
	<key>AudioComponents</key>
	<array>
		<dict>
			<key>type</key>
			<string>${ARG_TYPE}</string>
			<key>subtype</key>
			<string>${ARG_SUBTYPE}</string>
			<key>manufacturer</key>
			<string>${ARG_MANUFACTURER}</string>
			<key>name</key>
			<string>${escaped_name}</string>
			<key>version</key>
			<integer>${ARG_VERSION}</integer>
			<key>factoryFunction</key>
			<string>${ARG_FACTORY}</string>
		</dict>
	</array>
</dict>
</plist>
")
  set(plist_source ${CMAKE_CURRENT_BINARY_DIR}/${name}.Info.plist)
  file(GENERATE OUTPUT ${plist_source} CONTENT "${plist_text}")
  # Written next to the library when it is built, so the bundle is whole after each build.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${plist_source} ${bundle}/Contents/Info.plist)
endfunction()

# The product's resources (skins, About skin and their art) as project sources, copied
# into the bundle's data folder, "Contents/Resources/<name> data", where the plug-in looks
# for them. A target of its own, so a changed skin is copied without relinking the module.
function(corvel_add_bundle_data name source)
  get_target_property(bundle ${name} CORVEL_BUNDLE_DIR)
  set(data "${bundle}/Contents/Resources/${name} data")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
  set(outputs)
  foreach(file ${files})
    add_custom_command(OUTPUT "${data}/${file}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}/${file}" "${data}/${file}"
      DEPENDS "${source}/${file}"
      VERBATIM)
    list(APPEND outputs "${data}/${file}")
  endforeach()
  add_custom_target(${name}Data DEPENDS ${outputs})
  add_dependencies(${name} ${name}Data)
  set_target_properties(${name} PROPERTIES CORVEL_BUNDLE_DATA_DIR "${data}")
endfunction()
