#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace diz::chatview {

// The rules behind the chat's small lines and the shared controls, for QML: texts in the
// language the caller names (I18n.languageCode), the typing dots, role colours and sliders.
class ChatIndicators : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QStringList roleColourChoices READ roleColourChoices CONSTANT)
  // The typing dots' cycle.
  Q_PROPERTY(int typingCycleMs READ typingCycleMs CONSTANT)

 public:
  using QObject::QObject;

  static QStringList roleColourChoices();
  static int typingCycleMs() { return 1200; }

  // `users`: a list of {userId, displayName}; entries without a user id are skipped.
  Q_INVOKABLE static QString typingText(const QVariantList& users, const QString& languageCode);
  Q_INVOKABLE static QString labelEncrypted(const QString& languageCode);
  Q_INVOKABLE static double typingDotOpacity(int dot, double t);
  Q_INVOKABLE static QColor parseSolidHexColour(const QString& text);
  // The same colour at the given opacity (the chip's fill and border).
  Q_INVOKABLE static QColor withAlpha(const QColor& colour, double alpha);
  // A background on which light content reads best.
  Q_INVOKABLE static bool isDark(const QColor& background);
  // Compared without regard to letter case.
  Q_INVOKABLE static bool isChosenColour(const QString& entry, const QString& chosen);
  // The colour text's perceived brightness above 0.5.
  Q_INVOKABLE static bool isLightChoice(const QString& entry);
  Q_INVOKABLE static double gradientSliderValue(double x, double width);
  Q_INVOKABLE static double gradientSliderThumbX(double value, double width, double thumb);
  // The hue slider's 37 colours, one every 10 degrees from 0 to 360.
  Q_INVOKABLE static QVariantList hueColours();
};

}  // namespace diz::chatview
