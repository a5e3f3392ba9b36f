#pragma once

#include "backend/base/diz_message.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace diz::chat {

class ChatProvider;

// The messages of a window, newest first, whose shown text holds the query: messages, encrypted
// events and stickers with their newest edit by their own sender folded in, never an edit
// itself. The query is matched in lower case as typed (blanks around it stay); a query of
// blanks only finds nothing.
QStringList messageSearchHits(const QList<backend::DizMessage>& window, const QString& query);
// The same over the open chat's timeline as it holds it now; nothing without an open timeline.
QStringList messageSearchHits(const ChatProvider* provider, const QString& query);

// The in-chat search of the chat page: whether its bar shows, the hits of the last query and the
// current one. Stepping wraps: next goes to the next older hit, previous to the next newer one.
class MessageSearch {
 public:
  bool isOpen() const { return m_open; }
  const QStringList& hits() const { return m_hits; }
  int index() const { return m_index; }
  // The current hit's event id; empty when there is none.
  QString currentHit() const;

  // The chat menu's entry: shows or hides the bar; the hits stay.
  void toggle() { m_open = !m_open; }
  // A new query's hits, the newest current.
  void setHits(QStringList hits);
  void next();
  void previous();
  // The bar's close button and a switch to another room: hidden, no hits.
  void close();

 private:
  bool m_open = false;
  QStringList m_hits;
  int m_index = -1;
};

}  // namespace diz::chat
