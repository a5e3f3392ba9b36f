#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::settings {

// The chat background sheet: a picture chosen from the device is scaled to at most 1920 px,
// encoded again at quality 85 on a worker and kept under the documents folder in
// "chat_backgrounds"; its path is the setting "chatBackgroundUrl". The copy it replaces is deleted.
class ChatBackgroundController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString chooseLabel READ chooseLabel CONSTANT)
  Q_PROPERTY(QString removeLabel READ removeLabel CONSTANT)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  static constexpr int kLongestSide = 1920;
  static constexpr int kQuality = 85;

  explicit ChatBackgroundController(QObject* parent = nullptr);
  ~ChatBackgroundController() override;

  bool hasPicture() const;
  QString title() const;
  QString chooseLabel() const;
  QString removeLabel() const;
  bool busy() const { return m_busy; }
  // The folder of the copies: the documents folder and "/chat_backgrounds".
  static QString folder();

  // The file the picker handed over; a failing copy changes nothing.
  Q_INVOKABLE void choose(const QUrl& picked);
  Q_INVOKABLE void remove();

  // The copy made: scaled, encoded and written; none when the picture could not be read or the
  // copy not written. Runs its work off the UI thread.
  static QCoro::Task<std::optional<QString>> copyPicture(QString pickedPath, QString targetFolder, qint64 nowMs);

 signals:
  void changed();
  // A choice or removal ran to its end.
  void finished();

 private:
  void setBusy(bool busy);

  bool m_busy = false;
  QMetaObject::Connection m_settingsChanges;
};

}  // namespace diz::settings
