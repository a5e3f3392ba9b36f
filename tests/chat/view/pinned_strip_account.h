#pragma once

// A signed-in account on the scriptable double with one room whose pinned list the test sets as
// a sync would, and a pinned strip state over its real room state with the message fetch
// counted.

#include "people_account.h"

#include "backend/base/json.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/indicators/pinned_events.h"
#include "chat/view/pinned_message_bar_state.h"
#include "coroutine_gate.h"

#include <QTest>

#include <map>
#include <memory>

namespace diz::chatview::testing {

using backend::DizMessage;
using backend::DizRoom;
using people::testing::kMe;

inline const QString kRoom = QStringLiteral("!r:hs");

// Messages by event id; a fetch of any other id gives none. Holds its answers at the gate while
// `holding`.
struct PinnedFetches {
  QStringList asked;
  std::map<QString, QString> texts;
  bool holding = false;
  diz::testing::CoroutineGate gate;

  PinnedMessageBarState::FetchFunction function() {
    return [this](QString roomId, QString eventId) -> QCoro::Task<std::optional<DizMessage>> {
      asked << eventId;
      const bool wait = holding;
      if (wait) co_await gate.wait();
      const auto it = texts.find(eventId);
      if (it == texts.end()) co_return std::nullopt;
      DizMessage message;
      message.eventId = eventId;
      message.roomId = roomId;
      message.senderId = QStringLiteral("@anna:hs");
      message.displayText = it->second;
      co_return message;
    };
  }
};

class PinnedStripAccount : public people::testing::PeopleAccount {
 protected:
  void SetUp() override {
    PeopleAccount::SetUp();
    m_fetches.texts = {{QStringLiteral("$a"), QStringLiteral("erste Nachricht")},
                       {QStringLiteral("$b"), QStringLiteral("  zweite Nachricht \n")},
                       {QStringLiteral("$leer"), QStringLiteral("   ")}};
  }
  void TearDown() override {
    m_strip.reset();
    PeopleAccount::TearDown();
  }

  // The room with the own level and power levels that let 50 change the pins.
  void room(qint64 ownLevel) {
    DizRoom room{kRoom, QStringLiteral("Team")};
    room.membership = backend::DizMembership::join;
    room.ownPowerLevel = ownLevel;
    room.powerLevelKnown = true;
    setRooms({room});
    putState(kRoom, QStringLiteral("m.room.power_levels"),
             {{QString(), Json{{"users", {{kMe.toStdString(), ownLevel}}}, {"state_default", 50}}}});
  }
  void pins(const std::optional<Json>& content) {
    QList<std::pair<QString, Json>> items;
    if (content) items.append({QString(), *content});
    putState(kRoom, chat::kPinnedEventsType, items);
  }
  // A sync brings the list: the state cache announces its change a moment later.
  void syncBrings(const std::optional<Json>& content) {
    pins(content);
    m_time.runFor(backend::StateCache::kNotifyDelay);
  }
  void showStrip() {
    PinnedMessageBarState::Parts parts;
    parts.state = &m_graph->roomStateAccess();
    parts.changes = &m_graph->roomsFacade().changes();
    parts.fetch = m_fetches.function();
    parts.senderName = [](const DizMessage& message) { return message.senderId; };
    m_strip = std::make_unique<PinnedMessageBarState>(std::move(parts));
    m_strip->setRoomId(kRoom);
  }
  bool showsEvent(const char* id) {
    return QTest::qWaitFor([&] { return m_strip->eventId() == QString::fromLatin1(id); }, 5000);
  }

  PinnedFetches m_fetches;
  std::unique_ptr<PinnedMessageBarState> m_strip;
};

}  // namespace diz::chatview::testing
