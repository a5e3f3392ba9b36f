#include "chats/home/home_tab_request.h"

#include "shared/engine_objects.h"

#include <QQmlEngine>

namespace diz::home {

HomeTabRequest* HomeTabRequest::create(QQmlEngine* engine, QJSEngine*) {
  return shared::engineSingletonOf<HomeTabRequest>(engine);
}

void HomeTabRequest::request(int tab) {
  if (tab < 0 || tab >= kTabCount) return;
  m_requested = tab;
  emit changed();
}

std::optional<int> HomeTabRequest::take() {
  const std::optional<int> requested = m_requested;
  if (!requested) return std::nullopt;
  m_requested.reset();
  emit changed();
  return requested;
}

}  // namespace diz::home

#include "moc_home_tab_request.cpp"  // NOLINT(bugprone-suspicious-include): moc output
