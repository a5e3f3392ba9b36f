#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::assistant {

// The AI bridge's information screen: its download button opens the bridge's page in the
// browser; when the desktop refuses, the screen says so while it is still shown.
class AiBridgeController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl downloadUrl READ downloadUrl CONSTANT)

 public:
  // The preference that names another download page.
  static inline const QString kDownloadUrlKey = QStringLiteral("diz_ai_bridge_url");
  static inline const QString kDefaultDownloadUrl = QStringLiteral("https://vynora.app/docs/ki-bruecke");
  // The QML source of the screen, for the personal tools catalog ("ai_bridge").
  static inline const QString kScreenSource = QStringLiteral("qrc:/Vynora/Assistant/qml/AiBridgeScreen.qml");

  // Answers whether the desktop took the address.
  using Opener = std::function<bool(const QUrl& url)>;

  explicit AiBridgeController(QObject* parent = nullptr);

  // VYNORA_AI_BRIDGE_URL, else the preference, else the built-in page.
  static QUrl downloadUrlOf(const backend::PreferencesStore* preferences);
  // The app's preferences the address is read from; installed by the start.
  static void setPreferences(std::shared_ptr<backend::PreferencesStore> preferences);

  QUrl downloadUrl() const { return m_url; }
  // Tests open through their own; unset: the desktop's (through openExternally).
  void setOpener(Opener opener) { m_opener = std::move(opener); }

  Q_INVOKABLE void openDownloadPage();

 signals:
  // The translated text of a failure, to show in a snack bar.
  void openFailed(const QString& text);

 private:
  QUrl m_url;
  Opener m_opener;
};

}  // namespace diz::assistant
