#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>

namespace diz::ui {

// Every visible text passes through here. The texts are written in German and shown in the
// current language: through the app's translation table (translate), or through a small map of
// the seven language codes held by the caller (pickLocalized).
class I18n : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Changes with the app's language; what binds to it is built again in the new one.
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged)

 public:
  explicit I18n(QObject* parent = nullptr);

  // The current language's row of the table, else the German source (no English fallback);
  // then every "{name}" of `params` filled. The fill runs once from left to right, so a value
  // that itself holds braces is never filled again; a placeholder without a value stays.
  static QString translate(const QString& source, const QVariantMap& params = {});
  // The entry of the current language's code, else the one of "en", else "".
  static QString pickLocalized(const QVariantMap& byCode);
  // An inline map of the seven languages, in the order "de", "en", "nl", "fr", "es", "it", "pt".
  static QVariantMap languageMap(const std::array<const char16_t*, 7>& texts);
  // The placeholder fill alone, as translate does it after the lookup.
  static QString fillPlaceholders(const QString& text, const QVariantMap& params);

  QString languageCode() const;

  Q_INVOKABLE QString t(const QString& source, const QVariantMap& params = {}) const {
    return translate(source, params);
  }
  Q_INVOKABLE QString pick(const QVariantMap& byCode) const { return pickLocalized(byCode); }

 signals:
  void languageChanged();
};

}  // namespace diz::ui
