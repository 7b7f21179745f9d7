# The two forms a GNOME Shell extension is written in, shared by the bar's extension and the tests'
# own: ES modules for GNOME Shell 45 and later, the older imports for 43 and 44.

# The shell versions a form serves, as metadata.json lists them, into the variable named out.
function(kavo_shell_versions form out)
  if(form STREQUAL legacy)
    set(${out} "\"43\", \"44\"" PARENT_SCOPE)
  else()
    set(${out} "\"45\", \"46\", \"47\", \"48\", \"49\"" PARENT_SCOPE)
  endif()
endfunction()

# Writes an extension.js: the form's head (its imports), the body, the form's tail (its entry).
function(kavo_join_extension head_file body tail_file extension_file)
  file(READ ${head_file} head)
  file(READ ${tail_file} tail)
  file(WRITE ${extension_file} "${head}${body}${tail}")
endfunction()
