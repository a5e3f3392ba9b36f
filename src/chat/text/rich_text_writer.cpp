/*
 * Writes styled spans as Qt rich text and collects the targets of tappable ones in a table. The
 * markup carries only a position in that table, so html and linkTargets belong together and must
 * come from the same call. Reading an anchor back accepts just the form written here.
 */
#include "chat/text/rich_text_writer.h"

namespace diz::chat {

namespace {

QString escaped(const QString& text) {
  // Escaping comes first; done after the replacement, it would turn the break tags into visible
  // text.
  QString html = text.toHtmlEscaped();
  // Line breaks as breaks; blanks kept by the pre-wrap of the whole text.
  html.replace(u'\n', QStringLiteral("<br />"));
  return html;
}

QString styleAttribute(const SpanStyle& style, bool inAnchor) {
  QStringList rules;
  if (style.colour) rules.append(QStringLiteral("color:") + cssColour(*style.colour));
  if (style.background) rules.append(QStringLiteral("background-color:") + cssColour(*style.background));
  // The family goes into the quoted attribute without escaping, so it must not carry a message's
  // text or a double quote.
  if (style.fontFamily) rules.append(QStringLiteral("font-family:") + *style.fontFamily);
  if (style.pointSize) rules.append(QStringLiteral("font-size:%1pt").arg(*style.pointSize));
  // Bold is left out here because spanHtml draws it with a tag of its own.
  if (style.weight && *style.weight != kBoldWeight) rules.append(QStringLiteral("font-weight:%1").arg(*style.weight));
  // An anchor underlines its text unless told otherwise.
  if (inAnchor && !style.underline) rules.append(QStringLiteral("text-decoration:none"));
  return rules.join(u';');
}

QString spanHtml(const Span& span, bool inAnchor) {
  const SpanStyle style = span.style.value_or(SpanStyle{});
  QString inner = escaped(span.text);
  // Each step wraps the one before, so bold and underlined x becomes <b><u>x</u></b>, with the
  // style span outside.
  if (style.underline) inner = QStringLiteral("<u>") + inner + QStringLiteral("</u>");
  if (style.lineThrough) inner = QStringLiteral("<s>") + inner + QStringLiteral("</s>");
  if (style.italic) inner = QStringLiteral("<i>") + inner + QStringLiteral("</i>");
  if (style.weight == kBoldWeight) inner = QStringLiteral("<b>") + inner + QStringLiteral("</b>");
  const QString rules = styleAttribute(style, inAnchor);
  if (rules.isEmpty()) return inner;
  return QStringLiteral("<span style=\"") + rules + QStringLiteral("\">") + inner + QStringLiteral("</span>");
}

}  // namespace

QString cssColour(const QColor& colour) {
  // Opaque red gives #ff0000; with alpha 128 it is #80ff0000, alpha first.
  return colour.alpha() == 255 ? colour.name(QColor::HexRgb) : colour.name(QColor::HexArgb);
}

WrittenRichText writeRichText(const QList<Span>& spans) {
  WrittenRichText written;
  QString body;
  for (const Span& span : spans) {
    if (span.text.isEmpty()) continue;
    // A tappable span without a target is drawn as plain text, so no anchor points to an empty
    // entry.
    if (span.tap == SpanTap::none || span.target.isEmpty()) {
      body += spanHtml(span, false);
      continue;
    }
    // Taken before the append, so the first anchor is link:0. Skipped and plain spans use up no
    // number, and a repeated URL gets a second entry.
    const qsizetype index = written.linkTargets.size();
    written.linkTargets.append(span.target);
    body += QStringLiteral("<a href=\"") + kLinkAnchorPrefix + QString::number(index) + QStringLiteral("\">") +
            spanHtml(span, true) + QStringLiteral("</a>");
  }
  written.html = QStringLiteral("<span style=\"white-space:pre-wrap\">") + body + QStringLiteral("</span>");
  return written;
}

std::optional<qsizetype> linkAnchorIndex(const QString& href) {
  if (!href.startsWith(kLinkAnchorPrefix)) return std::nullopt;
  bool ok = false;
  const qsizetype index = href.mid(kLinkAnchorPrefix.size()).toLongLong(&ok);
  // Writing the number back rejects other spellings: link:01 parses as 1 but does not read the
  // same. The upper end is not checked here, so the caller has to compare the index with its
  // table's size.
  if (!ok || index < 0 || href.mid(kLinkAnchorPrefix.size()) != QString::number(index)) return std::nullopt;
  return index;
}

}  // namespace diz::chat
