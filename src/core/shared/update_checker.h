#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "shared/update_offer.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}
namespace diz::log {
class DebugLog;
}

namespace diz::shared {

class HttpClient;

// Tells the user when a newer installer is offered: reads the download area's version manifest
// at most every 6 hours unless forced, and shows a hint until the user dismisses that build. No
// failure reaches the user; each is counted under "update:pruefen".
class UpdateChecker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An UpdateChecker is made in C++ and handed to the banner")
  Q_PROPERTY(bool showHint READ showHint NOTIFY changed)
  Q_PROPERTY(QString version READ version NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)

 public:
  static constexpr const char* kLastCheckKey = "update_zuletzt_geprueft";
  static constexpr const char* kDismissedKey = "update_hinweis_weggeklickt_build";
  static constexpr qint64 kCheckGapMs = 21600000;
  static constexpr std::chrono::milliseconds kTimeout{10000};

  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The manifest's address (the setting's value, see manifestUrlSetting).
    QUrl manifestUrl;
    // This installation's build number as the package information gives it.
    std::function<QString()> ownBuildText;
    // A client over the app's trusted roots (newHttpClient when empty).
    std::function<std::unique_ptr<HttpClient>()> newClient;
    // Opens an address in the system's browser (openExternally when empty).
    std::function<void(const QUrl&)> openExternally;
    backend::Clock clock;
    log::DebugLog* log = nullptr;
    // How long the manifest's server may stay silent.
    std::chrono::milliseconds timeout = kTimeout;
  };

  // The manifest address: VYNORA_UPDATE_MANIFEST_URL, else the download area of the default host.
  static QUrl manifestUrlSetting();
  // The build number this app was built with.
  static QString builtInBuildNumber();

  explicit UpdateChecker(Options options, QObject* parent = nullptr);

  std::optional<UpdateOffer> offer() const { return m_offer; }
  bool showHint() const { return m_showHint; }
  QString version() const { return m_offer ? m_offer->version : QString(); }
  QString note() const { return m_offer && m_offer->note ? *m_offer->note : QString(); }

  // Never fails; answers the current offer.
  QCoro::Task<std::optional<UpdateOffer>> check(bool force = false);
  // The "Später" action: hides the hint for this build.
  Q_INVOKABLE void dismiss();
  // The "Herunterladen" action: the offer's https address in the browser.
  Q_INVOKABLE void download();
  // A check the screen starts without waiting.
  Q_INVOKABLE void startCheck(bool force);

 signals:
  void changed();

 private:
  QCoro::Task<std::optional<UpdateOffer>> fetch(bool force);
  void refreshHint();
  void setOffer(std::optional<UpdateOffer> offer);
  log::DebugLog& debugLog() const;

  Options m_options;
  std::optional<UpdateOffer> m_offer;
  bool m_showHint = false;
  std::optional<qint64> m_ownBuild;
  std::optional<qint64> m_dismissedBuild;
  backend::LifetimeToken m_lifetime{"UpdateChecker"};
};

}  // namespace diz::shared
