#include "accounts/signup/recovery_code_screen_controller.h"

#include "accounts/signup/sign_up_services.h"
#include "backend/base/detached_task.h"

#include <QPointer>

namespace diz::signup {
namespace {

int& openScreens() {
  static int count = 0;
  return count;
}

}  // namespace

bool recoveryCodeScreenShown() { return openScreens() > 0; }

RecoveryCodeScreenController::RecoveryCodeScreenController(QString recoveryCode, QString loginToken, QString userName,
                                                           std::optional<QString> accountCode,
                                                           accounts::RecoveryCodeScreenState::Parts parts,
                                                           QObject* parent)
    : QObject(parent),
      m_state(std::make_unique<accounts::RecoveryCodeScreenState>(std::move(recoveryCode), std::move(loginToken),
                                                                  std::move(userName), std::move(accountCode),
                                                                  std::move(parts))) {
  connect(m_state.get(), &accounts::RecoveryCodeScreenState::changed, this, &RecoveryCodeScreenController::changed);
  ++openScreens();
}

RecoveryCodeScreenController::~RecoveryCodeScreenController() { --openScreens(); }

RecoveryCodeScreenController::BackupLine RecoveryCodeScreenController::backupLine() const {
  if (m_state->backupRunning()) return BackupLine::Running;
  if (m_state->backupDone()) return BackupLine::Done;
  if (m_state->accountReady()) return BackupLine::Failed;
  return BackupLine::None;
}

void RecoveryCodeScreenController::start() {
  if (m_started) return;
  m_started = true;
  backend::startDetached(m_state->completeSignUp());
}

void RecoveryCodeScreenController::retry() {
  m_started = true;
  backend::startDetached(m_state->completeSignUp());
}

void RecoveryCodeScreenController::copyRecoveryCode() { copy(m_state->recoveryCode()); }

void RecoveryCodeScreenController::copyAccountCode() {
  if (hasAccountCode()) copy(accountCode());
}

void RecoveryCodeScreenController::copy(const QString& secret) {
  const QPointer<RecoveryCodeScreenController> self(this);
  backend::startDetached([](QString text, QPointer<RecoveryCodeScreenController> screen) -> QCoro::Task<void> {
    co_await copySecretText(std::move(text));
    if (screen) emit screen->copied();
  }(secret, self));
}

}  // namespace diz::signup

#include "moc_recovery_code_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
