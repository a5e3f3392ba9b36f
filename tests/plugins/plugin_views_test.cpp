// What the shared plugin screens decide: the hub's sections, the rail's entries and its order
// after a drag, the icons of the tools and the unsaved change card's states
// and words.

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/outbox/korb_eintrag.h"
#include "backend/session/native_session_provider.h"
#include "chat/list/calendar_notice.h"
#include "chat/outbox_entry_actions.h"
#include "language_scope.h"
#include "plugins/framework/favorites/plugin_favorites.h"
#include "plugins/framework/views/favorites_rail_controller.h"
#include "plugins/framework/views/personal_tools_hub.h"
#include "plugins/framework/views/tools_hub_controller.h"
#include "ui/i18n.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace diz::plugins::views_test {
namespace {

using namespace diz::plugins;

// Decodes as UTF-8 because the expected texts hold umlauts, accents and an ellipsis; read as
// Latin-1, each of these would turn into several characters and the comparison would fail.
QString s(const char* text) { return QString::fromUtf8(text); }

// Keeps the order and any repeated id, so comparing two such lists checks the order as well as the
// content.
QStringList ids(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* id : list) out.append(s(id));
  return out;
}

// The upper-cased id serves as the name, so a mix-up of the two shows. The descriptor can be
// changed only through the local pointer made here; tests that need other texts build their own.
PersonalTool tool(const char* id, PersonalPluginCategory category, const char* icon = "apps") {
  auto made = std::make_shared<PersonalPluginDescriptor>();
  made->id = s(id);
  made->name = s(id).toUpper();
  made->iconName = s(icon);
  made->category = category;
  return made;
}

// The order is part of the expectations below: the categories are registered in another order than
// the hub shows them, and another tool stands between the two games. That way a test can tell
// registration order from section order. Adding or moving an entry changes the expected lists.
QList<PersonalTool> catalog() {
  return {tool("dice", PersonalPluginCategory::game), tool("calc", PersonalPluginCategory::tool),
          tool("snake", PersonalPluginCategory::game), tool("invoice", PersonalPluginCategory::business),
          tool("ai_bridge", PersonalPluginCategory::companion)};
}

QStringList idsOf(const QList<PersonalTool>& tools) {
  QStringList out;
  for (const PersonalTool& t : tools) out.append(t->id);
  return out;
}

// Runs buildToolSections over pairs of registered tools and stored favourites. A section appears
// only if it has a tool, so a favourite id without any registered tools gives no section at all,
// not even an empty favourites one.
TEST(ToolsHub, SectionsFollowTheirOrderAndLeaveEmptyOnesOut) {
  const struct {
    const char* name;
    QList<PersonalTool> registered;
    QStringList favorites;
    QStringList keys;
    // Compared only when the first section is the favourites one. With dice, calc, snake
    // registered in that order and snake, calc, dice stored, the section reads dice, calc, snake;
    // the rail, in contrast, follows the stored order.
    QStringList favoriteSection;
  } cases[] = {
      {"no favourites: no favourites section", catalog(), {}, ids({"tools", "productivity", "games", "companion"}), {}},
      {"favourites in registration order, not stored order", catalog(), ids({"snake", "calc", "dice"}),
       ids({"favorites", "tools", "productivity", "games", "companion"}), ids({"dice", "calc", "snake"})},
      {"an id of no registered tool is left out", catalog(), ids({"gone", "snake"}),
       ids({"favorites", "tools", "productivity", "games", "companion"}), ids({"snake"})},
      {"only games registered", {tool("dice", PersonalPluginCategory::game)}, {}, ids({"games"}), {}},
      {"nothing registered", {}, ids({"dice"}), {}, {}},
  };
  for (const auto& c : cases) {
    const QList<ToolSection> sections = buildToolSections(c.registered, c.favorites);
    QStringList keys;
    for (const ToolSection& section : sections) keys.append(section.key);
    EXPECT_EQ(keys, c.keys) << c.name;
    // The empty check has to come first: first() on an empty list is not allowed, and the case
    // with nothing registered yields one.
    if (!sections.isEmpty() && sections.first().key == QLatin1String("favorites")) {
      EXPECT_EQ(idsOf(sections.first().tools), c.favoriteSection) << c.name;
      EXPECT_TRUE(sections.first().initiallyExpanded) << c.name;
    }
    for (const ToolSection& section : sections) {
      if (section.key != QLatin1String("favorites")) {
        EXPECT_FALSE(section.initiallyExpanded) << c.name;
      }
    }
  }
  // Without favourites the keys are tools, productivity, games, companion, so index 2 is the games
  // section. With a favourite it would move to index 3.
  const QList<ToolSection> sections = buildToolSections(catalog(), {});
  EXPECT_EQ(idsOf(sections.at(2).tools), ids({"dice", "snake"})) << "games in registration order";
}

// The sections are built once and their titles picked again in each language, which shows that a
// section carries its translations with it and a language change needs no rebuild.
TEST(ToolsHub, SectionTitlesInTheirLanguages) {
  // One favourite is needed here, otherwise the favourites section would be missing and each
  // expected list would be one title too long.
  const QList<ToolSection> sections = buildToolSections(catalog(), ids({"dice"}));
  const struct {
    ui::AppLanguage language;
    QStringList titles;
  } cases[] = {
      {ui::AppLanguage::german, ids({"Favoriten", "Tools", "Produktivität", "Mini Games", "Companion Apps"})},
      {ui::AppLanguage::english, ids({"Favorites", "Tools", "Productivity", "Mini Games", "Companion Apps"})},
      {ui::AppLanguage::italian, ids({"Preferiti", "Tools", "Produttività", "Mini Games", "Companion Apps"})},
      {ui::AppLanguage::portuguese, ids({"Favoritos", "Tools", "Produtividade", "Mini Games", "Companion Apps"})},
  };
  for (const auto& c : cases) {
    // Has to be a named variable: a temporary would end with its own statement, before the titles
    // below are picked.
    const testing::LanguageScope language(c.language);
    QStringList titles;
    for (const ToolSection& section : sections) titles.append(ui::I18n::pickLocalized(section.titles));
    EXPECT_EQ(titles, c.titles);
  }
}

// The rail walks the stored ids and looks each one up among the tools, so the stored order
// decides. An id without a tool is skipped and leaves no gap.
TEST(FavoritesRail, EntriesInTheStoredOrderWithoutUnknownIds) {
  EXPECT_EQ(idsOf(railTools(catalog(), ids({"snake", "gone", "dice"}))), ids({"snake", "dice"}));
  EXPECT_TRUE(railTools(catalog(), {}).isEmpty());
  // A repeated id yields a repeated entry: railTools does not remove duplicates.
  EXPECT_EQ(idsOf(railTools(catalog(), ids({"dice", "dice"}))), ids({"dice", "dice"})) << "stored as given";
}

// Checks the pure order calculation behind a drag, without any screen. Targets outside the list
// are pulled to its nearest end, while a source that does not exist leaves the order as it was.
TEST(FavoritesRail, ADragMovesTheEntryToItsNewPlace) {
  const struct {
    const char* name;
    int from;
    // A gap between entries, counted before the dragged one is taken out; 0 is above the first and
    // 3 below the last of three. Dragging b from 1 to 3 leaves a, c and puts b at 3 - 1 = 2,
    // giving a, c, b. For the same reason both 1 and 2 leave b where it is.
    int to;
    QStringList order;
  } cases[] = {
      {"the second of three to the end", 1, 3, ids({"a", "c", "b"})},
      {"the last to the top", 2, 0, ids({"c", "a", "b"})},
      {"the first one down by one", 0, 2, ids({"b", "a", "c"})},
      {"onto its own place", 1, 1, ids({"a", "b", "c"})},
      {"just below itself", 1, 2, ids({"a", "b", "c"})},
      {"beyond the end is the end", 0, 9, ids({"b", "c", "a"})},
      {"above the top is the top", 2, -4, ids({"c", "a", "b"})},
      {"no such entry", 5, 0, ids({"a", "b", "c"})},
  };
  for (const auto& c : cases) EXPECT_EQ(movedRailOrder(ids({"a", "b", "c"}), c.from, c.to), c.order) << c.name;
}

// An unknown name and an empty one give the same generic glyph, unmirrored, so a tool with a
// mistyped icon name still gets a glyph. The mirrored mark is looked up by name separately from
// the glyph.
TEST(ToolsHub, IconsByNameAndTheGenericOne) {
  const struct {
    const char* name;
    int glyph;
    bool mirrored;
  } cases[] = {
      {"casino", 0xEB40, false},        {"calculate_outlined", 0xEA5F, false},
      {"grid_4x4", 0xF016, false},      {"smart_toy_outlined", 0xF06C, false},
      {"flight_takeoff", 0xE905, true}, {"view_kanban", 0xEB7F, false},
      {"no_such_icon", 0xE87B, false},  {"", 0xE87B, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(personalToolIcon(s(c.name)), c.glyph) << c.name;
    EXPECT_EQ(personalToolIconMirrored(s(c.name)), c.mirrored) << c.name;
  }
}

TEST(ToolsHub, ATileRowCarriesTheToolsTextsAndMark) {
  auto named = std::make_shared<PersonalPluginDescriptor>();
  named->id = s("dice");
  named->name = s("Würfel");
  named->description = s("Würfeln");
  named->iconName = s("casino");
  // The texts are told apart by position alone. The second one is the English text, which is why
  // the row's title below is "Dice" and not the stored German name.
  named->localizedName = Translation{{u"Würfel", u"Dice", u"Dobbelstenen", u"Dés", u"Dados", u"Dadi", u"Dados"}};
  const testing::LanguageScope english(ui::AppLanguage::english);
  const QVariantMap row = toolRow(named, true);
  EXPECT_EQ(row.value(s("title")).toString(), s("Dice"));
  EXPECT_EQ(row.value(s("description")).toString(), s("Würfeln")) << "no getter: the stored description";
  EXPECT_EQ(row.value(s("icon")).toInt(), 0xEB40);
  EXPECT_TRUE(row.value(s("favorite")).toBool());
}

// An account's favourites as its plugin services hold them; nothing here reaches a server.
struct AccountFavorites {
  // The members build on one another: api takes sessions, store takes api and cache, favorites
  // takes store. C++ constructs them in the order of declaration and destroys them in reverse, so
  // moving one up would hand over a member that is not constructed yet.
  backend::AccountDataCache cache;
  backend::NativeSessionProvider sessions{QStringLiteral("https://hs.example.org"),
                                          [] { return std::optional<QString>(QStringLiteral("@ich:example.org")); },
                                          [] { return std::optional<QString>(QStringLiteral("GERAET")); },
                                          [] { return std::optional<QString>(QStringLiteral("geheim")); }};
  backend::AccountDataApi api{sessions};
  // The last argument yields an empty optional, so the store gets no bridge::DizSpiegel here.
  // Tests that need stored favourites put them straight into the cache.
  backend::AccountDataStore store{api, cache, [] { return std::optional<bridge::DizSpiegel>(); }};
  PluginFavorites favorites{store};
};

TEST(ToolsHub, TheFavouritesAreFoundOnceTheAccountsPluginServicesStartedAndForgottenWhenTheyEnd) {
  auto first = std::make_unique<AccountFavorites>();
  // Stands for what the account's services offer at the moment. The lambda below captures it by
  // reference, so assigning it here plays the start or the end of those services.
  PluginFavorites* available = nullptr;
  int asked = 0;
  PersonalToolsParts parts;
  parts.findFavorites = [&] {
    ++asked;
    return available;
  };
  // resolveFavorites answers whether this call newly found the favourites, not whether there are
  // any. So it is false before the start, true once, and false again while the found ones are
  // still alive.
  EXPECT_FALSE(parts.resolveFavorites()) << "not started yet";
  EXPECT_EQ(parts.favorites, nullptr);
  available = &first->favorites;
  EXPECT_TRUE(parts.resolveFavorites()) << "found at the next rebuild";
  EXPECT_EQ(parts.liveFavorites(), &first->favorites);
  EXPECT_FALSE(parts.resolveFavorites()) << "found once";
  // The first two calls asked, one in vain and one with success. The third did not ask again,
  // because the favourites were already known.
  EXPECT_EQ(asked, 2);

  // Signed out: the services end with the favourites, which the parts forget; the next account's
  // are found once they start.
  available = nullptr;
  // The finder was set back to null first; with the old order reversed it could hand out a pointer
  // to the destroyed object. Nothing tells the parts about the end, so liveFavorites has to notice
  // it by itself.
  first.reset();
  EXPECT_EQ(parts.liveFavorites(), nullptr);
  EXPECT_FALSE(parts.resolveFavorites());
  auto second = std::make_unique<AccountFavorites>();
  available = &second->favorites;
  EXPECT_TRUE(parts.resolveFavorites());
  EXPECT_EQ(parts.liveFavorites(), &second->favorites);
  // Default-made parts have no finder set, and resolving must cope with that instead of calling
  // it.
  EXPECT_FALSE(PersonalToolsParts{}.resolveFavorites()) << "no account: nothing to find";
}

// Covers a rail that outlives the favourites it was given: a rebuild in that state must not reach
// into the destroyed object.
TEST(FavoritesRail, ARebuildAfterTheAccountEndedShowsNoFavourites) {
  auto account = std::make_unique<AccountFavorites>();
  account->cache.put(kPluginFavoritesType, Json{{"ids", {"dice"}}});
  PersonalToolsParts parts;
  parts.tools = [] { return catalog(); };
  // Set directly, without a finder, so after the account's end there is nothing from which the
  // rail could get favourites again.
  parts.favorites = &account->favorites;
  FavoritesRailController rail(parts);
  // No rebuild has been called yet, so this also shows that the controller fills its entries on
  // construction. Without this check the empty list at the end would prove little.
  ASSERT_EQ(rail.shownIds(), ids({"dice"}));
  account.reset();
  // The rooms' notices still arrive while the mirror is cleared at sign-out.
  rail.rebuild();
  EXPECT_TRUE(rail.shownIds().isEmpty());
}

backend::KorbEintrag entryWith(bool error, bool foreign, Json content = Json::object(),
                               const char* type = "com.diz.todo") {
  backend::KorbEintrag entry;
  entry.roomId = s("!r");
  entry.type = s(type);
  entry.stateKey = s("a");
  entry.itemKey = entry.roomId + s("|") + entry.type + s("|a");
  entry.content = std::move(content);
  if (error) entry.error = s("M_FORBIDDEN");
  // An empty object is enough: the state depends on a foreign copy being there, not on what it
  // contains.
  if (foreign) entry.foreign = Json::object();
  return entry;
}

// A refusal outranks a foreign copy when the state is chosen, but the resend wording looks at the
// foreign copy alone. An entry with both is therefore shown as refused, yet offers to keep the
// user's own version.
TEST(OutboxEntryCard, StatesStatusWordsAndChoices) {
  const struct {
    const char* name;
    bool error;
    bool foreign;
    chat::OutboxEntryState state;
    const char* german;
    const char* english;
    const char* french;
    const char* resendGerman;
    bool choices;
  } cases[] = {
      {"waiting", false, false, chat::OutboxEntryState::waiting, "Wartet auf Verbindung", "Waiting for connection",
       "En attente de connexion", "Erneut versuchen", false},
      {"conflict", false, true, chat::OutboxEntryState::conflict, "Jemand anderes hat das inzwischen geändert",
       "Someone else has changed this in the meantime", "Quelqu'un d'autre l'a modifié entre-temps",
       "Meine Fassung übernehmen", true},
      {"refused", true, false, chat::OutboxEntryState::refused, "Konnte nicht gespeichert werden", "Could not be saved",
       "N'a pas pu être enregistré", "Erneut versuchen", true},
      {"refused with a foreign copy keeps the own version", true, true, chat::OutboxEntryState::refused,
       "Konnte nicht gespeichert werden", "Could not be saved", "N'a pas pu être enregistré",
       "Meine Fassung übernehmen", true},
  };
  for (const auto& c : cases) {
    const backend::KorbEintrag entry = entryWith(c.error, c.foreign);
    EXPECT_EQ(chat::OutboxEntryCard::stateOf(entry), c.state) << c.name;
    EXPECT_EQ(chat::OutboxEntryCard::offersChoices(entry), c.choices) << c.name;
    const QVariantMap words = chat::outboxStatusTexts(c.state);
    EXPECT_EQ(words.value(s("de")).toString(), s(c.german)) << c.name;
    EXPECT_EQ(words.value(s("en")).toString(), s(c.english)) << c.name;
    EXPECT_EQ(words.value(s("fr")).toString(), s(c.french)) << c.name;
    // Catches a status text that lacks a language; the number has to grow with each language
    // added.
    EXPECT_EQ(words.size(), 7) << c.name << ": every language";
    EXPECT_EQ(chat::outboxResendTexts(entry).value(s("de")).toString(), s(c.resendGerman)) << c.name;
  }
  EXPECT_EQ(chat::outboxDiscardTexts().value(s("es")).toString(), s("Descartar el cambio"));
  EXPECT_EQ(chat::outboxDeleteTexts().value(s("pt")).toString(), s("Excluir"));
  EXPECT_EQ(chat::outboxDiscardedTexts().value(s("nl")).toString(), s("Verworpen"));
}

// The title comes from the first naming key with visible text, with each run of white space, tabs
// included, reduced to one blank. Without such a key it is made from the type:
// "com.diz.dienstplan.schicht_tausch" gives its last part, with the underscore as a blank and a
// capital first letter.
TEST(OutboxEntryCard, TitlesAndTheStatusLine) {
  // The longest title shown whole. One more character and the result is these 60 plus the
  // ellipsis, so 61 characters in all.
  const QString sixty(60, QLatin1Char('x'));
  const struct {
    const char* name;
    Json content;
    const char* type;
    QString title;
  } cases[] = {
      {"trimmed, single blanks", Json{{"titel", "  Einkauf   für \t Samstag  "}}, "com.diz.todo",
       s("Einkauf für Samstag")},
      {"61 characters cut to 60 and an ellipsis", Json{{"title", (sixty + s("y")).toStdString()}}, "com.diz.todo",
       sixty + s("…")},
      {"exactly 60 shown whole", Json{{"title", sixty.toStdString()}}, "com.diz.todo", sixty},
      {"a blank name goes on to the next key", Json{{"name", "   "}, {"text", "Hallo"}}, "com.diz.todo", s("Hallo")},
      {"no key: the type's last part", Json{{"menge", 3}}, "com.diz.material.bestellung", s("Bestellung")},
      {"underscores as blanks", Json::object(), "com.diz.dienstplan.schicht_tausch", s("Schicht tausch")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chat::OutboxEntryCard::titleOf(entryWith(false, false, c.content, c.type)), c.title) << c.name;
  }
  EXPECT_EQ(chat::OutboxEntryCard::statusLine(s("Wartet auf Verbindung"), s("Vorstand")),
            s("Wartet auf Verbindung · Vorstand"));
  EXPECT_EQ(chat::OutboxEntryCard::statusLine(s("Wartet auf Verbindung"), QString()), s("Wartet auf Verbindung"))
      << "a room that is not mirrored: no separator";
}

// Remaining time counts in whole minutes: 959 seconds are 15 minutes and joinable, 960 are 16 and
// not yet. With an end, joining stays possible while the event runs; without one it ends about a
// minute after the start, and such an event does not count as running.
TEST(CalendarNoticeBubble, WhenTheCallCanBeJoined) {
  // A fixed moment passed in as the current time keeps the cases independent of the clock. It is
  // in UTC, so the texts made from it carry the zone mark.
  const QDateTime now = QDateTime::fromString(s("2026-06-01T18:00:00Z"), Qt::ISODate);
  const auto at = [&](qint64 seconds) { return now.addSecs(seconds).toString(Qt::ISODateWithMs).toStdString(); };
  const struct {
    const char* name;
    Json content;
    bool joinable;
    bool running;
  } cases[] = {
      {"starts in 15 minutes and 59 seconds", Json{{"start", at(15 * 60 + 59)}}, true, false},
      {"starts in 16 minutes", Json{{"start", at(16 * 60)}}, false, false},
      {"starts now", Json{{"start", at(0)}}, true, false},
      {"no end, started 30 seconds ago", Json{{"start", at(-30)}}, true, false},
      {"no end, started 61 seconds ago", Json{{"start", at(-61)}}, false, false},
      {"between start and end", Json{{"start", at(-3600)}, {"end", at(600)}}, true, true},
      {"over", Json{{"start", at(-3600)}, {"end", at(-60)}}, false, false},
      {"no start", Json{{"end", at(600)}}, false, false},
      {"a start that is no date", Json{{"start", "morgen"}}, false, false},
  };
  for (const auto& c : cases) {
    const chat::CalendarNotice notice = chat::calendarNoticeOf(c.content);
    EXPECT_EQ(chat::calendarNoticeJoinable(notice, now), c.joinable) << c.name;
    EXPECT_EQ(chat::calendarNoticeRunning(notice, now), c.running) << c.name;
  }
}

// The next change is the first moment the join button or the running mark differs: the same
// state holds up to a millisecond before it, and at it one of them changes.
TEST(CalendarNoticeBubble, TheNextChangeIsTheFirstMomentTheBubbleDiffers) {
  const QDateTime now = QDateTime::fromString(s("2026-06-01T18:00:00Z"), Qt::ISODate);
  const auto at = [&](qint64 seconds) { return now.addSecs(seconds).toString(Qt::ISODateWithMs).toStdString(); };
  const struct {
    const char* name;
    Json content;
    // Counted from now. A start in 1800 seconds opens joining 16 minutes earlier, at 840. A start
    // in 600 is joinable already, so the next change is the running mark at the start. Without an
    // end the start changes nothing, and joining ends a minute later, at 300 + 60 = 360.
    std::optional<qint64> nextInSeconds;  // none: nothing changes any more
  } cases[] = {
      {"starts in 30 minutes, with an end", Json{{"start", at(1800)}, {"end", at(3600)}}, 1800 - 16 * 60},
      {"starts in 10 minutes, joinable, then running", Json{{"start", at(600)}, {"end", at(3600)}}, 600},
      {"running until its end", Json{{"start", at(-600)}, {"end", at(600)}}, 600},
      {"no end, started 30 seconds ago", Json{{"start", at(-30)}}, 30},
      {"no end, starts in 5 minutes", Json{{"start", at(300)}}, 300 + 60},
      {"over", Json{{"start", at(-3600)}, {"end", at(-60)}}, std::nullopt},
      {"no start", Json{{"end", at(600)}}, std::nullopt},
  };
  // Pairs both marks so that one comparison notices a change in either of them.
  const auto state = [](const chat::CalendarNotice& notice, const QDateTime& when) {
    return std::pair(chat::calendarNoticeJoinable(notice, when), chat::calendarNoticeRunning(notice, when));
  };
  for (const auto& c : cases) {
    const chat::CalendarNotice notice = chat::calendarNoticeOf(c.content);
    const std::optional<QDateTime> next = chat::calendarNoticeNextChange(notice, now);
    // Has to stop the test on a mismatch, since the lines below read both optionals.
    ASSERT_EQ(next.has_value(), c.nextInSeconds.has_value()) << c.name;
    if (!next) continue;
    // The join lead begins a millisecond after the whole 16 minutes.
    EXPECT_LE(std::abs(now.addSecs(*c.nextInSeconds).msecsTo(*next)), 1) << c.name;
    // Together with the next check this pins the moment from both sides: a result that came too
    // late would already differ here, and one that came too early would not differ there.
    EXPECT_EQ(state(notice, next->addMSecs(-1)), state(notice, now)) << c.name;
    EXPECT_NE(state(notice, *next), state(notice, now)) << c.name;
  }
}

TEST(CalendarNoticeBubble, TitleDateLineAndDescription) {
  // Given in local time, then stored as UTC. The date line converts back to local time, so the
  // expected 18:05 holds in whatever time zone the test runs.
  const QDateTime start = QDateTime(QDate(2026, 6, 1), QTime(18, 5)).toUTC();
  const QDateTime end = QDateTime(QDate(2026, 6, 1), QTime(19, 30)).toUTC();
  // Holds both a title and a body, so the check below shows that the title wins; the body steps in
  // only when there is no title.
  const Json both{{"title", "Vorstand"},
                  {"body", "Termin"},
                  {"description", "Haushalt"},
                  {"start", start.toString(Qt::ISODate).toStdString()},
                  {"end", end.toString(Qt::ISODate).toStdString()}};
  const chat::CalendarNotice notice = chat::calendarNoticeOf(both);
  EXPECT_EQ(notice.title, s("Vorstand"));
  EXPECT_EQ(notice.description, s("Haushalt"));
  // Start and end lie on the same day, and the date appears once, followed by both times.
  EXPECT_EQ(chat::calendarNoticeWhen(notice), s("01.06.2026  18:05 - 19:30")) << "in local time";
  EXPECT_EQ(chat::calendarNoticeOf(Json{{"body", "Nur Text"}}).title, s("Nur Text")) << "only a body";
  EXPECT_EQ(chat::calendarNoticeOf(Json::object()).title, QString());
  Json badEnd = both;
  badEnd["end"] = "später";
  EXPECT_EQ(chat::calendarNoticeWhen(chat::calendarNoticeOf(badEnd)), s("01.06.2026  18:05")) << "no end part";
  Json badStart = both;
  badStart["start"] = "bald";
  // A readable end does not help: without a valid start the whole line stays empty, whereas a bad
  // end costs just its own part.
  EXPECT_EQ(chat::calendarNoticeWhen(chat::calendarNoticeOf(badStart)), QString()) << "no date line";
}

}  // namespace
}  // namespace diz::plugins::views_test
