# The in-app keyboard's word lists, made at build time from Debian's word-list packages into
# share/vynora/assets/dictionaries/<language>.txt beside bin/ (installed the same way). A list
# whose package is missing is left out with a warning: completions then come from learned words.
add_executable(vynora_word_list ${CMAKE_CURRENT_LIST_DIR}/word_list_tool.cpp)
target_link_libraries(vynora_word_list PRIVATE Qt6::Core)
vynora_qt_defaults(vynora_word_list)
set_target_properties(vynora_word_list PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(VYNORA_WORD_LIST_DIR ${CMAKE_BINARY_DIR}/share/vynora/assets/dictionaries)
set(_word_lists de ngerman en british-english nl dutch fr french es spanish it italian pt portuguese)
set(_word_list_files "")
while(_word_lists)
  list(POP_FRONT _word_lists _code _debian)
  set(_source /usr/share/dict/${_debian})
  if(NOT EXISTS ${_source})
    message(WARNING "${_source} is missing (tools/packages.txt): no word list for \"${_code}\"")
    continue()
  endif()
  set(_target ${VYNORA_WORD_LIST_DIR}/${_code}.txt)
  add_custom_command(OUTPUT ${_target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VYNORA_WORD_LIST_DIR}
    COMMAND vynora_word_list ${_source} ${_target} ${_code}
    DEPENDS vynora_word_list ${_source}
    COMMENT "Word list ${_code} from ${_source}"
    VERBATIM)
  list(APPEND _word_list_files ${_target})
endwhile()
add_custom_target(vynora_word_lists ALL DEPENDS ${_word_list_files})
install(FILES ${_word_list_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/vynora/assets/dictionaries)
