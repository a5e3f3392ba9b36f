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
  // The status feed's icons.
  static constexpr int kAdd = 0xE047;
  static constexpr int kAddReaction = 0xEE49;
  static constexpr int kReply = 0xE528;
  static constexpr int kDeleteOutline = 0xE1BB;
  static constexpr int kDynamicFeed = 0xEFFF;
  static constexpr int kMoreVert = 0xE402;
  static constexpr int kBrokenImage = 0xE110;
  static constexpr int kPlayCircle = 0xE4CD;
  static constexpr int kClose = 0xE16A;
  static constexpr int kAddPhoto = 0xF120;
  static constexpr int kSend = 0xE571;

  using QObject::QObject;

  static QUrl fontSource() { return QUrl(QStringLiteral("qrc:/fonts/MaterialIcons-Regular.ttf")); }
  // The character for an app code point; unknown ones are drawn as they are.
  Q_INVOKABLE static QString glyph(int codePoint);
};

}  // namespace diz::elements
