// The built-in help: texts that carry their own translations, the topic lookup over its two
// tables, the catalogue that every help key and every card of the all-topics page needs a topic
// from, the page's groups, and what the two pages are handed from it.

#include "help/help_catalogue.h"
#include "help/help_texts.h"
#include "help/help_topic_cards.h"
#include "help/help_topic_groups.h"
#include "help/help_topic_view.h"

#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace diz::help {
namespace {

// Checks the built-in help from its smallest part upwards: one localized text, the lookup of a
// topic by key, the two tables and the page's groups, and last the view and card objects that hand
// the resolved texts to the pages. The small lookup cases use tables built in the test, while the
// catalogue tests walk the real ones. The keys of the buttons and the keys of the groups are the
// two lists the tables are measured against. The languages stand in a fixed order, German first,
// which other arrays here follow by index.
const std::array<const char*, 7> kLanguages = {"de", "en", "nl", "fr", "es", "it", "pt"};

// The literals hold umlauts and bullets, so they are read as UTF-8. An empty literal gives an
// empty string, which compares equal to a null QString.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Every key the app's help buttons pass.
QStringList buttonKeys() {
  // The adjacent literals are joined into one before the split, so each line but the last needs
  // its closing space; without it "blocks" and "bulletin_board" would become a single key.
  return text(
             "account_plugins agenda ai_bridge anwesenheit arkanoid auftrag bierdeckel bierdeckel_solo blocks "
             "bulletin_board calculator calendar chats club_kit community_events community_wiki dice dienstplan "
             "doodle einstellungen entscheider event_calendar expense_report feed geschuetzte_bereiche gruppenkasse "
             "inventory kanban kanban_solo kassenbuch kursplan losrechner mappe material meeting_notes mitglieder "
             "personal_notes personalakte photo_gallery plugins poll polls profil puzzle2048 raumbuchung "
             "score_counter score_counter_solo shopping snake space_frei spaces sprint sudoku support time timetable "
             "tip todo travel travel_planner vier_gewinnt video_business videokurs work_plan zeiterfassung")
      .split(QLatin1Char(' '));
}

// Keys in page order, group after group. The position of a key in this list is also the index of
// its card.
QStringList groupKeys() {
  QStringList keys;
  for (const HelpTopicGroup& group : helpTopicGroups()) keys << group.keys;
  return keys;
}

TEST(LocalizedText, ResolvesGermanForDeThenTheCodesTranslationThenGermanAgain) {
  // The "de" entry differs from the German text on purpose, so a lookup that preferred the map
  // would show as "Servus".
  const LocalizedText withDe(u"Hallo", {{u"de", u"Servus"}, {u"en", u"Hello"}, {u"fr", u"Bonjour"}});
  const LocalizedText bare(u"Nur Deutsch");
  const struct {
    const LocalizedText* text;
    const char* code;
    const char* expected;
  } cases[] = {
      // German for "de", even when the map holds a "de" entry of its own.
      {&withDe, "de", "Hallo"},
      {&withDe, "en", "Hello"},
      {&withDe, "fr", "Bonjour"},
      // A code the map lacks gives German, never the English entry.
      {&withDe, "nl", "Hallo"},
      {&withDe, "pt", "Hallo"},
      {&withDe, "", "Hallo"},
      {&withDe, "EN", "Hallo"},
  };
  // Codes are matched exactly: "EN" does not find the "en" entry and reads "Hallo", just like the
  // empty code.
  for (const auto& c : cases) {
    EXPECT_EQ(c.text->resolve(text(c.code)), text(c.expected)) << c.code;
  }
  // An empty map gives German in every language.
  for (const char* code : kLanguages) EXPECT_EQ(bare.resolve(text(code)), text("Nur Deutsch")) << code;
  // These two report what the map itself holds, without the fallback that resolve() adds.
  EXPECT_TRUE(withDe.hasTranslation(text("fr")));
  EXPECT_FALSE(withDe.hasTranslation(text("nl")));
  EXPECT_EQ(withDe.translation(text("en")), text("Hello"));
  // A missing translation is an empty string here, where resolve() would give "Hallo". The
  // catalogue tests rely on this difference to find gaps.
  EXPECT_EQ(withDe.translation(text("it")), QString());
}

TEST(HelpTexts, TheButtonsTooltipAndThePagesTitleReadInEveryLanguage) {
  const struct {
    const char* code;
    const char* tooltip;
    const char* allTopics;
  } cases[] = {
      {"de", "Hilfe", "Alle Hilfethemen"},          {"en", "Help", "All help topics"},
      {"nl", "Help", "Alle helponderwerpen"},       {"fr", "Aide", "Tous les sujets d’aide"},
      {"es", "Ayuda", "Todos los temas de ayuda"},  {"it", "Guida", "Tutti gli argomenti della guida"},
      {"pt", "Ajuda", "Todos os tópicos de ajuda"}, {"xx", "Hilfe", "Alle Hilfethemen"},
  };
  // The code "xx" belongs to no language of the app and must read like German.
  for (const auto& c : cases) {
    EXPECT_EQ(HelpTexts::buttonTooltip(text(c.code)), text(c.tooltip)) << c.code;
    EXPECT_EQ(HelpTexts::allTopicsTitle(text(c.code)), text(c.allTopics)) << c.code;
  }
}

TEST(HelpTopicFor, AKeyWithoutATopicGivesTheGeneralOne) {
  // No key, a null string, an unknown key, a wrong capital and a leading space all miss, so keys
  // are neither trimmed nor changed in case. "plugins" is the general topic's own id and ends
  // there as well.
  const std::optional<QString> keys[] = {std::nullopt,  QString(),       text("gibt_es_nicht"),
                                         text("Chats"), text("plugins"), text(" chats")};
  for (const auto& key : keys) {
    const HelpTopic& topic = helpTopicFor(key);
    // The addresses are compared, so the lookup must return the one shared default topic and not
    // an equal copy.
    EXPECT_EQ(&topic, &defaultHelpTopic()) << key.value_or(text("(absent)")).toStdString();
    EXPECT_EQ(topic.id, text("plugins"));
  }
}

TEST(HelpTopicFor, TheMainTableGoesBeforeTheExtraTable) {
  const HelpTopic fallback{text("fallback"), LocalizedText(u"Rest"), {}, {}};
  // The key "a" stands in both tables with different titles, so "A" or "A2" tells which table
  // answered.
  const QList<HelpTableRow> mainTable{{text("a"), HelpTopic{text("main-a"), LocalizedText(u"A"), {}, {}}}};
  // The topic behind "b" borrows the id "main-a"; only its title "B" shows that the extra table's
  // row was used.
  const QList<HelpTableRow> extraTable{{text("a"), HelpTopic{text("extra-a"), LocalizedText(u"A2"), {}, {}}},
                                       {text("b"), HelpTopic{text("main-a"), LocalizedText(u"B"), {}, {}}}};
  const struct {
    std::optional<QString> key;
    const char* id;
    const char* title;
  } cases[] = {
      {text("a"), "main-a", "A"},
      // A key of the extra table alone may lead to a topic of another id.
      {text("b"), "main-a", "B"},
      {text("c"), "fallback", "Rest"},
      {std::nullopt, "fallback", "Rest"},
  };
  // "c" is in neither table and an absent key matches no row, so both give the fallback that was
  // passed in.
  for (const auto& c : cases) {
    const HelpTopic& topic = lookUpHelpTopic(mainTable, extraTable, fallback, c.key);
    EXPECT_EQ(topic.id, text(c.id)) << c.id;
    EXPECT_EQ(topic.title.german(), text(c.title)) << c.id;
  }
  // The built-in tables: the extra table's video course keys lead to the topic "videokurs".
  EXPECT_EQ(helpTopicFor(text("videokurs_start")).id, text("videokurs"));
  // Compared by content this time: the two keys have to give equal topics, whether or not they
  // share one object.
  EXPECT_EQ(helpTopicFor(text("videokurs_start")), helpTopicFor(text("videokurs")));
}

TEST(HelpCatalogue, TheDefaultTopicIsTheGeneralModulesTopic) {
  const HelpTopic& topic = defaultHelpTopic();
  EXPECT_EQ(topic.id, text("plugins"));
  // Read side by side with the list of languages: index 4 is "es" in that list, so its title is
  // "Módulos".
  const std::array<const char*, 7> titles = {"Module", "Modules", "Modules", "Modules", "Módulos", "Moduli", "Módulos"};
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    EXPECT_EQ(topic.title.resolve(text(kLanguages.at(i))), text(titles.at(i))) << kLanguages.at(i);
  }
  EXPECT_EQ(topic.intro.resolve(text("de")),
            text("Module erweitern einen Chat, einen Kanal oder einen ganzen Space um etwas, das über das Schreiben "
                 "hinausgeht: eine Liste, einen Plan, eine Kasse."));
  EXPECT_EQ(topic.intro.resolve(text("en")),
            text("Modules add something to a chat, a channel or a whole space that goes beyond writing: a list, a "
                 "plan, a cash book."));
  // Stops the test before first() is called, which needs a list that is not empty.
  ASSERT_FALSE(topic.sections.isEmpty());
  EXPECT_EQ(topic.sections.first().id, text("was"));
  EXPECT_EQ(topic.sections.first().heading.resolve(text("de")), text("Was ein Modul ist"));
  EXPECT_EQ(topic.sections.first().heading.resolve(text("en")), text("What a module is"));
}

TEST(HelpCatalogue, TheTablesBeginWithTheirFixedRows) {
  // The cases below take the first row of each table, so both must hold one.
  ASSERT_FALSE(mainHelpTable().isEmpty());
  ASSERT_FALSE(extraHelpTable().isEmpty());
  const struct {
    const HelpTableRow* row;
    const char* key;
    const char* id;
    const char* titleDe;
    const char* titleEn;
    const char* sectionId;
    const char* headingDe;
    const char* headingEn;
  } cases[] = {
      {&mainHelpTable().first(), "account_plugins", "account_plugins", "Account-Module", "Account modules", "wo",
       "Wo sie stehen", "Where to find them"},
      {&extraHelpTable().first(), "videokurs_start", "videokurs", "Videokurse", "Video courses", "so", "So geht es",
       "How it works"},
  };
  // An extra row's key may differ from its topic's id, as "videokurs_start" and "videokurs" do, so
  // the two are checked apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.row->key, text(c.key));
    EXPECT_EQ(c.row->topic.id, text(c.id));
    EXPECT_EQ(c.row->topic.title.resolve(text("de")), text(c.titleDe));
    EXPECT_EQ(c.row->topic.title.resolve(text("en")), text(c.titleEn));
    ASSERT_FALSE(c.row->topic.sections.isEmpty());
    EXPECT_EQ(c.row->topic.sections.first().id, text(c.sectionId));
    EXPECT_EQ(c.row->topic.sections.first().heading.resolve(text("de")), text(c.headingDe));
    EXPECT_EQ(c.row->topic.sections.first().heading.resolve(text("en")), text(c.headingEn));
  }
}

TEST(HelpCatalogue, EveryButtonKeyAndEveryCardHasATopicOfItsOwnInGermanAndEnglish) {
  // Many keys, "chats" among them, are both on a button and on the page; each is checked once.
  QStringList keys = buttonKeys() + groupKeys();
  keys.removeDuplicates();
  for (const QString& key : keys) {
    SCOPED_TRACE(key.toStdString());
    const HelpTopic& topic = helpTopicFor(key);
    // "plugins" is the only key that may lead to the general topic.
    if (key == u"plugins") {
      EXPECT_EQ(&topic, &defaultHelpTopic());
    } else {
      // A key without a row would silently get the general topic, whose texts are complete and
      // would pass the checks below. Comparing address and id is what exposes the missing row.
      EXPECT_NE(&topic, &defaultHelpTopic());
      EXPECT_NE(topic.id, text("plugins"));
    }
    EXPECT_FALSE(topic.title.german().isEmpty());
    EXPECT_FALSE(topic.intro.german().isEmpty());
    // Asks translation() and not resolve(), because resolve() would fill a missing English text
    // with the German one and hide the gap.
    EXPECT_FALSE(topic.title.translation(text("en")).isEmpty());
    EXPECT_FALSE(topic.intro.translation(text("en")).isEmpty());
    ASSERT_FALSE(topic.sections.isEmpty());
    // The same holds down to the last item: each heading and each item needs German and English,
    // and a section without items fails.
    for (const HelpSection& section : topic.sections) {
      EXPECT_FALSE(section.id.isEmpty());
      EXPECT_FALSE(section.heading.german().isEmpty());
      EXPECT_FALSE(section.heading.translation(text("en")).isEmpty());
      ASSERT_FALSE(section.items.isEmpty());
      for (const LocalizedText& item : section.items) {
        EXPECT_FALSE(item.german().isEmpty());
        EXPECT_FALSE(item.translation(text("en")).isEmpty());
      }
    }
  }
  // A key of a topic of its own is its topic's id, so no two cards show the same topic.
  QSet<QString> ids;
  // Two cards that led to one topic would add the same id twice, leaving the set smaller than the
  // list of keys.
  for (const QString& key : groupKeys()) ids.insert(helpTopicFor(key).id);
  EXPECT_EQ(ids.size(), groupKeys().size());
}

TEST(HelpCatalogue, EveryKeyOfTheTablesIsListedOnceOnThePageUnlessItLeadsToAListedTopic) {
  const QStringList listed = groupKeys();
  // A set drops repeats, so equal sizes mean that no key is listed twice.
  EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
  // Rows of the main table must be listed by their key. Rows of the extra table need only their
  // topic's id on the page: "videokurs_start" has no card of its own but is covered by
  // "videokurs".
  for (const HelpTableRow& entry : mainHelpTable()) EXPECT_TRUE(listed.contains(entry.key)) << entry.key.toStdString();
  for (const HelpTableRow& entry : extraHelpTable()) {
    EXPECT_TRUE(listed.contains(entry.topic.id)) << entry.key.toStdString();
  }
  for (const QString& key : buttonKeys()) EXPECT_TRUE(listed.contains(key)) << key.toStdString();
}

TEST(HelpTopicGroups, TheElevenGroupsStandInTheirOrder) {
  const QList<HelpTopicGroup>& groups = helpTopicGroups();
  // The rows below are matched by index, so the count must hold before at() is used. Eight of the
  // eleven groups are written out; the last three are checked for their count and translations
  // only.
  ASSERT_EQ(groups.size(), 11);
  const struct {
    const char* german;
    const char* english;
    const char* keys;
  } fixed[] = {
      {"Grundlagen", "Basics", "plugins chats spaces geschuetzte_bereiche"},
      {"Für dich allein", "Just for you", "account_plugins ai_bridge personal_notes expense_report"},
      {"Dein Konto und die App", "Your account and the app", "profil einstellungen feed"},
      {"In Chats und Gruppen", "In chats and groups", "doodle gruppenkasse poll shopping todo travel"},
      {nullptr, nullptr, "starter_kit community_events community_wiki photo_gallery timetable bierdeckel"},
      {"Business", "Business",
       "business agenda calendar dienstplan kanban kursplan meeting_notes personalakte raumbuchung sprint support "
       "time zeiterfassung material auftrag mappe"},
      {"Vereine", "Clubs",
       "vereine club_kit mitglieder kassenbuch anwesenheit bulletin_board event_calendar inventory work_plan"},
      {"Videokurse", "Video courses", "videokurs"},
  };
  for (std::size_t i = 0; i < std::size(fixed); ++i) {
    const HelpTopicGroup& group = groups.at(static_cast<qsizetype>(i));
    SCOPED_TRACE(group.title.german().toStdString());
    // The fifth row has null titles: only its keys are compared, not its heading.
    if (fixed[i].german) {
      EXPECT_EQ(group.title.resolve(text("de")), text(fixed[i].german));
      EXPECT_EQ(group.title.resolve(text("en")), text(fixed[i].english));
    }
    // Joining the keys checks their number, spelling and order in one comparison.
    EXPECT_EQ(group.keys.join(QLatin1Char(' ')), text(fixed[i].keys));
  }
  // "Business" reads the same in every language; every other title has its six translations.
  for (const HelpTopicGroup& group : groups) {
    SCOPED_TRACE(group.title.german().toStdString());
    for (const char* code : kLanguages) {
      // "Business" passes in each language through the fallback to German. For the other titles
      // "de" is skipped, as the German text is the title itself and need not be in the map.
      if (group.title.german() == u"Business") {
        EXPECT_EQ(group.title.resolve(text(code)), text("Business"));
      } else if (QLatin1String(code) != QLatin1String("de")) {
        EXPECT_TRUE(group.title.hasTranslation(text(code))) << code;
      }
    }
  }
  // Index 5 is "Business": without an English entry of its own, it shows that the fallback is
  // really what the loop above tested.
  EXPECT_FALSE(groups.at(5).title.hasTranslation(text("en")));
}

TEST(HelpItemMarker, NumbersCountFromOneBulletsAreAllTheSameParagraphsHaveNone) {
  const struct {
    HelpListStyle style;
    qsizetype index;
    const char* marker;
  } cases[] = {
      {HelpListStyle::numbered, 0, "1."},  {HelpListStyle::numbered, 1, "2."}, {HelpListStyle::numbered, 2, "3."},
      {HelpListStyle::numbered, 9, "10."}, {HelpListStyle::bulleted, 0, "•"},  {HelpListStyle::bulleted, 2, "•"},
      {HelpListStyle::plain, 0, ""},       {HelpListStyle::plain, 3, ""},
  };
  // The index counts from 0 and the marker from 1, so index 9 gives "10.". A bullet ignores its
  // index, and a plain paragraph gets an empty marker.
  for (const auto& c : cases) {
    EXPECT_EQ(helpItemMarker(c.style, c.index), text(c.marker)) << c.marker << " at " << c.index;
  }
}

TEST(HelpTopicView, HandsThePageItsTopicResolvedForTheLanguage) {
  HelpTopicView view;
  // The spy is connected before the first setter, so it counts from zero.
  QSignalSpy changes(&view, &HelpTopicView::changed);
  // A view that was given no topic shows the general one.
  EXPECT_EQ(view.topicId(), text("plugins"));
  view.setTopic(text("videokurs_start"));
  view.setLanguageCode(text("en"));
  // One signal for the topic and one for the language.
  EXPECT_EQ(changes.count(), 2);
  view.setLanguageCode(text("en"));
  // Setting the language it already has must stay silent.
  EXPECT_EQ(changes.count(), 2);

  // The view gives the id of the topic it found, not the key it was set to.
  EXPECT_EQ(view.topicId(), text("videokurs"));
  EXPECT_EQ(view.title(), text("Video courses"));
  const QVariantList sections = view.sections();
  ASSERT_EQ(sections.size(), 1);
  const QVariantMap first = sections.first().toMap();
  EXPECT_EQ(first.value(text("id")).toString(), text("so"));
  EXPECT_EQ(first.value(text("heading")).toString(), text("How it works"));
  // The style travels in the map as a plain number, so it is compared with the enumerator's value.
  EXPECT_EQ(first.value(text("style")).toInt(), static_cast<int>(HelpListStyle::numbered));
  const QVariantList items = first.value(text("items")).toList();
  ASSERT_EQ(items.size(), 3);
  for (qsizetype i = 0; i < items.size(); ++i) {
    // The marker arrives ready made in each item's map: item 0 carries "1.", item 2 carries "3.".
    EXPECT_EQ(items.at(i).toMap().value(text("marker")).toString(), QString::number(i + 1) + QLatin1Char('.'));
    EXPECT_FALSE(items.at(i).toMap().value(text("text")).toString().isEmpty());
  }

  // A language without translations reads German.
  view.setLanguageCode(text("it"));
  EXPECT_EQ(view.title(), text("Videokurse"));
}

TEST(HelpTopicCards, ListEveryGroupsCardsInOrderAndFollowTheLanguage) {
  HelpTopicCards cards;
  const QStringList keys = groupKeys();
  ASSERT_EQ(cards.count(), keys.size());
  QVariantList shown = cards.cards();
  ASSERT_EQ(shown.size(), keys.size());
  // Starts at -1, which is no group, so the very first card counts as the first of its group.
  int groupIndex = -1;
  for (int i = 0; i < shown.size(); ++i) {
    const QVariantMap card = shown.at(i).toMap();
    EXPECT_EQ(card.value(text("key")).toString(), keys.at(i));
    EXPECT_EQ(cards.keyAt(i), keys.at(i));
    // A group's heading goes with its first card only.
    const int group = card.value(text("groupIndex")).toInt();
    EXPECT_EQ(card.value(text("firstInGroup")).toBool(), group != groupIndex) << i;
    // No language has been set yet, so the titles read German.
    EXPECT_EQ(card.value(text("groupTitle")).toString(), helpTopicGroups().at(group).title.german());
    groupIndex = group;
  }
  // The last card belongs to the last of the eleven groups, index 10.
  EXPECT_EQ(groupIndex, 10);
  // One step outside the list on either side gives an empty key; the last valid index is count() -
  // 1.
  EXPECT_EQ(cards.keyAt(-1), QString());
  EXPECT_EQ(cards.keyAt(cards.count()), QString());

  const QVariantMap first = shown.first().toMap();
  EXPECT_EQ(first.value(text("title")).toString(), text("Module"));
  // A card's summary is the intro of its topic.
  EXPECT_EQ(first.value(text("summary")).toString(), defaultHelpTopic().intro.german());
  EXPECT_EQ(first.value(text("groupTitle")).toString(), text("Grundlagen"));

  QSignalSpy changed(&cards, &HelpTopicCards::changed);
  cards.setLanguageCode(text("en"));
  cards.setLanguageCode(text("en"));
  // The second call changes nothing, so it sends no signal.
  EXPECT_EQ(changed.count(), 1);
  // The list was taken as a copy and still holds the German texts, so it is fetched again.
  shown = cards.cards();
  // Found by key and not by a fixed number, so new cards in earlier groups do not break the test.
  // indexOf gives -1 for a missing key, which the next check stops before at() is used.
  const int business = static_cast<int>(keys.indexOf(text("business")));
  ASSERT_GE(business, 0);
  EXPECT_EQ(shown.first().toMap().value(text("title")).toString(), text("Modules"));
  EXPECT_EQ(shown.first().toMap().value(text("groupTitle")).toString(), text("Basics"));
  EXPECT_EQ(shown.at(business).toMap().value(text("groupTitle")).toString(), text("Business"));
  EXPECT_EQ(shown.at(business).toMap().value(text("title")).toString(), text("Business"));
}

}  // namespace
}  // namespace diz::help
