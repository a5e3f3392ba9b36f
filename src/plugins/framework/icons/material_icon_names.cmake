# The bundled icon font's name table (icon name → code point) as a C++ table: read from the font
# package's own variables file, the same package the app bundles the font from.
set(_names_file /usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss)
file(STRINGS ${_names_file} _lines REGEX "^[ \t]*\"[a-z0-9_]+\": [0-9a-f]+,?$")
set(_rows "")
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE "^[ \t]*\"([a-z0-9_]+)\": ([0-9a-f]+),?$" "    {\"\\1\", 0x\\2}," _row "${_line}")
  string(APPEND _rows "${_row}\n")
endforeach()
set(_out ${CMAKE_CURRENT_BINARY_DIR}/material_icon_table.inc)
file(WRITE ${_out}.tmp "${_rows}")
file(COPY_FILE ${_out}.tmp ${_out} ONLY_IF_DIFFERENT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_names_file})
