# What the sprint item editor's look-up and the planning page's backlog cost on the UI thread for
# a planning of 400 items and 12 sprints, beside one read of the items' state type alone (goal:
# under 2 ms per build), and one build of the planning page's two tabs with a linked board of 300
# cards, beside one read of the items and one of the cards (goal: under 6 ms).
add_executable(bench_sprint_planning ${CMAKE_CURRENT_LIST_DIR}/sprint_planning_bench.cpp)
target_link_libraries(bench_sprint_planning PRIVATE diz_sprint Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_sprint_planning)
