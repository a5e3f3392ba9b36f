#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class QJSEngine;
class QQmlEngine;

namespace diz::shared {
class Theme;
}

namespace diz::elements {

// The rules behind the shared list parts, for QML: the avatar's initials and colour, the count
// badges' text, whether a user carries the verified badge and how a user is named in a row.
class Elements : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // The verified badge's icon (a rosette with a check mark).
  static constexpr int kVerifiedIcon = 0xEF76;

  // `theme`: the engine's, whose primary colour the empty name takes; none: the built-in look's.
  // Not default-constructible, so that QML makes it through create().
  explicit Elements(const shared::Theme* theme, QObject* parent = nullptr);
  // One per engine, over the theme its composition root handed it.
  static Elements* create(QQmlEngine* engine, QJSEngine* script);

  Q_INVOKABLE static QString initials(const QString& name);
  // The empty name takes the theme's primary colour.
  Q_INVOKABLE QColor colour(const QString& name) const;
  Q_INVOKABLE static QString countText(int count);
  // Read when drawn: false while signed out or before the account's badges are there.
  Q_INVOKABLE static bool isVerified(const QString& userId);
  // The display name when it is not blank, else the short name of the user id.
  Q_INVOKABLE static QString userTitle(const QString& userId, const QString& displayName);
  // The user id up to its server ("@name"), or "@" + the own handle for the own account.
  Q_INVOKABLE static QString userSubtitle(const QString& userId);
  Q_INVOKABLE static int verifiedIcon() { return kVerifiedIcon; }

 private:
  QPointer<const shared::Theme> m_theme;
};

}  // namespace diz::elements
