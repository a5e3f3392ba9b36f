#pragma once

#include "accounts/server/account_server.h"
#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class OneShot;
}

namespace diz::people {

// Which accounts the maker's server has verified, asked in batches: screens ask for the users
// they are about to show; one request 80 ms later serves them all, a user is asked at most once
// every 300 s, and after a 429 nothing is asked for 60 s. Users are known by their full id. The
// server verifies accounts of its own home server and is asked by their local part, so only ids
// on the own account's server are sent; anyone elsewhere has no badge.
class VerificationBadgeService : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kBatchDelay{80};
  static constexpr std::chrono::seconds kLookUpFresh{300};
  static constexpr std::chrono::seconds kThrottlePause{60};
  static constexpr int kChunkSize = 200;
  static inline const QString kPath = QStringLiteral("/_diz/verify/badges");
  static inline const QString kOwnStatusPath = QStringLiteral("/_diz/verify/status");

  using TextFunction = std::function<std::optional<QString>()>;
  // Where a changed cache goes ({"verified": {user id: text}, "unverified": [user ids]}).
  using SaveFunction = std::function<void(const Json& cache)>;

  // `accessToken` unset: the installed account's token; `ownUserId` gives the own server.
  VerificationBadgeService(accounts::AccountServer server, TextFunction ownUserId, TextFunction accessToken = {},
                           backend::Clock clock = {});
  ~VerificationBadgeService() override;

  // Completes when the batch covering these users has run, or at once when none is to be asked
  // (all fresh, or a pause runs; then they wait for a later request).
  QCoro::Task<void> requestBadges(QStringList userIds);
  // The batch: takes the pending users, asks the server, and completes the batch's waiters, also
  // when the request failed.
  QCoro::Task<void> runBatch();

  // Whether the own account is verified (POST "/_diz/verify/status" without a body), answered
  // from the last answer while it is younger than 300 s unless forced. Never fails: without a
  // token, on another status (noted in the debug protocol) or on any failure the last known
  // answer, or false.
  QCoro::Task<bool> ownVerified(bool force = false);
  // Whether an answer of that time is less than 300 s old.
  bool ownStatusFresh(const std::optional<QDateTime>& answerTime) const;
  // "verified" of a 200 answer: absent or null is false; none for a body that is no JSON
  // object or a "verified" that is no bool.
  static std::optional<bool> ownStatusOf(const QByteArray& body);
  // Forgets the own answer, so the next call asks the server.
  void resetOwnStatus();
  std::optional<bool> cachedOwnStatus() const { return m_ownVerified; }

  bool isVerified(const QString& userId) const { return m_verified.contains(userId); }
  std::optional<QString> badgeText(const QString& userId) const;
  bool isKnownUnverified(const QString& userId) const { return m_unverified.contains(userId); }
  int pendingCount() const { return int(m_pending.size()); }
  std::optional<QDateTime> pauseUntil() const { return m_pauseUntil; }

  void setSave(SaveFunction save) { m_save = std::move(save); }
  // Takes a cache as setSave receives it; what does not fit is skipped.
  void restore(const Json& cache);
  Json cacheContent() const;

 signals:
  // A badge appeared or went away.
  void changed();

 private:
  // The local part to ask for, none for an id of another server or no id at all.
  std::optional<QString> askedName(const QString& userId) const;
  // Applies the answer for the asked names; answers whether anything changed.
  bool applyAnswer(const QHash<QString, QStringList>& idsByName, const Json& verified);

  accounts::AccountServer m_server;
  TextFunction m_ownUserId;
  TextFunction m_accessToken;
  backend::Clock m_clock;
  SaveFunction m_save;

  QHash<QString, QDateTime> m_lookedUp;
  QStringList m_pending;
  std::shared_ptr<backend::OneShot> m_scheduled;
  std::optional<QDateTime> m_pauseUntil;
  std::optional<bool> m_ownVerified;
  std::optional<QDateTime> m_ownCheckedAt;
  QHash<QString, QString> m_verified;
  QSet<QString> m_unverified;
  backend::LifetimeToken m_lifetime{"VerificationBadgeService"};
};

}  // namespace diz::people
