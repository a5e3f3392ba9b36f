#pragma once

#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "settings/theme/app_theme.h"
#include "shared/http_client.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountDataStore;
}

namespace diz::settings {

// The themes the app knows (the built-in ones, then the server's manifest) and the user's theme
// choice with its time, kept the same on every device of the account through the account data
// "com.diz.theme.active". One per app; the screens and the start share it.
class ThemeStore : public QObject {
  Q_OBJECT

 public:
  static inline const QString kAccountDataType = QStringLiteral("com.diz.theme.active");
  static inline const QString kManifestPath = QStringLiteral("/_themes/manifest.json");

  // Told every change of the choice (theme id or none, time stamp); runs without being awaited.
  using ChangeHandler = std::function<QCoro::Task<void>(std::optional<QString>, qint64)>;

  // Where the manifest comes from: the home server's host, the installation's proof headers and
  // the app's client for its own servers (made on first use). A request that gets no answer
  // within the deadline counts as failed.
  struct ManifestSource {
    QUrl base;
    std::function<shared::HttpHeaders()> proofHeaders;
    std::function<std::shared_ptr<shared::HttpClient>()> client;
    std::chrono::milliseconds deadline = shared::HttpClient::kDefaultTimeout;
  };

  // The signed-in account's account data, held while it is used; fails with the backend's state
  // error while no account is installed. Empty: the installed backend's.
  using AccountDataAccess = std::function<std::shared_ptr<backend::AccountDataStore>()>;

  explicit ThemeStore(QObject* parent = nullptr);
  ~ThemeStore() override;

  void setManifestSource(ManifestSource source);
  void setAccountDataAccess(AccountDataAccess access) { m_account = std::move(access); }

  // Adds the theme, or replaces the one of its id in its place.
  void registerTheme(const AppTheme& theme);
  QList<AppTheme> allThemes() const;
  const AppTheme* theme(const QString& id) const;
  // The registered theme of the chosen id, none also when that id is not registered.
  const AppTheme* activeTheme() const;
  // None with custom colours; else "bundled_midnight_blue" when dark and "bundled_glossy_white"
  // when not, each as far as registered.
  const AppTheme* defaultBundledTheme(bool dark, bool customColours) const;

  std::optional<QString> chosenId() const { return m_chosenId; }
  qint64 chosenStamp() const { return m_chosenStamp; }
  bool manifestLoaded() const { return m_manifestLoaded; }

  // Sets the choice and nothing else.
  void setActive(const std::optional<QString>& id, qint64 stamp);
  // Installs the handler; a choice that arrived before is handed to it at once.
  void setChangeHandler(ChangeHandler handler);

  // After each sign-in or session restore: the manifest (until one load succeeded, at most the
  // source's deadline), then the account's choice read and followed, whatever the manifest did.
  // Fails with the backend's state error when no account is installed.
  QCoro::Task<void> start();
  // Never fails: themes registered before a failure stay, and the next start fetches again.
  QCoro::Task<void> loadManifest();
  // A choice from the account: the newer one wins, an older one is answered by writing this
  // device's back, one that names an unknown theme is ignored.
  void applyRemoteChoice(const Json& content);
  // The user's choice here: takes effect at once and is written to the account.
  QCoro::Task<void> select(std::optional<QString> id);
  // {"theme_id", "ts"} to the account; a failure is logged and goes no further.
  QCoro::Task<void> writeChoice(std::optional<QString> id, qint64 stamp);

 signals:
  // A theme was added or replaced: a choice that named no known theme may name one now (the
  // server's, whose manifest loads only after the start).
  void themesChanged();

 private:
  void announce(const std::optional<QString>& id, qint64 stamp);
  QCoro::Task<void> fetchManifest();

  QList<AppTheme> m_themes;
  bool m_manifestLoaded = false;
  std::optional<QString> m_chosenId;
  qint64 m_chosenStamp = 0;
  ChangeHandler m_handler;
  struct PendingChoice {
    std::optional<QString> id;
    qint64 stamp = 0;
  };
  std::optional<PendingChoice> m_pending;
  QMetaObject::Connection m_subscription;
  std::shared_ptr<backend::AccountDataStore> accountData() const;

  AccountDataAccess m_account;
  ManifestSource m_source;
  std::shared_ptr<shared::HttpClient> m_client;
  // Writes of the choice under way: a write that fails puts the account's older content back,
  // which must not start the same write again.
  int m_writesRunning = 0;
  backend::LifetimeToken m_lifetime{"ThemeStore"};
};

// The theme the app draws with: with no chosen id the built-in default (unless custom colours
// are in use), else the registered theme of that id, or none.
const AppTheme* themeInEffect(const ThemeStore& store, const std::optional<QString>& chosenId, bool darkMode,
                              bool customColours);
// Custom colours are in use when the accent is not the default (opaque #3380B2, alpha included),
// or, with the default accent, when the custom background is on.
bool customColoursInUse(const QColor& accent, bool useCustomBackground);

}  // namespace diz::settings
