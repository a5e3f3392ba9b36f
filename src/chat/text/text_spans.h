#pragma once

// The styled pieces of a message text as a bubble draws them: mentions, web and mail links,
// addresses that open a map search and, in channels, the small line markup.

#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "chat/text/mention_ranges.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace diz::chat {

struct SpanStyle {
  std::optional<int> weight{};
  bool italic = false;
  bool lineThrough = false;
  bool underline = false;
  std::optional<QString> fontFamily{};
  std::optional<int> pointSize{};
  std::optional<QColor> colour{};
  std::optional<QColor> background{};
  std::optional<QColor> underlineColour{};

  // This style with what `other` sets laid over it.
  SpanStyle mergedWith(const SpanStyle& other) const;
  bool operator==(const SpanStyle&) const = default;
};

enum class SpanTap { none, link, mention };
enum class SpanCursor { standard, click };

struct Span {
  QString text;
  std::optional<SpanStyle> style{};
  SpanTap tap = SpanTap::none;
  // A link's URL text, a mention's user id.
  QString target{};
  SpanCursor cursor = SpanCursor::standard;

  bool operator==(const Span&) const = default;
};

// The public map search for an address text.
inline const QString kMapSearchAddress = QStringLiteral("https://www.openstreetmap.org/search");
inline constexpr QRgb kMentionColour = 0xFF64B5F6;
inline constexpr int kBoldWeight = 700;

// A room in a space shows the line markup; other chats show mentions and links only.
bool isChannel(const backend::DizRoom& room);
// Monospace on the base colour at 12 %.
SpanStyle codeStyle(const QColor& base);
// The base colour with its opacity set to `opacity` (0..1).
QColor withOpacity(const QColor& colour, double opacity);

// `ownServer`: the signed-in account's server, on which a mention's local part alone names its
// user (see labelNamesUser).
QList<Span> bodySpans(const backend::DizMessage& message, const QColor& base, const backend::DizRoom& room,
                      const MemberNameLookup& memberName = {}, const QString& ownServer = {});
QList<Span> plainTextSpans(const QString& text, const QList<MentionRange>& ranges, const QColor& base,
                           const backend::DizRoom& room);
QList<Span> richTextSpans(const QString& text, const QList<MentionRange>& ranges, const QColor& base,
                          const backend::DizRoom& room);
QList<Span> inlineSpansWithMentions(const QString& part, qsizetype offset, const QList<MentionRange>& ranges,
                                    const std::optional<SpanStyle>& style, const QColor& base,
                                    const backend::DizRoom& room);
QList<Span> inlineFormatSpans(const QString& text, const std::optional<SpanStyle>& style, const QColor& base);
QList<Span> linkifySpans(const QString& text, const std::optional<SpanStyle>& style, const QColor& base);
Span mentionSpan(const QString& text, const QString& target, const backend::DizRoom& room);

// A found web, mail or address link.
struct LinkItem {
  qsizetype start = 0;
  qsizetype end = 0;
  QString text;
  QString target;

  bool operator==(const LinkItem&) const = default;
};
// The link and address items of a text, by start.
QList<LinkItem> linkItems(const QString& text);

}  // namespace diz::chat
