/*
 * Turns a help key into the topic that is shown for it, and holds the small builders the topic
 * tables are written with. helpTopicFor() passes the two tables and the default topic to
 * lookUpHelpTopic(), which searches them in that order and so ends at some topic for every key.
 * The tables and the default topic are function-local statics, built on first use and never
 * changed, so callers may keep references into them. Texts leave here with all their wordings; the
 * caller picks the language through LocalizedText::resolve().
 */
#include "help/help_catalogue.h"

#include "help/help_topic_tables.h"

namespace diz::help {

using tables::deEn;
using tables::section;

// The index counts from 0 while readers count from 1, so a numbered section gives "1." for index 0
// and "3." for index 2. Only the numbered style looks at the index.
QString helpItemMarker(HelpListStyle style, qsizetype index) {
  switch (style) {
    case HelpListStyle::plain: return {};
    case HelpListStyle::bulleted: return QStringLiteral("•");
    case HelpListStyle::numbered: return QString::number(index + 1) + QLatin1Char('.');
  }
  // Reached only by a value that is none of the enumerators. The switch has no default branch, so
  // a compiler can warn here when HelpListStyle gains a style.
  return {};
}

namespace tables {

// Stores a single translation, under "en". For "fr" resolve() finds no entry and gives the German
// wording, not the English one.
LocalizedText deEn(const char16_t* german, const char16_t* english) {
  return LocalizedText(german, {{u"en", english}});
}

HelpSection section(const char16_t* id, LocalizedText heading, HelpListStyle style,
                    std::initializer_list<LocalizedText> items) {
  // HelpSection is filled by position, in the order of its fields: the items come before the style
  // here, although the parameters have them the other way round.
  return HelpSection{QString::fromUtf16(id), std::move(heading), QList<LocalizedText>(items), style};
}

HelpTableRow row(const char16_t* key, LocalizedText title, LocalizedText intro,
                 std::initializer_list<HelpSection> sections) {
  // One id serves as the row's key and as the topic's id, so the two cannot drift apart for rows
  // built here.
  const QString id = QString::fromUtf16(key);
  return HelpTableRow{id, HelpTopic{id, std::move(title), std::move(intro), QList<HelpSection>(sections)}};
}

}  // namespace tables

const HelpTopic& defaultHelpTopic() {
  // The title has six translations but the other texts only English, so in French this topic shows
  // a French title above German text. The id stays "plugins" whatever key led here.
  static const HelpTopic topic{
      QStringLiteral("plugins"),
      LocalizedText(u"Module", {{u"en", u"Modules"},
                                {u"nl", u"Modules"},
                                {u"fr", u"Modules"},
                                {u"es", u"Módulos"},
                                {u"it", u"Moduli"},
                                {u"pt", u"Módulos"}}),
      deEn(u"Module erweitern einen Chat, einen Kanal oder einen ganzen Space um etwas, das über das Schreiben "
           u"hinausgeht: eine Liste, einen Plan, eine Kasse.",
           u"Modules add something to a chat, a channel or a whole space that goes beyond writing: a list, a plan, "
           u"a cash book."),
      {
          section(u"was", deEn(u"Was ein Modul ist", u"What a module is"), HelpListStyle::plain,
                  {deEn(u"Ein Modul ist ein Werkzeug, das in einem Chat oder Space eingeschaltet wird. Seine Daten "
                        u"liegen im Raum selbst, verschlüsselt wie die Nachrichten, und jedes Mitglied sieht "
                        u"denselben Stand.",
                        u"A module is a tool that is switched on in a chat or a space. Its data lives in the room "
                        u"itself, encrypted like the messages, and every member sees the same state.")}),
          section(u"so", deEn(u"So schaltest du eines ein", u"How to switch one on"), HelpListStyle::numbered,
                  {deEn(u"Öffne den Chat, den Kanal oder den Space.", u"Open the chat, the channel or the space."),
                   deEn(u"Tippe auf die Module in der Kopfzeile.", u"Tap the modules in the header."),
                   deEn(u"Wähle ein Modul aus der Liste und füge es hinzu.",
                        u"Choose a module from the list and add it.")}),
          section(u"wer", deEn(u"Wer was darf", u"Who may do what"), HelpListStyle::bulleted,
                  {deEn(u"Module in Spaces fügen Moderatoren und Admins hinzu.",
                        u"Moderators and admins add modules to spaces."),
                   deEn(u"In einem Chat kann jedes Mitglied ein Modul einschalten.",
                        u"In a chat, every member can switch a module on.")}),
      }};
  return topic;
}

const QList<HelpTableRow>& mainHelpTable() {
  // The lambda runs once, on the first call, and lets the list be put together in steps although
  // the finished table is const.
  static const QList<HelpTableRow> table = [] {
    QList<HelpTableRow> rows = tables::appTopics();
    // The order matters only if a key occurs twice: topicIn() stops at the first match, so the
    // area added earlier would win.
    rows << tables::groupTopics() << tables::businessTopics() << tables::clubTopics() << tables::toolTopics();
    return rows;
  }();
  return table;
}

const QList<HelpTableRow>& extraHelpTable() {
  static const QList<HelpTableRow> table = [] {
    // Both keys get a copy of the same topic, which keeps the id given by videoCourseTopic().
    // Building these rows with row() would replace that id with each key.
    const HelpTopic courses = tables::videoCourseTopic();
    return QList<HelpTableRow>{{QStringLiteral("videokurs_start"), courses},
                               {QStringLiteral("videokurs_pro"), courses}};
  }();
  return table;
}

namespace {

// Compares keys exactly, including case, and returns the first match or nullptr. The pointer leads
// into the given table, so it is valid only while that table lives unchanged.
const HelpTopic* topicIn(const QList<HelpTableRow>& table, const QString& key) {
  for (const HelpTableRow& entry : table) {
    if (entry.key == key) return &entry.topic;
  }
  return nullptr;
}

}  // namespace

// The result refers into one of the tables or to the fallback itself. The caller has to keep all
// three alive as long as it uses the topic.
const HelpTopic& lookUpHelpTopic(const QList<HelpTableRow>& mainTable, const QList<HelpTableRow>& extraTable,
                                 const HelpTopic& fallback, const std::optional<QString>& key) {
  // An absent key becomes an empty string and then takes the normal path, ending at the fallback
  // unless a row has an empty key.
  const QString wanted = key.value_or(QString());
  if (const HelpTopic* topic = topicIn(mainTable, wanted)) return *topic;
  if (const HelpTopic* topic = topicIn(extraTable, wanted)) return *topic;
  return fallback;
}

const HelpTopic& helpTopicFor(const std::optional<QString>& key) {
  return lookUpHelpTopic(mainHelpTable(), extraHelpTable(), defaultHelpTopic(), key);
}

}  // namespace diz::help
