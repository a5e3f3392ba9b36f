/*
 * Turns the state entries of a space into the list of modules that one of its channels shows, and
 * offers the same boards plugin by plugin for a choice. Boards are stored in the space and name
 * their channel as target, so the work is mostly reading one type of entry, keeping those aimed at
 * the channel and wrapping them as entries with icon, label and opener. An opener carries either a
 * route address or a page from the catalog's screens. The data comes in through the callbacks of
 * ModuleEntrySources; nothing read is kept between calls, and the statics hold fixed tables and
 * words. channelBoardChoices and channelBoardOpener belong together: the first lists the boards of
 * a plugin, the second opens the chosen one.
 */
#include "plugins/modules/space_module_entries.h"

#include "base/text.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/attendance/attendance_records.h"
#include "plugins/calendar/calendars/calendar_records.h"
#include "plugins/club/bulletin/bulletin_records.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/education/course_plan_service.h"
#include "plugins/education/video_course_service.h"
#include "plugins/fieldservice/folder_service.h"
#include "plugins/fieldservice/material_order_service.h"
#include "plugins/fieldservice/order_service.h"
#include "plugins/framework/boards/plugin_board.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/kanban/kanban_service.h"
#include "plugins/office/personnel_file_service.h"
#include "plugins/office/room_booking_service.h"
#include "plugins/shifts/roster_service.h"
#include "plugins/tally/tally_records.h"
#include "plugins/timetracking/time_tracking_board_service.h"
#include "ui/i18n.h"
#include "ui/navigation.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace diz::plugins {

namespace {

using Kind = SpaceBoardKind;

// The meeting notes' channel switch and notes; the other families' records are read by their
// families' readers.
const QString kMeetingNoteSwitchType = QStringLiteral("com.diz.meeting_note.kanal");
const QString kMeetingNoteType = QStringLiteral("com.diz.meeting_note");

// The fixed part of an entry. An empty iconName in the first generation's table means that the
// icon is looked up in the catalog when the list is built.
struct Row {
  QString pluginId;
  QString label;
  QString iconName;
};

// An empty label falls back to the row's word, so callers pass one only where the board's name has
// to show.
ModuleEntry entryOf(const Row& row, ModuleOpener open, const QString& label = {}) {
  ModuleEntry entry;
  entry.icon = roomPluginIcon(row.iconName);
  entry.mirrored = iconMirrored(row.iconName);
  entry.label = label.isEmpty() ? row.label : label;
  entry.pluginId = row.pluginId;
  entry.open = std::move(open);
  return entry;
}

// The parameter's name is cut out of the pattern as everything after the first colon:
// "/calendar/:roomId" gives "roomId", which then receives the space id. The pattern therefore
// needs exactly one parameter, at its end; "/x/:a/:b" would give "a/:b".
ModuleOpener routeTo(const char* pattern, const QString& spaceId, const char* queryKey, const QString& id) {
  const QString param = QString::fromLatin1(pattern).section(QLatin1Char(':'), 1);
  return {
      ui::Navigation::address(QString::fromLatin1(pattern), {{param, spaceId}}, {{QString::fromLatin1(queryKey), id}}),
      std::nullopt};
}

ModuleOpener pageOf(const PluginScreens& screens, const QString& screenId, QVariantMap properties) {
  return {{}, screens.page(screenId, std::move(properties))};
}

// The empty catalog is static because a reference to it is returned; lookups then work without a
// null test when the sources bring no catalog.
const PluginCatalog& catalogIn(const ModuleEntrySources& sources) {
  static const PluginCatalog none;
  return sources.catalog ? *sources.catalog : none;
}

// Without a name the key "boardName" is left out altogether instead of being set to an empty text.
// The extra properties go in last, so they win over the standard ones if a key occurs twice.
ModuleOpener boardPage(const PluginScreens& screens, const QString& pluginId, const QString& spaceId,
                       const QString& boardId, const std::optional<QString>& boardName, const QVariantMap& more = {}) {
  QVariantMap properties{{QStringLiteral("spaceId"), spaceId}, {QStringLiteral("boardId"), boardId}};
  if (boardName) properties.insert(QStringLiteral("boardName"), *boardName);
  properties.insert(more);
  return pageOf(screens, boardScreenId(pluginId), std::move(properties));
}

// Whether the entry names the channel as its place at all ("target_id", "ziel_id" or the album's
// "channel_id"): only those are parsed, the channel tests decide after the reading rule.
bool namesChannel(const Json& content, const std::string& channel) {
  if (!content.is_object()) return false;
  for (const char* key : {"target_id", "ziel_id", "channel_id"}) {
    const auto it = content.find(key);
    // is_string has to be tested first, since get_ref throws on a value of another type. A key
    // with another channel doesn't end the search: an entry with target_id A and ziel_id B passes
    // for A and for B, which is why callers test the target again on the parsed board.
    if (it != content.end() && it->is_string() && it->get_ref<const std::string&>() == channel) return true;
  }
  return false;
}

// The kind's boards of the space that name the channel, parsed and sorted by the kind's rule
// (filtering first keeps the order the channel's boards have among all).
QList<SpaceBoard> spaceBoardsOf(const ModuleEntrySources& sources, const QString& spaceId, Kind kind,
                                const QString& type, const QDateTime& now, const std::string& channel) {
  QList<SpaceBoard> boards;
  const backend::StateContentMap entries = sources.readStates(spaceId, type);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!namesChannel(it.value(), channel)) continue;
    // An entry that the kind's parser rejects is left out without a message.
    if (std::optional<SpaceBoard> board = parseSpaceBoard(kind, it.key(), it.value(), now)) boards.append(*board);
  }
  sortSpaceBoards(kind, boards);
  return boards;
}

QList<SpaceBoard> spaceBoardsOf(const ModuleEntrySources& sources, const QString& spaceId, Kind kind,
                                const QDateTime& now, const std::string& channel) {
  return spaceBoardsOf(sources, spaceId, kind, spaceBoardType(kind), now, channel);
}

// One plugin of the first generation: how it looks in the list, how its boards are read and what
// its page is given.
struct FirstGenerationRow {
  Row row;
  // The second catalog id that also switches the row on (the video library's pro edition).
  QString alsoPluginId;
  // Names the type of entry to read and how to recognise and decode a board. If readEntries is
  // set, it replaces the generic loop and its order.
  BoardReadRule read;
  // The page takes the board's name too.
  bool withName = true;
  // Makes firstGenerationInChannel leave out boards whose "ziel_art" is "section".
  bool roster = false;
};

// The order of the rows is their order in the channel's list. The array's size has to grow with
// the table: a larger size than rows would leave blank rows without a plugin id. Being a local
// static, the table is built at the first call, when the readers of the other families are asked
// for their rules.
const std::array<FirstGenerationRow, 11>& firstGenerationRows() {
  static const std::array<FirstGenerationRow, 11> rows{{
      {{QStringLiteral("zeiterfassung"), QStringLiteral("Zeiterfassung"), QStringLiteral("punch_clock")},
       {},
       BoardReadRule{timetracking::kTimeBoardConfigType, QStringLiteral("Zeiterfassung"), false, {}}},
      {{QStringLiteral("personalakte"), QStringLiteral("Personalakte"), QStringLiteral("folder_shared_outlined")},
       {},
       office::personnelFileMember().read},
      {{QStringLiteral("dienstplan"), QStringLiteral("Dienstplan"), QStringLiteral("calendar_month_outlined")},
       {},
       shifts::rosterMember().read,
       true,
       true},
      {{QStringLiteral("raumbuchung"), QStringLiteral("Raumbuchung"), QStringLiteral("meeting_room_outlined")},
       {},
       office::bookingPlanMember().read},
      {{QStringLiteral("kursplan"), QStringLiteral("Kursplan"), QStringLiteral("school_outlined")},
       {},
       education::coursePlanMember().read},
      {{QStringLiteral("material"), QStringLiteral("Materialbestellung"), QStringLiteral("local_shipping_outlined")},
       {},
       fieldservice::materialOrderMember().read},
      {{QStringLiteral("auftrag"), QStringLiteral("Auftragsbestätigung"), QStringLiteral("draw_outlined")},
       {},
       fieldservice::orderBookMember().read},
      {{QStringLiteral("mappe"), QStringLiteral("Mappen"), QStringLiteral("folder_open_outlined")},
       {},
       fieldservice::folderBoardMember().read},
      {{QStringLiteral("videokurs_start"), QStringLiteral("Videokurse"), QStringLiteral("ondemand_video")},
       QStringLiteral("videokurs_pro"),
       education::videoLibraryMember().read},
      {{QStringLiteral("kassenbuch"), QStringLiteral("Kassenbuch"), {}}, {}, club::cashBookMember().read, false},
      {{QStringLiteral("mitglieder"), QStringLiteral("Mitglieder"), {}}, {}, club::memberListMember().read, false},
  }};
  return rows;
}

// The first generation's boards of the space in the reader's order (ascending order, equal
// orders by id), those of the channel.
QList<PluginBoard> firstGenerationInChannel(const ModuleEntrySources& sources, const QString& spaceId,
                                            const QString& channelId, const FirstGenerationRow& member) {
  QList<PluginBoard> boards;
  const backend::StateContentMap entries = sources.readStates(spaceId, member.read.configType);
  if (member.read.readEntries) {
    // The member's own reader and order (the cash books by name).
    for (PluginBoard& board : member.read.readEntries(entries)) {
      // The target is tested on the finished board here, and no sort follows, so the order of the
      // family's reader stays.
      if (board.targetId == channelId) boards.append(std::move(board));
    }
    return boards;
  }
  const std::string channel = channelId.toStdString();
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // Two cheap tests on the raw entry come before decoding, so boards of other channels mostly
    // cost no decoding.
    if (!namesChannel(it.value(), channel) || !isBoardEntry(it.key(), it.value(), member.read)) continue;
    PluginBoard board = decodeBoard(it.key(), it.value(), member.read);
    // The decoded target decides, because the first test accepts the channel under any of its
    // three keys.
    if (board.targetId != channelId) continue;
    // A roster without "ziel_art" reads as an empty text and stays in the list.
    if (member.roster && board.extra.value("ziel_art", std::string()) == "section") continue;
    boards.append(std::move(board));
  }
  // Boards with the orders and ids 2/a, 1/c, 1/b come out as 1/b, 1/c, 2/a; the id settles equal
  // orders, so the list doesn't jump between builds.
  std::stable_sort(boards.begin(), boards.end(), [](const PluginBoard& a, const PluginBoard& b) {
    return a.order != b.order ? a.order < b.order : a.id < b.id;
  });
  return boards;
}

// The count is that of the boards shown in this channel. A single folder board reads "Mappen" and
// its name is dropped; with two, named Nord and Ost, the entries read "Mappen: Nord" and "Mappen:
// Ost".
QString boardLabel(const QString& word, const QString& name, qsizetype count) {
  return count == 1 ? word : word + QStringLiteral(": ") + name;
}

// A missing key and a value that is not a string both give an empty text, so a malformed item
// compares unequal instead of throwing.
QString textAt(const Json& content, const char* key) {
  const auto it = content.find(key);
  return it != content.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

// The first attendance list of the space on the channel, by the family's own reading rule.
std::optional<AttendanceAccess> attendanceInChannel(const ModuleEntrySources& sources, const QString& spaceId,
                                                    const QString& channelId, QString& listId) {
  using namespace plugins::attendance;
  // Looks for a list aimed at the channel; listId is written only when one is found. The limits
  // are returned unchecked, and the caller tests them with mayUseModule.
  const std::optional<AttendanceList> list = attendanceListOf(
      attendanceListsFrom(sources.readStates(spaceId, kAttendanceListType)), kTargetChannel, channelId);
  if (!list) return std::nullopt;
  listId = list->id;
  return AttendanceAccess{list->minViewLevel, list->allowedRoles};
}

}  // namespace

// Pages are looked up in PluginScreens under this id, for example "kanban" under "kanban.board",
// so a plugin's board page has to be registered by the same rule.
QString boardScreenId(const QString& pluginId) { return pluginId + QStringLiteral(".board"); }

// The order of the tests matters. With a minimum level of 10 and the role r allowed: level 50
// passes without r, level 5 fails even with r, level 20 passes with r and fails without it. An
// empty list of roles sets no limit beyond the level.
bool mayUseModule(qint64 ownLevel, const QStringList& ownRoleIds, const AttendanceAccess& list) {
  if (ownLevel >= 50) return true;
  if (ownLevel < list.minViewLevel) return false;
  if (list.allowedRoles.isEmpty()) return true;
  return std::any_of(ownRoleIds.cbegin(), ownRoleIds.cend(),
                     [&](const QString& role) { return list.allowedRoles.contains(role); });
}

bool meetingNotesShownInChannel(const ModuleEntrySources& sources, const QString& channelId) {
  const backend::StateContentMap switches = sources.readStates(channelId, kMeetingNoteSwitchType);
  const auto own = switches.constFind(QString());
  // A switch with any content settles the question, whatever notes exist; one without "an" means
  // off. An emptied switch counts as none, and the notes decide. Comparing with true, instead of
  // converting, lets a value of another type count as off without throwing.
  if (own != switches.constEnd() && own->is_object() && !own->empty()) return own->value("an", Json()) == true;
  const backend::StateContentMap notes = sources.readStates(channelId, kMeetingNoteType);
  // Without a switch one note with content is enough. Null and an empty object don't count as
  // notes.
  return std::any_of(notes.cbegin(), notes.cend(),
                     [](const Json& note) { return note.is_object() ? !note.empty() : !note.is_null(); });
}

// The words are matched to languages by their position, so a new one must keep languageMap's
// order. The map is built once, while the choice of the language is made at each call.
QString labelModules() {
  static const QVariantMap words =
      ui::I18n::languageMap({u"Module", u"Modules", u"Modules", u"Modules", u"Módulos", u"Moduli", u"Módulos"});
  return ui::I18n::pickLocalized(words);
}

QString labelNoModulesActivated() {
  static const QVariantMap words = ui::I18n::languageMap(
      {u"Keine Module aktiviert", u"No modules activated", u"Geen modules geactiveerd", u"Aucun module activé",
       u"Sin módulos activados", u"Nessun modulo attivato", u"Nenhum módulo ativado"});
  return ui::I18n::pickLocalized(words);
}

// The order of the blocks below is the order on the page, as nothing is sorted afterwards. A
// plugin can give no entry, one, or one per board, depending on its block.
QList<ModuleEntry> spaceModuleEntries(const ModuleEntrySources& sources, const QString& spaceId,
                                      const QString& channelId) {
  QList<ModuleEntry> out;
  // One reading of the clock for the whole build, so that boards of every kind are parsed against
  // the same moment.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const std::string channel = channelId.toStdString();
  // Asks the space, not the channel: a plugin that is off there shows nothing, even if boards for
  // the channel are still stored.
  const auto on = [&](const QString& pluginId) { return sources.isActive(spaceId, pluginId); };
  const PluginCatalog& catalog = catalogIn(sources);
  const PluginScreens& screens = catalog.screens;

  // 1. Polls: the space plugin is "polls".
  if (on(QStringLiteral("polls"))) {
    const QList<SpaceBoard> polls = spaceBoardsOf(sources, spaceId, Kind::poll, now, channel);
    // However many polls the channel has, there is one entry; its page is given the space alone.
    if (!pollsForTarget(polls, QStringLiteral("channel"), channelId).isEmpty()) {
      out.append(entryOf({QStringLiteral("polls"), QStringLiteral("Umfragen"), QStringLiteral("poll_outlined")},
                         pageOf(screens, QStringLiteral("polls"), {{QStringLiteral("spaceId"), spaceId}})));
    }
  }
  // 2. The space's core tools switched on in the channel.
  const QStringList inChannel = sources.enabledRoomPlugins(channelId);
  for (const char* id : {"shopping", "todo", "travel"}) {
    const QString toolId = QString::fromLatin1(id);
    // A core tool needs both switches, the space's and the channel's. The other plugins need no
    // switch in the channel; there a board aimed at it plays that part, or, for the meeting notes,
    // the test further down.
    if (!on(toolId) || !inChannel.contains(toolId)) continue;
    const std::shared_ptr<const RoomToolDescriptor> tool = catalog.roomTools.byId(toolId);
    if (!tool) continue;
    ModuleEntry entry;
    entry.icon = coreToolIcon(tool->iconName);
    entry.mirrored = iconMirrored(tool->iconName);
    entry.label = displayName(*tool);
    // Set for the core tools alone, which lets a reader of the list tell them from the other
    // modules.
    entry.toolId = toolId;
    entry.pluginId = toolId;
    if (tool->builder) entry.open.page = tool->builder(channelId);
    out.append(std::move(entry));
  }
  // 3.–6. The single boards opened by route.
  const Row calendarRow{QStringLiteral("calendar"), QStringLiteral("Kalender"),
                        QStringLiteral("calendar_month_outlined")};
  if (on(calendarRow.pluginId)) {
    std::optional<QString> calendarId;
    // If the sources bring their own lookup, its answer is final: finding no calendar there
    // doesn't lead on to the space's entries. The tally sheets below follow the same rule.
    if (sources.calendarForChannel) {
      calendarId = sources.calendarForChannel(spaceId, channelId);
    } else if (const std::optional<calendar::SpaceCalendar> found = calendar::calendarForChannelIn(
                   calendar::calendarsFromState(sources.readStates(spaceId, calendar::kCalendarType)), channelId)) {
      calendarId = found->id;
    }
    if (calendarId) out.append(entryOf(calendarRow, routeTo("/calendar/:roomId", spaceId, "calendarId", *calendarId)));
  }
  const Row tally{QStringLiteral("bierdeckel"), QStringLiteral("Bierdeckel"), QStringLiteral("receipt_long_outlined")};
  if (on(tally.pluginId)) {
    std::optional<QString> sheetId;
    if (sources.tallyForChannel) {
      sheetId = sources.tallyForChannel(spaceId, channelId);
    } else if (const std::optional<tally::TallySheet> sheet = tally::tallyForChannelIn(
                   tally::talliesFromState(sources.readStates(spaceId, tally::kTallySheetType)), channelId)) {
      sheetId = sheet->id;
    }
    if (sheetId) out.append(entryOf(tally, routeTo("/bierdeckel/:spaceId", spaceId, "bierdeckelId", *sheetId)));
  }
  const Row cash{QStringLiteral("gruppenkasse"), QStringLiteral("Gruppenkasse"),
                 QStringLiteral("account_balance_wallet_outlined")};
  if (on(cash.pluginId)) {
    const QList<SpaceBoard> found = spaceBoardsOf(sources, spaceId, Kind::groupCash, now, channel);
    // Boards after the first in the kind's order get no entry, so a change to that order also
    // changes which one opens.
    if (const std::optional<SpaceBoard> first = firstInChannel(Kind::groupCash, found, channelId)) {
      out.append(entryOf(cash, routeTo("/gruppenkasse/:spaceId", spaceId, "gkId", first->id)));
    }
  }
  const Row attendance{QStringLiteral("anwesenheit"), QStringLiteral("Anwesenheit"),
                       QStringLiteral("how_to_reg_outlined")};
  if (on(attendance.pluginId)) {
    QString listId;
    const std::optional<AttendanceAccess> list = attendanceInChannel(sources, spaceId, channelId, listId);
    // The member's level and roles are asked for only once a list for the channel is found. A
    // member who may not use the list sees no entry at all.
    if (list && mayUseModule(sources.ownPowerLevel(spaceId), sources.ownRoleIds(spaceId), *list)) {
      out.append(entryOf(attendance, routeTo("/anwesenheit/:spaceId", spaceId, "listeId", listId)));
    }
  }
  // 7.–9. One entry each, opened as the plugin's page.
  const Row timetable{QStringLiteral("timetable"), QStringLiteral("Stundenplan"), QStringLiteral("school_outlined")};
  if (on(timetable.pluginId)) {
    const QList<SpaceBoard> found = spaceBoardsOf(sources, spaceId, Kind::timetable, now, channel);
    if (const std::optional<SpaceBoard> first = firstInChannel(Kind::timetable, found, channelId)) {
      // The page is given the ids without a name, as for the kanban and sprint boards below.
      out.append(entryOf(timetable, boardPage(screens, timetable.pluginId, spaceId, first->id, std::nullopt)));
    }
  }
  const Row kanban{QStringLiteral("kanban"), QStringLiteral("Kanban"), QStringLiteral("view_kanban")};
  if (on(kanban.pluginId)) {
    // The family's own reader of the space's boards.
    const QList<SpaceBoard> found =
        diz::kanban::KanbanIndex::boardsIn(sources.readStates(spaceId, spaceBoardType(Kind::kanban)));
    // The reader returns the boards of the whole space, so the channel is narrowed down here and
    // not before parsing.
    if (const std::optional<SpaceBoard> first = firstInChannel(Kind::kanban, found, channelId)) {
      out.append(entryOf(kanban, boardPage(screens, kanban.pluginId, spaceId, first->id, std::nullopt)));
    }
  }
  const Row sprint{QStringLiteral("sprint"), QStringLiteral("Sprint"), QStringLiteral("rocket_launch")};
  if (on(sprint.pluginId)) {
    const QList<SpaceBoard> found = spaceBoardsOf(sources, spaceId, Kind::sprint, now, channel);
    if (const std::optional<SpaceBoard> first = firstInChannel(Kind::sprint, found, channelId)) {
      // The linked board's id travels as an extra property, so the page needn't look it up again.
      out.append(entryOf(sprint, boardPage(screens, sprint.pluginId, spaceId, first->id, std::nullopt,
                                           {{QStringLiteral("linkedBoardId"), first->linkedBoardId}})));
    }
  }
  // 10.–12. The second generation's boards, one entry per board.
  const auto perBoard = [&](const Row& row, const QList<SpaceBoard>& boards, Kind kind) {
    // Filtering comes before counting. With three inventories in the space and one of them in this
    // channel, the label stays the plain word, without the name.
    const QList<SpaceBoard> mine = boardsInChannel(kind, boards, channelId);
    for (const SpaceBoard& board : mine) {
      out.append(entryOf(row, boardPage(screens, row.pluginId, spaceId, board.id, board.name),
                         boardLabel(row.label, board.name, mine.size())));
    }
  };
  const Row bulletin{QStringLiteral("bulletin_board"), QStringLiteral("Schwarzes Brett"),
                     QStringLiteral("campaign_outlined")};
  if (on(bulletin.pluginId)) {
    const QList<club::BulletinBoard> mine = club::bulletinBoardsInChannel(
        club::readBulletinBoards(sources.readStates(spaceId, club::kBulletinConfigType)), channelId);
    // Bulletin boards have a type of their own, so they can't go through perBoard; label and page
    // follow the same pattern.
    for (const club::BulletinBoard& board : mine) {
      out.append(entryOf(bulletin, boardPage(screens, bulletin.pluginId, spaceId, board.id, board.name),
                         boardLabel(bulletin.label, board.name, mine.size())));
    }
  }
  const Row events{QStringLiteral("event_calendar"), QStringLiteral("Termine"), QStringLiteral("event_outlined")};
  if (on(events.pluginId))
    perBoard(events, spaceBoardsOf(sources, spaceId, Kind::eventCalendar, now, channel), Kind::eventCalendar);
  const Row inventory{QStringLiteral("inventory"), QStringLiteral("Inventar"), QStringLiteral("inventory_2_outlined")};
  if (on(inventory.pluginId))
    perBoard(inventory, spaceBoardsOf(sources, spaceId, Kind::inventory, now, channel), Kind::inventory);
  // 13.–23. The first generation's boards.
  for (const FirstGenerationRow& member : firstGenerationRows()) {
    // Either id switches the row on, but entry and page keep the first one: with just
    // "videokurs_pro" active, the entry still opens "videokurs_start.board".
    if (!on(member.row.pluginId) && (member.alsoPluginId.isEmpty() || !on(member.alsoPluginId))) continue;
    // Works on a copy, because the table is shared and constant while the icon depends on the
    // catalog of this call.
    Row row = member.row;
    if (row.iconName.isEmpty()) {
      const std::shared_ptr<const RoomPluginDescriptor> known = catalog.roomPlugins.byId(row.pluginId);
      // A plugin missing from the catalog keeps its entry; roomPluginIcon is then given an empty
      // name.
      row.iconName = known ? known->iconName : QString();
    }
    const QList<PluginBoard> mine = firstGenerationInChannel(sources, spaceId, channelId, member);
    for (const PluginBoard& board : mine) {
      out.append(entryOf(row,
                         boardPage(screens, row.pluginId, spaceId, board.id,
                                   member.withName ? std::optional<QString>(board.name) : std::nullopt),
                         boardLabel(row.label, board.name, mine.size())));
    }
  }
  // 24. Agendas.
  const Row agendaRow{QStringLiteral("agenda"), QStringLiteral("Agenda"), QStringLiteral("event_note_outlined")};
  if (on(agendaRow.pluginId)) {
    // Agendas are read like the first generation but stand outside its table. firstGenerationRow
    // holds the same row for the lookup by id, so a change here has to be made there too.
    static const FirstGenerationRow agendas{agendaRow, {}, agenda::agendaMember().read};
    const QList<PluginBoard> mine = firstGenerationInChannel(sources, spaceId, channelId, agendas);
    for (const PluginBoard& board : mine) {
      out.append(entryOf(agendaRow, boardPage(screens, agendaRow.pluginId, spaceId, board.id, board.name),
                         boardLabel(agendaRow.label, board.name, mine.size())));
    }
  }
  // 25. Work plans.
  const Row workPlan{QStringLiteral("work_plan"), QStringLiteral("Arbeitsplan"), QStringLiteral("assignment_outlined")};
  if (on(workPlan.pluginId))
    perBoard(workPlan, spaceBoardsOf(sources, spaceId, Kind::workPlan, now, channel), Kind::workPlan);
  // 26. Meeting notes of the channel.
  const Row notes{QStringLiteral("meeting_notes"), QStringLiteral("DIZ Notes"), QStringLiteral("edit_note")};
  // Both the switch and the notes are read from the channel's own state, while the plugin is
  // switched on in the space.
  if (on(notes.pluginId) && meetingNotesShownInChannel(sources, channelId)) {
    out.append(
        entryOf(notes, pageOf(screens, boardScreenId(notes.pluginId),
                              {{QStringLiteral("roomId"), channelId},
                               {QStringLiteral("roomName"), sources.roomName ? sources.roomName(channelId) : QString()},
                               {QStringLiteral("spaceId"), spaceId}})));
  }
  // 27. Photo albums, each under its own name.
  const Row albums{QStringLiteral("photo_gallery"), {}, QStringLiteral("photo_library_outlined")};
  if (on(albums.pluginId)) {
    // The boards are filtered and sorted as for perBoard, but the name alone is the label, even
    // for a single album.
    for (const SpaceBoard& album :
         boardsInChannel(Kind::album, spaceBoardsOf(sources, spaceId, Kind::album, now, channel), channelId)) {
      out.append(entryOf(albums, boardPage(screens, albums.pluginId, spaceId, album.id, std::nullopt), album.name));
    }
  }
  return out;
}

namespace {

// Returns a pointer into static tables, so it stays valid after the call; null means that the
// plugin isn't of the first generation. Only the main id matches: "videokurs_start" finds the row,
// "videokurs_pro" doesn't.
const FirstGenerationRow* firstGenerationRow(const QString& pluginId) {
  static const FirstGenerationRow agendas{
      {QStringLiteral("agenda"), QStringLiteral("Agenda"), QStringLiteral("event_note_outlined")},
      {},
      agenda::agendaMember().read};
  if (pluginId == agendas.row.pluginId) return &agendas;
  for (const FirstGenerationRow& member : firstGenerationRows()) {
    if (member.row.pluginId == pluginId) return &member;
  }
  return nullptr;
}

// The type is written only when the id is known; for others it stays as the caller left it.
std::optional<Kind> secondGenerationKind(const QString& pluginId, QString& type) {
  const std::optional<Kind> kind = pluginId == QLatin1String("work_plan")        ? std::optional(Kind::workPlan)
                                   : pluginId == QLatin1String("inventory")      ? std::optional(Kind::inventory)
                                   : pluginId == QLatin1String("event_calendar") ? std::optional(Kind::eventCalendar)
                                                                                 : std::nullopt;
  if (kind) type = spaceBoardType(*kind);
  return kind;
}

// How many of the board's items in its channel carry the status.
qsizetype countWithStatus(const ModuleEntrySources& sources, const QString& channelId, const QString& type,
                          const QString& boardId, const char* status) {
  // The items lie in the channel's state, unlike their boards, which lie in the space's. As one
  // channel can hold items of several boards, the board's id is compared as well as the status.
  const backend::StateContentMap items = sources.readStates(channelId, type);
  return std::count_if(items.cbegin(), items.cend(), [&](const Json& item) {
    return item.is_object() && textAt(item, "brett_id") == boardId && textAt(item, "status") == QLatin1String(status);
  });
}

}  // namespace

// Zero gives an empty text, so no subtitle shows; 1 gives "1 offene Bestellung" and 3 gives "3
// offene Bestellungen" for that pair of words.
QString openCountText(qsizetype count, const QString& one, const QString& many) {
  if (count <= 0) return {};
  return QString::number(count) + QStringLiteral(" offene ") + (count == 1 ? one : many);
}

// The labels are mostly plurals, unlike those of the entries, as they name a group of boards. A
// plugin added here also needs a reader in channelBoardChoices, which returns an empty list for an
// id it doesn't know.
QList<ChannelBoardPlugin> channelBoardPlugins(const PluginCatalog& catalog) {
  const auto icon = [&catalog](const char* id) {
    const std::shared_ptr<const RoomPluginDescriptor> known = catalog.roomPlugins.byId(QString::fromLatin1(id));
    return roomPluginIcon(known ? known->iconName : QString());
  };
  return QList<ChannelBoardPlugin>{
      {QStringLiteral("mitglieder"), {}, QStringLiteral("Mitgliederlisten"), icon("mitglieder")},
      {QStringLiteral("kassenbuch"), {}, QStringLiteral("Kassenbücher"), icon("kassenbuch")},
      {QStringLiteral("agenda"), {}, QStringLiteral("Agenden"), icon("agenda")},
      {QStringLiteral("videokurs_start"), QStringLiteral("videokurs_pro"), QStringLiteral("Videokurse"),
       icon("videokurs_start")},
      {QStringLiteral("mappe"), {}, QStringLiteral("Mappen"), icon("mappe")},
      {QStringLiteral("auftrag"), {}, QStringLiteral("Auftragsbücher"), icon("auftrag")},
      {QStringLiteral("material"), {}, QStringLiteral("Bestelllisten"), icon("material")},
      {QStringLiteral("kursplan"), {}, QStringLiteral("Kurspläne"), icon("kursplan")},
      {QStringLiteral("raumbuchung"), {}, QStringLiteral("Buchungspläne"), icon("raumbuchung")},
      {QStringLiteral("personalakte"), {}, QStringLiteral("Personalakte"), icon("personalakte")},
      {QStringLiteral("zeiterfassung"), {}, QStringLiteral("Zeiterfassung"), icon("zeiterfassung")},
      {QStringLiteral("dienstplan"), {}, QStringLiteral("Dienstpläne"), icon("dienstplan")},
      {QStringLiteral("work_plan"), {}, QStringLiteral("Arbeitspläne"), icon("work_plan")},
      {QStringLiteral("inventory"), {}, QStringLiteral("Inventarlisten"), icon("inventory")},
      {QStringLiteral("event_calendar"), {}, QStringLiteral("Terminkalender"), icon("event_calendar")},
      {QStringLiteral("bulletin_board"), {}, QStringLiteral("Schwarze Bretter"), icon("bulletin_board")},
  };
}

// Tries the first generation, then the bulletin boards, then the second generation. It doesn't ask
// whether the plugin is active in the space, so a caller who cares has to test that before.
QList<BoardChoice> channelBoardChoices(const ModuleEntrySources& sources, const QString& pluginId,
                                       const QString& spaceId, const QString& channelId) {
  QList<BoardChoice> out;
  if (const FirstGenerationRow* member = firstGenerationRow(pluginId)) {
    for (const PluginBoard& board : firstGenerationInChannel(sources, spaceId, channelId, *member)) {
      BoardChoice choice{board.id, board.name, {}};
      // Orders and room bookings are the two plugins with a subtitle: the count of items still
      // open or requested on that board.
      if (pluginId == QLatin1String("material")) {
        choice.subtitle = openCountText(
            countWithStatus(sources, channelId, QStringLiteral("com.diz.material.bestellung"), board.id, "offen"),
            QStringLiteral("Bestellung"), QStringLiteral("Bestellungen"));
      } else if (pluginId == QLatin1String("raumbuchung")) {
        choice.subtitle = openCountText(
            countWithStatus(sources, channelId, QStringLiteral("com.diz.raumbuchung.buchung"), board.id, "angefragt"),
            QStringLiteral("Anfrage"), QStringLiteral("Anfragen"));
      }
      out.append(std::move(choice));
    }
    // Ends here even when the list is empty: an id of the first generation is not tried as another
    // kind.
    return out;
  }
  QString type;
  if (pluginId == club::kBulletinPluginId) {
    for (const club::BulletinBoard& board : club::bulletinBoardsInChannel(
             club::readBulletinBoards(sources.readStates(spaceId, club::kBulletinConfigType)), channelId)) {
      out.append({board.id, board.name, {}});
    }
  } else if (const std::optional<Kind> kind = secondGenerationKind(pluginId, type)) {
    const QList<SpaceBoard> boards =
        spaceBoardsOf(sources, spaceId, *kind, type, QDateTime::currentDateTimeUtc(), channelId.toStdString());
    // The boards were already narrowed by the raw keys; this second pass applies the kind's own
    // rule for the target.
    for (const SpaceBoard& board : boardsInChannel(*kind, boards, channelId)) out.append({board.id, board.name, {}});
  }
  return out;
}

// The two plugins opened by id alone are those with withName set to false in the first
// generation's table. Both places have to agree, or the same board would open with different
// properties from the list and from the choice.
ModuleOpener channelBoardOpener(const ModuleEntrySources& sources, const QString& pluginId, const QString& spaceId,
                                const BoardChoice& board) {
  const bool idOnly = pluginId == QLatin1String("mitglieder") || pluginId == QLatin1String("kassenbuch");
  return boardPage(catalogIn(sources).screens, pluginId, spaceId, board.id,
                   idOnly ? std::nullopt : std::optional<QString>(board.name));
}

}  // namespace diz::plugins
