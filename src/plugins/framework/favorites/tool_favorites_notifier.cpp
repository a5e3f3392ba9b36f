/*
 * Counts up a revision and signals it, so bindings that read the property refresh.
 */
#include "plugins/framework/favorites/tool_favorites_notifier.h"

namespace diz::plugins {

void ToolFavoritesNotifier::increment() {
  ++m_revision;
  emit revisionChanged();
}

}  // namespace diz::plugins

#include "moc_tool_favorites_notifier.cpp"  // NOLINT(bugprone-suspicious-include): moc output
