#include "accounts/recovery/recovery_code_store.h"

#include "accounts/recovery/recovery_code.h"
#include "accounts/recovery/recovery_code_screen_state.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"
#include "log/debug_log.h"

namespace diz::accounts {

namespace {

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

std::optional<QString> storageKeyOf(const RecoveryCodeStore::Parts& parts) {
  const std::optional<QString> userId = parts.ownUserId ? parts.ownUserId() : std::nullopt;
  if (!userId || userId->isEmpty()) return std::nullopt;
  return recoveryCodeStorageKey(*userId);
}

QDateTime nowOf(const RecoveryCodeStore::Parts& parts) {
  return parts.now ? parts.now() : QDateTime::currentDateTimeUtc();
}

}  // namespace

RecoveryCodeStore RecoveryCodeStore::ofInstalledBackend(std::shared_ptr<shared::HttpClient> http) {
  Parts parts;
  parts.ownUserId = [] { return backend::DizBackend::instance().graph().mirrorService().userId(); };
  parts.accessToken = [] { return backend::DizBackend::instance().graph().mirrorService().accessToken(); };
  parts.secureStore = []() -> std::shared_ptr<backend::SecureStore> {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    // The store lives as long as the graph; the alias keeps the graph while it is used.
    return std::shared_ptr<backend::SecureStore>(graph.shared_from_this(), &graph.secureStore());
  };
  parts.accountData = AccountDataAccess::ofInstalledBackend();
  parts.server = [http = std::move(http)] {
    AccountServer server = AccountServer::ofAccount(backend::DizBackend::instance().graph());
    if (http) server.http = http;
    return server;
  };
  return RecoveryCodeStore(std::move(parts));
}

QCoro::Task<void> RecoveryCodeStore::storeRecoveryCode(QString code) {
  const Parts parts = m_parts;
  const std::optional<QString> key = storageKeyOf(parts);
  if (!key) co_return;
  std::optional<QString> failure;
  try {
    const std::shared_ptr<backend::SecureStore> secure = parts.secureStore();
    co_await secure->write(*key, storedRecoveryCodeRecord(code, nowOf(parts)));
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  // The line names the failure, never the code.
  if (failure) {
    debugLog().note(QStringLiteral("Recovery-Code: Ablage fehlgeschlagen — ") + *failure);
  } else {
    debugLog().note(QStringLiteral("Recovery-Code: im Schlüsselbund abgelegt"));
  }
}

QCoro::Task<std::optional<QString>> RecoveryCodeStore::readStoredRecoveryCode() {
  const Parts parts = m_parts;
  RecoveryCodeStore self(parts);
  const std::optional<QString> key = storageKeyOf(parts);
  if (!key) co_return std::nullopt;
  try {
    const std::shared_ptr<backend::SecureStore> secure = parts.secureStore();
    const std::optional<QString> text = co_await secure->read(*key);
    if (!text || text->isEmpty()) co_return std::nullopt;
    const Json record = Json::parse(text->toStdString(), nullptr, false);
    if (!record.is_object()) co_return std::nullopt;
    const auto code = record.find("code");
    if (code == record.end() || !code->is_string() || code->get<std::string>().empty()) co_return std::nullopt;
    const std::optional<qint64> renewedAt = co_await self.unifiedRecoveryRenewedAt();
    const auto stand = record.find("stand");
    if (renewedAt && stand != record.end() && stand->is_number_integer() && stand->get<qint64>() < *renewedAt) {
      debugLog().note(QStringLiteral("Recovery-Code: Kopie überholt (anderswo erneuert) — verworfen"));
      co_await self.forgetRecoveryCode();
      co_return std::nullopt;
    }
    co_return toQString(code->get<std::string>());
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
  }
  co_return std::nullopt;
}

QCoro::Task<void> RecoveryCodeStore::forgetRecoveryCode() {
  const Parts parts = m_parts;
  const std::optional<QString> key = storageKeyOf(parts);
  if (!key) co_return;
  try {
    const std::shared_ptr<backend::SecureStore> secure = parts.secureStore();
    co_await secure->remove(*key);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
  }
}

QCoro::Task<void> RecoveryCodeStore::markUnifiedRecovery(bool renewed) {
  const Parts parts = m_parts;
  Json content{{"v", 1}};
  if (renewed) content["erneuert"] = nowOf(parts).toMSecsSinceEpoch();
  co_await parts.accountData.write(kMarkerType, std::move(content));
}

QCoro::Task<std::optional<qint64>> RecoveryCodeStore::unifiedRecoveryRenewedAt() {
  const Parts parts = m_parts;
  const std::optional<Json> marker = co_await parts.accountData.load(kMarkerType);
  if (!marker || !marker->is_object()) co_return std::nullopt;
  const auto renewed = marker->find("erneuert");
  if (renewed == marker->end() || !renewed->is_number_integer()) co_return std::nullopt;
  co_return renewed->get<qint64>();
}

QCoro::Task<bool> RecoveryCodeStore::hasUnifiedRecovery() {
  const Parts parts = m_parts;
  const std::optional<Json> marker = co_await parts.accountData.load(kMarkerType);
  co_return marker.has_value();
}

bool RecoveryCodeStore::hasUnifiedRecoveryCached() const {
  return m_parts.accountData.read && m_parts.accountData.read(kMarkerType).has_value();
}

QCoro::Task<void> RecoveryCodeStore::adoptKeyAsRecoveryCode(QString code, bool renewed) {
  const Parts parts = m_parts;
  RecoveryCodeStore self(parts);
  const std::optional<QString> token = parts.accessToken ? parts.accessToken() : std::nullopt;
  if (!token || token->isEmpty()) co_return;
  std::optional<QString> failure;
  try {
    co_await self.replaceRecoveryVerifier(*token, accountResetProof(code));
    co_await self.markUnifiedRecovery(renewed);
    debugLog().note(QStringLiteral("Passwortwiederherstellung: Sicherungsschlüssel als Recovery-Code eingetragen") +
                    (renewed ? QStringLiteral(" (erneuert)") : QString()));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (failure) debugLog().note(QStringLiteral("Passwortwiederherstellung: Verifier nicht gesetzt — ") + *failure);
  co_await self.storeRecoveryCode(std::move(code));
}

QCoro::Task<void> RecoveryCodeStore::replaceRecoveryVerifier(QString accessToken, QString verifier) {
  const Parts parts = m_parts;
  const AccountServer server = parts.server();
  const Json body{{"recovery_verifier", toStdString(verifier)}};
  co_await postAccountRequest(server, QStringLiteral("/_diz/recovery/reset"), std::move(accessToken), body);
}

}  // namespace diz::accounts
