// What the push worker's tests share: local notifications that record what is shown, a worker
// over its own preferences on a temporary file, a sealed preview cache as the app writes it, and
// a manual clock whose waits the test runs.
#pragma once

#include "backend/base/json.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "manual_time.h"
#include "notifications/local/local_notifications.h"
#include "notifications/notif_cache.h"
#include "notifications/push/ntfy_service.h"
#include "run_task.h"
#include "test_text.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::notifications::push::testing {

// Keeps two views of the same calls: `shown` and `cancelled` are logs that only grow here, while
// m_active holds the ids visible now. Showing id 7 twice and cancelling it once leaves two entries
// in `shown`, one in `cancelled` and no active id.
class RecordingNotifications : public LocalNotifications {
 public:
  QList<LocalNotification> shown;
  QList<int> cancelled;
  // The next shows fail.
  int failShows = 0;

  QCoro::Task<void> initialize() override { co_return; }
  QCoro::Task<void> show(LocalNotification notification) override {
    // The refusal comes before anything is recorded, so a failed show leaves neither an active id
    // nor a body in bodies(). With failShows = 2 the first two shows throw and the third succeeds.
    if (failShows > 0) {
      --failShows;
      throw DizError(QStringLiteral("Anzeige verweigert"));
    }
    m_active.insert(notification.id);
    shown.append(notification);
    co_return;
  }
  QCoro::Task<void> cancel(int id) override {
    cancelled.append(id);
    m_active.remove(id);
    co_return;
  }
  // The optional is filled even when nothing is visible, so a caller gets an empty list and not
  // nullopt. The ids come out of a set, so their order must not be relied on.
  std::optional<QList<int>> shownIds() const override { return m_active.values(); }

  QStringList bodies() const {
    QStringList out;
    for (const LocalNotification& n : shown) out.append(n.body);
    return out;
  }

 private:
  QSet<int> m_active;
};

class PushWorkerFixture : public ::testing::Test {
 protected:
  static constexpr const char* kTopic = "geraet-1234";

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    secure = std::make_shared<backend::InMemorySecureStore>();
    notifications = std::make_shared<RecordingNotifications>();
  }

  // The worker shares the stores and notifications with the fixture. `http` and `homeServer` are
  // handed over as they are at this moment, so a test that changes them has to do so before this
  // call; `http` is null until then. The decrypt step captures `this`, so the parts must not be
  // used after the fixture is gone.
  PushWorkerParts parts() {
    PushWorkerParts made;
    made.preferences = preferences;
    made.secureStore = secure;
    made.http = http;
    made.notifications = notifications;
    made.homeServer = homeServer;
    made.clock = clock.asClock();
    made.decrypt = [this](QString ciphertext, QString pickle, QString userId) -> QCoro::Task<std::optional<QString>> {
      // Logged as ciphertext|pickle|userId before the lookup, so calls with unknown ciphertexts
      // are recorded too. Such a call returns a filled optional holding a null string, not
      // nullopt.
      decryptCalls.append(ciphertext + QLatin1Char('|') + pickle + QLatin1Char('|') + userId);
      co_return decrypted.value(ciphertext);
    };
    return made;
  }

  // The preview cache as the app's cache seals it.
  void cache(const QHash<QString, NotifCache::Entry>& entries) {
    const QByteArray key(32, '\x07');
    // The stored Base64 text and the key given to seal() must come from the same 32 bytes, or a
    // reader of the stored key could not open the cache.
    diz::testing::runTask(secure->write(NotifCache::kSealKeyName, QString::fromLatin1(key.toBase64())));
    // Written through a second store object on the same file, so the entries do not pass through
    // `preferences`.
    backend::PreferencesStore app(preferences->filePath());
    app.setString(NotifCache::kCacheKey, NotifCache::seal(NotifCache::entriesObject(entries), key));
  }

  // A push line as the gateway publishes it.
  static QString line(const QString& id, const diz::Json& payload) {
    // The payload is dumped on its own first, so `message` is a string with JSON inside it:
    // {"a":1} travels as "{\"a\":1}" and has to be parsed a second time.
    return QString::fromStdString(
        diz::Json{{"id", id.toStdString()}, {"event", "message"}, {"message", payload.dump()}}.dump());
  }

  // Runs processBody, moving the manual clock while it waits.
  int process(NtfyService& service, const QString& body) {
    diz::testing::StartedTask<int> running(service.processBody(body, QString::fromLatin1(kTopic)));
    // Each round delivers the pending Qt events and then moves the clock by 500 ms, so a body may
    // use up to 100 s of manual time (200 rounds) while the test itself hardly waits.
    for (int i = 0; i < 200 && !running.done(); ++i) {
      QCoreApplication::processEvents();
      clock.runFor(std::chrono::milliseconds(500));
    }
    EXPECT_TRUE(running.finish(20000));
    // An exception from the task reaches the test as if processBody had been called directly. A
    // call that ends without a value gives -1.
    if (running.error()) std::rethrow_exception(running.error());
    return running.result().value_or(-1);
  }

  QStringList trace() {
    // A new store is opened on each call, so the answer is what has reached the file, not what
    // `preferences` holds in memory.
    return backend::PreferencesStore(preferences->filePath())
        .getStringList(QStringLiteral("diz_notif_vorschau_spur"))
        .value_or(QStringList());
  }
  QStringList handled() {
    return backend::PreferencesStore(preferences->filePath()).getStringList(kHandledIdsKey).value_or(QStringList());
  }

  QTemporaryDir dir;
  backend::testing::ManualClock clock;
  std::shared_ptr<backend::PreferencesStore> preferences;
  std::shared_ptr<backend::InMemorySecureStore> secure;
  std::shared_ptr<RecordingNotifications> notifications;
  std::shared_ptr<shared::HttpClient> http;
  QUrl homeServer{QStringLiteral("https://127.0.0.1:1")};
  QHash<QString, QString> decrypted;
  QStringList decryptCalls;
};

}  // namespace diz::notifications::push::testing
