/*
 * Keeps the part of the debug protocol list above the log lines current and copies the whole
 * protocol. Control enters in two ways: load() awaits the slow facts and stores them in members,
 * and the log's change signal queues a refresh. Both end in refreshHead(), which builds the rows
 * from those members and the live log and hands them to the line list. What load() awaits comes
 * through replaceable functions; where one is unset or fails, a placeholder stands in its row.
 */
#include "settings/about/debug_log_screen_state.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "base/diz_error.h"
#include "chat/storage/encrypted_file_store.h"
#include "notifications/account_notifications.h"
#include "settings/vynora_version.h"
#include "shared/media_file.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>

namespace diz::about {

namespace {

// Both macros have to expand to string literals, which the compiler joins: "1.2" and "7" give
// "1.2+7".
QString appVersion() { return QStringLiteral(VYNORA_VERSION_TEXT "+" VYNORA_BUILD_NUMBER_TEXT); }

QString t(const char* german) { return ui::I18n::translate(QString::fromUtf8(german)); }

}  // namespace

DebugLogScreenState::DebugLogScreenState(QObject* parent)
    : DebugLogScreenState(log::DebugLog::instance(), appSources(), parent) {}

DebugLogScreenState::DebugLogScreenState(log::DebugLog& debugLog, Sources sources, QObject* parent)
    : QObject(parent), m_log(debugLog), m_sources(std::move(sources)), m_lines(debugLog) {
  // The load has not run yet, so this first head shows "…" for the version and the fingerprint.
  refreshHead();
  // Rows 6 to 19 and the counters follow the log; a burst of lines redraws them once.
  connect(&m_log, &log::DebugLog::changed, this, &DebugLogScreenState::scheduleRefresh);
}

DebugLogScreenState::Sources DebugLogScreenState::appSources() {
  // None of these lambdas captures anything, so the coroutines they start do not depend on how
  // long the Sources object lives.
  Sources sources;
  sources.version = [] { return appVersion(); };
  sources.deviceId = []() -> QCoro::Task<std::optional<QString>> {
    if (!backend::DizBackend::isInstalled()) co_return std::nullopt;
    co_return co_await backend::DizBackend::instance().graph().mirrorService().currentNativeDeviceId();
  };
  sources.deviceSecret = []() -> QCoro::Task<QString> {
    const std::shared_ptr<chat::EncryptedFileStore> store = chat::EncryptedFileStore::installed();
    // load() catches this and keeps "(nicht lesbar)"; an empty secret ends the same way.
    if (!store) throw StateError(QStringLiteral("kein Dateispeicher"));
    co_return co_await store->loadDeviceSecret();
  };
  sources.moveServiceTrace = []() -> QCoro::Task<void> {
    if (!backend::DizBackend::isInstalled()) co_return;
    notifications::AccountNotifications* notes =
        notifications::AccountNotifications::find(backend::DizBackend::instance().graph());
    if (notes) co_await notes->previews().fetchTrace();
  };
  sources.putOnClipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  return sources;
}

StatusTable DebugLogScreenState::statusTable() const {
  return about::statusTable(readStatusFacts(m_log, m_version, m_deviceId, m_fingerprint));
}

// The length varies only with the counters and the two notes. An empty log gives 24 rows: three
// headings, 19 status rows and both notes. Three counters with lines present give 25.
QVariantList DebugLogScreenState::headRows() const {
  const QVariantMap text = texts();
  const auto heading = [&text](const char* key) {
    return QVariantMap{{QStringLiteral("type"), QStringLiteral("heading")},
                       {QStringLiteral("text"), text.value(QString::fromLatin1(key))}};
  };
  const auto note = [&text](const char* key) {
    return QVariantMap{{QStringLiteral("type"), QStringLiteral("note")},
                       {QStringLiteral("text"), text.value(QString::fromLatin1(key))}};
  };
  QVariantList rows;
  rows.append(heading("status"));
  for (const auto& [label, value] : statusTable()) {
    rows.append(QVariantMap{{QStringLiteral("type"), QStringLiteral("status")},
                            {QStringLiteral("label"), label},
                            {QStringLiteral("value"), value}});
  }
  rows.append(heading("counters"));
  const QVariantList counters = about::counterRows(m_log);
  if (counters.isEmpty()) rows.append(note("noCounters"));
  for (const QVariant& counter : counters) {
    // counterRows() sets no "type", so a copy of each map gets it here.
    QVariantMap row = counter.toMap();
    row.insert(QStringLiteral("type"), QStringLiteral("counter"));
    rows.append(row);
  }
  rows.append(heading("lines"));
  // Asks the list's own count, not the log's, so the note agrees with the lines the list holds.
  if (m_lines.lineCount() == 0) rows.append(note("noLines"));
  return rows;
}

void DebugLogScreenState::refreshHead() { m_lines.setHead(headRows()); }

QVariantMap DebugLogScreenState::texts() {
  return {
      {QStringLiteral("title"), t("Debug-Protokoll")},
      {QStringLiteral("status"), t("Stand")},
      {QStringLiteral("counters"), t("Was läuft womit")},
      {QStringLiteral("lines"), t("Die letzten Zeilen (neueste zuerst)")},
      {QStringLiteral("noCounters"), t("(noch nichts aufgezeichnet)")},
      {QStringLiteral("noLines"), t("(leer)")},
      {QStringLiteral("clear"), t("Leeren")},
      {QStringLiteral("copy"), ui::I18n::pickLocalized(ui::I18n::languageMap(
                                   {u"Kopieren", u"Copy", u"Kopiëren", u"Copier", u"Copiar", u"Copia", u"Copiar"}))},
  };
}

void DebugLogScreenState::scheduleRefresh() {
  if (m_refreshScheduled) return;
  // Fifty changes before the event loop turns queue one refresh: the first sets the flag, the
  // others return above.
  m_refreshScheduled = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the redraw, so a change arriving during it queues another refresh instead
        // of being lost.
        m_refreshScheduled = false;
        refreshHead();
        emit changed();
      },
      Qt::QueuedConnection);
}

QCoro::Task<void> DebugLogScreenState::load() {
  // Taken before the first await. The object may be destroyed while the coroutine is suspended, so
  // the guard is asked before members are touched again.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A copy in the coroutine's frame: the functions stay callable even if the object and its
  // m_sources go away during an await.
  Sources sources = m_sources;
  try {
    if (sources.moveServiceTrace) co_await sources.moveServiceTrace();
  } catch (const backend::ObjectGone&) {
    // This handler has to stand ahead of the catch-all, which would swallow the exception and let
    // the coroutine run on.
    throw;
  } catch (...) {
    // The trace is a help, not a condition of the screen.
  }
  if (!guard.alive()) co_return;
  const QString version = sources.version ? sources.version() : QStringLiteral("…");
  std::optional<QString> deviceId;
  try {
    if (sources.deviceId) deviceId = co_await sources.deviceId();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // "(keines)" shows.
  }
  if (!guard.alive()) co_return;
  QString fingerprint = QStringLiteral("(nicht lesbar)");
  try {
    if (sources.deviceSecret) {
      const QString secret = co_await sources.deviceSecret();
      if (!secret.isEmpty()) fingerprint = shared::keyFingerprint(secret);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Stays "(nicht lesbar)".
  }
  if (!guard.alive()) co_return;
  // Stored together with no await in between, so a refresh shows either the old values or all the
  // new ones.
  m_version = version;
  m_deviceId = std::move(deviceId);
  m_fingerprint = fingerprint;
  m_loaded = true;
  refreshHead();
  emit changed();
}

void DebugLogScreenState::loadStatus() { backend::startDetached(load()); }

void DebugLogScreenState::clear() { m_log.clear(); }

void DebugLogScreenState::copyProtocol() {
  // The table is built anew for the copy, so it holds the facts of this moment, not those last
  // drawn.
  const QString text = exportText(m_log, statusTable());
  if (m_sources.putOnClipboard) m_sources.putOnClipboard(text);
  ui::SnackBarHost::instance().show(t("Protokoll kopiert"));
  emit copied();
}

}  // namespace diz::about

#include "moc_debug_log_screen_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
