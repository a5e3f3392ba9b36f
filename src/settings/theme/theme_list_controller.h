#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace diz::settings {

// The theme list ("Designs"): "Kein Design" and one card per registered theme, drawn again after
// every change of the settings. A pick goes to the theme store, which stores it, redraws the app
// and writes it to the account.
class ThemeListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString noThemeTitle READ noThemeTitle NOTIFY changed)
  Q_PROPERTY(bool noThemeSelected READ noThemeSelected NOTIFY changed)
  // The second line of "Kein Design"; empty while it is not shown.
  Q_PROPERTY(QString noThemeHint READ noThemeHintText NOTIFY changed)
  // Per theme in registration order: "id", "name", "description", "selected", "swatches" (five
  // colours) and "swatchSet" (whether the theme sets each; one it leaves open shows the divider).
  Q_PROPERTY(QVariantList themes READ themes NOTIFY changed)

 public:
  explicit ThemeListController(QObject* parent = nullptr);
  ~ThemeListController() override;

  QString title() const;
  QString noThemeTitle() const;
  bool noThemeSelected() const { return m_noThemeSelected; }
  QString noThemeHintText() const { return m_hint; }
  QVariantList themes() const { return m_themes; }

  Q_INVOKABLE void select(const QString& themeId);
  Q_INVOKABLE void selectNone();

 signals:
  void changed();
  // A pick was handed to the theme store and it has stored the choice.
  void selected();

 private:
  void reload();

  bool m_noThemeSelected = true;
  QString m_hint;
  QVariantList m_themes;
  QMetaObject::Connection m_settingsChanges;
  QMetaObject::Connection m_languageChanges;
};

}  // namespace diz::settings
