#pragma once

// The time boards of a space ("com.diz.zeit.brett"); each has its calendar
// ("com.diz.zeit.kalender", state key = board id) in the board's channel, and the time service
// files the board's bookings under its channel. Kept by the account graph
// (TimeTrackingBoardService::of).

#include "plugins/framework/boards/board_service.h"
#include "plugins/timetracking/time_tracking_store.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::timetracking {

inline const QString kTimeBoardConfigType = QStringLiteral("com.diz.zeit.brett");
inline const QString kTimeCalendarType = QStringLiteral("com.diz.zeit.kalender");
inline const QString kTimePulseType = QStringLiteral("com.diz.zeit.puls");

// The calendar of a new board: five days of eight hours, North Rhine-Westphalia's holidays.
Json defaultCalendar();

// The board member; the store is told of moves and deletions before the room changes, and a new
// board's calendar is written through `state`.
plugins::BoardMember timeBoardMember(backend::RoomStateAccess& state, const std::shared_ptr<TimeTrackingStore>& store);

class TimeTrackingBoardService : public plugins::BoardService {
 public:
  TimeTrackingBoardService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                           std::shared_ptr<plugins::PluginPermissionService> permissions,
                           std::shared_ptr<TimeTrackingStore> store);

  static TimeTrackingBoardService& of(backend::AccountGraph& graph);

  TimeTrackingStore& store() { return *m_store; }

  QCoro::Task<void> saveCalendar(QString channelId, QString boardId, Json calendar);

 private:
  backend::RoomStateAccess& m_state;
  std::shared_ptr<TimeTrackingStore> m_store;
};

}  // namespace diz::timetracking
