/*
 * Flattens the topic groups into one list of cards for QML, and maps a card's position back to its
 * help key. cards(), count() and keyAt() all walk helpTopicGroups() in the same order, which is
 * what makes a position mean the same card in each of them.
 */
#include "help/help_topic_cards.h"

#include "help/help_catalogue.h"
#include "help/help_topic_groups.h"

#include <QVariantMap>

namespace diz::help {

void HelpTopicCards::setLanguageCode(const QString& code) {
  // Without this check, setting the same code again would emit changed() and make QML rebuild all
  // cards.
  if (code == m_languageCode) return;
  m_languageCode = code;
  emit changed();
}

QVariantList HelpTopicCards::cards() const {
  QVariantList shown;
  const QList<HelpTopicGroup>& groups = helpTopicGroups();
  for (int group = 0; group < groups.size(); ++group) {
    const QString groupTitle = groups.at(group).title.resolve(m_languageCode);
    const QStringList& keys = groups.at(group).keys;
    for (qsizetype i = 0; i < keys.size(); ++i) {
      // A key without a topic still gets a card: it shows the default topic's texts but carries
      // its own key.
      const HelpTopic& topic = helpTopicFor(keys.at(i));
      shown << QVariantMap{{QStringLiteral("key"), keys.at(i)},
                           {QStringLiteral("title"), topic.title.resolve(m_languageCode)},
                           {QStringLiteral("summary"), topic.intro.resolve(m_languageCode)},
                           {QStringLiteral("groupTitle"), groupTitle},
                           {QStringLiteral("groupIndex"), group},
                           {QStringLiteral("firstInGroup"), i == 0}};
    }
  }
  return shown;
}

// One card per key, whatever the language, so the property can be CONSTANT and matches the length
// of cards().
int HelpTopicCards::count() const {
  qsizetype total = 0;
  for (const HelpTopicGroup& group : helpTopicGroups()) total += group.keys.size();
  return static_cast<int>(total);
}

QString HelpTopicCards::keyAt(int index) const {
  int first = 0;
  for (const HelpTopicGroup& group : helpTopicGroups()) {
    // Here first is the position of the group's first card. For index 5 the first group (4 keys)
    // is passed, first becomes 4, and the second group's key at 1 is "ai_bridge".
    if (index >= first && index < first + group.keys.size()) return group.keys.at(index - first);
    first += static_cast<int>(group.keys.size());
  }
  // Negative positions and those from count() upwards end here.
  return {};
}

}  // namespace diz::help

#include "moc_help_topic_cards.cpp"  // NOLINT(bugprone-suspicious-include): moc output
