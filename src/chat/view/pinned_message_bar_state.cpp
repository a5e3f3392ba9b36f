/*
 * Keeps the strip on the room's last pinned message. refresh() reads the pinned ids from the room
 * state and, when the last one differs from the recorded one, starts a detached fetch whose result
 * lands in showMessage(). A room change and a changed id both raise m_generation, and a fetch may
 * show its result just while its own number is still the current one. unpin() sends the request
 * without touching the strip, which follows once a later refresh() sees another last id.
 */
#include "chat/view/pinned_message_bar_state.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/indicators/pinned_events.h"
#include "people/rooms/room_names.h"

#include <QPointer>

namespace diz::chatview {

namespace {

PinnedMessageBarState::Parts installedParts() {
  if (!backend::DizBackend::isInstalled()) return {};
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::weak_ptr<backend::AccountGraph> weak = graph.shared_from_this();
  PinnedMessageBarState::Parts parts;
  parts.state = &graph.roomStateAccess();
  parts.changes = &graph.roomsFacade().changes();
  // The graph is held weakly between fetches, so the strip does not keep an account alive; the
  // locked anchor lives in the coroutine frame and holds the graph until the awaited fetch ends.
  parts.fetch = [weak](QString roomId, QString eventId) -> QCoro::Task<std::optional<backend::DizMessage>> {
    const std::shared_ptr<backend::AccountGraph> anchor = weak.lock();
    if (!anchor) co_return std::nullopt;
    co_return co_await anchor->roomsFacade().fetchEvent(std::move(roomId), std::move(eventId));
  };
  parts.alive = [weak] { return !weak.expired(); };
  parts.senderName = [](const backend::DizMessage& message) {
    return rooms::memberDisplayName(message.roomId, message.senderId, message.senderName);
  };
  return parts;
}

}  // namespace

PinnedMessageBarState::PinnedMessageBarState(QObject* parent) : PinnedMessageBarState(installedParts(), parent) {}

PinnedMessageBarState::PinnedMessageBarState(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  if (m_parts.changes) {
    connect(m_parts.changes, &backend::RoomsChanges::changed, this, &PinnedMessageBarState::refresh);
  }
}

void PinnedMessageBarState::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  m_pinnedEventId.reset();
  // Drops a fetch still running for the former room, even when the new room has no pins and
  // refresh() returns before raising the number itself.
  ++m_generation;
  emit roomIdChanged();
  // Has to happen here: for a room without pins both ids are empty in refresh(), which then takes
  // the unchanged branch and would leave the former room's message standing.
  showMessage(std::nullopt);
  refresh();
}

QString PinnedMessageBarState::previewText() const {
  return m_message ? chat::pinnedPreviewText(*m_message) : QString();
}

void PinnedMessageBarState::refresh() {
  if (m_roomId.isEmpty() || !hasState()) return;
  QStringList ids;
  try {
    ids = chat::pinnedEventIds(*m_parts.state, m_roomId);
  } catch (...) {
    // An unreadable pinned list leaves the strip as it is.
    return;
  }
  const bool canUnpin = m_parts.state->canWriteState(m_roomId, chat::kPinnedEventsType);
  const std::optional<QString> last = ids.isEmpty() ? std::nullopt : std::optional<QString>(ids.last());
  // The right to unpin can change while the id stays, so it is compared separately and announced
  // without a new fetch.
  if (last == m_pinnedEventId) {
    if (canUnpin != m_canUnpin) {
      m_canUnpin = canUnpin;
      emit changed();
    }
    return;
  }
  // Recorded before the fetch answers, so further changes with the same last id start no second
  // one. If the ids go from [a, b] to [a, b, c] during b's fetch, c gets a higher number and b's
  // answer is dropped.
  m_pinnedEventId = last;
  m_canUnpin = canUnpin;
  const int generation = ++m_generation;
  if (!last) {
    showMessage(std::nullopt);
    return;
  }
  backend::startDetached(fetchPinned(m_roomId, *last, generation));
}

QCoro::Task<void> PinnedMessageBarState::fetchPinned(QString roomId, QString eventId, int generation) {
  // The object may be destroyed while the fetch is awaited, so the function is copied into the
  // frame and members are reached through the guarded pointer after the check.
  const QPointer<PinnedMessageBarState> self(this);
  const FetchFunction fetch = m_parts.fetch;
  std::optional<backend::DizMessage> message;
  if (fetch) {
    try {
      message = co_await fetch(roomId, eventId);
    } catch (...) {
      message.reset();
    }
  }
  // Gone, or a newer last id (or another room) took over meanwhile.
  if (!self || generation != self->m_generation) co_return;
  self->showMessage(std::move(message));
}

void PinnedMessageBarState::showMessage(std::optional<backend::DizMessage> message) {
  m_message = std::move(message);
  m_senderName = m_message && m_parts.senderName ? m_parts.senderName(*m_message) : QString();
  emit changed();
}

void PinnedMessageBarState::unpin() {
  if (!hasState() || !m_message) return;
  backend::RoomStateAccess* state = m_parts.state;
  const QString roomId = m_roomId;
  const QString eventId = m_message->eventId;
  // The values are passed as parameters, not captured: parameters are copied into the coroutine
  // frame, while the temporary closure is gone before a suspended coroutine resumes.
  backend::startDetached([](backend::RoomStateAccess* access, QString room, QString event) -> QCoro::Task<void> {
    try {
      co_await chat::unpinMessage(*access, std::move(room), std::move(event));
    } catch (...) {
      // Not shown to the user; the strip keeps what it shows.
    }
  }(state, roomId, eventId));
}

}  // namespace diz::chatview

#include "moc_pinned_message_bar_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
