#pragma once

// One image attachment of a personal note, drawn from its downloaded bytes: cropped to fill the
// item (the strip's thumbnail) or fitted into it (the viewer). `status` is "loading" until the
// download ends, then "ready", or "failed" when nothing came back, the download failed or the
// bytes are no image.

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

namespace diz::notes {

class NoteImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString noteId READ noteId WRITE setNoteId NOTIFY sourceChanged)
  Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY sourceChanged)
  // Cropped to fill (true) or fitted (false).
  Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
  // The corners' radius the picture is cut to (0: square corners).
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(QString status READ status NOTIFY statusChanged)
  Q_PROPERTY(QSize imageSize READ imageSize NOTIFY statusChanged)

 public:
  explicit NoteImage(QQuickItem* parent = nullptr);
  ~NoteImage() override;

  QString noteId() const { return m_noteId; }
  void setNoteId(const QString& noteId);
  QString eventId() const { return m_eventId; }
  void setEventId(const QString& eventId);
  bool fill() const { return m_fill; }
  void setFill(bool fill);
  qreal radius() const { return m_radius; }
  void setRadius(qreal radius);
  QString status() const { return m_status; }
  QSize imageSize() const { return m_image.size(); }

  void paint(QPainter* painter) override;

 signals:
  void sourceChanged();
  void fillChanged();
  void radiusChanged();
  void statusChanged();

 protected:
  void componentComplete() override;

 private:
  // NoteImage::load: the attachment's bytes through the media download.
  QCoro::Task<void> load();
  void setStatus(const QString& status);

  QString m_noteId;
  QString m_eventId;
  bool m_fill = true;
  qreal m_radius = 0;
  QString m_status = QStringLiteral("loading");
  QImage m_image;
  backend::LifetimeToken m_lifetime{"NoteImage"};
};

}  // namespace diz::notes
