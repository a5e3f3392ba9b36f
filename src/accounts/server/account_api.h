#pragma once

#include "accounts/server/api_request_error.h"
#include "backend/base/json.h"
#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::accounts {

class ProofOfWork;

struct RegisterChallenge {
  QString nonce;
  int difficulty = 0;
  bool requireInvite = true;
};

// An answer's JSON object and its "x-auth-session" header (empty when absent).
struct CeremonyStart {
  Json options;
  QString session;
};

struct SocialProviderConfig {
  bool apple = false;
  bool appleWeb = false;
  bool google = false;
};

// A begun external sign-in: the provider's page and the state its polls name.
struct SocialFlowStart {
  QString authUrl;
  QString state;
};

// One poll's answer: "status", "jwt", "reauth_token" and the "x-auth-session" header.
struct SocialPollAnswer {
  QString status;
  std::optional<QString> jwt;
  std::optional<QString> reauthToken;
  std::optional<QString> session;
};

// The maker's account endpoints under "/_diz/" (stateless). Every request is a POST with
// "Content-Type: application/json" and the installation's proof headers; every answer but 200
// is an ApiRequestError. Each request gives up after its time-out: a server that never answers
// must not keep the screen busy for ever.
class AccountApi {
 public:
  using ProofHeaders = std::function<shared::HttpHeaders()>;
  static constexpr std::chrono::milliseconds kTimeout{30000};

  // `baseUrl`: the app server ("https://host"); `proofHeaders` the installation's proof headers
  // (none by default).
  AccountApi(std::shared_ptr<shared::HttpClient> http, QUrl baseUrl, ProofHeaders proofHeaders = {});

  // "Content-Type" plus the proof headers.
  shared::HttpHeaders jsonHeaders() const;

  QCoro::Task<CeremonyStart> passkeyLoginBegin(QString userName);
  QCoro::Task<Json> passkeyLoginFinish(QString session, Json assertion);
  QCoro::Task<RegisterChallenge> fetchRegisterChallenge();
  // Solves the challenge's proof of work on `work` first.
  QCoro::Task<CeremonyStart> registerBegin(RegisterChallenge challenge, QString honeypot, QString inviteCode,
                                           QString password, QString userName, std::shared_ptr<ProofOfWork> work);
  QCoro::Task<Json> registerFinish(QString session, Json attestation, QString verifier);
  // POST /_diz/social/config; each flag false when missing.
  QCoro::Task<SocialProviderConfig> socialConfig();
  // POST /_diz/social/google/begin or /_diz/social/apple/web/begin, with the access token as
  // "Authorization" and {"mode"} when given.
  QCoro::Task<SocialFlowStart> socialBegin(bool apple, std::optional<QString> accessToken, std::optional<QString> mode);
  // POST …/poll {"state"}.
  QCoro::Task<SocialPollAnswer> socialPoll(bool apple, QString state);
  // POST /_diz/social/register {"username"} with the sign-up session and the verifier.
  QCoro::Task<Json> socialRegister(QString session, QString userName, QString verifier);
  // Only the verifier of the recovery code is sent, never the code: the code is also the
  // passphrase of the key backup the server keeps. A refusal is final.
  QCoro::Task<Json> recoverAccount(QString newPassword, QString verifier, QString userName);

  // Throws ApiRequestError unless the status is 200.
  static void throwIfRequestFailed(const shared::HttpResponse& response);

 private:
  QCoro::Task<shared::HttpResponse> post(QString path, Json body, shared::HttpHeaders extra = {});

  std::shared_ptr<shared::HttpClient> m_http;
  QUrl m_baseUrl;
  ProofHeaders m_proofHeaders;
};

}  // namespace diz::accounts
