/*
 * Draws one picture from downloaded attachment bytes and reports how the download went. The
 * download starts once, when componentComplete() runs, so noteId and eventId have to be set by
 * then; later changes only emit sourceChanged. load() looks the message up in the notes store,
 * fetches and decodes its bytes, then sets the status and asks for a repaint. Until m_image holds
 * a picture, paint() draws nothing.
 */
#include "plugins/notes/screens/personal/note_image.h"

#include "backend/base/detached_task.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "plugins/notes/screens/personal/personal_notes_parts.h"

#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace diz::notes {

NoteImage::NoteImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

NoteImage::~NoteImage() = default;

void NoteImage::setNoteId(const QString& noteId) {
  if (noteId == m_noteId) return;
  m_noteId = noteId;
  emit sourceChanged();
}

void NoteImage::setEventId(const QString& eventId) {
  if (eventId == m_eventId) return;
  m_eventId = eventId;
  emit sourceChanged();
}

void NoteImage::setFill(bool fill) {
  if (fill == m_fill) return;
  m_fill = fill;
  emit fillChanged();
  update();
}

void NoteImage::setStatus(const QString& status) {
  if (status == m_status) return;
  m_status = status;
  emit statusChanged();
}

void NoteImage::componentComplete() {
  QQuickPaintedItem::componentComplete();
  backend::startDetached(load());
}

QCoro::Task<void> NoteImage::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const PersonalNotesScreenParts parts = personalNotesScreenParts();
  const std::shared_ptr<PersonalNotesStore> store = parts.store ? parts.store() : nullptr;
  std::optional<QByteArray> bytes;
  if (store && parts.fetchMedia) {
    for (const backend::DizMessage& message : store->attachmentsOf(m_noteId)) {
      if (message.eventId != m_eventId) continue;
      // ObjectGone must pass through, or the catch-all below would turn a vanished item into an
      // ordinary failed download.
      try {
        bytes = co_await parts.fetchMedia(message);
      } catch (const backend::ObjectGone&) {
        throw;
      } catch (...) {
        bytes.reset();
      }
      break;
    }
  }
  // The item may have been destroyed during the download, so this check comes before the first
  // write to a member.
  guard.check();
  if (bytes) m_image = QImage::fromData(*bytes);
  // m_image is set first because imageSize is announced by statusChanged too.
  setStatus(m_image.isNull() ? QStringLiteral("failed") : QStringLiteral("ready"));
  update();
}

void NoteImage::paint(QPainter* painter) {
  if (m_image.isNull() || width() <= 0 || height() <= 0) return;
  const QSizeF target(width(), height());
  // A 400x200 picture in a 100x100 item becomes 200x100 at x = -50 when filling, and 100x50 at y =
  // 25 when fitted.
  const QSizeF scaled =
      QSizeF(m_image.size()).scaled(target, m_fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
  const QRectF place(QPointF((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2), scaled);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  if (m_radius > 0) {
    QPainterPath rounded;
    // The clip follows the item's bounds, not the picture's, since a filling picture reaches
    // beyond them.
    rounded.addRoundedRect(QRectF(QPointF(0, 0), target), m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(rounded);
  } else {
    painter->setClipRect(QRectF(QPointF(0, 0), target));
  }
  painter->drawImage(place, m_image);
}

void NoteImage::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, m_radius)) return;
  m_radius = radius;
  emit radiusChanged();
  update();
}

}  // namespace diz::notes
