#pragma once

#include "shared/client_proof.h"
#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
class SecureStore;
}  // namespace diz::backend

namespace diz::accounts {

// The installation's credential with the app server: the registration that issues a client id
// and receipt, where both are kept (the secure store; a copy of the client id in the
// preferences for the background workers, never the receipt), the load at start and the check whether the server still
// takes them. Nothing here throws; every problem ends in the credential's note and a developer-log line
// "[ClientBeleg] …". The receipt is never logged.
class InstallationRegistration {
 public:
  static inline const QString kClientIdKey = QStringLiteral("diz_client_kennung");
  static inline const QString kReceiptKey = QStringLiteral("diz_client_beleg");
  static inline const QString kClientIdMirrorKey = QStringLiteral("diz_client_kennung_spiegel");
  // Written by earlier versions only; removed wherever it is found.
  static inline const QString kReceiptMirrorKey = QStringLiteral("diz_client_beleg_spiegel");
  static constexpr std::chrono::milliseconds kTimeout{15000};

  struct Parts {
    std::shared_ptr<backend::SecureStore> secureStore;
    backend::PreferencesStore* preferences = nullptr;
    std::shared_ptr<shared::HttpClient> http;
    // Where "/_diz/client/anmelden" goes, and the home server the check asks.
    QUrl appServer;
    QUrl homeServer;
    // Told each complete credential (the native session provider takes it); empty: nobody.
    std::function<void(const QString& clientId, const QString& receipt)> onCredential;
    // The status lines; the app's DebugLog when none.
    log::DebugLog* log = nullptr;
  };

  explicit InstallationRegistration(Parts parts);

  // POST /_diz/client/anmelden {"plattform": "windows"} and the credential kept.
  QCoro::Task<void> registerInstallation(std::shared_ptr<shared::ClientCredential> credential);
  void writeCredentialMirrors(shared::ClientCredential& credential);
  // The first half of the start step: from the secure store, else registered; then the status.
  QCoro::Task<void> loadInstallationCredential(shared::ClientProof& proof);
  // The second half: GET /_matrix/client/versions with the proof headers; 403 replaces it.
  QCoro::Task<void> probeInstallationCredential(shared::ClientProof& proof);
  QCoro::Task<void> replaceRejectedCredential(shared::ClientProof& proof);

  // The registration slot of ClientProof, over this object's parts (copied, so it outlives it).
  shared::ClientProof::Registration registrationSlot() const;

 private:
  static QCoro::Task<void> registerHolding(Parts parts, std::shared_ptr<shared::ClientCredential> credential);
  static QCoro::Task<void> registerWith(Parts parts, shared::ClientCredential& credential);
  static QCoro::Task<void> replaceWith(Parts parts, shared::ClientProof& proof);
  static void writeMirrors(const Parts& parts, shared::ClientCredential& credential);
  static void noteProblem(shared::ClientCredential& credential, const QString& note);

  Parts m_parts;
};

}  // namespace diz::accounts
