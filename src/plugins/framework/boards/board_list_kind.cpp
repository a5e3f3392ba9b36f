/*
 * Keeps the rows in a list for their order and a hash from id to list position, which add must
 * keep in step.
 */
#include "plugins/framework/boards/board_list_kind.h"

namespace diz::plugins {

void BoardLists::add(BoardListKind kind) {
  auto made = std::make_shared<const BoardListKind>(std::move(kind));
  const auto found = m_index.constFind(made->pluginId);
  if (found != m_index.cend()) {
    // Replaced in place, so positions stay valid; a pointer handed out earlier keeps the old row
    // alive.
    m_kinds[*found] = std::move(made);
    return;
  }
  m_index.insert(made->pluginId, m_kinds.size());
  m_kinds.append(std::move(made));
}

std::shared_ptr<const BoardListKind> BoardLists::find(const QString& pluginId) const {
  const auto found = m_index.constFind(pluginId);
  return found == m_index.cend() ? nullptr : m_kinds.at(*found);
}

}  // namespace diz::plugins
