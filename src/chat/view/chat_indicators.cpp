/*
 * Gives QML static access to the chat's indicator rules and a few colour helpers. Most calls pass
 * straight on to functions in chat and settings; the rest converts QML values or computes
 * directly, and no state is kept between calls.
 */
#include "chat/view/chat_indicators.h"

#include "backend/base/backend_models.h"
#include "chat/indicators/presence_labels.h"
#include "chat/indicators/role_colours.h"
#include "settings/theme/colour_text.h"

#include <QList>
#include <QVariantMap>
#include <algorithm>

namespace diz::chatview {

QStringList ChatIndicators::roleColourChoices() { return chat::roleColourChoices(); }

QString ChatIndicators::typingText(const QVariantList& users, const QString& languageCode) {
  QList<backend::DizUser> typing;
  for (const QVariant& value : users) {
    const QVariantMap user = value.toMap();
    const QString userId = user.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty()) continue;
    backend::DizUser member{userId};
    const QString name = user.value(QStringLiteral("displayName")).toString();
    // An empty name leaves displayName as constructed instead of setting it to an empty text.
    if (!name.isEmpty()) member.displayName = name;
    typing << member;
  }
  return chat::typingText(typing, languageCode);
}

QString ChatIndicators::labelEncrypted(const QString& languageCode) { return chat::labelEncrypted(languageCode); }

double ChatIndicators::typingDotOpacity(int dot, double t) { return chat::typingDotOpacity(dot, t); }

QColor ChatIndicators::parseSolidHexColour(const QString& text) { return chat::parseSolidHexColour(text); }

QColor ChatIndicators::withAlpha(const QColor& colour, double alpha) {
  QColor faded = colour;
  // Clamped because setAlphaF expects 0 to 1; a value of 1.2 gives full opacity.
  faded.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return faded;
}

bool ChatIndicators::isDark(const QColor& background) {
  // Relative luminance by the sRGB weights, on the 0..1 scale.
  const double luminance = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
  // The channels go in as stored, without gamma decoding. Pure red reaches 0.2126 and is dark,
  // pure green 0.7152 and is not; exactly 0.5 counts as light.
  return luminance < 0.5;
}

bool ChatIndicators::isChosenColour(const QString& entry, const QString& chosen) {
  // Compares the texts, not the colours: #FFF matches #fff but not #ffffff.
  return entry.compare(chosen, Qt::CaseInsensitive) == 0;
}

bool ChatIndicators::isLightChoice(const QString& entry) {
  return settings::perceivedBrightness(settings::parseHexColor(entry)) > 0.5;
}

double ChatIndicators::gradientSliderValue(double x, double width) { return chat::gradientSliderValue(x, width); }

double ChatIndicators::gradientSliderThumbX(double value, double width, double thumb) {
  return chat::gradientSliderThumbX(value, width, thumb);
}

QVariantList ChatIndicators::hueColours() {
  QVariantList colours;
  for (int degrees = 0; degrees <= 360; degrees += 10) {
    // Hue 360 wraps to 0, so the list begins and ends with the same red and the slider's two ends
    // meet.
    colours << QVariant::fromValue(QColor::fromHsv(degrees % 360, 255, 255));
  }
  return colours;
}

}  // namespace diz::chatview

#include "moc_chat_indicators.cpp"  // NOLINT(bugprone-suspicious-include): moc output
