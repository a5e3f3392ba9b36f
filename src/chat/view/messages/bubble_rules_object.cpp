/*
 * Answers QML's questions about how a message is drawn, by handing them to the functions of
 * chat::bubble and turning their results into colours, glyph numbers, strings or maps. Rules that
 * depend on colours take them from look(), which reads the theme at the moment of the call, so
 * nothing is cached here. Sizes and durations arrive as loose QML values and pass through sizeOf
 * first, where a missing one becomes an empty optional.
 */
#include "chat/view/messages/bubble_rules_object.h"

#include "chat/bubble/bubble_rules.h"
#include "shared/engine_objects.h"
#include "shared/theme.h"

#include <QQmlEngine>

#include <chrono>
#include <optional>

namespace diz::chatview {

namespace {

namespace bubble = chat::bubble;

// Filled by position: main colour, the three text colours, then the own message's colour. Two
// swapped entries would still compile and only show as wrong colours on screen.
bubble::BubblePalette paletteOf(const shared::ThemeValues& theme) {
  return {theme.primary, theme.textPrimary, theme.textSecondary, theme.textTertiary, theme.ownMessage};
}

// A size from QML: a number above nothing; null, undefined or text count as missing.
std::optional<qint64> sizeOf(const QVariant& value) {
  // QML's undefined arrives as an invalid QVariant and its null as a valid one holding a null
  // pointer, so both checks are needed.
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const int type = value.metaType().id();
  // The type is checked rather than converted, because QVariant would turn the text "12" into a
  // number.
  if (type != QMetaType::Int && type != QMetaType::Double && type != QMetaType::LongLong) return std::nullopt;
  // Fractions are cut off, not rounded: 12.9 becomes 12.
  return qint64(value.toDouble());
}

QVariantMap sizeMap(QSizeF size, bool exact) {
  return {{QStringLiteral("width"), size.width()},
          {QStringLiteral("height"), size.height()},
          {QStringLiteral("exact"), exact}};
}

}  // namespace

BubbleRules::BubbleRules(const shared::Theme* theme, QObject* parent) : QObject(parent), m_theme(theme) {}

BubbleRules* BubbleRules::create(QQmlEngine* engine, QJSEngine*) {
  // Made without a parent, since the QML engine takes over the singleton that create() returns.
  return new BubbleRules(shared::providedTo<shared::Theme>(engine));
}

// The QPointer turns null when the theme is destroyed, so a BubbleRules that outlives its theme
// falls back to the default values. They are static because a reference is returned.
const shared::ThemeValues& BubbleRules::look() const {
  static const shared::ThemeValues builtIn;
  return m_theme ? m_theme->values() : builtIn;
}

QColor BubbleRules::bodyColour(bool isChannel, bool isOwn) const {
  return bubble::bodyTextColour(paletteOf(look()), {isChannel, isOwn});
}

QColor BubbleRules::secondaryColour(bool isChannel, bool isOwn) const {
  return bubble::secondaryTextColour(paletteOf(look()), {isChannel, isOwn});
}

QColor BubbleRules::senderColour(const QString& userId) const { return bubble::senderColour(userId); }

QColor BubbleRules::ownMainColour() const { return bubble::ownBubbleText(paletteOf(look()).ownMessage).main; }

// The order of the flags differs: isRead comes first here but last in the rule. As all are bools,
// a mix-up would compile.
QColor BubbleRules::sendStateColour(bool isRead, bool isChannel, bool isOwn) const {
  return bubble::sendStateColour(paletteOf(look()), {isChannel, isOwn}, isRead);
}

int BubbleRules::sendStateGlyph(const QString& sendState, bool isRead) const {
  switch (bubble::sendStateIcon(sendState, isRead)) {
    case bubble::SendStateIcon::clock: return 0xE8B5;         // schedule
    case bubble::SendStateIcon::errorOutline: return 0xE001;  // error_outline
    case bubble::SendStateIcon::tick: return 0xE876;          // done
    case bubble::SendStateIcon::doubleTick: return 0xE877;    // done_all
  }
  // Reached only by a value outside the four enumerators; it is drawn as the single tick.
  return 0xE876;
}

QVariantMap BubbleRules::imageFrame(const QVariant& width, const QVariant& height) const {
  const std::optional<QSizeF> frame = bubble::imageFrameSize(sizeOf(width), sizeOf(height));
  // Without a computed frame the map carries the upper bound and exact = false, so the caller can
  // tell a limit from a real size.
  return sizeMap(frame.value_or(bubble::kImageFrameBound), frame.has_value());
}

QVariantMap BubbleRules::videoTile(const QVariant& thumbnailWidth, const QVariant& thumbnailHeight,
                                   const QVariant& width, const QVariant& height) const {
  // The thumbnail's size goes before the video's own. The rule returns a size even when these are
  // missing, hence exact is true throughout.
  return sizeMap(bubble::videoTileSize(sizeOf(thumbnailWidth), sizeOf(thumbnailHeight), sizeOf(width), sizeOf(height)),
                 true);
}

QVariantMap BubbleRules::photoCollage(int images, bool own, bool channel, bool showSender) const {
  const chat::bubble::PhotoCollageLayout layout = chat::bubble::photoCollageLayout(images, own, channel, showSender);
  // The last three entries are constants that don't depend on the arguments; they travel along so
  // that QML needs no second copy of them.
  return {{QStringLiteral("shown"), layout.shown},
          {QStringLiteral("columns"), layout.columns},
          {QStringLiteral("more"), layout.more},
          {QStringLiteral("alignRight"), layout.alignRight},
          {QStringLiteral("marginLeft"), layout.marginLeft},
          {QStringLiteral("marginRight"), layout.marginRight},
          {QStringLiteral("bubble"), layout.bubble},
          {QStringLiteral("senderLine"), layout.senderLine},
          {QStringLiteral("width"), chat::bubble::kCollageWidth},
          {QStringLiteral("padding"), chat::bubble::kCollagePadding},
          {QStringLiteral("radius"), chat::bubble::kCollageRadius}};
}

QString BubbleRules::durationText(const QVariant& durationMs) const {
  const std::optional<qint64> ms = sizeOf(durationMs);
  // A missing duration gives an empty string, whereas 0 is a number and goes on to the rule.
  if (!ms) return {};
  return bubble::durationText(std::chrono::milliseconds(*ms));
}

QVariantMap BubbleRules::decoration(const QVariant& style, bool isOwn) const {
  // toMap() makes an empty map of null or of anything that isn't a map, so a theme without a
  // bubble style takes the same path.
  const bubble::BubbleDecoration made = bubble::bubbleDecoration(style.toMap(), isOwn, look().bubbleRadius);
  // QML gets a colour and a width in either case: without a border colour they are transparent and
  // 0, whatever width the rule returned.
  return {{QStringLiteral("topLeft"), made.topLeft},
          {QStringLiteral("topRight"), made.topRight},
          {QStringLiteral("bottomLeft"), made.bottomLeft},
          {QStringLiteral("bottomRight"), made.bottomRight},
          {QStringLiteral("borderColour"), made.borderColour.value_or(QColor(Qt::transparent))},
          {QStringLiteral("borderWidth"), made.borderColour ? made.borderWidth : 0.0},
          {QStringLiteral("hasShadow"), made.hasShadow},
          {QStringLiteral("shadowColour"), made.shadowColour},
          {QStringLiteral("shadowBlur"), made.shadowBlur},
          {QStringLiteral("shadowY"), made.shadowY}};
}

}  // namespace diz::chatview

#include "moc_bubble_rules_object.cpp"  // NOLINT(bugprone-suspicious-include): moc output
