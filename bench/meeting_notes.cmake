# What listing the meeting notes of a room with 1,000 notes (20 history entries and 5 tasks each)
# costs, and saving a note of about 60 KB (its history texts and its serialisation), beside one
# read of the notes' state type alone (goals: under 3 ms per list, under 2 ms per save), and the
# note list screen's rebuild over the same room beside one listNotes (goal: under 4 ms), and
# opening a note with a 60 KB body on the note screen's way beside one decode of its delta alone
# (goal: under 20 ms).
add_executable(bench_meeting_notes ${CMAKE_CURRENT_LIST_DIR}/meeting_notes_bench.cpp)
target_link_libraries(bench_meeting_notes PRIVATE diz_notes diz_notes_screens diz_plugin_views Qt6::Quick Qt6::Test
  benchmark::benchmark diz_gui_bench_main)
vynora_qt_defaults(bench_meeting_notes)
