/*
 * Holds the registered themes and the chosen one, adds the themes of a server manifest and keeps
 * the choice in step with the account's data. Each choice carries a stamp in milliseconds, by
 * which applyRemoteChoice() decides between this device and the account. start() loads the
 * manifest first, then the account's stored choice, and then follows its changes. Choices from
 * select() and from the account both reach the app through the change handler.
 */
#include "settings/theme/theme_store.h"

#include "backend/account_data/account_data_store.h"
#include "backend/account_data/account_data_watch.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "settings/theme/colour_text.h"

#include <QDateTime>
#include <QStringDecoder>

#include <algorithm>

namespace diz::settings {

namespace {

// Both ids must match those that registerBuiltinThemes registers, otherwise defaultBundledTheme()
// finds nothing.
const QString kMidnightBlue = QStringLiteral("bundled_midnight_blue");
const QString kGlossyWhite = QStringLiteral("bundled_glossy_white");

// The charset a content type declares, empty when it declares none.
QByteArray declaredCharset(const QByteArray& contentType) {
  for (const QByteArray& part : contentType.split(';')) {
    const QByteArray trimmed = part.trimmed();
    if (trimmed.toLower().startsWith("charset=")) {
      QByteArray name = trimmed.mid(8).trimmed();
      // Takes off quotes, so charset="utf-8" gives utf-8. The size check keeps a lone quote mark
      // from counting as both the opening and the closing one.
      if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
      return name;
    }
  }
  return {};
}

// The body as text: in the declared charset; UTF-8 for JSON without one; ISO-8859-1 otherwise.
// A charset the app cannot decode fails the load.
std::string manifestText(const shared::HttpResponse& response) {
  const QByteArray contentType = response.header("Content-Type");
  QByteArray charset = declaredCharset(contentType);
  if (charset.isEmpty()) {
    // Only this exact media type defaults to UTF-8; text/json without a charset is read as
    // ISO-8859-1.
    const QByteArray mediaType = contentType.split(';').first().trimmed().toLower();
    charset = mediaType == "application/json" ? QByteArrayLiteral("UTF-8") : QByteArrayLiteral("ISO-8859-1");
  }
  QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
  if (!decoder.isValid()) throw DizError(QStringLiteral("unbekannter Zeichensatz"));
  // The decoder runs when its result becomes a QString, so hasError() can only be asked
  // afterwards. Being stateless, it also reports a character cut off at the end of the body.
  const QString text = decoder(response.body);
  if (decoder.hasError()) throw DizError(QStringLiteral("Text nicht im Zeichensatz"));
  return toStdString(text);
}

qint64 stampOf(const Json& content) {
  const auto found = content.find("ts");
  if (found == content.end() || !found->is_number()) return 0;
  if (found->is_number_float()) return static_cast<qint64>(found->get<double>());
  if (found->is_number_unsigned()) return static_cast<qint64>(found->get<std::uint64_t>());
  return found->get<qint64>();
}

// No id means the choice of no theme; writeChoice() leaves the key out for the same reason.
std::optional<QString> themeIdOf(const Json& content) {
  const auto found = content.find("theme_id");
  if (found == content.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get_ref<const std::string&>());
}

}  // namespace

ThemeStore::ThemeStore(QObject* parent) : QObject(parent) {}

ThemeStore::~ThemeStore() { QObject::disconnect(m_subscription); }

void ThemeStore::setManifestSource(ManifestSource source) {
  m_source = std::move(source);
  // The next fetch builds its client from the new source.
  m_client.reset();
}

std::shared_ptr<backend::AccountDataStore> ThemeStore::accountData() const {
  if (m_account) return m_account();
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  // Shares the graph's ownership: the account stays while its store is in use.
  return {graph.shared_from_this(), &graph.accountDataStore()};
}

void ThemeStore::registerTheme(const AppTheme& theme) {
  const auto held =
      std::find_if(m_themes.begin(), m_themes.end(), [&theme](const AppTheme& t) { return t.id == theme.id; });
  // A known id is replaced in its old place, so a manifest theme can take over a bundled one
  // without moving in the list.
  if (held != m_themes.end()) {
    *held = theme;
  } else {
    m_themes.append(theme);
  }
  emit themesChanged();
}

QList<AppTheme> ThemeStore::allThemes() const { return m_themes; }

// The pointer leads into m_themes and may dangle after the next registerTheme(), so callers should
// not keep it across a co_await.
const AppTheme* ThemeStore::theme(const QString& id) const {
  for (const AppTheme& held : m_themes) {
    if (held.id == id) return &held;
  }
  return nullptr;
}

const AppTheme* ThemeStore::activeTheme() const { return m_chosenId ? theme(*m_chosenId) : nullptr; }

const AppTheme* ThemeStore::defaultBundledTheme(bool dark, bool customColours) const {
  if (customColours) return nullptr;
  return theme(dark ? kMidnightBlue : kGlossyWhite);
}

// Sets the choice without telling the handler or writing to the account. The stamp matters later,
// when applyRemoteChoice() compares it with the account's.
void ThemeStore::setActive(const std::optional<QString>& id, qint64 stamp) {
  m_chosenId = id;
  m_chosenStamp = stamp;
}

void ThemeStore::setChangeHandler(ChangeHandler handler) {
  m_handler = std::move(handler);
  // Hands over a choice that came from the account before there was a handler. It is cleared
  // first, so that it is delivered once.
  if (m_handler && m_pending) {
    const PendingChoice pending = *m_pending;
    m_pending.reset();
    announce(pending.id, pending.stamp);
  }
}

void ThemeStore::announce(const std::optional<QString>& id, qint64 stamp) {
  const ChangeHandler handler = m_handler;
  if (handler) backend::startDetached(handler(id, stamp));
}

QCoro::Task<void> ThemeStore::start() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A server that does not answer ends the load at its deadline; the account's choice is
  // followed in any case.
  co_await loadManifest();
  // The store may have been destroyed during the wait; check() then throws before a member is
  // touched.
  guard.check();
  // A second start would otherwise leave two subscriptions, and each change would be handled
  // twice.
  QObject::disconnect(m_subscription);
  try {
    const std::shared_ptr<backend::AccountDataStore> store = accountData();
    const std::optional<Json> content = co_await store->load(kAccountDataType);
    guard.check();
    // This needs the manifest's themes to be registered already, as a choice with an unknown id is
    // dropped.
    if (content) applyRemoteChoice(*content);
  } catch (...) {
    // The stored choice of this device stays in effect.
  }
  // Asked again because catch (...) also swallows what the check inside the try throws.
  guard.check();
  backend::AccountDataWatch& watch = accountData()->watchType(kAccountDataType);
  m_subscription = connect(&watch, &backend::AccountDataWatch::contentChanged, this,
                           [this](const Json& content) { applyRemoteChoice(content); });
}

QCoro::Task<void> ThemeStore::loadManifest() {
  if (m_manifestLoaded) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await fetchManifest();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Silent by design: the themes list lacks the server's themes until a later start.
  }
}

QCoro::Task<void> ThemeStore::fetchManifest() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_source.base.isValid()) co_return;
  if (!m_client)
    m_client = m_source.client ? m_source.client() : std::shared_ptr<shared::HttpClient>(shared::newHttpClient());
  // Own reference: setManifestSource() may drop m_client while the request is still running.
  const std::shared_ptr<shared::HttpClient> client = m_client;
  QUrl url = m_source.base;
  // Only the scheme, host and port of the base count; its path is replaced and its query removed.
  url.setPath(kManifestPath);
  url.setQuery(QString());
  const shared::HttpHeaders headers = m_source.proofHeaders ? m_source.proofHeaders() : shared::HttpHeaders{};
  const shared::HttpResponse response = co_await client->get(url, headers, m_source.deadline);
  guard.check();
  // The flag stays false here, so a later start asks the server again.
  if (response.status != 200) co_return;
  const Json manifest = Json::parse(manifestText(response));
  if (!manifest.is_object()) throw DizError(QStringLiteral("Manifest ist kein Objekt"));
  const auto themes = manifest.find("themes");
  if (themes != manifest.end() && !themes->is_null()) {
    if (!themes->is_array()) throw DizError(QStringLiteral("\"themes\" ist keine Liste"));
    // If an element throws, the themes before it stay registered and the manifest does not count
    // as loaded; a later load replaces them by id.
    for (const Json& element : *themes) registerTheme(AppTheme::fromJson(element));
  }
  m_manifestLoaded = true;
}

void ThemeStore::applyRemoteChoice(const Json& content) {
  if (!content.is_object()) return;
  const std::optional<QString> id = themeIdOf(content);
  const qint64 stamp = stampOf(content);
  // Also the way out when the account sends back this device's own write: nothing is announced,
  // and only the later stamp is kept.
  if (id == m_chosenId) {
    m_chosenStamp = std::max(m_chosenStamp, stamp);
    return;
  }
  if (stamp < m_chosenStamp) {
    // This device's choice is newer: the account gets it back.
    if (m_writesRunning == 0) backend::startDetached(writeChoice(m_chosenId, m_chosenStamp));
    return;
  }
  // An id that is not registered here changes neither the choice nor its stamp.
  if (id && !theme(*id)) return;
  m_chosenId = id;
  m_chosenStamp = stamp;
  if (m_handler) {
    announce(id, stamp);
  } else {
    // Only the latest choice is kept until setChangeHandler() delivers it.
    m_pending = PendingChoice{id, stamp};
  }
}

QCoro::Task<void> ThemeStore::select(std::optional<QString> id) {
  if (id && !theme(*id)) co_return;
  const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
  // Set before the write, so that its echo from the account finds the same id and stops early in
  // applyRemoteChoice(). The handler is told without waiting for the account.
  m_chosenId = id;
  m_chosenStamp = stamp;
  announce(id, stamp);
  co_await writeChoice(id, stamp);
}

QCoro::Task<void> ThemeStore::writeChoice(std::optional<QString> id, qint64 stamp) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Json content = Json::object();
  if (id) content["theme_id"] = toStdString(*id);
  content["ts"] = stamp;
  // Counts writes under way for applyRemoteChoice(). Failures are caught below so that the count
  // goes down again in either case.
  ++m_writesRunning;
  QString failure;
  try {
    const std::shared_ptr<backend::AccountDataStore> store = accountData();
    co_await store->write(kAccountDataType, content);
  } catch (...) {
    // A failed write is only logged; the choice stays in effect on this device.
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  --m_writesRunning;
  if (!failure.isEmpty())
    log::devLog(QStringLiteral("Design"), QStringLiteral("Wahl nicht ins Konto geschrieben: ") + failure);
}

const AppTheme* themeInEffect(const ThemeStore& store, const std::optional<QString>& chosenId, bool darkMode,
                              bool customColours) {
  if (!chosenId) return store.defaultBundledTheme(darkMode, customColours);
  // A chosen id that is not registered gives null and does not fall back to a bundled theme.
  return store.theme(*chosenId);
}

bool customColoursInUse(const QColor& accent, bool useCustomBackground) {
  // The fallback colour doubles as the mark of an untouched accent, so choosing exactly opaque
  // #3380B2 does not count as custom.
  return accent.rgba() != kFallbackColour.rgba() || useCustomBackground;
}

}  // namespace diz::settings

#include "moc_theme_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
