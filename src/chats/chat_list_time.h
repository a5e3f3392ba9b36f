#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace diz::chatlist {

// The time label of lists: today "HH:mm"; yesterday the word for it in the language; within
// the last six whole days the short weekday name in the language; else "dd.MM.yy". Empty
// without a time. `languageCode` is one of the app's seven ("de", "en", …).
QString formatChatListTime(const std::optional<QDateTime>& time, const QDateTime& now, const QString& languageCode);

}  // namespace diz::chatlist
