/*
 * A new room id is announced before showRoom takes it, an unchanged one does nothing; redraw
 * counts and draws before announcing.
 */
#include "plugins/lists/assignable_list_screen.h"

namespace diz::plugins::lists {

AssignableListScreen::AssignableListScreen(QObject* parent) : QObject(parent) {}

void AssignableListScreen::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit roomIdChanged();
  showRoom(m_roomId);
}

void AssignableListScreen::redraw() {
  ++m_redraws;
  draw();
  emit changed();
}

}  // namespace diz::plugins::lists
