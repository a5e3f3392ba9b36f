/*
 * Works out how a chat bubble looks: colours, sizes, corner radii, tick icons and short texts, all
 * from the values passed in, with no state kept between calls. Colour choices build on two
 * measures, perceived brightness for picking dark or light text and luminance contrast for testing
 * whether the primary colour stands out. Theme styles are read through helpers that turn unusable
 * entries into none, so the callers can fall back to defaults.
 */
#include "chat/bubble/bubble_rules.h"

#include "chat/key_give_up_registry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace diz::chat::bubble {

namespace {

constexpr double kPaleBrightness = 0.6;
constexpr double kReadableContrast = 3;
constexpr qreal kFallbackRadius = 18;
constexpr qreal kSenderSideBottomRadius = 4;
constexpr QSizeF kVideoTileFallback{240, 180};
constexpr double kUnreadOpacity = 0.7;

double linearChannel(double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); }

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(float(alpha));
  return colour;
}

// An opaque black or white, whichever reads on the fill.
QColor blackOrWhiteOn(const QColor& fill) {
  return perceivedBrightness(fill) >= kPaleBrightness ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

std::optional<qreal> numberOf(const QVariantMap& style, const char* key) {
  const auto it = style.constFind(QLatin1String(key));
  if (it == style.cend()) return std::nullopt;
  bool ok = false;
  const double value = it->toDouble(&ok);
  // Text that is no number, NaN and infinity count as missing, so the caller's default applies. A
  // 0 is a real value: r_tl of 0 gives a square corner.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<QColor> colourOf(const QVariantMap& style, const char* key) {
  const auto it = style.constFind(QLatin1String(key));
  if (it == style.cend()) return std::nullopt;
  return parseStyleColour(it->toString());
}

}  // namespace

double perceivedBrightness(const QColor& colour) {
  const double r = colour.redF();
  const double g = colour.greenF();
  const double b = colour.blueF();
  // The weights add up to 1, so the clamp only catches rounding. Pure green gives about 0.77 and
  // counts as pale against 0.6, pure blue about 0.34 and counts as dark.
  return std::clamp(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b), 0.0, 1.0);
}

double relativeLuminance(const QColor& colour) {
  return 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF()) +
         0.0722 * linearChannel(colour.blueF());
}

double contrastRatio(const QColor& first, const QColor& second) {
  const double a = relativeLuminance(first);
  const double b = relativeLuminance(second);
  // Taking max and min makes the order of the arguments irrelevant, and the 0.05 keeps the divisor
  // above 0 for black. White against black gives 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

OwnBubbleText ownBubbleText(const QColor& ownMessageColour) {
  if (perceivedBrightness(ownMessageColour) > kPaleBrightness) {
    // The values are alpha first: 0xDD is about 87 percent opaque black, 0x8A about 54 percent.
    return {QColor::fromRgba(0xDD000000), QColor::fromRgba(0x8A000000)};
  }
  return {QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xB3FFFFFF)};
}

QColor bodyTextColour(const BubblePalette& palette, BubblePlace place) {
  return place.onOwnFill() ? ownBubbleText(palette.ownMessage).main : palette.textPrimary;
}

QColor secondaryTextColour(const BubblePalette& palette, BubblePlace place) {
  // The layout is tested before ownership, because an own message in a channel does not sit on the
  // own fill.
  if (place.isChannel) return palette.textTertiary;
  return place.isOwn ? ownBubbleText(palette.ownMessage).secondary : palette.textSecondary;
}

QColor senderColour(const QString& userId) {
  static constexpr std::array<QRgb, 7> kColours{0xFF4FC3F7, 0xFF81C784, 0xFFFFB74D, 0xFFBA68C8,
                                                0xFFE57373, 0xFF4DD0E1, 0xFFA1887F};
  quint64 sum = 0;
  for (const QChar unit : userId) sum += unit.unicode();
  // The same id gives the same colour on every run, and the order of its characters does not
  // matter: "ab" and "ba" both sum to 195, and 195 % 7 = 6 picks the last colour.
  return QColor::fromRgba(kColours.at(sum % kColours.size()));
}

SendStateIcon sendStateIcon(const QString& sendState, bool isRead) {
  // The send state goes before the receipt, so a message still sending or failed shows no tick
  // even when isRead is true.
  if (sendState == QLatin1String("sending")) return SendStateIcon::clock;
  if (sendState == QLatin1String("error")) return SendStateIcon::errorOutline;
  return isRead ? SendStateIcon::doubleTick : SendStateIcon::tick;
}

QColor sendStateColour(const BubblePalette& palette, BubblePlace place, bool isRead) {
  if (isRead) {
    if (place.isChannel) return palette.primary;
    // The primary colour is kept on the own fill only from a contrast of 3 on; below that, black
    // or white replaces it.
    if (contrastRatio(palette.primary, palette.ownMessage) >= kReadableContrast) return palette.primary;
    return blackOrWhiteOn(palette.ownMessage);
  }
  if (!place.isOwn) return palette.textSecondary;
  const QColor base = place.isChannel ? palette.textPrimary : blackOrWhiteOn(palette.ownMessage);
  // The reduced opacity sets an unread tick apart from a read one where both use the same black or
  // white.
  return withAlpha(base, kUnreadOpacity);
}

std::optional<QSizeF> imageFrameSize(std::optional<qint64> width, std::optional<qint64> height) {
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  const double w = double(*width);
  const double h = double(*height);
  // The tighter side decides, which keeps the aspect ratio: 1200 × 800 gives min(0.25, 0.5), so
  // the frame is 300 × 200.
  const double scale = std::min(kImageFrameBound.width() / w, kImageFrameBound.height() / h);
  if (scale >= 1) return QSizeF(w, h);
  return QSizeF(w * scale, h * scale);
}

PhotoCollageLayout photoCollageLayout(int images, bool own, bool channel, bool showSender) {
  PhotoCollageLayout layout;
  layout.shown = std::clamp(images, 0, kCollageCells);
  layout.columns = layout.shown >= 3 ? 3 : 2;
  // With 9 images, 6 are shown and 3 are left for the "+N"; up to 6 images leave 0.
  layout.more = std::max(0, images - kCollageCells);
  layout.alignRight = own && !channel;
  layout.bubble = !channel;
  if (channel) {
    layout.marginLeft = 58;
    layout.marginRight = 12;
  } else {
    layout.marginLeft = layout.alignRight ? 64 : 8;
    layout.marginRight = layout.alignRight ? 8 : 64;
  }
  layout.senderLine = showSender && (!own || channel);
  return layout;
}

QSizeF videoTileSize(std::optional<qint64> thumbnailWidth, std::optional<qint64> thumbnailHeight,
                     std::optional<qint64> width, std::optional<qint64> height) {
  const std::optional<qint64> w = thumbnailWidth ? thumbnailWidth : width;
  const std::optional<qint64> h = thumbnailHeight ? thumbnailHeight : height;
  // A thumbnail size that is present but below 1 leads to the fallback tile; the video's own size
  // replaces only an absent value.
  if (!w || !h || *w < 1 || *h < 1) return kVideoTileFallback;
  return imageFrameSize(w, h).value_or(kVideoTileFallback);
}

QString durationText(std::chrono::milliseconds duration) {
  // Fractions of a second are cut off, not rounded, and negative durations become 0: 7.9 s reads
  // 0:07.
  const qint64 seconds =
      std::max<qint64>(0, qint64(std::chrono::duration_cast<std::chrono::seconds>(duration).count()));
  return QString::number(seconds / 60) + QLatin1Char(':') +
         QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QColor> parseStyleColour(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1Char('#'))) return std::nullopt;
  QString digits = trimmed.mid(1);
  bool ok = false;
  if (digits.size() == 3) {
    // Each digit stands for itself twice: "#abc" is "#aabbcc".
    QString doubled;
    for (const QChar digit : digits) doubled += QString(2, digit);
    digits = doubled;
  }
  // The alpha goes in front, as fromRgba reads AARRGGBB. "#f80" has become "ff8800" by now and
  // ends as the opaque "FFff8800".
  if (digits.size() == 6) digits.prepend(QStringLiteral("FF"));
  if (digits.size() != 8) return std::nullopt;
  const uint argb = digits.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return QColor::fromRgba(argb);
}

BubbleDecoration bubbleDecoration(const QVariantMap& style, bool isOwn, qreal bubbleRadius) {
  const qreal fallback = bubbleRadius > 0 ? bubbleRadius : kFallbackRadius;
  BubbleDecoration decoration;
  decoration.topLeft = numberOf(style, "r_tl").value_or(fallback);
  decoration.topRight = numberOf(style, "r_tr").value_or(fallback);
  const qreal senderSide = numberOf(style, "r_bo").value_or(kSenderSideBottomRadius);
  const qreal otherSide = numberOf(style, "r_bt").value_or(fallback);
  // The sender's side is the right for own messages and the left for others. With r_bo 2 and r_bt
  // 16, an own bubble gets 2 at the bottom right and 16 at the bottom left.
  decoration.bottomRight = isOwn ? senderSide : otherSide;
  decoration.bottomLeft = isOwn ? otherSide : senderSide;
  const std::optional<QColor> borderColour = colourOf(style, "border_color");
  const std::optional<qreal> borderWidth = numberOf(style, "border_width");
  // A border needs both a readable colour and a width above 0; one without the other leaves the
  // bubble unframed.
  if (borderColour && borderWidth && *borderWidth > 0) {
    decoration.borderColour = borderColour;
    decoration.borderWidth = *borderWidth;
  }
  // The presence of shadow_blur alone switches the shadow on, even with the value 0. A style with
  // just shadow_color or shadow_y gets none.
  if (const std::optional<qreal> blur = numberOf(style, "shadow_blur")) {
    decoration.hasShadow = true;
    decoration.shadowBlur = *blur;
    // Falls back to the member's own initial value, so the default is kept in one place, the
    // struct.
    decoration.shadowColour = colourOf(style, "shadow_color").value_or(decoration.shadowColour);
    decoration.shadowY = numberOf(style, "shadow_y").value_or(decoration.shadowY);
  }
  return decoration;
}

bool isKeyGivenUp(const KeyGiveUpRegistry& registry, const QString& sessionId) {
  return !sessionId.isEmpty() && registry.isGivenUp(sessionId);
}

bool isMessageRead(const backend::ReceiptMap& receipts, const QString& eventId, const QDateTime& messageTime,
                   const MessageTimeLookup& lookup, const QString& ownUserId) {
  try {
    // An empty event id answers false before the receipts are looked at, since no receipt can be
    // matched to it.
    return !eventId.isEmpty() && receiptsCoverMessage(receipts, eventId, messageTime, lookup, ownUserId);
  } catch (...) {
    return false;
  }
}

}  // namespace diz::chat::bubble
