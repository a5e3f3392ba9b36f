#pragma once

// The stored form of a rich-text document: the editor's delta, a list of operations, each an
// object with "insert" (a text, or an object for an embedded item) and optional "attributes".
// Inline formats sit on the text they cover, a line's formats ("header", "list", "blockquote",
// "code-block") on the "\n" that ends it. Records keep the list as JSON text. Font family and
// size never stay in a stored document.

#include "backend/base/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace diz::plugins {

// The operations of one document, in order.
using RichTextDelta = QList<Json>;

// The operations of a JSON text holding a list; none when the text does not decode as a list.
std::optional<RichTextDelta> decodeRichTextDelta(const QString& text);
// The JSON text of the list: the same text for the same operations.
QString encodeRichTextDelta(const RichTextDelta& delta);

// The list with "font" and "size" removed from every operation's attributes; an operation whose
// attributes are then empty has none.
RichTextDelta stripFontAndSizeAttributes(const RichTextDelta& delta);

// The document a stored section text of a template note opens with: a text that decodes as a
// non-empty list gives its object operations without font and size; an empty list and the empty
// text give an empty document; a text that does not decode gives that text as one plain line.
RichTextDelta meetingNoteSectionDocument(const QString& stored);

}  // namespace diz::plugins
