#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

namespace diz::accounts {

class SignInController;

// The code field of the second-factor step at sign-in: only digits, at most six; a submit with
// exactly six sends the pending sign-in again with the code. Busy flag and error text are the
// controller's.
class TotpCodeEntry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made per visit by SignInScreens")
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(bool complete READ complete NOTIFY codeChanged)

 public:
  static constexpr int kCodeLength = 6;

  explicit TotpCodeEntry(SignInController* controller, QObject* parent = nullptr);

  // What the field keeps of a typed or pasted text: its digits, the first six.
  static QString digitsOf(const QString& typed);

  QString code() const { return m_code; }
  void setCode(const QString& typed);
  bool complete() const { return m_code.size() == kCodeLength; }

  // Nothing unless the code has six digits or while a sign-in runs.
  Q_INVOKABLE void submit();
  // Answers whether the account is ready; false without a request when the code is incomplete.
  QCoro::Task<bool> submitCode();

 signals:
  void codeChanged();

 private:
  QPointer<SignInController> m_controller;
  QString m_code;
};

}  // namespace diz::accounts
