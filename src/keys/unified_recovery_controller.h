#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

namespace diz::keys {

// "/security/unified-recovery": the switch from two secrets (the account's recovery code and the
// key backup's passphrase or key) to one code, or with `renew` a new one code. The new code is
// made once and kept; a retry after a failed step runs only the parts not done yet.
class UnifiedRecoveryController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool renew READ renew WRITE setRenew NOTIFY changed)
  // "loading", "intro", "working" or "done".
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  Q_PROPERTY(bool asksOldSecret READ asksOldSecret NOTIFY changed)
  Q_PROPERTY(QString oldSecret READ oldSecret WRITE setOldSecret NOTIFY changed)
  Q_PROPERTY(bool hideSecret READ hideSecret WRITE setHideSecret NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString newCode READ newCodeText NOTIFY changed)
  Q_PROPERTY(bool saved READ saved WRITE setSaved NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

 public:
  enum class Phase { loading, intro, working, done };

  explicit UnifiedRecoveryController(QObject* parent = nullptr);

  bool renew() const { return m_renew; }
  void setRenew(bool renew);
  Phase phaseValue() const { return m_phase; }
  QString phase() const;
  bool backupOpen() const { return m_backupOpen; }
  // Switch mode, the backup open here and its part not done: the old secret is needed.
  bool asksOldSecret() const { return !m_renew && m_backupOpen && !m_messagesDone; }
  QString oldSecret() const { return m_oldSecret; }
  void setOldSecret(const QString& secret);
  bool hideSecret() const { return m_hideSecret; }
  void setHideSecret(bool hide);
  QString errorText() const { return m_errorText.value_or(QString()); }
  std::optional<QString> newCode() const { return m_newCode; }
  QString newCodeText() const { return m_newCode.value_or(QString()); }
  bool messagesDone() const { return m_messagesDone; }
  bool accountDone() const { return m_accountDone; }
  bool saved() const { return m_saved; }
  void setSaved(bool saved);
  QVariantMap texts() const;

  Q_INVOKABLE void start();
  Q_INVOKABLE void run();
  Q_INVOKABLE void copyCode();

  QCoro::Task<void> load();
  QCoro::Task<void> switchToOneCode();

 signals:
  void changed();

 private:
  bool m_renew = false;
  Phase m_phase = Phase::loading;
  bool m_backupOpen = false;
  QString m_oldSecret;
  bool m_hideSecret = true;
  bool m_messagesDone = false;
  bool m_accountDone = false;
  std::optional<QString> m_newCode;
  std::optional<QString> m_errorText;
  bool m_saved = false;
  backend::LifetimeToken m_lifetime{"UnifiedRecoveryController"};
};

}  // namespace diz::keys
