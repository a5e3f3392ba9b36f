/*
 * Presents one help topic to QML in one language. The setters store the key and the language code
 * and emit changed(); the getters keep no result but look the topic up and resolve its texts on
 * every read, so they cannot go stale.
 */
#include "help/help_topic_view.h"

#include "help/help_catalogue.h"

#include <QVariantMap>

namespace diz::help {

void HelpTopicView::setTopic(const QString& topic) {
  // Both setters return early on an equal value, so QML bindings are not evaluated again for
  // nothing.
  if (topic == m_topic) return;
  m_topic = topic;
  emit changed();
}

void HelpTopicView::setLanguageCode(const QString& code) {
  if (code == m_languageCode) return;
  m_languageCode = code;
  emit changed();
}

// Can differ from the key that was set: a key in neither table gives "plugins", the default
// topic's id.
QString HelpTopicView::topicId() const { return helpTopicFor(m_topic).id; }

QString HelpTopicView::title() const { return helpTopicFor(m_topic).title.resolve(m_languageCode); }

QString HelpTopicView::intro() const { return helpTopicFor(m_topic).intro.resolve(m_languageCode); }

QVariantList HelpTopicView::sections() const {
  QVariantList shown;
  // The topic lives in the catalogue's statics, so this reference outlasts the temporary optional
  // made from m_topic for the call.
  for (const HelpSection& section : helpTopicFor(m_topic).sections) {
    QVariantList items;
    for (qsizetype i = 0; i < section.items.size(); ++i) {
      // The index starts again at 0 in each section, so every numbered section begins with "1.".
      items << QVariantMap{{QStringLiteral("marker"), helpItemMarker(section.style, i)},
                           {QStringLiteral("text"), section.items.at(i).resolve(m_languageCode)}};
    }
    shown << QVariantMap{{QStringLiteral("id"), section.id},
                         {QStringLiteral("heading"), section.heading.resolve(m_languageCode)},
                         {QStringLiteral("style"), static_cast<int>(section.style)},
                         {QStringLiteral("items"), items}};
  }
  return shown;
}

}  // namespace diz::help

#include "moc_help_topic_view.cpp"  // NOLINT(bugprone-suspicious-include): moc output
