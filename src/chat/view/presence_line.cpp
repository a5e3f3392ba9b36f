/*
 * Works out the label and the online flag from the watched state's last record and the clock at
 * each read, caching neither. Another state, record or language emits changed() so that bindings
 * read again; time passing alone emits nothing here.
 */
#include "chat/view/presence_line.h"

#include "chat/indicators/presence_labels.h"
#include "shared/presence_indicator.h"

namespace diz::chatview {

PresenceLine::PresenceLine(backend::Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock)) {}

void PresenceLine::setState(shared::PresenceIndicatorState* state) {
  if (state == m_state) return;
  // Otherwise the former state would go on triggering changed() here.
  disconnect(m_shown);
  m_state = state;
  if (m_state) m_shown = connect(m_state, &shared::PresenceIndicatorState::shownChanged, this, &PresenceLine::changed);
  emit stateChanged();
  emit changed();
}

void PresenceLine::setLanguageCode(const QString& code) {
  if (code == m_languageCode) return;
  m_languageCode = code;
  emit changed();
}

// The guarded pointer turns null when the state is destroyed, which then reads as unknown, with an
// empty label.
bool PresenceLine::known() const { return m_state && m_state->shown().has_value(); }

bool PresenceLine::recentlyOnline() const {
  return known() && chat::isRecentlyOnline(*m_state->shown(), m_clock.now());
}

QString PresenceLine::label() const {
  return known() ? chat::presenceLabel(*m_state->shown(), m_clock.now(), m_languageCode) : QString();
}

QString PresenceLine::encryptedLabel() const { return chat::labelEncrypted(m_languageCode); }

}  // namespace diz::chatview

#include "moc_presence_line.cpp"  // NOLINT(bugprone-suspicious-include): moc output
