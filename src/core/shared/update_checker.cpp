/*
 * Fetches the version manifest, keeps the offer found there and decides whether the hint shows.
 * check wraps fetch, turns its errors into a log entry and answers with the offer held at that
 * point. New offers and dismissals both go through refreshHint, which compares the offered build
 * with the app's own and the dismissed one. fetch therefore loads those two numbers before it sets
 * an offer.
 */
#include "shared/update_checker.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "shared/external_opener.h"
#include "shared/http_client.h"

namespace diz::shared {

namespace {
const QString kCheckKey = QStringLiteral("update:pruefen");
}

QUrl UpdateChecker::manifestUrlSetting() {
  const QString configured = qEnvironmentVariable("VYNORA_UPDATE_MANIFEST_URL");
  // A variable that is set but empty counts as not set.
  if (!configured.isEmpty()) return QUrl(configured);
  return QUrl(QStringLiteral(VYNORA_DOWNLOAD_HOST "/docs/downloads/version.json"));
}

QString UpdateChecker::builtInBuildNumber() { return QStringLiteral(VYNORA_BUILD_NUMBER); }

// Empty functions get their defaults here, so later code calls them without a test. The
// preferences have no default and must be given.
UpdateChecker::UpdateChecker(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
  if (!m_options.newClient) m_options.newClient = [] { return newHttpClient(); };
  if (!m_options.ownBuildText) m_options.ownBuildText = [] { return builtInBuildNumber(); };
  if (!m_options.openExternally) m_options.openExternally = [](const QUrl& url) { shared::openExternally(url); };
}

log::DebugLog& UpdateChecker::debugLog() const { return m_options.log ? *m_options.log : log::DebugLog::instance(); }

QCoro::Task<std::optional<UpdateOffer>> UpdateChecker::check(bool force) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_return co_await fetch(force);
  } catch (const backend::ObjectGone&) {
    // The object no longer exists here, so neither the log nor m_offer below may be touched.
    throw;
  } catch (const std::exception& error) {
    // The error may have come out of a wait during which the object went away; this has to be
    // settled before debugLog reads a member.
    guard.check();
    const QString text = dynamic_cast<const DizError*>(&error) ? dynamic_cast<const DizError&>(error).message()
                                                               : QString::fromUtf8(error.what());
    debugLog().recordFallback(kCheckKey, text);
  }
  co_return std::optional<UpdateOffer>(m_offer);  // a copy: QCoro moves from what it returns
}

QCoro::Task<std::optional<UpdateOffer>> UpdateChecker::fetch(bool force) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  backend::PreferencesStore& preferences = *m_options.preferences;
  m_dismissedBuild = preferences.getInt(QLatin1String(kDismissedKey));
  const qint64 now = m_options.clock.nowMs();
  if (!force) {
    const std::optional<qint64> last = preferences.getInt(QLatin1String(kLastCheckKey));
    // The gap is 6 hours: after a check at 10:00, unforced calls before 16:00 send no request and
    // answer with the offer already held, if there is one.
    if (last && now - *last < kCheckGapMs) {
      refreshHint();
      co_return std::optional<UpdateOffer>(m_offer);
    }
  }
  // Read once and then kept. A text that is no number throws before the request, so no check time
  // is stored.
  if (!m_ownBuild) {
    const QString text = m_options.ownBuildText();
    bool ok = false;
    const qint64 build = text.trimmed().toLongLong(&ok);
    if (!ok) throw DizError(QStringLiteral("Eigene Build-Nummer ist keine Zahl: ") + text);
    m_ownBuild = build;
  }
  const std::unique_ptr<HttpClient> client = m_options.newClient();
  const HttpResponse response = co_await client->get(m_options.manifestUrl, {}, m_options.timeout);
  // The wait may outlast the object, and both the preferences and the options are reached through
  // it.
  guard.check();
  // Stored before the status is looked at: an answer with status 500 also starts the 6 hours,
  // while a request that throws does not.
  preferences.setInt(QLatin1String(kLastCheckKey), m_options.clock.nowMs());
  if (response.status != 200) {
    debugLog().recordFallback(kCheckKey, QStringLiteral("Versionsdatei: HTTP ") + QString::number(response.status));
    co_return std::optional<UpdateOffer>(m_offer);
  }
  QString body = QString::fromUtf8(response.body);
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  // The false turns the parser's exceptions off; bad text comes back as a discarded value and gets
  // its own message.
  const diz::Json manifest = diz::Json::parse(toStdString(body), nullptr, false);
  if (manifest.is_discarded()) throw DizError(QStringLiteral("Versionsdatei ist kein JSON"));
  std::optional<UpdateOffer> offer;
  if (manifest.is_object()) {
    if (const auto entry = manifest.find("windows"); entry != manifest.end()) offer = UpdateOffer::fromJson(*entry);
  }
  // Valid JSON without a usable windows entry clears an earlier offer, unlike an HTTP error, which
  // keeps it.
  setOffer(offer);
  if (!m_offer) {
    debugLog().note(QStringLiteral("Update: kein Eintrag für windows"));
  } else {
    debugLog().note(QStringLiteral("Update: Server bietet ") + m_offer->version + QStringLiteral(" (") +
                    QString::number(m_offer->build) + QStringLiteral("), eigene Fassung ") +
                    (m_ownBuild ? QString::number(*m_ownBuild) : QStringLiteral("?")) + QStringLiteral(" — ") +
                    (m_showHint ? QStringLiteral("Hinweis") : QStringLiteral("nichts zu tun")));
  }
  co_return std::optional<UpdateOffer>(m_offer);
}

void UpdateChecker::setOffer(std::optional<UpdateOffer> offer) {
  m_offer = std::move(offer);
  refreshHint();
  // Sent even when the hint stays as it was, because version and note may have changed with the
  // offer.
  emit changed();
}

void UpdateChecker::refreshHint() {
  // With own build 120 and offer 125 the hint shows; dismissing stores 125 and hides it, and an
  // offer of 126 brings it back. An empty dismissed build differs from every number.
  const bool show = m_offer && m_ownBuild.value_or(0) < m_offer->build && m_dismissedBuild != m_offer->build;
  if (show == m_showHint) return;
  m_showHint = show;
  emit changed();
}

void UpdateChecker::dismiss() {
  if (!m_offer) return;
  // Set in memory before the write, so a store that throws does not keep the hint on screen.
  m_dismissedBuild = m_offer->build;
  refreshHint();
  try {
    m_options.preferences->setInt(QLatin1String(kDismissedKey), m_offer->build);
  } catch (const DizError&) {
    // The hint stays hidden for this run; the next start shows it again.
  }
}

void UpdateChecker::download() {
  if (m_offer && m_offer->url.scheme() == QLatin1String("https")) m_options.openExternally(m_offer->url);
}

// The task's answer is dropped; the screen learns of the result through changed.
void UpdateChecker::startCheck(bool force) { backend::startDetached(check(force)); }

}  // namespace diz::shared

#include "moc_update_checker.cpp"  // NOLINT(bugprone-suspicious-include): moc output
