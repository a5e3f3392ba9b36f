#pragma once

// What an export hands to the user on this desktop, which has no share sheet of its own: a sheet
// at the anchor with the subject and the file's name and two actions, "Speichern unter …" (the
// file copied where the user chooses in the save dialog) and "Öffnen" (the file opened with the
// platform's default app). The QML side is FileShareSheetPopup.qml; tests drive the actions
// through this object, the app through the platform's opener.

#include "shared/open_local_file.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

namespace diz::plugins {

// One file to hand over.
struct FileShareRequest {
  QString path;
  QString mimeType;
  // Where the sheet stands, in the window's logical pixels (shareAnchorRect); empty: centred.
  QRectF anchor;
  QString subject;
};

class FileShareSheet : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString subject READ subject NOTIFY changed)
  Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
  Q_PROPERTY(QString mimeType READ mimeType NOTIFY changed)
  Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY changed)
  Q_PROPERTY(QRectF anchor READ anchor NOTIFY changed)
  // The save dialog's proposal: the file's name in the user's documents folder.
  Q_PROPERTY(QUrl proposedUrl READ proposedUrl NOTIFY changed)
  Q_PROPERTY(QUrl proposedFolder READ proposedFolder NOTIFY changed)
  // The German text of the last action's failure (the view translates it); empty after success.
  Q_PROPERTY(QString message READ message NOTIFY changed)

 public:
  explicit FileShareSheet(QObject* parent = nullptr);

  // The platform's default: the desktop opener.
  void setOpener(shared::FileOpener opener) { m_opener = std::move(opener); }

  // Shows the sheet for the file.
  void share(FileShareRequest request);

  bool shown() const { return m_shown; }
  QString subject() const { return m_request.subject; }
  QString fileName() const;
  QString mimeType() const { return m_request.mimeType; }
  QUrl fileUrl() const { return QUrl::fromLocalFile(m_request.path); }
  QRectF anchor() const { return m_request.anchor; }
  QUrl proposedUrl() const;
  QUrl proposedFolder() const;
  QString message() const { return m_message; }
  // The shared file, none while nothing is shared.
  QString path() const { return m_request.path; }

  // "Speichern unter …": copies the file to the chosen place (replacing a file there) and closes
  // the sheet; on failure the sheet stays with the message. True when copied.
  Q_INVOKABLE bool saveTo(const QUrl& target);
  // "Öffnen": opens the file with the platform's default app and closes the sheet; on failure the
  // sheet stays with the opener's text. True when it opened.
  Q_INVOKABLE bool open();
  Q_INVOKABLE void dismiss();

 signals:
  void changed();

 private:
  void finish(bool done, const QString& message);

  shared::FileOpener m_opener = shared::openWithDesktop;
  FileShareRequest m_request;
  bool m_shown = false;
  QString m_message;
};

}  // namespace diz::plugins
