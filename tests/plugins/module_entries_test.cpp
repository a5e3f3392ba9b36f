// The module entries a space offers to a channel, the chat's module buttons and the tool strip's
// split, over room state the test holds: each case names the state, the switched-on modules and
// the own level and roles, and the entries it must give.

#include "chat/screen/chat_screen_rules.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/education/video_course_service.h"
#include "plugins/fieldservice/material_order_service.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/icons/material_icon_names.h"
#include "plugins/modules/channel_row_entries.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace diz::plugins::module_entries {
namespace {

using namespace Qt::Literals::StringLiterals;

// Runs the rules that turn room state into module entries without any server: a Fixture holds
// state, switches, level, roles and rooms in plain maps and hands them out as the callbacks of a
// ModuleEntrySources. spaceModuleEntries reads the boards placed in a channel through these
// callbacks and gives the module bar, and channelRowEntries regroups that bar into the channel's
// row. The chat's tabs and the board choices draw on the same sources, while the icon lookups and
// the split rules at the end are checked as plain functions. The catalog is filled once and shared
// by the tests.
const QString kSpace = QStringLiteral("!space:test");
const QString kChannel = QStringLiteral("!chan:test");
const QString kOther = QStringLiteral("!other:test");

// The catalog's constant rows and screens of the families, so that the pages carry their
// arguments (the placeholder names only the id).
const PluginCatalog& entriesCatalog() {
  // Both statics are set up on the first call and in this order, so the catalog exists before the
  // lambda fills it. It then lives until the program ends, which lets the sources keep a bare
  // pointer to it.
  static PluginCatalog catalog;
  [[maybe_unused]] static const bool filled = [] {
    registerBuiltins(catalog, nullptr);
    // These three screens get a made-up address. The tests look at the properties handed to the
    // page and do not load the file.
    for (const char* id : {"agenda.board", "sprint.board", "meeting_notes.board"}) {
      catalog.screens.add(QString::fromLatin1(id), QUrl(u"qrc:/test/Screen.qml"_qs));
    }
    // The value has no use of its own; it gives the static something to hold, so that the filling
    // runs once.
    return true;
  }();
  return catalog;
}

// The callbacks made by sources() capture this Fixture by pointer and read it when they are
// called. It must therefore outlive the sources and stay where it is; in return, state put in
// later is seen by sources made earlier.
struct Fixture {
  QHash<QString, backend::StateContentMap> state;  // room + "|" + type
  // The ids of the modules switched on. They count for kSpace alone, see isActive below.
  QSet<QString> on;
  qint64 level = 0;
  QStringList roles;
  // Room id to the core tools switched on in that room, apart from the space's modules in the set
  // above.
  QHash<QString, QStringList> tools;
  QHash<QString, backend::DizRoom> rooms;

  // The room and the type form one map key, and the state key selects the entry within it. A
  // second put with the same three replaces the content, as a newer state event would.
  void put(const QString& room, const QString& type, const QString& key, Json content) {
    state[room + QLatin1Char('|') + type].insert(key, std::move(content));
  }
  ModuleEntrySources sources() const {
    ModuleEntrySources s;
    // A type without any state gives an empty map, not an error.
    s.readStates = [this](const QString& room, const QString& type) {
      return state.value(room + QLatin1Char('|') + type);
    };
    // Answers no for a space other than kSpace. Tests that use another space id have to put their
    // own isActive in place, or they would get no entries.
    s.isActive = [this](const QString& space, const QString& id) { return space == kSpace && on.contains(id); };
    // The same level, and below the same roles, whichever room is asked about.
    s.ownPowerLevel = [this](const QString&) { return level; };
    s.ownRoleIds = [this](const QString&) { return roles; };
    s.enabledRoomPlugins = [this](const QString& room) { return tools.value(room); };
    // A room that was not inserted gives nullopt, which is how a test says that the mirror does
    // not hold it.
    s.room = [this](const QString& room) -> std::optional<backend::DizRoom> {
      const auto it = rooms.constFind(room);
      return it == rooms.constEnd() ? std::nullopt : std::optional<backend::DizRoom>(*it);
    };
    s.roomName = [](const QString&) { return QStringLiteral("Kanal"); };
    s.catalog = &entriesCatalog();
    return s;
  }
};

// The content of a board whose place is given by target_type and target_id. Boards that name their
// channel by ziel_id or channel_id are written out by hand in the tests.
Json placed(const char* name, const QString& target, const char* type = "channel", int order = 0) {
  return Json{{"name", name}, {"target_type", type}, {"target_id", target.toStdString()}, {"order", order}};
}

QStringList labels(const QList<ModuleEntry>& entries) {
  QStringList out;
  for (const ModuleEntry& entry : entries) out.append(entry.label);
  return out;
}

class ModuleEntries : public ::testing::Test {};

// arrange fills a fresh Fixture; expected lists the labels in the order they must appear, so a
// wrong order fails as well.
struct RowCase {
  const char* name;
  std::function<void(Fixture&)> arrange;
  QStringList expected;
};

TEST_F(ModuleEntries, TheRowsOfTheTable) {
  // Most cases change one thing against a neighbour: the place, the switch, the name or the number
  // of boards. An empty expectation means that the board must not show at all.
  const std::vector<RowCase> cases{
      {"nothing switched on",
       [](Fixture& f) { f.put(kSpace, u"com.diz.work_plan.config"_qs, u"w"_qs, placed("W", kChannel)); },
       {}},
      {"one bulletin board",
       [](Fixture& f) {
         // A single board shows the module's name alone; its own name, "Aushang", does not appear.
         f.on << u"bulletin_board"_qs;
         f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b1"_qs, placed("Aushang", kChannel));
       },
       {u"Schwarzes Brett"_qs}},
      {"two bulletin boards",
       [](Fixture& f) {
         // From two boards on, each label carries the board's name. The order field decides: b2
         // has 1 and comes before b1 with 2, against the order of their keys.
         f.on << u"bulletin_board"_qs;
         f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b1"_qs, placed("Aushang", kChannel, "channel", 2));
         f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b2"_qs, placed("Termine", kChannel, "channel", 1));
       },
       {u"Schwarzes Brett: Termine"_qs, u"Schwarzes Brett: Aushang"_qs}},
      {"bulletin boards by their family's reader",
       [](Fixture& f) {
         // Just b1 remains of the four, and the label is the short one: boards that are passed
         // over do not count towards the rule for two boards.
         f.on << u"bulletin_board"_qs;
         // Any other place kind reads as a channel; a section, a tombstone and a broken name do not show.
         f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b1"_qs, placed("Aushang", kChannel, "Kanal", 1));
         f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b2"_qs, placed("Vorstand", kChannel, "section"));
         f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b3"_qs, Json{{"deleted", true}});
         f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b4"_qs,
               Json{{"name", 7}, {"target_type", "channel"}, {"target_id", kChannel.toStdString()}});
       },
       {u"Schwarzes Brett"_qs}},
      {"a section's board",
       [](Fixture& f) {
         // The target id is the channel's, but the place is of kind section, so the board does not
         // belong to the channel.
         f.on << u"work_plan"_qs;
         f.put(kSpace, u"com.diz.work_plan.config"_qs, u"w"_qs, placed("Plan", kChannel, "section"));
       },
       {}},
      {"a board of another channel",
       [](Fixture& f) {
         f.on << u"inventory"_qs;
         f.put(kSpace, u"com.diz.inventory.config"_qs, u"i"_qs, placed("Lager", kOther));
       },
       {}},
      {"a module switched off keeps its board out",
       [](Fixture& f) {
         // The state holds a work plan while kanban is the module switched on. A board needs its
         // own module's switch, not just any.
         f.on << u"kanban"_qs;
         f.put(kSpace, u"com.diz.work_plan.config"_qs, u"w"_qs, placed("Plan", kChannel));
       },
       {}},
      {"a kanban board of the channel, read by the family's reader",
       [](Fixture& f) {
         // The deleted board and the one of the other channel fall out, which leaves k2.
         f.on << u"kanban"_qs;
         f.put(kSpace, u"com.diz.kanban.board"_qs, u"k1"_qs, Json{{"deleted", true}});
         f.put(kSpace, u"com.diz.kanban.board"_qs, u"k2"_qs, placed("Team", kChannel, "channel", 1));
         f.put(kSpace, u"com.diz.kanban.board"_qs, u"k3"_qs, placed("Andere", kOther));
       },
       {u"Kanban"_qs}},
      {"only a deleted or another channel's kanban board",
       [](Fixture& f) {
         f.on << u"kanban"_qs;
         f.put(kSpace, u"com.diz.kanban.board"_qs, u"k1"_qs, Json{{"deleted", true}, {"name", "Alt"}});
         f.put(kSpace, u"com.diz.kanban.board"_qs, u"k3"_qs, placed("Andere", kOther));
       },
       {}},
      {"a second calendar adds nothing",
       [](Fixture& f) {
         // Unlike bulletin boards, calendars give one entry with a fixed label, however many the
         // channel has.
         f.on << u"calendar"_qs;
         f.put(kSpace, u"com.diz.calendar"_qs, u"c1"_qs, placed("Eins", kChannel));
         f.put(kSpace, u"com.diz.calendar"_qs, u"c2"_qs, placed("Zwei", kChannel));
       },
       {u"Kalender"_qs}},
      {"a calendar without a name is no calendar, one of a section is not the channel's",
       [](Fixture& f) {
         // Each of the two calendars fails for a reason of its own, so the empty result needs both
         // rules.
         f.on << u"calendar"_qs;
         f.put(kSpace, u"com.diz.calendar"_qs, u"c1"_qs,
               Json{{"target_type", "channel"}, {"target_id", kChannel.toStdString()}, {"order", 0}});
         f.put(kSpace, u"com.diz.calendar"_qs, u"c2"_qs, placed("Ordner", kChannel, "section"));
       },
       {}},
      {"a calendar whose type is not exactly \"section\" is the channel's",
       [](Fixture& f) {
         // The comparison with "section" is exact: the capital letter makes this a different text,
         // and the calendar falls to the channel.
         f.on << u"calendar"_qs;
         f.put(kSpace, u"com.diz.calendar"_qs, u"c1"_qs, placed("Eins", kChannel, "Section"));
       },
       {u"Kalender"_qs}},
      {"polls of the space plugin polls",
       [](Fixture& f) {
         // A poll has a question and options where the boards have a name, so it needs its own
         // reading.
         f.on << u"polls"_qs;
         f.put(kSpace, u"com.diz.poll"_qs, u"p"_qs,
               Json{{"question", "Wann?"},
                    {"options", {"a", "b"}},
                    {"target_type", "channel"},
                    {"target_id", kChannel.toStdString()}});
       },
       {u"Umfragen"_qs}},
      {"the id poll switches no polls on",
       [](Fixture& f) {
         // The state is that of a readable poll and the target is right. What keeps it out is the
         // switch, whose id is "polls".
         f.on << u"poll"_qs;
         f.put(kSpace, u"com.diz.poll"_qs, u"p"_qs,
               Json{{"question", "Wann?"},
                    {"options", {"a"}},
                    {"target_type", "channel"},
                    {"target_id", kChannel.toStdString()}});
       },
       {}},
      {"first generation boards in table order",
       [](Fixture& f) {
         // The result follows neither the order of the switches nor that of the puts: the agenda
         // is put first and comes out last.
         f.on << u"agenda"_qs << u"kassenbuch"_qs << u"videokurs_pro"_qs;
         f.put(kSpace, agenda::kAgendaConfigType, u"a"_qs,
               Json{{"name", "Sitzung"}, {"ziel_id", kChannel.toStdString()}});
         f.put(kSpace, club::kCashBookConfigType, u"k"_qs,
               Json{{"name", "Kasse"}, {"ziel_id", kChannel.toStdString()}});
         f.put(kSpace, education::kVideoCourseConfigType, u"v"_qs,
               Json{{"name", "Kurse"}, {"ziel_id", kChannel.toStdString()}});
       },
       {u"Videokurse"_qs, u"Kassenbuch"_qs, u"Agenda"_qs}},
      {"the meeting note switch off hides the notes",
       [](Fixture& f) {
         // Notes live in the channel's own state, not in the space's. The switch is a separate
         // state type with an empty key, and "an" set to false hides the entry even though a note
         // exists.
         f.on << u"meeting_notes"_qs;
         f.put(kChannel, u"com.diz.meeting_note.kanal"_qs, {}, Json{{"an", false}});
         f.put(kChannel, u"com.diz.meeting_note"_qs, u"n"_qs, Json{{"titel", "Notiz"}});
       },
       {}},
      {"notes without a switch show",
       [](Fixture& f) {
         // The same note without the switch state: a missing switch counts as on.
         f.on << u"meeting_notes"_qs;
         f.put(kChannel, u"com.diz.meeting_note"_qs, u"n"_qs, Json{{"titel", "Notiz"}});
       },
       {u"DIZ Notes"_qs}},
      {"an album under its own name",
       [](Fixture& f) {
         // An album names its channel by channel_id, and its entry takes the album's name instead
         // of a module label.
         f.on << u"photo_gallery"_qs;
         f.put(kSpace, u"com.diz.gallery.config"_qs, u"g"_qs,
               Json{{"name", "Sommerfest"}, {"channel_id", kChannel.toStdString()}});
       },
       {u"Sommerfest"_qs}},
  };
  for (const RowCase& c : cases) {
    Fixture f;
    c.arrange(f);
    // EXPECT and not ASSERT, so that one failing row does not hide the rows after it; the case's
    // name goes into the message.
    EXPECT_EQ(labels(spaceModuleEntries(f.sources(), kSpace, kChannel)), c.expected) << c.name;
  }
}

// allowed holds the roles that the list admits, own those of the user; the level is the user's
// power level.
struct AttendanceCase {
  qint64 level;
  QStringList allowed;
  QStringList own;
  bool shown;
};

TEST_F(ModuleEntries, AttendanceByLevelAndRoles) {
  // The list asks for level 30. At 0 the entry is hidden; at 30 it shows if no roles are named or
  // if one of the user's roles is among them, so "gast" alone fails and "gast" with "helfer"
  // passes. At 50 it shows although the user has no role.
  const std::vector<AttendanceCase> cases{
      {0, {}, {}, false},
      {30, {}, {}, true},
      {30, {u"helfer"_qs}, {u"gast"_qs}, false},
      {30, {u"helfer"_qs}, {u"gast"_qs, u"helfer"_qs}, true},
      {50, {u"helfer"_qs}, {}, true},
  };
  for (const AttendanceCase& c : cases) {
    Fixture f;
    f.on << u"anwesenheit"_qs;
    f.level = c.level;
    f.roles = c.own;
    // Started as an array, so that a case without roles writes [] and not null.
    Json allowed = Json::array();
    for (const QString& role : c.allowed) allowed.push_back(role.toStdString());
    f.put(kSpace, u"com.diz.anwesenheit"_qs, u"l"_qs,
          Json{{"name", "Probe"},
               {"target_type", "channel"},
               {"target_id", kChannel.toStdString()},
               {"min_view_level", 30},
               {"allowed_roles", allowed}});
    const QList<ModuleEntry> entries = spaceModuleEntries(f.sources(), kSpace, kChannel);
    EXPECT_EQ(!entries.isEmpty(), c.shown) << "level " << c.level << " roles " << c.own.join(u',').toStdString();
  }
}

TEST_F(ModuleEntries, HostileIdsStayInsideTheirSegmentAndQuery) {
  Fixture f;
  f.on << u"calendar"_qs << u"agenda"_qs;
  // The slash, question mark and hash in the space id, and the ampersand, equals sign, question
  // mark and hash in the calendar id, would each cut the route at the wrong place if they went in
  // unescaped.
  const QString space = u"!a/b?c#d:test"_qs;
  const QString calendarId = u"k&x=1?y#z"_qs;
  f.put(space, u"com.diz.calendar"_qs, calendarId, placed("Eins", kChannel));
  f.put(space, agenda::kAgendaConfigType, u"a&b#c"_qs, Json{{"name", "S"}, {"ziel_id", kChannel.toStdString()}});
  ModuleEntrySources sources = f.sources();
  // Replaces the Fixture's answer, which knows kSpace alone, with one that ignores the space.
  sources.isActive = [](const QString&, const QString& id) { return id == u"calendar"_qs || id == u"agenda"_qs; };
  const QList<ModuleEntry> entries = spaceModuleEntries(sources, space, kChannel);
  ASSERT_EQ(entries.size(), 2);
  const QUrl route(entries.at(0).open.route);
  // The path is split while still encoded. The leading slash makes part 0 empty, so part 1 is the
  // module; a decoded slash from the space id would look like one more segment.
  EXPECT_EQ(route.path(QUrl::FullyEncoded).section(u'/', 1, 1), u"calendar"_qs);
  EXPECT_EQ(QUrl::fromPercentEncoding(route.path(QUrl::FullyEncoded).section(u'/', 2).toUtf8()), space);
  EXPECT_EQ(QUrlQuery(route).queryItemValue(u"calendarId"_qs, QUrl::FullyDecoded), calendarId);
  // An unescaped id would break at its ampersand and give a second item, x.
  EXPECT_EQ(QUrlQuery(route).queryItems().size(), 1);
  // The agenda opens as a page, not by a route. Its ids travel as properties and must arrive
  // exactly as they are, without any escaping.
  ASSERT_TRUE(entries.at(1).open.page);
  EXPECT_EQ(entries.at(1).open.page->pluginId, u"agenda.board"_qs);
  EXPECT_EQ(entries.at(1).open.page->properties.value(u"boardId"_qs).toString(), u"a&b#c"_qs);
  EXPECT_EQ(entries.at(1).open.page->properties.value(u"spaceId"_qs).toString(), space);
}

TEST_F(ModuleEntries, OpenersHandTheirArguments) {
  Fixture f;
  f.on << u"sprint"_qs << u"gruppenkasse"_qs << u"meeting_notes"_qs;
  f.put(kSpace, u"com.diz.sprint.planning"_qs, u"s1"_qs,
        Json{{"name", "Sprint"}, {"target_type", "channel"}, {"target_id", kChannel.toStdString()}});
  f.put(kSpace, u"com.diz.gruppenkasse"_qs, u"g1"_qs,
        Json{{"name", "Kasse"}, {"target_type", "channel"}, {"target_id", kChannel.toStdString()}});
  f.put(kChannel, u"com.diz.meeting_note"_qs, u"n"_qs, Json{{"titel", "x"}});
  const QList<ModuleEntry> entries = spaceModuleEntries(f.sources(), kSpace, kChannel);
  ASSERT_EQ(labels(entries), (QStringList{u"Gruppenkasse"_qs, u"Sprint"_qs, u"DIZ Notes"_qs}));
  // The exclamation mark and the colon of a usual room id stay readable in the path; just
  // characters that would split the route need escaping.
  EXPECT_EQ(entries.at(0).open.route, u"/gruppenkasse/!space:test?gkId=g1"_qs);
  // A planning without a linked board hands the empty text.
  EXPECT_EQ(entries.at(1).open.page->properties.value(u"linkedBoardId"_qs), QVariant(QString()));
  // The meeting notes are the channel's, not the space's.
  EXPECT_EQ(entries.at(2).open.page->properties.value(u"roomId"_qs).toString(), kChannel);
}

TEST_F(ModuleEntries, TheChannelRowGathersEachModuleInItsOrderUnderItsFixedLabel) {
  Fixture f;
  f.on << u"agenda"_qs << u"kassenbuch"_qs << u"videokurs_pro"_qs << u"bulletin_board"_qs << u"photo_gallery"_qs
       << u"calendar"_qs << u"shopping"_qs << u"sprint"_qs << u"gruppenkasse"_qs;
  // Shopping is a core tool of the room, so it needs this entry besides its switch in the set
  // above.
  f.tools[kChannel] = {u"shopping"_qs};
  f.put(kSpace, agenda::kAgendaConfigType, u"a"_qs, Json{{"name", "Sitzung"}, {"ziel_id", kChannel.toStdString()}});
  f.put(kSpace, club::kCashBookConfigType, u"k"_qs, Json{{"name", "Kasse"}, {"ziel_id", kChannel.toStdString()}});
  f.put(kSpace, education::kVideoCourseConfigType, u"v"_qs,
        Json{{"name", "Kurse"}, {"ziel_id", kChannel.toStdString()}});
  // The two boards have their orders against their keys, so that the row can show it keeps the
  // order of the bar.
  f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b1"_qs, placed("Aushang", kChannel, "channel", 2));
  f.put(kSpace, u"com.diz.bulletin_board.config"_qs, u"b2"_qs, placed("Termine", kChannel, "channel", 1));
  f.put(kSpace, u"com.diz.gallery.config"_qs, u"g"_qs,
        Json{{"name", "Sommerfest"}, {"channel_id", kChannel.toStdString()}});
  f.put(kSpace, u"com.diz.calendar"_qs, u"c1"_qs, placed("Eins", kChannel));
  f.put(kSpace, u"com.diz.sprint.planning"_qs, u"s1"_qs,
        Json{{"name", "Sprint"}, {"target_type", "channel"}, {"target_id", kChannel.toStdString()}});
  f.put(kSpace, u"com.diz.gruppenkasse"_qs, u"g1"_qs,
        Json{{"name", "Kasse"}, {"target_type", "channel"}, {"target_id", kChannel.toStdString()}});
  // The row is made from the finished bar, not from the sources: what the bar leaves out cannot
  // come back in the row.
  const QList<ModuleEntry> bar = spaceModuleEntries(f.sources(), kSpace, kChannel);
  const QList<ChannelRowEntry> row = channelRowEntries(bar);
  QStringList rowLabels;
  for (const ChannelRowEntry& entry : row) rowLabels.append(entry.label);
  // Taken from the bar and not written out, since the test fixes no text for the core tool.
  // Shopping stands first there.
  const QString shopping = bar.at(0).label;
  // The core tool keeps its own label; the work boards stand before the agenda, the cash book
  // after it, the gallery last, whatever the module bar's order.
  EXPECT_EQ(rowLabels, (QStringList{shopping, u"Kalender"_qs, u"Gruppenkasse"_qs, u"Sprint"_qs, u"Schwarzes Brett"_qs,
                                    u"Videokurse"_qs, u"Agenda"_qs, u"Kassenbuch"_qs, u"Galerie"_qs}));
  // Two bulletin boards are one entry offering both, in the board order.
  ASSERT_EQ(row.at(4).boards.size(), 2);
  EXPECT_EQ(row.at(4).boards.at(0).label, u"Schwarzes Brett: Termine"_qs);
  EXPECT_EQ(row.at(1).boards.at(0).open.route, u"/calendar/!space:test?calendarId=c1"_qs);
  EXPECT_EQ(row.at(2).boards.at(0).open.route, u"/gruppenkasse/!space:test?gkId=g1"_qs);
  // The labels are fixed German whatever the language; an unknown module has none.
  EXPECT_EQ(channelRowLabel(u"meeting_notes"_qs), u"DIZ Notes"_qs);
  EXPECT_EQ(channelRowLabel(u"material"_qs), u"Materialbestellung"_qs);
  // Shopping has no fixed label and yet stood in the row above, because its label comes from its
  // own entry.
  EXPECT_EQ(channelRowLabel(u"shopping"_qs), QString());
  // An entry with an id that the row does not know is dropped, not shown without a label.
  ModuleEntry stranger;
  stranger.pluginId = u"unbekannt"_qs;
  EXPECT_TRUE(channelRowEntries({stranger}).isEmpty());
}

// A channel's cash books come through the book's own reader: by name, a book the reader refuses left out.
TEST_F(ModuleEntries, TheCashBooksOfAChannelComeThroughTheBookReader) {
  Fixture f;
  f.on << u"kassenbuch"_qs;
  // The state keys run against the names: a is "Zeltlager" and b is "Abteilung", so the result
  // below can come only from sorting by name.
  f.put(kSpace, club::kCashBookConfigType, u"a"_qs, Json{{"name", "Zeltlager"}, {"ziel_id", kChannel.toStdString()}});
  f.put(kSpace, club::kCashBookConfigType, u"b"_qs, Json{{"name", "Abteilung"}, {"ziel_id", kChannel.toStdString()}});
  // The accounts are given as a text, which the reader refuses. The book is left out and the other
  // two still come through.
  f.put(kSpace, club::kCashBookConfigType, u"c"_qs,
        Json{{"name", "Kaputt"}, {"ziel_id", kChannel.toStdString()}, {"konten", "bank"}});
  f.put(kSpace, club::kCashBookConfigType, u"d"_qs, Json{{"deleted", true}});
  const QList<ChannelRowEntry> row = channelRowEntries(spaceModuleEntries(f.sources(), kSpace, kChannel));
  // Several books still make one entry in the row; they are told apart in its boards.
  ASSERT_EQ(row.size(), 1);
  QStringList labels;
  for (const auto& board : row.first().boards) labels.append(board.label);
  EXPECT_EQ(labels, (QStringList{u"Kassenbuch: Abteilung"_qs, u"Kassenbuch: Zeltlager"_qs}));
}

TEST_F(ModuleEntries, TheRowsFourRoutesCarryTheSpaceInThePathAndTheBoardInTheQuery) {
  Fixture f;
  const QString space = u"!a/b?c#d:test"_qs;
  // One difficult key serves as the board id of the four modules, so that each route has to escape
  // it.
  const QString hostile = u"k&x=1?y#z"_qs;
  f.put(space, u"com.diz.calendar"_qs, hostile, placed("Eins", kChannel));
  f.put(space, u"com.diz.bierdeckel"_qs, hostile, placed("Deckel", kChannel));
  f.put(space, u"com.diz.gruppenkasse"_qs, hostile,
        Json{{"name", "Kasse"}, {"target_type", "channel"}, {"target_id", kChannel.toStdString()}});
  // This list has neither a minimum level nor roles, and the Fixture's level is 0: without those
  // fields the list is open to view.
  f.put(space, u"com.diz.anwesenheit"_qs, hostile,
        Json{{"name", "Probe"}, {"target_type", "channel"}, {"target_id", kChannel.toStdString()}});
  ModuleEntrySources sources = f.sources();
  // Switches on whatever is asked for, since the space is not kSpace.
  sources.isActive = [](const QString&, const QString&) { return true; };
  const QList<ChannelRowEntry> row = channelRowEntries(spaceModuleEntries(sources, space, kChannel));
  struct Route {
    const char* path;
    const char* key;
  };
  // Listed in the order in which the row gives them, because the loop matches by position. The
  // parameter that carries the board's id has a different name in each.
  const std::vector<Route> routes{{"calendar", "calendarId"},
                                  {"bierdeckel", "bierdeckelId"},
                                  {"gruppenkasse", "gkId"},
                                  {"anwesenheit", "listeId"}};
  // At least four and not exactly four, because with everything switched on further entries may
  // follow. It also guards the indexing in the loop.
  ASSERT_GE(row.size(), qsizetype(routes.size()));
  for (qsizetype i = 0; i < qsizetype(routes.size()); ++i) {
    const QUrl route(row.at(i).boards.at(0).open.route);
    const QString path = route.path(QUrl::FullyEncoded);
    EXPECT_EQ(path.section(u'/', 1, 1), QString::fromLatin1(routes.at(i).path));
    EXPECT_EQ(QUrl::fromPercentEncoding(path.section(u'/', 2).toUtf8()), space) << routes.at(i).path;
    const QUrlQuery query(route);
    // One item means that the key did not break at its ampersand; the next check then compares the
    // decoded value in full.
    EXPECT_EQ(query.queryItems().size(), 1) << routes.at(i).path;
    EXPECT_EQ(query.queryItemValue(QString::fromLatin1(routes.at(i).key), QUrl::FullyDecoded), hostile)
        << routes.at(i).path;
  }
}

TEST_F(ModuleEntries, IconsByTheFontsNames) {
  EXPECT_EQ(materialIconByName(u"poll"_qs), 0xE801);
  // The font has one style: "_outlined" takes the base glyph.
  EXPECT_EQ(materialIconByName(u"poll_outlined"_qs), 0xE801);
  // The rule for the suffix holds for this name too and not just for the poll icon.
  EXPECT_EQ(materialIconByName(u"event_note_outlined"_qs), 0xE616);
  EXPECT_EQ(materialIconByName(u"no_such_icon"_qs), kGenericModuleIcon);
  // Removing the suffix leaves an unknown name, so this ends at the same fallback as a name
  // without one.
  EXPECT_EQ(materialIconByName(u"no_such_outlined"_qs), kGenericModuleIcon);
  EXPECT_EQ(coreToolIcon(u"flight_takeoff"_qs), 0xE905);
  // The suffixed name is accepted here as well, and the answer differs from icon to icon.
  EXPECT_TRUE(iconMirrored(u"event_note_outlined"_qs));
  EXPECT_FALSE(iconMirrored(u"poll_outlined"_qs));
}

TEST_F(ModuleEntries, TheChatsTabs) {
  Fixture f;
  // Built now and inserted further down, so that the first check runs while the channel names a
  // parent that cannot be found.
  backend::DizRoom space;
  space.roomId = kSpace;
  backend::DizRoom channel;
  channel.roomId = kChannel;
  channel.parentSpaceIds = {kSpace};
  backend::DizRoom direct;
  direct.roomId = kOther;
  // The direct chat has the same parent space as the channel, and an agenda is placed in it below.
  // The direct mark alone must keep the agenda out.
  direct.isDirect = true;
  direct.parentSpaceIds = {kSpace};
  f.on << u"agenda"_qs << u"shopping"_qs;
  f.put(kSpace, agenda::kAgendaConfigType, u"a"_qs, Json{{"name", "S"}, {"ziel_id", kChannel.toStdString()}});
  f.put(kSpace, agenda::kAgendaConfigType, u"b"_qs, Json{{"name", "S"}, {"ziel_id", kOther.toStdString()}});
  f.tools[kChannel] = {u"shopping"_qs};
  f.tools[kOther] = {u"todo"_qs};
  f.rooms.insert(kChannel, channel);
  f.rooms.insert(kOther, direct);
  // Makes the sources anew for each call, after the rooms inserted up to then.
  const auto names = [&](const QString& room) {
    QStringList out;
    for (const ModuleTab& tab : chatModuleTabs(f.sources(), room)) out.append(tab.name);
    return out;
  };
  // The parent space is not in the mirror: only the chat's own tools.
  EXPECT_EQ(names(kChannel).size(), 1);
  f.rooms.insert(kSpace, space);
  // The space's tool row, the agenda, then the own tool (listed twice, as the table has it).
  EXPECT_EQ(names(kChannel).size(), 3);
  EXPECT_EQ(names(kChannel).at(1), u"Agenda"_qs);
  // A direct chat gets no space entries.
  EXPECT_EQ(names(kOther).size(), 1);
  // A room that the lookup does not find gives an empty list, not an error.
  EXPECT_TRUE(names(u"!unknown:test"_qs).isEmpty());
}

TEST_F(ModuleEntries, ChannelBoardChoicesWithTheirOpenCounts) {
  Fixture f;
  const std::string channel = kChannel.toStdString();
  // No module is switched on in this test, and the choices come all the same: they depend on the
  // boards in the state, not on isActive.
  f.put(kSpace, fieldservice::kMaterialOrderConfigType, u"m0"_qs,
        Json{{"name", "Leer"}, {"ziel_id", channel}, {"order", 0}});
  f.put(kSpace, fieldservice::kMaterialOrderConfigType, u"m1"_qs,
        Json{{"name", "Eins"}, {"ziel_id", channel}, {"order", 1}});
  f.put(kSpace, fieldservice::kMaterialOrderConfigType, u"m2"_qs,
        Json{{"name", "Zwei"}, {"ziel_id", channel}, {"order", 2}});
  // Placed in another room, so it must be missing from the choices, which leaves three.
  f.put(kSpace, fieldservice::kMaterialOrderConfigType, u"mx"_qs, Json{{"name", "Fremd"}, {"ziel_id", "!x:test"}});
  // Boards are state of the space, but their orders are state of the channel and point to the
  // board by brett_id.
  const auto order = [&](const char* key, const char* board, const char* status) {
    f.put(kChannel, u"com.diz.material.bestellung"_qs, QString::fromLatin1(key),
          Json{{"brett_id", board}, {"status", status}});
  };
  // Just "offen" counts as open: m1 has one open order and a delivered one, giving 1, while m2 has
  // two open ones. m0 has none.
  order("o1", "m1", "offen");
  order("o2", "m1", "geliefert");
  order("o3", "m2", "offen");
  order("o4", "m2", "offen");
  const QList<BoardChoice> choices = channelBoardChoices(f.sources(), u"material"_qs, kSpace, kChannel);
  ASSERT_EQ(choices.size(), 3);
  // Without open orders the line stays empty instead of saying zero.
  EXPECT_EQ(choices.at(0).subtitle, QString());
  EXPECT_EQ(choices.at(1).subtitle, u"1 offene Bestellung"_qs);
  EXPECT_EQ(choices.at(2).subtitle, u"2 offene Bestellungen"_qs);
  // The count of 1 takes the singular form; the two above shows the plural.
  EXPECT_EQ(openCountText(1, u"Anfrage"_qs, u"Anfragen"_qs), u"1 offene Anfrage"_qs);
  // A plugin without boards in the channel offers none; the sixteen are known.
  EXPECT_TRUE(channelBoardChoices(f.sources(), u"agenda"_qs, kSpace, kChannel).isEmpty());
  // Asked of the catalog, so a new module with boards in a channel changes this number and has to
  // be added here.
  EXPECT_EQ(channelBoardPlugins(entriesCatalog()).size(), 16);
  // The member list opens with its id alone; the others with the name too.
  const ModuleOpener list = channelBoardOpener(f.sources(), u"mitglieder"_qs, kSpace, {u"l"_qs, u"Liste"_qs, {}});
  ASSERT_TRUE(list.page);
  EXPECT_FALSE(list.page->pluginId.isEmpty());
}

TEST(ModuleSplits, AppBarAndToolStrip) {
  // tabs is the number of modules; the split holds how many stand as tabs and how many go into the
  // menu.
  struct AppBar {
    int tabs;
    AppBarTabSplit split;
  };
  // Two tabs at most. With 3 modules one goes into the menu, with 5 three do, and up to two
  // modules need no menu.
  for (const AppBar& c :
       {AppBar{0, {0, 0}}, AppBar{1, {1, 0}}, AppBar{2, {2, 0}}, AppBar{3, {2, 1}}, AppBar{5, {2, 3}}}) {
    EXPECT_EQ(splitAppBarTabs(c.tabs), c.split) << c.tabs;
  }
  // width is the room the strip has, tools the number of tools; the last two are the expected
  // parts, which add up to tools in each case.
  struct Strip {
    double width;
    int tools;
    int shown;
    int inMenu;
  };
  // At a width of 90 + 32 * 3 = 186 three tools fit without a menu. A fourth does not just move
  // into the menu alone: the menu needs a place as well, so two are shown and two go in. At 90
  // none is shown, and the width of 60 checks that a strip too narrow gives zero and not a
  // negative count. Without tools both parts are zero, however wide the strip.
  for (const Strip& c : {Strip{90, 1, 0, 1}, Strip{60, 3, 0, 3}, Strip{90 + 32 * 3, 3, 3, 0},
                         Strip{90 + 32 * 3, 4, 2, 2}, Strip{500, 0, 0, 0}}) {
    // Two steps as in use: the width gives the number of places, and the places with the number of
    // tools give the split.
    const chat::ModuleTabSplit split = chat::splitModuleTabs(chat::moduleTabSlots(c.width), c.tools);
    EXPECT_EQ(split.shown, c.shown) << c.width << " " << c.tools;
    EXPECT_EQ(split.inMenu, c.inMenu) << c.width << " " << c.tools;
  }
}

}  // namespace
}  // namespace diz::plugins::module_entries
