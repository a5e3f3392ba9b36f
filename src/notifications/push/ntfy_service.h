#pragma once

// The push worker: it holds the device's topic stream on the push server under the account's
// home server ("/ntfy"), or makes short visits when woken by another push route, and turns every
// push into at most one local notification. It runs with parts of its own (preferences over the
// shared file, secure store, HTTP client, local notifications) and reaches no app singleton.

#include "backend/base/backend_clock.h"
#include "notifications/local/local_notifications.h"
#include "notifications/notif_cache.h"
#include "shared/http_client.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
class SecureStore;
}  // namespace diz::backend

namespace diz::notifications::push {

enum class DizDienstArt { dauerverbindung, kurzbesuch };
enum class DizPushAktion { neuVerbindenUndNachlesen, nachlesen, nichts };

inline const QString kTopicKey = QStringLiteral("ntfy_topic_uuid");
inline const QString kLastMessageIdKey = QStringLiteral("ntfy_last_msg_id");
inline const QString kPushRouteKey = QStringLiteral("diz_push_weg");
inline const QString kHoldServiceKey = QStringLiteral("diz_dienst_halten");
// The installation credential's id and receipt as the registration keeps them in the secure store.
inline const QString kClientIdSecureKey = QStringLiteral("diz_client_kennung");
inline const QString kClientReceiptSecureKey = QStringLiteral("diz_client_beleg");
inline const QString kHandledIdsKey = QStringLiteral("diz_notified_event_ids");
inline const QString kPreviewModeKey = QStringLiteral("diz_notification_preview_mode");
inline const QString kCallWindowKey = QStringLiteral("diz_anruf_fenster");
inline const QString kOwnUserIdKey = QStringLiteral("diz_nutzer_kennung");
inline const QString kHeartbeatKey = QStringLiteral("diz_ntfy_heartbeat");
inline const QString kLastPollErrorKey = QStringLiteral("diz_ntfy_last_poll_error");
inline const QString kSessionsSecureKey = QStringLiteral("diz_megolm_sitzungen_sicher");
inline const QString kWakeData = QStringLiteral("fcm_weck");
constexpr int kHandledIdsKept = 200;

// "X-DIZ-Client" and "X-DIZ-Beleg" from the installation credential in the secure store (the
// receipt is a secret and never lies in the preferences), else "X-DIZ-Auth" empty.
QCoro::Task<shared::HttpHeaders> pushClientHeaders(std::shared_ptr<backend::SecureStore> secureStore);
// The stream counts as alive while its last activity lies less than 90 s back.
bool streamAlive(const QDateTime& now, const std::optional<QDateTime>& lastStreamActivity);
DizPushAktion chooseAction(const QDateTime& now, const QDateTime& lastCatchUp,
                           const std::optional<QDateTime>& lastStreamActivity);
// "room|ms": true when the room matches and now lies 0 to 30 s after the time.
bool inCallWindow(const QDateTime& now, const QString& roomId, const QString& windowText);

// What a worker is made of.
struct PushWorkerParts {
  std::shared_ptr<backend::PreferencesStore> preferences;
  // None: self-decryption and the sealed preview cache are off.
  std::shared_ptr<backend::SecureStore> secureStore;
  std::shared_ptr<shared::HttpClient> http;
  std::shared_ptr<LocalNotifications> notifications;
  // The account's home server; the push server is its "/ntfy".
  QUrl homeServer;
  backend::Clock clock;
  // Sets up the native bridge once per worker; empty: there is none (no self-decryption).
  std::function<QCoro::Task<void>()> initNativeLibrary;
  // The native decryption of a pushed event; empty: the bridge's operation.
  std::function<QCoro::Task<std::optional<QString>>(QString ciphertext, QString pickle, QString userId)> decrypt;
  // The named port the app would listen on for the wake message; empty: none registered.
  QString wakePortName;
};

// The foreground-service host's side the worker talks to.
struct ServiceHostCalls {
  // The foreground notification's text while the service runs.
  std::function<void(const QString& title, const QString& text)> setStatusText;
  // Ends the service.
  std::function<void()> stopService;
};

class NtfyService : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kStreamHeadTimeout{20000};
  static constexpr std::chrono::milliseconds kPollTimeout{15000};
  static constexpr std::chrono::milliseconds kPreviewWait{2000};
  static constexpr std::chrono::milliseconds kShortVisitPause{3000};
  static constexpr std::chrono::seconds kShortVisitLimit{120};

  NtfyService(PushWorkerParts parts, ServiceHostCalls host, QObject* parent = nullptr);
  ~NtfyService() override;

  // The host's events.
  QCoro::Task<void> onStart();
  QCoro::Task<void> onRepeatEvent();
  void onDestroy(bool timedOut);
  QCoro::Task<void> onReceiveData(QString data);

  QCoro::Task<void> connectStream();
  QCoro::Task<int> poll();
  int pollsFinished() const { return m_pollsFinished; }
  QCoro::Task<void> catchUp(bool quiet = false);
  QCoro::Task<void> runShortVisit();
  void finish(const QString& reason);
  void setStatusText(bool connected);
  QCoro::Task<void> heartbeat();
  // Every line of a body; the number of message notifications raised.
  QCoro::Task<int> processBody(QString body, QString topic);

  DizDienstArt mode() const { return m_mode; }
  bool ended() const { return m_ended; }
  bool connecting() const { return m_connecting; }
  bool shortVisitRunning() const { return m_shortVisitRunning; }
  std::optional<QDateTime> lastStreamActivity() const { return m_lastStreamActivity; }
  int reconnectCount() const { return m_reconnectCount; }
  int missedTotal() const { return m_missedTotal; }

 signals:
  // A body (stream line or poll answer) was processed.
  void bodyProcessed(int notified);
  void streamChanged();
  // A catch-up poll ended (answered, refused or failed) with this many notifications.
  void pollFinished(int notified);

 private:
  struct Payload;
  QCoro::Task<int> pollOnce();
  QUrl topicUrl(const QString& topic, bool pollRequest) const;
  QString since() const;
  QCoro::Task<void> pause(std::chrono::milliseconds delay);
  QCoro::Task<std::optional<QHash<QString, QString>>> previewEntry(QString eventId);
  QCoro::Task<std::optional<QJsonObject>> selfDecryptPush(QString sessionId, QString ciphertext);
  void trace(const QString& text);
  void wakeApp(const QString& roomId);
  void recordHandled(const QStringList& ids);
  void onStreamLine(const QByteArray& line);
  void onStreamEnded(const QString& error);

  PushWorkerParts m_parts;
  ServiceHostCalls m_host;
  bool m_notificationsSetUp = false;
  std::shared_ptr<shared::HttpStream> m_stream;
  std::optional<QDateTime> m_lastStreamActivity;
  QDateTime m_lastCatchUp = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  bool m_connecting = false;
  int m_reconnectCount = 0;
  int m_missedTotal = 0;
  DizDienstArt m_mode = DizDienstArt::dauerverbindung;
  QDateTime m_startTime;
  bool m_shortVisitRunning = false;
  bool m_wakePending = false;
  bool m_ended = false;
  bool m_running = false;
  QDateTime m_lastHeartbeat = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  bool m_nativeReady = false;
  int m_pollsFinished = 0;
  int m_bodiesRunning = 0;
  // The app's preview cache as last opened, with its seal key.
  QString m_openedCacheText;
  QHash<QString, NotifCache::Entry> m_openedCache;
  QByteArray m_cacheKey;
  QStringList m_pendingTrace;
  QString m_streamTopic;
  // Event ids a body of this worker handles now; they are written at its end.
  QSet<QString> m_claimed;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace diz::notifications::push
