#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "ui/pending_answer.h"

namespace diz::app {

// The dialog that asks before a link joins a space, naming the space, or before a link from a
// message starts a new direct chat, naming the person. One question at a time: a new one answers
// the open one with no.
class JoinPrompt : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the shell")
  Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
  Q_PROPERTY(QString spaceName READ spaceName NOTIFY openChanged)
  // What is asked: "space" (join it) or "chat" (a new direct chat with spaceName's person).
  Q_PROPERTY(QString kind READ kind NOTIFY openChanged)

 public:
  using QObject::QObject;
  // An open question ends with no.
  ~JoinPrompt() override;

  bool isOpen() const { return m_open; }
  QString spaceName() const { return m_spaceName; }
  QString kind() const { return m_kind; }

  // True only when the user confirms.
  QCoro::Task<bool> ask(QString spaceName);
  QCoro::Task<bool> askNewChat(QString personName);
  Q_INVOKABLE void answer(bool join);

 signals:
  void openChanged();

 private:
  bool m_open = false;
  QString m_spaceName;
  QString m_kind = QStringLiteral("space");
  // The asking coroutine, resumed at once by the answer (also when the prompt goes).
  ui::PendingAnswer m_answer;
};

// The prompt the shown shell holds, for questions from outside the shell (an invitation to a
// space); it stays the shell's.
void setAppJoinPrompt(std::weak_ptr<JoinPrompt> prompt);
// The user's answer; fails with StateError while no shell shows a prompt.
QCoro::Task<bool> askAppJoinPrompt(QString spaceName);

}  // namespace diz::app
