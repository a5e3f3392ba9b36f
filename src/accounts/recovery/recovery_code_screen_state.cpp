#include "accounts/recovery/recovery_code_screen_state.h"

#include "accounts/recovery/recovery_code.h"
#include "backend/base/json.h"
#include "base/text.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

namespace diz::accounts {
namespace {

// A step whose failure the screen does not show.
QCoro::Task<void> quietly(std::function<QCoro::Task<void>()> step) {
  if (!step) co_return;
  try {
    co_await step();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
  }
}

}  // namespace

QString recoveryCodeStorageKey(const QString& userId) { return QStringLiteral("diz_recovery_code_") + userId; }

QString storedRecoveryCodeRecord(const QString& code, const QDateTime& at) {
  // A recovery code in its grouped form; a backup key as it was typed, trimmed.
  const QString kept = isRecoveryCodeText(code) ? groupCode(code) : code.trimmed();
  const Json record{{"code", toStdString(kept)}, {"stand", at.toMSecsSinceEpoch()}};
  return toQString(record.dump());
}

RecoveryCodeScreenState::RecoveryCodeScreenState(QString recoveryCode, QString loginToken, QString userName,
                                                 std::optional<QString> accountCode, Parts parts, QObject* parent)
    : QObject(parent),
      m_recoveryCode(std::move(recoveryCode)),
      m_loginToken(std::move(loginToken)),
      m_userName(std::move(userName)),
      m_accountCode(std::move(accountCode)),
      m_parts(std::move(parts)) {}

void RecoveryCodeScreenState::setSavedConfirmed(bool confirmed) {
  if (m_backupRunning || confirmed == m_savedConfirmed) return;
  m_savedConfirmed = confirmed;
  emit changed();
}

QCoro::Task<void> RecoveryCodeScreenState::completeSignUp() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_settingUp = true;
  m_errorText.reset();
  emit changed();
  const Parts parts = m_parts;
  bool signedIn = false;
  if (parts.signInWithToken) {
    const QString token = m_loginToken;
    signedIn = co_await parts.signInWithToken(token);
  }
  guard.check();
  m_settingUp = false;
  m_accountReady = signedIn;
  if (!signedIn) {
    const std::optional<QString> text = parts.signInErrorText ? parts.signInErrorText() : std::nullopt;
    m_errorText = text.value_or(QStringLiteral("Login fehlgeschlagen"));
    emit changed();
    co_return;
  }
  emit changed();

  const QString handle = m_userName.toLower();
  const QString code = m_recoveryCode;
  const std::function<QCoro::Task<void>()> saveHandle = [parts, handle]() -> QCoro::Task<void> {
    if (parts.saveHandle) co_await parts.saveHandle(handle);
  };
  co_await quietly(saveHandle);
  const std::function<QCoro::Task<void>()> markUnified = parts.markRecoveryUnified;
  co_await quietly(markUnified);
  const std::function<QCoro::Task<void>()> store = [parts, code]() -> QCoro::Task<void> {
    if (parts.storeRecoveryCode) co_await parts.storeRecoveryCode(code);
  };
  co_await quietly(store);

  // The backup is made even when the screen went meanwhile; only the screen's state waits for it.
  if (guard.alive()) {
    m_backupRunning = true;
    emit changed();
  }
  std::optional<QString> backup;
  try {
    if (parts.createKitBackup) {
      const QString normalized = normalizeCode(code);
      backup = co_await parts.createKitBackup(normalized);
    }
  } catch (...) {
    backup.reset();
  }
  const bool done = backup && !backup->isEmpty();
  if (done && parts.clearBackupPrompt) parts.clearBackupPrompt();
  guard.check();
  m_backupDone = done;
  m_backupRunning = false;
  emit changed();
}

}  // namespace diz::accounts

#include "moc_recovery_code_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
