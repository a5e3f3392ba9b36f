#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <coroutine>
#include <memory>

namespace diz::app {

// The dialog that asks before a link joins a space, naming the space. One question at a time:
// a new one answers the open one with no.
class JoinPrompt : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the shell")
  Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
  Q_PROPERTY(QString spaceName READ spaceName NOTIFY openChanged)

 public:
  using QObject::QObject;
  // An open question ends with no.
  ~JoinPrompt() override;

  bool isOpen() const { return m_open; }
  QString spaceName() const { return m_spaceName; }

  // True only when the user confirms.
  QCoro::Task<bool> ask(QString spaceName);
  Q_INVOKABLE void answer(bool join);

 signals:
  void openChanged();

 private:
  // The asking coroutine, resumed at once by the answer (also when the prompt goes).
  struct Answer {
    JoinPrompt* prompt;
    bool join = false;
    std::coroutine_handle<> waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
      waiting = handle;
      prompt->m_waiting = this;
    }
    bool await_resume() const noexcept { return join; }
  };
  void resumeWaiting(bool join);

  bool m_open = false;
  QString m_spaceName;
  Answer* m_waiting = nullptr;
};

// The prompt the shown shell holds, for questions from outside the shell (an invitation to a
// space); it stays the shell's.
void setAppJoinPrompt(std::weak_ptr<JoinPrompt> prompt);
// The user's answer; fails with StateError while no shell shows a prompt.
QCoro::Task<bool> askAppJoinPrompt(QString spaceName);

}  // namespace diz::app
