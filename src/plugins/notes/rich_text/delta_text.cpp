/*
 * Turns a stored rich-text delta into export text. Both converters walk the decoded operations
 * once and take their text from insertedText; the Markdown one also asks linePrefix at each line
 * break. A missing, empty or undecodable delta gives empty text, so callers need no error path of
 * their own.
 */
#include "plugins/notes/rich_text/delta_text.h"

#include "backend/base/json.h"
#include "base/text.h"
#include "plugins/framework/loaders/rich_text_delta.h"

namespace diz::notes {

namespace {

// The insert text of an operation; none for embeds and anything that is no operation.
std::optional<QString> insertedText(const Json& operation) {
  if (!operation.is_object()) return std::nullopt;
  const auto insert = operation.find("insert");
  if (insert == operation.end() || !insert->is_string()) return std::nullopt;
  return toQString(insert->get<std::string>());
}

// The prefix of a line from the attributes of the operation that ends it; first match wins.
QString linePrefix(const Json& operation) {
  // The line format sits on the operation that carries the line break, not on the words before it.
  // A value of the wrong type or an unknown kind falls through to the later checks and at last to
  // no prefix.
  const auto attributes = operation.find("attributes");
  if (attributes == operation.end() || !attributes->is_object()) return {};
  const auto header = attributes->find("header");
  if (header != attributes->end() && header->is_number_integer()) {
    const int level = header->get<int>();
    if (level > 0) return QString(level, QLatin1Char('#')) + QLatin1Char(' ');
  }
  const auto list = attributes->find("list");
  if (list != attributes->end() && list->is_string()) {
    const std::string kind = list->get<std::string>();
    if (kind == "bullet") return QStringLiteral("- ");
    if (kind == "ordered") return QStringLiteral("1. ");
    if (kind == "checked") return QStringLiteral("- [x] ");
    if (kind == "unchecked") return QStringLiteral("- [ ] ");
  }
  const auto quote = attributes->find("blockquote");
  if (quote != attributes->end() && quote->is_boolean() && quote->get<bool>()) return QStringLiteral("> ");
  if (attributes->contains("code-block")) return QStringLiteral("    ");
  return {};
}

}  // namespace

QString deltaToPlainText(const std::optional<QString>& deltaJson) {
  if (!deltaJson || deltaJson->isEmpty()) return {};
  const std::optional<plugins::RichTextDelta> delta = plugins::decodeRichTextDelta(*deltaJson);
  if (!delta) return {};
  QString text;
  for (const Json& operation : *delta) {
    if (const std::optional<QString> inserted = insertedText(operation)) text += *inserted;
  }
  return text.trimmed();
}

QString deltaToMarkdown(const std::optional<QString>& deltaJson) {
  if (!deltaJson || deltaJson->isEmpty()) return {};
  const std::optional<plugins::RichTextDelta> delta = plugins::decodeRichTextDelta(*deltaJson);
  if (!delta) return {};
  QString line;
  QString out;
  for (const Json& operation : *delta) {
    const std::optional<QString> inserted = insertedText(operation);
    if (!inserted) continue;
    // Text is held back until its line break, because that operation's attributes decide the
    // prefix: "Plan" followed by a break with header 2 becomes "## Plan". One operation with
    // several breaks gives those lines the same prefix.
    for (const QChar c : *inserted) {
      if (c != QLatin1Char('\n')) {
        line += c;
        continue;
      }
      out += linePrefix(operation) + line + QLatin1Char('\n');
      line.clear();
    }
  }
  // What follows the last break has no ending operation, so it goes out without a prefix.
  out += line;
  return out.trimmed();
}

}  // namespace diz::notes
