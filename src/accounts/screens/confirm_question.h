#pragma once

#include "accounts/signin/screen_hooks.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "ui/pending_answer.h"

namespace diz::accounts {

// The confirmation an account screen asks before it acts: the screen's dialog shows it while
// `open` and answers it. One question at a time: a new one answers the open one with no, and so
// does the question's end.
class ConfirmQuestion : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the account screens' controllers")
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString emphasis READ emphasis NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY changed)
  Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
  Q_PROPERTY(bool destructive READ destructive NOTIFY changed)

 public:
  using QObject::QObject;
  ~ConfirmQuestion() override;

  bool isOpen() const { return m_open; }
  QString title() const { return m_request.title; }
  QString emphasis() const { return m_request.emphasis; }
  QString text() const { return m_request.text; }
  QString cancelLabel() const { return m_request.cancelLabel; }
  QString confirmLabel() const { return m_request.confirmLabel; }
  bool destructive() const { return m_request.destructive; }

  // True only when the user confirms.
  QCoro::Task<bool> ask(ConfirmRequest request);
  Q_INVOKABLE void answer(bool yes);

 signals:
  void changed();

 private:
  bool m_open = false;
  ConfirmRequest m_request;
  ui::PendingAnswer m_answer;
};

// The hooks with their confirmation asked through the question (no once it is gone).
ScreenHooks askingThrough(ScreenHooks hooks, ConfirmQuestion& question);

}  // namespace diz::accounts
