#pragma once

#include "backend/base/read_receipt.h"
#include "chat/read_state.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace diz::chat {
class KeyGiveUpRegistry;
}

namespace diz::chat::bubble {

// How bright a colour looks, 0..1: the root of 0.299 r² + 0.587 g² + 0.114 b².
double perceivedBrightness(const QColor& colour);
// The relative luminance of the sRGB colour, 0..1.
double relativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05) of the two luminances, 1..21.
double contrastRatio(const QColor& first, const QColor& second);

// Text on an own bubble of the chat layout, readable on its fill.
struct OwnBubbleText {
  QColor main;
  QColor secondary;
};
OwnBubbleText ownBubbleText(const QColor& ownMessageColour);

// The palette entries the bubble's colours are chosen from.
struct BubblePalette {
  QColor primary;
  QColor textPrimary;
  QColor textSecondary;
  QColor textTertiary;
  QColor ownMessage;
};

// Where a message stands: its layout and whether it is the user's own.
struct BubblePlace {
  bool isChannel = false;
  bool isOwn = false;
  // Own text sits on the own fill only in the chat layout.
  bool onOwnFill() const { return isOwn && !isChannel; }
};

QColor bodyTextColour(const BubblePalette& palette, BubblePlace place);
// File icons and the like.
QColor secondaryTextColour(const BubblePalette& palette, BubblePlace place);
// One of seven colours, by the sum of the user id's UTF-16 code units.
QColor senderColour(const QString& userId);

enum class SendStateIcon { clock, errorOutline, tick, doubleTick };
// "sending", "error", anything else counts as synced.
SendStateIcon sendStateIcon(const QString& sendState, bool isRead);
QColor sendStateColour(const BubblePalette& palette, BubblePlace place, bool isRead);

// The frame of an image: exactly its size, scaled down into 300 × 400 and never enlarged;
// none when a size is missing or not above 0 (the frame then grows up to 300 × 400).
std::optional<QSizeF> imageFrameSize(std::optional<qint64> width, std::optional<qint64> height);
inline constexpr QSizeF kImageFrameBound{300, 400};
// The tile of a video: from its thumbnail's size, else the video's; 240 × 180 when either is
// missing or below 1.
QSizeF videoTileSize(std::optional<qint64> thumbnailWidth, std::optional<qint64> thumbnailHeight,
                     std::optional<qint64> width, std::optional<qint64> height);
// Whole minutes, ":", two-digit seconds: 0:07, 12:30, 75:00.
QString durationText(std::chrono::milliseconds duration);

// The photo collage of a run of images: the first six in a 258 wide grid of three columns from
// three shown on (else two), "+N" on the sixth for the ones not shown; left in the channel layout
// (58 from the left, 12 from the right) and for others, right for own messages (8 on the
// message's side, 64 on the other); a bubble (padding 6, corners 16) only outside the channel
// layout; the sender line for others and in the channel layout.
struct PhotoCollageLayout {
  int shown = 0;
  int columns = 2;
  // The "+N" of the sixth cell; 0 for none.
  int more = 0;
  bool alignRight = false;
  qreal marginLeft = 0;
  qreal marginRight = 0;
  bool bubble = true;
  bool senderLine = false;
  bool operator==(const PhotoCollageLayout&) const = default;
};
inline constexpr int kCollageCells = 6;
inline constexpr qreal kCollageWidth = 258;
inline constexpr qreal kCollagePadding = 6;
inline constexpr qreal kCollageRadius = 16;
PhotoCollageLayout photoCollageLayout(int images, bool own, bool channel, bool showSender);

// A colour of a theme text: "#RGB" (read as "#RRGGBB"), "#RRGGBB" (opaque) or "#AARRGGBB";
// none for anything else.
std::optional<QColor> parseStyleColour(const QString& text);

// The frame of a chat bubble from the theme's bubble style (keys r_tl, r_tr, r_bo, r_bt,
// border_color, border_width, shadow_color, shadow_blur, shadow_y; the style may be empty).
struct BubbleDecoration {
  qreal topLeft = 18;
  qreal topRight = 18;
  qreal bottomLeft = 18;
  qreal bottomRight = 4;
  std::optional<QColor> borderColour;
  qreal borderWidth = 0;
  bool hasShadow = false;
  QColor shadowColour{0, 0, 0, 0x42};
  qreal shadowBlur = 0;
  qreal shadowY = 2;
};
// The bottom corner on the sender's side takes r_bo; a missing r_tl, r_tr or r_bt the theme's
// bubble radius.
BubbleDecoration bubbleDecoration(const QVariantMap& style, bool isOwn, qreal bubbleRadius);

// The key of an undecryptable message is given up when its session has 3 attempts, the first
// at least 7 days ago; a message without session id never is.
bool isKeyGivenUp(const KeyGiveUpRegistry& registry, const QString& sessionId);

// Whether another member's receipt of the room reaches the message (the double tick); false on
// any failure.
bool isMessageRead(const backend::ReceiptMap& receipts, const QString& eventId, const QDateTime& messageTime,
                   const MessageTimeLookup& lookup, const QString& ownUserId);

}  // namespace diz::chat::bubble
