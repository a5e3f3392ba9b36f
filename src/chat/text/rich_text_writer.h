#pragma once

// Spans to the Qt rich text a QML Text shows. This is the only markup the app renders of a
// message: every text is escaped, no attribute or style comes from the message, and a tappable
// span is an anchor "link:<index>" into the link table.

#include "chat/text/text_spans.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace diz::chat {

struct WrittenRichText {
  QString html;
  // A link's URL text, or a mention's user id (which begins with "@").
  QStringList linkTargets;
};

inline const QString kLinkAnchorPrefix = QStringLiteral("link:");

WrittenRichText writeRichText(const QList<Span>& spans);
// The index of an anchor "link:<index>"; none for anything else.
std::optional<qsizetype> linkAnchorIndex(const QString& href);
// A CSS colour Qt's rich text reads, with its alpha: "#rrggbb" or "#aarrggbb".
QString cssColour(const QColor& colour);

}  // namespace diz::chat
