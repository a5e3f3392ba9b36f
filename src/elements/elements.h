#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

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

  using QObject::QObject;

  Q_INVOKABLE static QString initials(const QString& name);
  // The empty name takes the theme's primary colour.
  Q_INVOKABLE static QColor colour(const QString& name);
  Q_INVOKABLE static QString countText(int count);
  // Read when drawn: false while signed out or before the account's badges are there.
  Q_INVOKABLE static bool isVerified(const QString& userId);
  // The display name when it is not blank, else the short name of the user id.
  Q_INVOKABLE static QString userTitle(const QString& userId, const QString& displayName);
  // The user id up to its server ("@name"), or "@" + the own handle for the own account.
  Q_INVOKABLE static QString userSubtitle(const QString& userId);
  Q_INVOKABLE static int verifiedIcon() { return kVerifiedIcon; }
};

}  // namespace diz::elements
