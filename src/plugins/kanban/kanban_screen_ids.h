#pragma once

// The kanban family's screens as the catalog's screen table names them: the board list under the
// room plugin's id (the module route "/space/:spaceId/apps/kanban"), one board under
// "kanban.board" (a channel's module entry opens it with "spaceId" and "boardId").

namespace diz::kanban {

inline constexpr char kKanbanPluginId[] = "kanban";
inline constexpr char kKanbanBoardScreenId[] = "kanban.board";
// The board's workload page, opened with "roomId" and "boardId".
inline constexpr char kKanbanWorkloadScreenId[] = "kanban.workload";
inline constexpr char kListScreenSource[] = "qrc:/Vynora/Kanban/qml/KanbanBoardListScreen.qml";
inline constexpr char kBoardScreenSource[] = "qrc:/Vynora/Kanban/qml/KanbanBoardScreen.qml";
// The personal tool's board, opened from the tools hub.
inline constexpr char kPersonalKanbanToolId[] = "kanban_solo";
inline constexpr char kPersonalBoardScreenSource[] = "qrc:/Vynora/Kanban/qml/PersonalKanbanScreen.qml";
inline constexpr char kWorkloadScreenSource[] = "qrc:/Vynora/Kanban/qml/KanbanWorkloadScreen.qml";

}  // namespace diz::kanban
