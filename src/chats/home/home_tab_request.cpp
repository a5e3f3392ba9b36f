#include "chats/home/home_tab_request.h"

#include "shared/engine_objects.h"
#include "ui/app_language.h"

#include <QQmlEngine>

namespace diz::home {

HomeTabRequest::HomeTabRequest(QObject* parent) : QObject(parent) {
  // Made before the screens: this runs before the language's change rebuilds them. Asked
  // without a signal, so that the main screen about to go does not take it; the rebuilt one
  // takes it when it is made.
  connect(&ui::LanguageChanges::instance(), &ui::LanguageChanges::changed, this, [this] {
    if (m_shower) m_requested = m_shown;
  });
}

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

void HomeTabRequest::remember(const QObject* shower, int tab) {
  m_shower = shower;
  m_shown = tab;
}

void HomeTabRequest::forget(const QObject* shower) {
  if (m_shower == shower) m_shower = nullptr;
}

}  // namespace diz::home

#include "moc_home_tab_request.cpp"  // NOLINT(bugprone-suspicious-include): moc output
