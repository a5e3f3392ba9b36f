#pragma once

// A stored rich-text document (its delta as JSON text) as plain text and as Markdown, for the
// exports of notes. Only the line formats heading, bullet, ordered and check list, quote and code
// block reach the Markdown; inline formats, links and embeds are dropped.

#include <QString>

#include <optional>

namespace diz::notes {

// The texts of the operations that insert text, white space at both ends removed; the empty
// text for a missing, empty or undecodable delta.
QString deltaToPlainText(const std::optional<QString>& deltaJson);
// Each line with the prefix of its line format ("## ", "- ", "1. ", "- [x] ", "- [ ] ", "> ",
// four blanks), white space at both ends removed; the empty text as above.
QString deltaToMarkdown(const std::optional<QString>& deltaJson);

}  // namespace diz::notes
