/*
 * Shortens error texts for display by counting code points while stepping through UTF-16 units; a
 * text of exactly 600 comes back unchanged, without the ellipsis.
 */
#include "app/inline_error_text.h"

namespace diz::app {

QString shortenForInlineBox(const QString& text) {
  qsizetype characters = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    if (characters == kInlineErrorTextLimit) return text.left(i) + QChar(0x2026);
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    i += pair ? 2 : 1;
    ++characters;
  }
  return text;
}

}  // namespace diz::app
