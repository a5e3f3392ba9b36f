#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <QCoroTask>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "ui/pending_answer.h"

namespace diz::keys {

// A new recovery key shown exactly once: the dialog shows it while `open`; once the app leaves
// the foreground the key is hidden for good (`hidden`), and after "OK" it is gone.
class RecoveryKeyPresenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the key screens' controllers")
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(bool hidden READ isHidden NOTIFY changed)
  // Empty once hidden or closed.
  Q_PROPERTY(QString key READ key NOTIFY changed)

 public:
  explicit RecoveryKeyPresenter(QObject* parent = nullptr);
  ~RecoveryKeyPresenter() override;

  bool isOpen() const { return m_open; }
  bool isHidden() const { return m_hidden; }
  QString key() const { return m_hidden ? QString() : m_key; }

  // Shows the key and waits until the dialog is closed.
  QCoro::Task<void> present(QString key);
  Q_INVOKABLE void close();
  // The app's state changed: anything but active hides the key.
  void onApplicationState(Qt::ApplicationState state);

 signals:
  void changed();

 private:
  bool m_open = false;
  bool m_hidden = false;
  QString m_key;
  ui::PendingAnswer m_closed;
};

}  // namespace diz::keys
