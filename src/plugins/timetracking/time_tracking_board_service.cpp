/*
 * Binds time tracking to the general board service: timeBoardMember() describes the board type
 * with its texts and hooks, and the constructor hands that to BoardService. Creating a board
 * writes defaultCalendar() into its channel; moving and deleting go through the TimeTrackingStore
 * to the time service. of() builds the service with its store when the account graph keeps none
 * yet and otherwise returns the kept one. saveCalendar() later replaces the state entry that the
 * create hook wrote.
 */
#include "plugins/timetracking/time_tracking_board_service.h"

#include "backend/composition/account_graph.h"
#include "backend/state/room_state_access.h"
#include "plugins/framework/account_plugins.h"

namespace diz::timetracking {

Json defaultCalendar() {
  // Minutes per day: 480 is eight hours, and 5 × 480 gives the 2400 of "wochen_minuten". The day's
  // span agrees with it: 990 − 480 − 30 = 480. Whoever changes one of these numbers has to adjust
  // the others by hand, as nothing here derives them.
  const Json week = Json::array({480, 480, 480, 480, 480, 0, 0});
  return Json{{"land", "nw"},
              {"mariae_himmelfahrt", false},
              {"friedensfest", false},
              {"woche", week},
              {"arbeitszeit", Json{{"art", "wochenstunden"},
                                   {"woche", week},
                                   {"arbeitstage", Json::array({true, true, true, true, true, false, false})},
                                   {"wochen_minuten", 2400},
                                   {"beginn", 480},
                                   {"ende", 990},
                                   {"pause", 30}}},
              {"umrechnung", Json{{"takt_minuten", 0},
                                  {"rundung", "auf"},
                                  {"ebene", "jeBuchung"},
                                  {"einheit", "stundenMinuten"},
                                  {"punkte_je_stunde_hundertstel", 100},
                                  {"leistungsgrad_hundertstel", 10000},
                                  {"verteilzeit_hundertstel", 0}}},
              {"sondertage", Json::array({Json{{"datum", "12-24"}, {"faktor_prozent", 50}, {"grund", "Heiligabend"}},
                                          Json{{"datum", "12-31"}, {"faktor_prozent", 50}, {"grund", "Silvester"}}})},
              {"halbe_tage", true},
              {"uebertrag_verfaellt", true},
              {"verfall_datum", "03-31"}};
}

// The hooks outlive this call: they hold `state` by reference, so it must live as long as the
// member, and they share ownership of the store.
plugins::BoardMember timeBoardMember(backend::RoomStateAccess& state, const std::shared_ptr<TimeTrackingStore>& store) {
  plugins::BoardMember member;
  member.read = {kTimeBoardConfigType, QStringLiteral("Zeiterfassung"), false, {}};
  member.placeError = QStringLiteral(
      "Eine Zeiterfassung gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder "
      "lesbar.");
  member.notFoundText = QStringLiteral("Zeiterfassung nicht gefunden");
  member.incompleteTail = QStringLiteral(") — die Zeiterfassung bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Zeiterfassung verschieben");
  member.itemTypes.append({kTimeCalendarType, plugins::entryOfTheBoard(), plugins::settingBoardId("brett_id")});
  member.memberLevels = {{kTimePulseType, 0}};
  // The state key is the board's id, the same one saveCalendar() writes to, so a later save
  // replaces this calendar instead of adding a second.
  member.afterCreate = [&state](QString, plugins::PluginBoard board) -> QCoro::Task<void> {
    co_await state.writeState(board.targetId, kTimeCalendarType, board.id, defaultCalendar());
  };
  // board.targetId is still the old channel here. A refusal by the time service leaves the hook as
  // a TimeServiceError.
  member.beforeMove = [store](QString spaceId, plugins::PluginBoard board, QString newChannel) -> QCoro::Task<void> {
    co_await store->moveBoardOnServer(spaceId, board.id, board.targetId, newChannel);
  };
  member.beforeDelete = [store](QString spaceId, plugins::PluginBoard board) -> QCoro::Task<void> {
    co_await store->deleteBoardOnServer(spaceId, board.id, board.targetId);
  };
  return member;
}

// The order matters: the base is initialised first and copies `store` into its hooks, and only
// then does m_store take the pointer over. Moving it earlier would leave m_store empty.
TimeTrackingBoardService::TimeTrackingBoardService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                                   std::shared_ptr<plugins::PluginPermissionService> permissions,
                                                   std::shared_ptr<TimeTrackingStore> store)
    : BoardService(timeBoardMember(state, store), state, rooms, std::move(permissions)),
      m_state(state),
      m_store(std::move(store)) {}

TimeTrackingBoardService& TimeTrackingBoardService::of(backend::AccountGraph& graph) {
  if (TimeTrackingBoardService* existing = graph.kept<TimeTrackingBoardService>()) return *existing;
  std::shared_ptr<plugins::PluginPermissionService> permissions =
      plugins::AccountPlugins::of(graph).sharedPermissions();
  auto store = std::make_shared<TimeTrackingStore>(TimeServiceClient::forAccount(graph));
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return plugins::keepFamilyService(
      graph, std::make_shared<TimeTrackingBoardService>(graph.roomStateAccess(), graph.roomsFacade(),
                                                        std::move(permissions), std::move(store)));
}

// Replaces the whole entry: no fields are merged with the stored calendar, so it has to be passed
// complete.
QCoro::Task<void> TimeTrackingBoardService::saveCalendar(QString channelId, QString boardId, Json calendar) {
  co_await m_state.writeState(channelId, kTimeCalendarType, boardId, std::move(calendar));
}

}  // namespace diz::timetracking
