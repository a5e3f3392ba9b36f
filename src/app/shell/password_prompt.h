#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace diz::app {

// This desktop's prompt for the account password when the device owner must confirm who they
// are (the app lock, and features that ask the same): one question at a time, answered by the
// dialog over the app. The answer goes straight to the caller and is not kept here.
class PasswordPrompt : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(QString reason READ reason NOTIFY changed)

 public:
  // The composition root makes the app's one and hands it to each engine; not
  // default-constructible, so that QML takes that one through create().
  explicit PasswordPrompt(QObject* parent);
  ~PasswordPrompt() override;

  // The engine's singleton is the one its composition root handed it.
  static PasswordPrompt* create(QQmlEngine* engine, QJSEngine* script);

  bool isOpen() const { return m_pending != nullptr; }
  QString reason() const { return m_reason; }

  // None when dismissed, or at once when another question is open.
  QCoro::Task<std::optional<QString>> ask(QString reason);
  Q_INVOKABLE void submit(const QString& password);
  Q_INVOKABLE void cancel();

 signals:
  void changed();

 private:
  struct Pending;
  void answer(std::optional<QString> password);

  std::shared_ptr<Pending> m_pending;
  QString m_reason;
};

// The prompt's answer; dismissed (none) when the prompt is gone.
QCoro::Task<std::optional<QString>> askWhileAlive(QPointer<PasswordPrompt> prompt, QString reason);

}  // namespace diz::app
