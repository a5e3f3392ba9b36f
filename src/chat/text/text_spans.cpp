/*
 * Turns a message text into styled spans for drawing. bodySpans strips the reply fallback, sorts
 * the mention ranges and takes the rich path for channels or the plain path for other chats. The
 * rich path goes line by line, splits off a line prefix, cuts out the mentions and resolves inline
 * marks by recursion. Both paths hand the text between mentions to linkifySpans, which cuts out
 * web, mail and address links. Mention ranges are used as offsets into the stripped text, so each
 * step that shortens a piece must carry its offset along. The compiled patterns are the only
 * lasting state.
 */
#include "chat/text/text_spans.h"

#include "chat/text/message_text.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace diz::chat {

namespace {

// The patterns are compiled once and shared by every bubble.
const QRegularExpression& fencePattern() {
  // Only the start of the line is tested, so a word after the backticks, as in ```cpp, still
  // counts as a fence.
  static const QRegularExpression pattern(QStringLiteral("^\\s*```"));
  return pattern;
}
const QRegularExpression& headingPattern() {
  // The length of group 1 is the heading level. Four hashes do not match, because white space must
  // follow the third at the latest, and such a line stays ordinary text.
  static const QRegularExpression pattern(QStringLiteral(R"(^(#{1,3})\s+(\S.*)$)"));
  return pattern;
}
const QRegularExpression& quotePattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^>\s?(.*)$)"));
  return pattern;
}
const QRegularExpression& bulletPattern() {
  // The white space after the marker is required, so a line starting with *word* or -5 is not
  // taken for a bullet.
  static const QRegularExpression pattern(QStringLiteral(R"(^(\s*)[-*+]\s+(\S.*)$)"));
  return pattern;
}
const QRegularExpression& numberedPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(^(\s*)(\d+)[.)]\s+(\S.*)$)"));
  return pattern;
}
const QRegularExpression& inlinePattern() {
  // inlineFormatSpans relies on the group numbers: 1 code, 2 ***, 3 **, 4 ~~, 5 *, 6 ___, 7 __, 8
  // _. A new group must go at the end or the switch there must change too. The underscore forms
  // may not touch a word character on the outside, which leaves snake_case_name alone.
  static const QRegularExpression pattern(
      QStringLiteral(R"(`([^`\n]+)`|\*\*\*([^*\n]+)\*\*\*|\*\*([^*\n]+)\*\*|~~([^~\n]+)~~|\*([^*\n]+)\*|)"
                     R"((?<!\w)___([^_\n]+)___(?!\w)|(?<!\w)__([^_\n]+)__(?!\w)|(?<!\w)_([^_\n]+)_(?!\w))"));
  return pattern;
}
const QRegularExpression& linkPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"((https?://[^\s<>"]+|ftp://[^\s<>"]+|www\.[^\s<>"]+|[\w.+-]{1,64}@[\w.-]{1,255}\.\w{2,}))"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}
const QRegularExpression& addressPattern() {
  // The order of the alternatives matters: at the same start the first one that fits wins, so
  // "Hauptstraße 5, 10115 Berlin" is taken with its town and not cut after the 5. Each alternative
  // needs a number, so a street name alone is never linked.
  static const QRegularExpression pattern(QStringLiteral(
      // A German street, number, postcode and town.
      R"(([A-ZÄÖÜ][A-Za-zÄÖÜäöüß.\-]*(?:[ ][A-Za-zÄÖÜäöüß.\-]+){0,3}\s+\d+\s?[a-zA-Z]?)\s*,\s*(\d{4,5}(?:-\d{3})?)\s+([A-ZÄÖÜ][A-Za-zÄÖÜäöüß.\-]*(?:[ -][A-ZÄÖÜ][A-Za-zÄÖÜäöüß.\-]*){0,2}))"
      // A German street name with a street word and a number.
      R"(|([A-ZÄÖÜ][A-Za-zÄÖÜäöüß.\-]*(?:straße|strasse|str\.|weg|platz|allee|gasse|ring|damm|ufer|chaussee|steig)\s+\d+\s?[a-zA-Z]?))"
      // An English number and street.
      R"(|(\d+[a-zA-Z]?\s+(?:[A-Z][A-Za-zÀ-ÿ.\-]+\s+){1,3}(?:Street|St|Road|Rd|Avenue|Ave|Lane|Ln|Drive|Dr|Boulevard|Blvd|Way|Court|Ct|Place|Pl)\.?)(?![A-Za-z]))"
      // A French number and street.
      R"(|(\d+[a-zA-Z]?,?\s+(?:rue|avenue|boulevard|bd|place|chemin|impasse|allée)\s+[\wÀ-ÿ'.\-]+(?:\s+[\wÀ-ÿ'.\-]+){0,3}))"
      // An Italian, Spanish, Portuguese or Dutch street and number.
      R"(|((?:Via|Viale|Piazza|Corso|Calle|Avenida|Plaza|Paseo|Rua|Pra[çc]a|Straat|Laan|Plein)\s+[\wÀ-ÿ'.\-]+(?:\s+[\wÀ-ÿ'.\-]+){0,2}\s+\d+[a-zA-Z]?)(?![\w]))"));
  return pattern;
}

QString mapSearchTarget(const QString& address) {
  QUrl url(kMapSearchAddress);
  // encodeURIComponent: letters, digits and -_.!~*'() stay, everything else is escaped.
  const QByteArray query = QUrl::toPercentEncoding(address.trimmed(), QByteArrayLiteral("!*'()"));
  // The query is percent-encoded already, so it is set strictly as it stands: "Hauptstraße 5"
  // becomes query=Hauptstra%C3%9Fe%205.
  url.setQuery(QStringLiteral("query=") + QString::fromLatin1(query), QUrl::StrictMode);
  return url.toString(QUrl::FullyEncoded);
}

QString linkTargetOf(const QString& match) {
  // An @ alone does not make a mail address, since an http link may contain one as well.
  if (match.contains(u'@') && !match.startsWith(QStringLiteral("http"))) {
    return QStringLiteral("mailto:") + match;
  }
  if (match.startsWith(QStringLiteral("www."))) {
    return QStringLiteral("https://") + match;
  }
  return match;
}

Span plainSpan(const QString& text, const std::optional<SpanStyle>& style) { return Span{text, style}; }

void append(QList<Span>& spans, const QList<Span>& more) { spans.append(more); }

// The line's style and prefix, and where its content stands.
struct LineForm {
  // This is the tail of the line in every form, because the last group of each pattern runs to the
  // line's end. richTextSpans depends on that to compute where the content starts.
  QString content;
  std::optional<SpanStyle> style{};
  std::optional<Span> prefix{};
};

LineForm lineFormOf(const QString& line, const QColor& base) {
  if (const QRegularExpressionMatch heading = headingPattern().match(line); heading.hasMatch()) {
    static constexpr std::array<int, 3> kSizes{22, 20, 18};
    SpanStyle style;
    style.weight = kBoldWeight;
    // Two hashes give index 1 and so size 20. The pattern allows one to three hashes, which keeps
    // the index inside the array.
    style.pointSize = kSizes.at(static_cast<std::size_t>(heading.capturedLength(1) - 1));
    return {heading.captured(2), style, std::nullopt};
  }
  if (const QRegularExpressionMatch quote = quotePattern().match(line); quote.hasMatch()) {
    SpanStyle style;
    style.italic = true;
    style.colour = withOpacity(base, 0.75);
    SpanStyle bar;
    bar.colour = withOpacity(base, 0.45);
    // The bar is added text that the message does not contain. It travels as a prefix, apart from
    // the content, so mention offsets are not shifted.
    return {quote.captured(1), style, Span{QStringLiteral("\u258F "), bar}};
  }
  if (const QRegularExpressionMatch bullet = bulletPattern().match(line); bullet.hasMatch()) {
    // The captured indentation goes into the prefix, so nested bullets stay indented.
    return {bullet.captured(2), std::nullopt, Span{bullet.captured(1) + QStringLiteral("•  ")}};
  }
  if (const QRegularExpressionMatch numbered = numberedPattern().match(line); numbered.hasMatch()) {
    // The number is shown as typed, not counted anew, and either delimiter becomes a full stop:
    // "3) x" is drawn as "3.  x".
    return {numbered.captured(3), std::nullopt,
            Span{numbered.captured(1) + numbered.captured(2) + QStringLiteral(".  ")}};
  }
  return {line, std::nullopt, std::nullopt};
}

}  // namespace

// The flags are joined by "or", so an overlay can add italic but never take it away. Optional
// values are replaced only where `other` has one: code inside a large heading keeps weight 700 and
// size 22 and gains the monospace font and the background.
SpanStyle SpanStyle::mergedWith(const SpanStyle& other) const {
  SpanStyle merged = *this;
  if (other.weight) merged.weight = other.weight;
  merged.italic = italic || other.italic;
  merged.lineThrough = lineThrough || other.lineThrough;
  merged.underline = underline || other.underline;
  if (other.fontFamily) merged.fontFamily = other.fontFamily;
  if (other.pointSize) merged.pointSize = other.pointSize;
  if (other.colour) merged.colour = other.colour;
  if (other.background) merged.background = other.background;
  if (other.underlineColour) merged.underlineColour = other.underlineColour;
  return merged;
}

bool isChannel(const backend::DizRoom& room) { return !room.parentSpaceIds.isEmpty(); }

QColor withOpacity(const QColor& colour, double opacity) {
  QColor result = colour;
  result.setAlphaF(static_cast<float>(opacity));
  return result;
}

SpanStyle codeStyle(const QColor& base) {
  SpanStyle style;
  style.fontFamily = QStringLiteral("monospace");
  style.background = withOpacity(base, 0.12);
  return style;
}

QList<Span> bodySpans(const backend::DizMessage& message, const QColor& base, const backend::DizRoom& room,
                      const MemberNameLookup& memberName, const QString& ownServer) {
  const QString text = stripReplyFallback(message.displayText);
  QList<MentionRange> ranges = mentionRanges(message, memberName, ownServer);
  // Both paths walk the ranges forwards and skip one that starts before the current position, so
  // they need them by start. The stable sort keeps the given order among ranges with the same
  // start.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const MentionRange& a, const MentionRange& b) { return a.start < b.start; });
  if (!isChannel(room)) {
    return plainTextSpans(text, ranges, base, room);
  }
  try {
    return richTextSpans(text, ranges, base, room);
  } catch (...) {
    // A message is never lost to its markup.
    return plainTextSpans(text, ranges, base, room);
  }
}

QList<Span> plainTextSpans(const QString& text, const QList<MentionRange>& ranges, const QColor& base,
                           const backend::DizRoom& room) {
  if (ranges.isEmpty()) {
    return linkifySpans(text, std::nullopt, base);
  }
  QList<Span> spans;
  qsizetype position = 0;
  for (const MentionRange& range : ranges) {
    // A range that overlaps the one before, or ends past the text, is skipped and its characters
    // stay ordinary text. With ranges 2..5 and 4..7 the second is dropped, and the text from 5 on
    // is linkified.
    if (range.start < position || range.end > text.size()) {
      continue;
    }
    if (range.start > position) {
      append(spans, linkifySpans(text.mid(position, range.start - position), std::nullopt, base));
    }
    spans.append(mentionSpan(text.mid(range.start, range.end - range.start), range.target, room));
    position = range.end;
  }
  if (position < text.size()) {
    append(spans, linkifySpans(text.mid(position), std::nullopt, base));
  }
  return spans;
}

QList<Span> richTextSpans(const QString& text, const QList<MentionRange>& ranges, const QColor& base,
                          const backend::DizRoom& room) {
  const QStringList lines = text.split(u'\n');
  QList<Span> spans;
  bool inCode = false;
  qsizetype lineOffset = 0;
  for (qsizetype index = 0; index < lines.size(); ++index) {
    const QString& line = lines.at(index);
    if (index > 0) {
      spans.append(plainSpan(QStringLiteral("\n"), std::nullopt));
    }
    // The fence line itself adds no span beyond the line break before it. A fence that is never
    // closed turns all the lines after it into code.
    if (fencePattern().match(line).hasMatch()) {
      inCode = !inCode;
    } else if (inCode) {
      // Code lines are kept verbatim, without mentions, links or inline marks.
      spans.append(Span{line, codeStyle(base)});
    } else {
      const LineForm form = lineFormOf(line, base);
      if (form.prefix) {
        spans.append(*form.prefix);
      }
      // The offset is the line's start plus what the prefix took away. For "- hi @a" at offset 10
      // that is 10 + 7 - 5 = 12, where "hi @a" begins.
      append(spans, inlineSpansWithMentions(form.content, lineOffset + line.size() - form.content.size(), ranges,
                                            form.style, base, room));
    }
    // The extra one stands for the line break that split removed; without it mentions would drift
    // by one character per line.
    lineOffset += line.size() + 1;
  }
  return spans;
}

// `offset` is the position of `part` in the whole text, in which the ranges count. Each piece
// between mentions is parsed for marks by itself, so a pair of marks has to open and close on the
// same side of a mention.
QList<Span> inlineSpansWithMentions(const QString& part, qsizetype offset, const QList<MentionRange>& ranges,
                                    const std::optional<SpanStyle>& style, const QColor& base,
                                    const backend::DizRoom& room) {
  if (part.isEmpty()) {
    return {};
  }
  const qsizetype length = part.size();
  QList<MentionRange> inside;
  for (const MentionRange& range : ranges) {
    if (range.start < offset + length && range.end > offset) {
      inside.append(range);
    }
  }
  if (inside.isEmpty()) {
    return inlineFormatSpans(part, style, base);
  }
  QList<Span> spans;
  qsizetype position = 0;
  for (const MentionRange& range : inside) {
    // Translates the range into `part` and cuts off what lies outside it. With offset 12 and
    // length 5, a range 15..17 becomes 3..5.
    const qsizetype from = std::clamp<qsizetype>(range.start - offset, 0, length);
    const qsizetype to = std::clamp<qsizetype>(range.end - offset, 0, length);
    if (from < position) {
      continue;
    }
    if (position < from) {
      append(spans, inlineFormatSpans(part.mid(position, from - position), style, base));
    }
    if (from < to) {
      spans.append(mentionSpan(part.mid(from, to - from), range.target, room));
    }
    position = to;
  }
  append(spans, inlineFormatSpans(part.mid(position), style, base));
  return spans;
}

// Handles the first mark found: the text before it is linkified, the inside and the rest go
// through this method again. Each call gets a shorter text, since at least the marks are gone, so
// the recursion ends.
QList<Span> inlineFormatSpans(const QString& text, const std::optional<SpanStyle>& style, const QColor& base) {
  if (text.isEmpty()) {
    return {};
  }
  const QRegularExpressionMatch match = inlinePattern().match(text);
  if (!match.hasMatch()) {
    return linkifySpans(text, style, base);
  }
  QList<Span> spans = linkifySpans(text.left(match.capturedStart()), style, base);
  const SpanStyle current = style.value_or(SpanStyle{});
  if (match.capturedStart(1) >= 0) {
    // Code content is appended directly, so marks and links inside backticks stay plain
    // characters.
    spans.append(Span{match.captured(1), current.mergedWith(codeStyle(base))});
  } else {
    int group = 2;
    // A group that took no part in the match reports -1. As group 1 did not match here, exactly
    // one of 2 to 8 did.
    while (group <= 8 && match.capturedStart(group) < 0) {
      ++group;
    }
    SpanStyle emphasis;
    switch (group) {
      case 2:
      case 6:
        emphasis.weight = kBoldWeight;
        emphasis.italic = true;
        break;
      case 3:
      case 7: emphasis.weight = kBoldWeight; break;
      case 4: emphasis.lineThrough = true; break;
      default: emphasis.italic = true; break;
    }
    // The inside inherits the style gathered so far. In "a **b _c_** d" the inner call gets "b
    // _c_" with bold, and c ends up bold and italic.
    append(spans, inlineFormatSpans(match.captured(group), current.mergedWith(emphasis), base));
  }
  append(spans, inlineFormatSpans(text.mid(match.capturedEnd()), style, base));
  return spans;
}

QList<LinkItem> linkItems(const QString& text) {
  QList<LinkItem> items;
  QRegularExpressionMatchIterator links = linkPattern().globalMatch(text);
  while (links.hasNext()) {
    const QRegularExpressionMatch match = links.next();
    items.append({match.capturedStart(), match.capturedEnd(), match.captured(), linkTargetOf(match.captured())});
  }
  // Addresses are compared with the links only, so the count is fixed before they are added. Among
  // themselves they cannot overlap, as a global match continues after the previous hit.
  const qsizetype linkCount = items.size();
  QRegularExpressionMatchIterator addresses = addressPattern().globalMatch(text);
  while (addresses.hasNext()) {
    const QRegularExpressionMatch match = addresses.next();
    const bool overlapsLink = std::any_of(items.cbegin(), items.cbegin() + linkCount, [&match](const LinkItem& link) {
      // Ends are exclusive, so an address that stops right where a link starts does not count as
      // overlapping.
      return match.capturedStart() < link.end && match.capturedEnd() > link.start;
    });
    if (!overlapsLink) {
      items.append({match.capturedStart(), match.capturedEnd(), match.captured(), mapSearchTarget(match.captured())});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const LinkItem& a, const LinkItem& b) { return a.start < b.start; });
  return items;
}

// The texts of the returned spans, joined, give back the input unchanged; only style and tap
// target are added.
QList<Span> linkifySpans(const QString& text, const std::optional<SpanStyle>& style, const QColor& base) {
  if (text.isEmpty()) {
    return {};
  }
  QList<Span> spans;
  qsizetype position = 0;
  for (const LinkItem& item : linkItems(text)) {
    if (item.start < position) {
      continue;
    }
    if (position < item.start) {
      spans.append(plainSpan(text.mid(position, item.start - position), style));
    }
    // A link keeps the weight, italics and size of its surroundings but takes the full base
    // colour, so inside a quote it stands out from the paler text.
    SpanStyle linkStyle = style.value_or(SpanStyle{});
    linkStyle.colour = base;
    linkStyle.underline = true;
    linkStyle.underlineColour = base;
    spans.append(Span{item.text, linkStyle, SpanTap::link, item.target, SpanCursor::click});
    position = item.end;
  }
  if (position < text.size()) {
    spans.append(plainSpan(text.mid(position), style));
  }
  return spans;
}

Span mentionSpan(const QString& text, const QString& target, const backend::DizRoom& room) {
  SpanStyle style;
  style.weight = kBoldWeight;
  style.colour = QColor::fromRgba(kMentionColour);
  // Only a target in the form of a user id, @name:server, can be tapped, and only outside
  // channels. Other mentions get the same look without a target.
  const bool tappable = target.startsWith(u'@') && target.contains(u':') && !isChannel(room);
  if (!tappable) {
    return Span{text, style};
  }
  return Span{text, style, SpanTap::mention, target, SpanCursor::click};
}

}  // namespace diz::chat
