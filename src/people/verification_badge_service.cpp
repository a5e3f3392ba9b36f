/*
 * Collects the user ids that screens ask about, sends their local parts to the server in a delayed
 * batch and keeps each answer as a badge text or as known unverified. requestBadges fills the
 * queue and schedules runBatch, which takes the queue over, groups the ids by name and lets
 * applyAnswer update both sets. After a badge change the save function gets the cache first, then
 * changed() is emitted. The own account's status has its own request and its own cached answer,
 * apart from the batches.
 */
#include "people/verification_badge_service.h"

#include "accounts/server/api_request_error.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QScopeGuard>

#include <exception>

namespace diz::people {

namespace {

// Longer than any batch takes: a waiter gives up only when its batch never completes.
constexpr std::chrono::minutes kBatchWaitLimit{5};

// Cuts at the first colon, so a port stays with the server: "@a:example.org:8448" gives
// "example.org:8448".
QString serverOf(const QString& userId) {
  const qsizetype colon = userId.indexOf(QLatin1Char(':'));
  return colon < 0 ? QString() : userId.mid(colon + 1);
}

}  // namespace

VerificationBadgeService::VerificationBadgeService(accounts::AccountServer server, TextFunction ownUserId,
                                                   TextFunction accessToken, backend::Clock clock)
    : m_server(std::move(server)),
      m_ownUserId(std::move(ownUserId)),
      m_accessToken(accessToken ? std::move(accessToken) : TextFunction(accounts::currentAccessToken)),
      m_clock(std::move(clock)) {}

VerificationBadgeService::~VerificationBadgeService() {
  // Nobody waits for a batch that will not run any more.
  if (m_scheduled) m_scheduled->complete();
}

std::optional<QString> VerificationBadgeService::badgeText(const QString& userId) const {
  const auto found = m_verified.constFind(userId);
  if (found == m_verified.cend()) return std::nullopt;
  return *found;
}

std::optional<QString> VerificationBadgeService::askedName(const QString& userId) const {
  const std::optional<QString> own = m_ownUserId ? m_ownUserId() : std::nullopt;
  if (!own || !userId.startsWith(QLatin1Char('@'))) return std::nullopt;
  const qsizetype colon = userId.indexOf(QLatin1Char(':'));
  // Turns down an id without a colon (-1) and one with an empty local part, such as
  // "@:example.org" (1).
  if (colon <= 1) return std::nullopt;
  const QString server = serverOf(userId);
  if (server.isEmpty() || server.compare(serverOf(*own), Qt::CaseInsensitive) != 0) return std::nullopt;
  // Lower case lets ids that differ only in the case of their local part share one name in the
  // request.
  return userId.mid(1, colon - 1).toLower();
}

QCoro::Task<void> VerificationBadgeService::requestBadges(QStringList userIds) {
  const QDateTime now = m_clock.now();
  for (const QString& id : userIds) {
    const auto seen = m_lookedUp.constFind(id);
    // An id looked up 299 s ago is skipped, at 300 s it is asked again. The time is set by
    // runBatch, not here, so until the batch runs the check on m_pending keeps an id from being
    // queued twice.
    if (seen != m_lookedUp.cend() && seen->msecsTo(now) < std::chrono::milliseconds(kLookUpFresh).count()) continue;
    if (!m_pending.contains(id)) m_pending.append(id);
  }
  if (m_pending.isEmpty()) co_return;
  // The ids stay queued but nothing is scheduled; the first request after the pause takes them
  // along, even if its own ids are all fresh.
  if (m_pauseUntil && now < *m_pauseUntil) co_return;
  // A batch already scheduled is joined, so requests within the 80 ms share one run and one
  // OneShot.
  if (!m_scheduled) {
    m_scheduled = std::make_shared<backend::OneShot>();
    m_clock.callLater(kBatchDelay, this, [this] { backend::startDetached(runBatch()); });
  }
  const std::shared_ptr<backend::OneShot> batch = m_scheduled;
  // Nothing of the service is touched after the wait.
  QCoro::Task<bool> wait = backend::OneShot::wait(batch, m_clock, kBatchWaitLimit);
  const bool done = co_await std::move(wait);
  Q_UNUSED(done);
}

bool VerificationBadgeService::ownStatusFresh(const std::optional<QDateTime>& answerTime) const {
  if (!answerTime || !answerTime->isValid()) return false;
  return answerTime->msecsTo(m_clock.now()) < std::chrono::milliseconds(kLookUpFresh).count();
}

std::optional<bool> VerificationBadgeService::ownStatusOf(const QByteArray& body) {
  Json parsed;
  try {
    parsed = Json::parse(body.toStdString());
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  if (!parsed.is_object()) return std::nullopt;
  const auto verified = parsed.find("verified");
  // False and none differ for ownVerified: false replaces the cached status, none leaves it alone.
  if (verified == parsed.end() || verified->is_null()) return false;
  if (!verified->is_boolean()) return std::nullopt;
  return verified->get<bool>();
}

void VerificationBadgeService::resetOwnStatus() {
  m_ownVerified.reset();
  m_ownCheckedAt.reset();
}

QCoro::Task<bool> VerificationBadgeService::ownVerified(bool force) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_ownVerified && !force && ownStatusFresh(m_ownCheckedAt)) co_return *m_ownVerified;
  // Read before the wait, as the answer for the failing paths below.
  const bool known = m_ownVerified.value_or(false);
  const std::optional<QString> token = m_accessToken();
  if (!token || token->isEmpty()) co_return known;
  std::optional<shared::HttpResponse> response;
  try {
    // A POST without a body: the token alone names the account.
    response = co_await m_server.http->post(m_server.url(kOwnStatusPath), QByteArray(), m_server.jsonHeaders(token));
  } catch (const backend::ObjectGone&) {
    // Passed on ahead of the catch-all, which would otherwise turn it into an ordinary answer.
    throw;
  } catch (...) {
    co_return known;
  }
  // The members are touched again only after this check, since the service may have gone during
  // the wait.
  guard.check();
  if (response->status != 200) {
    log::DebugLog::instance().note(QStringLiteral("Abzeichen (eigenes): ") + QString::number(response->status));
    co_return known;
  }
  const std::optional<bool> answer = ownStatusOf(response->body);
  // A body that does not fit leaves the cache as it was.
  if (!answer) co_return known;
  m_ownVerified = *answer;
  m_ownCheckedAt = m_clock.now();
  co_return *answer;
}

QCoro::Task<void> VerificationBadgeService::runBatch() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Queue and OneShot are taken before the first wait, so a request arriving while this batch runs
  // schedules a batch of its own.
  const QStringList ids = std::exchange(m_pending, {});
  const std::shared_ptr<backend::OneShot> batch = std::exchange(m_scheduled, nullptr);
  // Runs on each way out, early returns and exceptions included. It holds the OneShot itself, so
  // it needs nothing of the service.
  const auto complete = qScopeGuard([batch] {
    if (batch) batch->complete();
  });
  const std::optional<QString> token = m_accessToken();
  // The ids are not yet marked as looked up, so the next request for them queues them again.
  if (!token) co_return;

  const QDateTime now = m_clock.now();
  QHash<QString, QStringList> idsByName;
  QStringList names;
  bool changedHere = false;
  for (const QString& id : ids) {
    // Marked before the answer is known, so a failed request is not repeated for 300 s either;
    // only a 429 takes the mark back.
    m_lookedUp.insert(id, now);
    const std::optional<QString> name = askedName(id);
    if (!name) {
      // Another server's account: the maker's server cannot tell, so it carries no badge.
      changedHere = m_verified.remove(id) > 0 || changedHere;
      m_unverified.insert(id);
      continue;
    }
    if (!idsByName.contains(*name)) names.append(*name);
    idsByName[*name].append(id);
  }
  // 450 names go out as requests of 200, 200 and 50.
  for (qsizetype start = 0; start < names.size(); start += kChunkSize) {
    const QStringList chunk = names.mid(start, kChunkSize);
    Json list = Json::array();
    for (const QString& name : chunk) list.push_back(toStdString(name));
    std::optional<Json> verified;
    std::optional<int> refusal;
    try {
      QCoro::Task<shared::HttpResponse> request =
          accounts::postAccountRequest(m_server, kPath, *token, Json{{"localparts", std::move(list)}});
      const shared::HttpResponse response = co_await std::move(request);
      const Json body = accounts::parseBody(response.body);
      const auto map = body.is_object() ? body.find("verified") : body.end();
      // An answer without a "verified" object counts as an empty one, which makes the whole chunk
      // unverified. After a caught error `verified` stays unset, and the chunk keeps its former
      // state.
      verified = (body.is_object() && map != body.end() && map->is_object()) ? *map : Json::object();
    } catch (const accounts::ApiRequestError& error) {
      refusal = error.status();
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (const std::exception& error) {
      log::devLog(QStringLiteral("Abzeichen: ") + backend::errorText(error));
    }
    guard.check();
    if (refusal == 429) {
      m_pauseUntil = m_clock.now().addMSecs(std::chrono::milliseconds(kThrottlePause).count());
      log::devLog(QStringLiteral("Abzeichen: Server drosselt (429) — Pause 60 s"));
      // The names not asked yet wait for the next batch after the pause.
      for (qsizetype rest = start; rest < names.size(); ++rest) {
        for (const QString& id : idsByName.value(names.at(rest))) {
          m_lookedUp.remove(id);
          if (!m_pending.contains(id)) m_pending.append(id);
        }
      }
      break;
    }
    if (refusal) {
      log::devLog(QStringLiteral("Abzeichen: ") + QString::number(*refusal));
      // Another refusal costs only this chunk; the next one is still asked.
      continue;
    }
    if (!verified) continue;
    QHash<QString, QStringList> asked;
    for (const QString& name : chunk) asked.insert(name, idsByName.value(name));
    changedHere = applyAnswer(asked, *verified) || changedHere;
  }
  // An id that merely joins m_unverified is no change, so on its own it is neither saved nor
  // signalled.
  if (!changedHere) co_return;
  // Called through a copy, so setSave can replace m_save during the call without destroying the
  // function that is running.
  const SaveFunction save = m_save;
  if (save) save(cacheContent());
  emit changed();
}

bool VerificationBadgeService::applyAnswer(const QHash<QString, QStringList>& idsByName, const Json& verified) {
  bool changedHere = false;
  for (auto it = idsByName.cbegin(); it != idsByName.cend(); ++it) {
    const auto badge = verified.find(toStdString(it.key()));
    const bool has = badge != verified.end() && badge->is_string();
    for (const QString& id : it.value()) {
      if (has) {
        const QString text = toQString(badge->get<std::string>());
        // value() gives an empty text for an unknown id, so contains() is needed for a new badge
        // with an empty text to count as a change.
        if (m_verified.value(id) != text || !m_verified.contains(id)) changedHere = true;
        m_verified.insert(id, text);
        // An answer takes the id out of the other set, so it does not stay in both.
        m_unverified.remove(id);
      } else {
        changedHere = m_verified.remove(id) > 0 || changedHere;
        m_unverified.insert(id);
      }
    }
  }
  return changedHere;
}

// Adds to what is already held and emits nothing. Look-up times are not part of the cache, so
// restored ids are still asked at their first request.
void VerificationBadgeService::restore(const Json& cache) {
  if (!cache.is_object()) return;
  const auto verified = cache.find("verified");
  if (verified != cache.end() && verified->is_object()) {
    for (auto it = verified->begin(); it != verified->end(); ++it) {
      if (it.value().is_string()) m_verified.insert(toQString(it.key()), toQString(it.value().get<std::string>()));
    }
  }
  const auto unverified = cache.find("unverified");
  if (unverified != cache.end() && unverified->is_array()) {
    for (const Json& id : *unverified) {
      if (id.is_string()) m_unverified.insert(toQString(id.get<std::string>()));
    }
  }
}

Json VerificationBadgeService::cacheContent() const {
  Json verified = Json::object();
  QStringList ids = m_verified.keys();
  // The order of a hash is not fixed; sorting makes equal content give equal output.
  ids.sort();
  for (const QString& id : ids) verified[toStdString(id)] = toStdString(m_verified.value(id));
  QStringList unknown(m_unverified.cbegin(), m_unverified.cend());
  unknown.sort();
  Json unverified = Json::array();
  for (const QString& id : unknown) unverified.push_back(toStdString(id));
  return Json{{"verified", verified}, {"unverified", unverified}};
}

}  // namespace diz::people

#include "moc_verification_badge_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
