#pragma once

// What a bubble draws of a message's text: the rich text a QML Text shows, the link table its
// "link:<index>" anchors point into, and the small text rules around it.

#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "chat/text/mention_ranges.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace diz::chat {

struct MessageRichText {
  // Qt rich text; every text of the message in it is escaped.
  QString html;
  // The targets of the anchors in html: "link:N" opens linkTargets[N].
  QStringList linkTargets;
  // A mention range of the message names the own user.
  bool mentionsOwnUser = false;
};

// Over the room's members as the installed backend's mirror knows them.
MessageRichText messageRichText(const backend::DizMessage& message, const backend::DizRoom& room,
                                const QColor& baseColour, const QString& ownUserId);
MessageRichText messageRichText(const backend::DizMessage& message, const backend::DizRoom& room,
                                const QColor& baseColour, const QString& ownUserId, const MemberNameLookup& memberName);
// The display names of the room's members on the installed backend.
MemberNameLookup roomMemberNames(const QString& roomId);

// One to three user-perceived characters, each of them an emoji.
bool isEmojiOnly(const QString& text);
// The text without its leading reply quote lines.
QString stripReplyFallback(const QString& text);
// The local time of day as hours and minutes in the current locale.
QString formatLocalTimeHm(const QDateTime& time);
QString formatLocalTimeHm(const QDateTime& time, const QLocale& locale);
// The locale's hour-minute pattern on a 24-hour clock ("HH:mm" for German).
QString hourMinutePattern(const QLocale& locale);

}  // namespace diz::chat
