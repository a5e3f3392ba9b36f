/*
 * Turns room change notices into queued rebuilds of a screen. A notice that passes the checks for
 * screen, subscription, type and room sets the pending flag and posts a call to the context
 * object; that call clears the flag and runs the rebuild. A refused write takes the same path,
 * because it emits the mirror's own signal.
 */
#include "plugins/framework/screens/room_state_watch.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

namespace diz::plugins {

RoomStateWatch::RoomStateWatch(QObject* screen, QStringList watchedTypes, std::function<void()> rebuild)
    : m_screen(screen),
      m_types(std::move(watchedTypes)),
      m_typeSet(m_types.cbegin(), m_types.cend()),
      m_rebuild(std::move(rebuild)),
      m_context(std::make_unique<QObject>()) {}

RoomStateWatch::~RoomStateWatch() { cancel(); }

void RoomStateWatch::watchChanges() {
  cancel();
  // Fails with the state error before anything is subscribed when no backend is installed.
  backend::RoomMirror& mirror = backend::DizBackend::instance().graph().roomMirror();
  watchChanges(mirror);
}

void RoomStateWatch::watchChanges(backend::RoomMirror& mirror) {
  cancel();
  m_subscription = QObject::connect(&mirror, &backend::RoomMirror::roomChanged, m_context.get(),
                                    [this](const backend::RoomChange& change) { onNotice(change); });
}

void RoomStateWatch::cancel() {
  if (m_subscription) QObject::disconnect(m_subscription);
  m_subscription = {};
  // Disarms a rebuild already queued, whose call then finds the flag false and returns. If a new
  // notice sets the flag again first, the older call does the rebuild and the later one returns.
  m_pending = false;
}

void RoomStateWatch::onNotice(const backend::RoomChange& change) {
  if (m_screen.isNull() || !m_subscription) return;
  if (!change.affectsAny(m_typeSet)) return;
  if (!m_rooms.isEmpty() && !m_rooms.contains(change.roomId)) return;
  if (m_pending) return;
  m_pending = true;
  QMetaObject::invokeMethod(
      m_context.get(),
      [this] {
        if (!m_pending) return;
        m_pending = false;
        if (m_screen.isNull() || !m_subscription || !m_rebuild) return;
        ++m_asked;
        // The copy keeps the callable alive should the rebuild destroy this watch; for the same
        // reason no member is touched afterwards.
        const std::function<void()> rebuild = m_rebuild;
        rebuild();
      },
      Qt::QueuedConnection);
}

QString refusedWriteText() {
  return ui::I18n::translate(QStringLiteral("Nicht gespeichert: Der Server hat die Änderung abgelehnt."));
}

void showRefusedWrite(const QString& writeKey) {
  const qsizetype first = writeKey.indexOf(QLatin1Char('|'));
  const qsizetype second = first < 0 ? -1 : writeKey.indexOf(QLatin1Char('|'), first + 1);
  // Leaves on a missing separator, an empty room id or an empty type. For "r|t|k" first is 1 and
  // second is 3, so the type is mid(2, 1), "t"; a further "|" in the state key does no harm.
  if (first <= 0 || second <= first + 1) return;
  const QString type = writeKey.mid(first + 1, second - first - 1);
  // A call's state is no edit of the user's; the call shows its own failure.
  if (type == QStringLiteral("com.diz.active_call")) return;
  if (backend::DizBackend::isInstalled()) {
    emit backend::DizBackend::instance().graph().roomMirror().roomChanged(
        backend::RoomChange{writeKey.left(first), {type}});
  }
  ui::SnackBarHost::instance().show(refusedWriteText(), ui::SnackBarHost::Kind::Error);
}

}  // namespace diz::plugins
