// What the chat page's rebuild of its module entries costs on the UI thread: spaceModuleEntries
// for one channel of a space with 50 channels and 20 board plugins switched on, read through the
// account's room state access from its cache, beside the same readStates calls alone (goal: under
// 4 ms per rebuild). Two spaces: 10 boards of each plugin in the space (200 board entries, the
// channel holds one of each: 20 entries), and 10 boards of each plugin in every channel (10,000
// board entries; sixteen plugins give one entry per board (160), the calendar, kanban, sprint and
// timetable one each).

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/education/course_plan_service.h"
#include "plugins/education/video_course_service.h"
#include "plugins/fieldservice/folder_service.h"
#include "plugins/fieldservice/material_order_service.h"
#include "plugins/fieldservice/order_service.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/modules/space_module_entries.h"
#include "plugins/office/personnel_file_service.h"
#include "plugins/office/room_booking_service.h"
#include "plugins/shifts/roster_service.h"
#include "plugins/timetracking/time_tracking_board_service.h"

#include <benchmark/benchmark.h>

#include <QSet>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kChannels = 50;
constexpr int kBoardsPerChannel = 10;
const QString kSpace = QStringLiteral("!space:hs");

// For 25 this gives "!c25:hs". The id serves as the target inside board contents and as the
// channel asked for; no room is put into the mirror under it here.
QString channelOf(int i) { return QStringLiteral("!c%1:hs").arg(i); }

// The account's clock stands still at one instant, and its second function drops every callback it
// is handed, so delayed work given to this clock never runs during a measurement.
std::shared_ptr<AccountGraph> localAccount() {
  AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs");
  options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
  return graph;
}

// The id decides whether the plugin counts as switched on, the type is the state type its boards
// are cached under, and the flag picks the shape of their content.
struct Plugin {
  QString id;
  QString type;
  // First generation ("name", "ziel_id", "order") or second ("target_type", "target_id").
  bool firstGeneration;
};

// Twelve first-generation rows and eight of the second make the 20 plugins. expectedEntries() has
// the split of this list written in as fixed numbers, so a row added or removed here has to be
// matched there.
QList<Plugin> plugins() {
  using namespace diz;
  return {
      {QStringLiteral("zeiterfassung"), timetracking::kTimeBoardConfigType, true},
      {QStringLiteral("personalakte"), office::personnelFileMember().read.configType, true},
      {QStringLiteral("dienstplan"), shifts::rosterMember().read.configType, true},
      {QStringLiteral("raumbuchung"), office::bookingPlanMember().read.configType, true},
      {QStringLiteral("kursplan"), education::coursePlanMember().read.configType, true},
      {QStringLiteral("material"), fieldservice::kMaterialOrderConfigType, true},
      {QStringLiteral("auftrag"), fieldservice::orderBookMember().read.configType, true},
      {QStringLiteral("mappe"), fieldservice::folderBoardMember().read.configType, true},
      {QStringLiteral("videokurs_start"), education::kVideoCourseConfigType, true},
      {QStringLiteral("kassenbuch"), club::kCashBookConfigType, true},
      {QStringLiteral("mitglieder"), club::memberListMember().read.configType, true},
      {QStringLiteral("agenda"), agenda::kAgendaConfigType, true},
      {QStringLiteral("work_plan"), plugins::spaceBoardType(plugins::SpaceBoardKind::workPlan), false},
      {QStringLiteral("inventory"), plugins::spaceBoardType(plugins::SpaceBoardKind::inventory), false},
      {QStringLiteral("event_calendar"), plugins::spaceBoardType(plugins::SpaceBoardKind::eventCalendar), false},
      {QStringLiteral("bulletin_board"), QStringLiteral("com.diz.bulletin_board.config"), false},
      {QStringLiteral("kanban"), plugins::spaceBoardType(plugins::SpaceBoardKind::kanban), false},
      {QStringLiteral("sprint"), plugins::spaceBoardType(plugins::SpaceBoardKind::sprint), false},
      {QStringLiteral("timetable"), plugins::spaceBoardType(plugins::SpaceBoardKind::timetable), false},
      {QStringLiteral("calendar"), QStringLiteral("com.diz.calendar"), false},
  };
}

// Every channel holds 10 boards of each plugin, or the space 10 boards of each plugin, one in
// every fifth channel.
enum class Layout { everyChannel = 0, spread = 1 };

// Owns all that a rebuild reads: the account with its cache, the catalog and the ids switched on.
// The graph is built by its member initializer, so it exists before the constructor body fills the
// cache.
struct Space {
  std::shared_ptr<AccountGraph> graph = localAccount();
  diz::plugins::PluginCatalog catalog;
  QSet<QString> on;
  explicit Space(Layout layout) {
    diz::plugins::registerBuiltins(catalog, nullptr);
    for (const Plugin& plugin : plugins()) {
      on.insert(plugin.id);
      QList<FetchedStateEvent> events;
      for (int c = 0; c < kChannels; ++c) {
        // In the spread layout the channels 0, 5, 10 and so on up to 45 get one board each, 10 per
        // plugin and 200 over all 20. In the other layout it is 50 times 10, so 500 per plugin and
        // 10,000 in all.
        const int boards = layout == Layout::everyChannel ? kBoardsPerChannel : (c % 5 == 0 ? 1 : 0);
        for (int b = 0; b < boards; ++b) {
          const std::string name = "Brett " + std::to_string(c) + "." + std::to_string(b);
          const std::string target = channelOf(c).toStdString();
          const Json content =
              plugin.firstGeneration
                  ? Json{{"name", name}, {"ziel_id", target}, {"order", b}}
                  : Json{{"name", name}, {"target_type", "channel"}, {"target_id", target}, {"order", b}};
          // Channel and board number together keep the state key unique within a type: board 3 of
          // channel 25 is "b25_3". Other plugins reuse the same keys, which is fine because each
          // type is stored by its own putType call.
          events.append({plugin.type, QStringLiteral("b%1_%2").arg(c).arg(b), QStringLiteral("@other:hs"), content,
                         QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)});
        }
      }
      // All boards are state of the space room, not of the channels; a board belongs to a channel
      // only through the target id in its content. The whole list of a type goes in with one call,
      // after both loops have filled it.
      graph->stateCache().putType(kSpace, plugin.type, events);
    }
  }
  // The returned callbacks hold this object's address and a plain pointer to the graph's access,
  // and the catalog is passed by address too. So the Space must outlive the sources and must not
  // be copied or moved away under them. With a list given, every read is also logged as a room and
  // type pair, and that list must live as long; nullptr turns the logging off.
  diz::plugins::ModuleEntrySources sources(QList<QPair<QString, QString>>* reads) {
    diz::plugins::ModuleEntrySources s;
    RoomStateAccess* access = &graph->roomStateAccess();
    s.readStates = [access, reads](const QString& room, const QString& type) {
      if (reads) reads->append({room, type});
      return access->readStates(room, type);
    };
    s.isActive = [this](const QString&, const QString& id) { return on.contains(id); };
    // From here on the callbacks return constants whatever room is asked for, so their cost stays
    // out of the result and the state reads are what reaches into the account.
    s.ownPowerLevel = [](const QString&) { return qint64(0); };
    s.ownRoleIds = [](const QString&) { return QStringList(); };
    s.enabledRoomPlugins = [](const QString&) { return QStringList(); };
    s.room = [](const QString&) { return std::optional<DizRoom>(); };
    s.roomName = [](const QString&) { return QString(); };
    s.catalog = &catalog;
    return s;
  }
};

// Channel 25 holds a board of each plugin in both layouts.
const QString kChannel = channelOf(kChannels / 2);

// With 10 boards per channel this is 16 * 10 + 4 = 164 entries; with one board of each plugin it
// is 16 + 4 = 20.
int expectedEntries(Layout layout) { return layout == Layout::everyChannel ? 16 * kBoardsPerChannel + 4 : 20; }

// The reads are not listed by hand: one untimed rebuild records them, and the loop replays exactly
// those pairs. If spaceModuleEntries comes to read other types, this floor follows by itself.
void BM_ReadStatesFloor(benchmark::State& state) {
  Space space(Layout(state.range(0)));
  QList<QPair<QString, QString>> reads;
  diz::plugins::spaceModuleEntries(space.sources(&reads), kSpace, kChannel);
  RoomStateAccess& access = space.graph->roomStateAccess();
  for (auto _ : state) {
    qsizetype total = 0;
    for (const auto& [room, type] : reads) total += access.readStates(room, type).size();
    // Guards against timing reads of an empty cache. It fires only when all reads together return
    // nothing, not when a single type is missing.
    if (total == 0) state.SkipWithError("entries missing");
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadStatesFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SpaceModuleEntries(benchmark::State& state) {
  const Layout layout = Layout(state.range(0));
  Space space(layout);
  // Built once outside the loop and without a log, so neither the setup of the callbacks nor the
  // recording of reads is timed.
  const diz::plugins::ModuleEntrySources sources = space.sources(nullptr);
  for (auto _ : state) {
    const QList<diz::plugins::ModuleEntry> entries = diz::plugins::spaceModuleEntries(sources, kSpace, kChannel);
    if (entries.size() != expectedEntries(layout)) state.SkipWithError("entries missing");
    benchmark::DoNotOptimize(entries);
  }
}
// The arguments are cast to Layout, so 0 and 1 must stay the values of everyChannel and spread.
BENCHMARK(BM_SpaceModuleEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
