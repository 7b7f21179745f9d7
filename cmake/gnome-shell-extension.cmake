# The bar's GNOME Shell extension, made from one body in two forms: ES modules for GNOME Shell 45
# and later, the older imports for 43 and 44. Both forms are written into the build folder
# (gnome-shell/modules, gnome-shell/legacy); the one for the shell of the system built on, or
# KAVO_GNOME_SHELL_FORM where given, goes into gnome-shell/kavo@kavo.org and is installed.
include(${PROJECT_SOURCE_DIR}/cmake/gnome-shell-extension-form.cmake)
set(extension_source ${PROJECT_SOURCE_DIR}/app/share/gnome-shell)
set(KAVO_GNOME_SHELL_FORM "" CACHE STRING
  "The extension's form: modules (GNOME Shell 45 and later) or legacy (43, 44); empty: as the installed shell")
set(extension_form ${KAVO_GNOME_SHELL_FORM})
if(NOT extension_form)
  set(extension_form modules)
  find_program(GNOME_SHELL gnome-shell)
  if(GNOME_SHELL)
    execute_process(COMMAND ${GNOME_SHELL} --version OUTPUT_VARIABLE shell_version
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(shell_version MATCHES "GNOME Shell ([0-9]+)" AND CMAKE_MATCH_1 LESS 45)
      set(extension_form legacy)
    endif()
  endif()
endif()

set(extension_parts admission.js service.js metadata.json.in
    extension-head-legacy.js extension-tail-legacy.js
    extension-head-modules.js extension-tail-modules.js)
list(TRANSFORM extension_parts PREPEND ${extension_source}/)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${extension_parts})

# The extension serves only the bar it came with, known by the path it runs from: the installed
# copy the installed executable (which an ordinary user cannot replace), the build's copy (for
# tests and for a user who runs the build) the build's executable as well.
include(GNUInstallDirs)
set(installed_bar "${CMAKE_INSTALL_FULL_BINDIR}/kavo")
# The kernel names a process's executable by its real path.
get_filename_component(real_binary_dir "${CMAKE_BINARY_DIR}" REALPATH)
set(built_bar "${real_binary_dir}/app/kavo")

# The body: who may call (admission.js, tested on its own under gjs), then the service.
file(READ ${extension_source}/admission.js admission_body)
file(READ ${extension_source}/service.js service_body)
set(extension_body "${admission_body}${service_body}")
# Writes the extension in a form into a folder, serving the bars at these paths.
function(kavo_write_extension form folder)
  list(TRANSFORM ARGN REPLACE "(.+)" "'\\1'" OUTPUT_VARIABLE quoted)
  list(JOIN quoted ", " KAVO_BAR_EXECUTABLES)
  string(CONFIGURE "${extension_body}" body @ONLY)
  kavo_join_extension(${extension_source}/extension-head-${form}.js "${body}"
                      ${extension_source}/extension-tail-${form}.js ${folder}/extension.js)
  kavo_shell_versions(${form} KAVO_SHELL_VERSIONS)
  configure_file(${extension_source}/metadata.json.in ${folder}/metadata.json @ONLY)
endfunction()

foreach(form legacy modules)
  kavo_write_extension(${form} ${CMAKE_BINARY_DIR}/gnome-shell/${form} ${built_bar} ${installed_bar})
endforeach()
set(KAVO_GNOME_SHELL_FORM_IN_USE ${extension_form})
set(KAVO_GNOME_EXTENSION_DIR ${CMAKE_BINARY_DIR}/gnome-shell/kavo@kavo.org)
file(MAKE_DIRECTORY ${KAVO_GNOME_EXTENSION_DIR})
foreach(file extension.js metadata.json)
  configure_file(${CMAKE_BINARY_DIR}/gnome-shell/${extension_form}/${file}
                 ${KAVO_GNOME_EXTENSION_DIR}/${file} COPYONLY)
endforeach()
# The installed copy serves the executable of the prefix installed to (the package's /usr), known
# only when installing, as the desktop entry's path is.
set(installed_template ${CMAKE_BINARY_DIR}/gnome-shell/installed-template)
kavo_write_extension(${extension_form} ${installed_template} "@KAVO_INSTALLED_BAR@")
message(STATUS "GNOME Shell extension: the ${extension_form} form")
install(CODE "
  set(KAVO_INSTALLED_BAR \"\${CMAKE_INSTALL_PREFIX}/bin/kavo\")
  set(installed \"${CMAKE_BINARY_DIR}/gnome-shell/installed/kavo@kavo.org\")
  foreach(file extension.js metadata.json)
    configure_file(\"${installed_template}/\${file}\" \"\${installed}/\${file}\" @ONLY)
  endforeach()
  file(INSTALL \"\${installed}\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/gnome-shell/extensions\")")
