#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

namespace diz::elements {

// The app names its icons by the code points of the Material icon set it was designed with;
// the bundled font (Google's Material Icons) places some of them elsewhere. glyph() gives the
// character to draw in that font.
class MaterialIcons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QUrl fontSource READ fontSource CONSTANT)

 public:
  static constexpr int kErrorOutline = 0xE238;
  static constexpr int kWifiOff = 0xE6EB;
  static constexpr int kLockOutline = 0xE3B1;
  // The welcome pages' waving hand, groups and rocket.
  static constexpr int kWavingHand = 0xF379;
  static constexpr int kGroups = 0xF0DB;
  static constexpr int kRocketLaunch = 0xF0653;

  using QObject::QObject;

  static QUrl fontSource() { return QUrl(QStringLiteral("qrc:/fonts/MaterialIcons-Regular.ttf")); }
  // The character for an app code point; unknown ones are drawn as they are.
  Q_INVOKABLE static QString glyph(int codePoint);
};

}  // namespace diz::elements
