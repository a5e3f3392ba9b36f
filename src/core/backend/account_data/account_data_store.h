#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/string_list_prefs.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class AccountDataApi;
class AccountDataCache;
class AccountDataWatch;
class OneShot;

// The features' door to global account data: quick reads from the cache that start a fetch on
// a miss, an awaited read through the native core, a change stream per type, and writes that
// show locally at once.
class AccountDataStore {
 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;

  static constexpr std::chrono::seconds kFailureBlock{10};
  static inline const QString kAskedTypesKey = QStringLiteral("diz_gefragte_konto_typen");

  AccountDataStore(AccountDataApi& api, AccountDataCache& cache, HandleFunction mirrorHandle, Clock clock = {});
  ~AccountDataStore();
  AccountDataStore(const AccountDataStore&) = delete;
  AccountDataStore& operator=(const AccountDataStore&) = delete;

  // Where the asked-for types are remembered for the next start.
  void setPrefs(StringListPrefs prefs) { m_prefs = std::move(prefs); }

  // The cached content, or none; a type that is not known starts a fetch.
  std::optional<Json> read(const QString& type);
  // `read` without a copy: the cached content, null when none; valid until the cache next
  // changes (a sync, a write), so a caller reads it at once and keeps nothing of it.
  const Json* readInPlace(const QString& type);
  // The content, fetched natively when the type is not known. Fails without a mirror handle.
  QCoro::Task<std::optional<Json>> load(QString type);
  // The type's change stream, after making sure the type gets fetched.
  AccountDataWatch& watchType(const QString& type);
  // Shows the content at once, then writes it; a failed write is passed on and the cache
  // goes back to what it held before, which watchers hear (contentRemoved when that was none).
  // Writes of one type reach the server one after another, in the order they were made, so the
  // server ends with the newest content however long each write takes.
  QCoro::Task<void> write(QString type, Json content);
  // Starts a background fetch unless the type is known, one runs, or the last one failed less
  // than 10 s ago.
  void requestFetch(const QString& type);

  // Fetches started and not yet finished.
  int runningFetchCount() const { return int(m_fetchesRunning.size()); }

  // Native account-data text as an object: {} when it is no object or no JSON at all.
  static Json parseContent(const QString& contentJson);

 private:
  QCoro::Task<void> refill(QString type, bridge::DizSpiegel handle);
  void rememberAskedType(const QString& type);
  QDateTime now() const { return m_clock.now(); }

  AccountDataApi& m_api;
  AccountDataCache& m_cache;
  HandleFunction m_mirrorHandle;
  Clock m_clock;
  StringListPrefs m_prefs;

  QSet<QString> m_fetchesRunning;
  QHash<QString, QDateTime> m_lastFetchFailure;
  QSet<QString> m_askedTypes;
  // The newest write of each type that has not ended yet; the next write of the type waits for it.
  QHash<QString, std::shared_ptr<OneShot>> m_lastWrites;
  LifetimeToken m_lifetime{"AccountDataStore"};
};

}  // namespace diz::backend
