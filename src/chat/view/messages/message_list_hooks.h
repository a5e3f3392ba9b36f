#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace diz::chatview {

// What the message list reaches beyond itself: the app's day labels and its language. The app
// installs them when it prepares its QML engine; an empty hook falls back to the ISO date and
// German.
struct MessageListHooks {
  // "Heute", "Gestern" or the long date in the current language.
  std::function<QString(const QDateTime& dateTime)> dayLabel;
  // The current language's code ("de", "en", …).
  std::function<QString()> languageCode;

  static void install(MessageListHooks hooks);
  static const MessageListHooks& current();

  QString dayLabelOf(QDate day) const;
  QString language() const;
};

}  // namespace diz::chatview
