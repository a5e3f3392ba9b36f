// The community panel of the selected space on the UI thread, over an account whose mirror and
// state cache hold one space of 200 channels in 20 sections (half of them restricted to some of
// its 30 roles), every channel with its access rule, join rule and notification setting, the
// member's roles assigned. BM_CommunityPanelRebuild: one channel's unread counts change in the
// mirror, then the panel is worked out again as on every notice of the rail: the section blocks
// with their rows, the gate (rules and acceptance), the empty check and the add menu (goal: under
// 5 ms). The floor BM_ReadAccessJoinRuleMute: reading the 200 channels' access rule, join rule and
// mute state alone.

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "people/member_contact_rule.h"
#include "spaces/space_structure.h"
#include "spaces/tab/space_badges.h"
#include "spaces/tab/space_overview_model.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/spaces_page_controller.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace diz::backend;
using diz::Json;

namespace {

// Channel c goes to section c % 20, which puts ten channels in each section. Role ids are made
// from section numbers up to 20 and from c % 30, so fewer than 21 roles would leave sections
// naming roles that do not exist.
constexpr int kChannels = 200;
constexpr int kRoles = 30;
constexpr int kSections = 20;
const QString kOwn = QStringLiteral("@ich:vynora.example");
const QString kSpace = QStringLiteral("!verein:vynora.example");

// The rail is made from the graph and the page from a raw pointer to the rail, so each member
// needs the ones declared above it. The channel ids are kept in creation order, without the space.
struct PanelAccount {
  std::shared_ptr<AccountGraph> graph;
  std::unique_ptr<diz::spacenav::SpaceRailState> rail;
  std::unique_ptr<diz::spacenav::SpacesPageController> page;
  QStringList channels;
};

DizRoom joined(const QString& id, const QString& name) {
  DizRoom room;
  room.roomId = id;
  room.name = name;
  room.membership = DizMembership::join;
  room.lastActivity = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  return room;
}

// The ids go into JSON as std::string and into the state key as QString; both come from here, so a
// role and the places that name it agree.
std::string roleId(int r) { return "rolle" + std::to_string(r); }

// The account is built once, on first use, and the pointer is never deleted: the graph, the rail
// and the page stay alive until the process ends, and no destructor of theirs runs at exit.
PanelAccount& panelAccount() {
  static PanelAccount* const a = [] {
    auto* out = new PanelAccount;
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.vynora.example");
    out->graph = AccountGraph::create(std::move(options));
    out->graph->mirrorService().setSession(kOwn, QStringLiteral("GERAET"), QStringLiteral("geheim"));
    StateCache& cache = out->graph->stateCache();
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // Every state event of this account has the own user as sender and the same timestamp.
    const auto event = [&](const char* type, const QString& key, Json content) {
      return FetchedStateEvent{QString::fromUtf8(type), key, kOwn, std::move(content), at};
    };
    QList<DizRoom> rooms;
    DizRoom space = joined(kSpace, QStringLiteral("Verein"));
    space.isSpace = true;
    // This level agrees with the power levels event put into the cache further down, where the own
    // user has 50 and m.space.child asks for 50. Change both together, or mirror and cache
    // contradict each other.
    space.ownPowerLevel = 50;
    space.powerLevelKnown = true;
    rooms.append(space);

    QList<FetchedStateEvent> roles;
    for (int r = 0; r < kRoles; ++r) {
      roles.append(event("com.diz.role", QString::fromStdString(roleId(r)),
                         Json{{"name", "Rolle " + std::to_string(r)},
                              {"color", "#2ECC71"},
                              {"position", r},
                              {"permissions", {{"inviteMembers", r % 3 == 0}}}}));
    }
    // The member holds every third role.
    Json own = Json::array();
    // Roles 0, 3, up to 27 make ten, the same ten that carry inviteMembers.
    for (int r = 0; r < kRoles; r += 3) own.push_back(roleId(r));
    QList<FetchedStateEvent> sections;
    for (int k = 0; k < kSections; ++k) {
      // Odd sections are restricted to two neighbouring roles. Section 5 allows roles 5 and 6, and
      // the member holds 6; section 7 allows 7 and 8, and the member holds neither. The member has
      // a matching role in six of the ten restricted sections, and in none for 1, 7, 13 and 19.
      const bool restricted = k % 2 == 1;
      sections.append(
          event("com.diz.section", QStringLiteral("b%1").arg(k),
                Json{{"name", "Bereich " + std::to_string(k)},
                     {"order", k},
                     {"is_restricted", restricted},
                     {"allowed_roles", restricted ? Json::array({roleId(k), roleId(k + 1)}) : Json::array()}}));
    }
    QList<FetchedStateEvent> children;
    QList<FetchedStateEvent> channelSections;
    for (int c = 0; c < kChannels; ++c) {
      DizRoom channel = joined(QStringLiteral("!k%1:vynora.example").arg(c), QStringLiteral("Kanal %1").arg(c));
      channel.parentSpaceIds = {kSpace};
      // The different divisors mix the cases: channel 0 has both counts and a reduced notification
      // setting, channel 7 only a notification count, channel 5 only an unread count.
      channel.notificationCount = c % 7 == 0 ? 2 : 0;
      channel.unreadCount = c % 5 == 0 ? 3 : 0;
      channel.notifyState = c % 11 == 0 ? DizNotifyState::mentionsOnly : DizNotifyState::all;
      rooms.append(channel);
      out->channels.append(channel.roomId);
      // The order is compared as text in Matrix. Starting at 1000 keeps four digits for all
      // channels, so text order equals number order; without it "10" would come before "2".
      children.append(event("m.space.child", channel.roomId,
                            Json{{"via", Json::array({"vynora.example"})}, {"order", std::to_string(1000 + c)}}));
      channelSections.append(
          event("com.diz.channel_section", channel.roomId, Json{{"section_id", "b" + std::to_string(c % kSections)}}));
      // Every fourth channel, 50 in all, has a rule of its own. Their numbers modulo 20 are even,
      // so they always sit in unrestricted sections and the two kinds of restriction never meet.
      // The member holds the named role when c is also a multiple of 3: for channel 12 it is role
      // 12, for channel 4 role 4, which is not held.
      const bool restricted = c % 4 == 0;
      cache.putType(channel.roomId, QStringLiteral("com.diz.channel_access"),
                    {event("com.diz.channel_access", QString(),
                           Json{{"allowedRoles", restricted ? Json::array({roleId(c % kRoles)}) : Json::array()},
                                {"isRestricted", restricted},
                                {"writeMode", "all"},
                                {"writeAllowedRoles", Json::array()},
                                {"nurGenannteRollen", false}})});
      // The word has two meanings here: "restricted" is the Matrix join rule given to channels
      // without a role restriction, while those with one get "invite".
      cache.putType(channel.roomId, QStringLiteral("m.room.join_rules"),
                    {event("m.room.join_rules", QString(), Json{{"join_rule", restricted ? "invite" : "restricted"}})});
      // These types are put with an empty list for each channel. The section assignments are among
      // them because they are kept in the space's state, not in the channel's.
      for (const char* type : {"com.diz.travel.room", "com.diz.room_plugin", "com.diz.ticket",
                               "com.diz.channel_section", "m.space.parent"}) {
        cache.putType(channel.roomId, QString::fromUtf8(type), {});
      }
    }
    cache.putType(kSpace, QStringLiteral("m.space.child"), children);
    cache.putType(kSpace, QStringLiteral("com.diz.channel_section"), channelSections);
    cache.putType(kSpace, QStringLiteral("com.diz.section"), sections);
    cache.putType(kSpace, QStringLiteral("com.diz.role"), roles);
    cache.putType(kSpace, QStringLiteral("com.diz.member_roles"),
                  {event("com.diz.member_roles", QString(), Json{{"assignments", {{kOwn.toStdString(), own}}}})});
    cache.putType(kSpace, QStringLiteral("m.room.power_levels"),
                  {event("m.room.power_levels", QString(),
                         Json{{"users", {{kOwn.toStdString(), 50}}}, {"events", {{"m.space.child", 50}}}})});
    cache.putType(kSpace, QStringLiteral("com.diz.space_rules"),
                  {event("com.diz.space_rules", QString(), Json{{"rules", "Seid nett."}})});
    for (const char* type :
         {"com.diz.role_config", "com.diz.space_security", "com.diz.vault", "com.diz.space_approval"}) {
      cache.putType(kSpace, QString::fromUtf8(type), {});
    }
    // The rooms must be in the mirror before the rail selects the space, since that call looks the
    // space up there.
    out->graph->roomMirror().replaceRooms(rooms);
    DizBackend::install(std::make_unique<DizBackend>(out->graph));
    out->rail = std::make_unique<diz::spacenav::SpaceRailState>(*out->graph, diz::spacenav::SpaceRailState::Options{});
    // The selection is started without being awaited; the page is made right after it on the same
    // rail.
    diz::backend::startDetached(out->rail->selectSpace(out->graph->roomMirror().room(kSpace)));
    out->page = std::make_unique<diz::spacenav::SpacesPageController>(out->rail.get());
    return out;
  }();
  return *a;
}

void BM_CommunityPanelRebuild(benchmark::State& state) {
  PanelAccount& a = panelAccount();
  diz::spacenav::SpacesPageController& page = *a.page;
  RoomMirror& mirror = a.graph->roomMirror();
  int turn = 0;
  for (auto _ : state) {
    // A new message in the next channel: its counts go up or back down.
    std::optional<DizRoom> channel = mirror.room(a.channels.at(turn % kChannels));
    // Turns 0 to 199 write counts of 1 and 2 across the channels, turns 200 to 399 write 0 and 1,
    // and so on, so coming back to a channel always changes it. The optional is read unchecked
    // because the ids come from the rooms put into the mirror.
    channel->notificationCount = (turn / kChannels) % 2 == 0 ? 1 : 0;
    channel->unreadCount = channel->notificationCount + 1;
    mirror.upsertRooms({*channel});
    // The rebuild comes after the mirror's change and before the reads, so the pane, the empty
    // check and the menu are asked with the new counts in place. The mirror's update is part of
    // the measured time.
    page.overviewModel().rebuild();
    benchmark::DoNotOptimize(page.paneView());
    benchmark::DoNotOptimize(page.panelEmpty());
    benchmark::DoNotOptimize(page.addMenuEntries());
    ++turn;
  }
  // Counted after the loop, from the last rebuild. Together with the label these figures tell
  // which pane and how many rows the time stands for; a drop in rows would explain a faster run.
  qint64 rows = 0;
  for (const diz::spacenav::OverviewBlock& block : page.overviewModel().blocks()) rows += block.channels.size();
  state.counters["blocks"] = double(page.overviewModel().blocks().size());
  state.counters["rows"] = double(rows);
  state.SetLabel(page.paneView().toStdString());
}
BENCHMARK(BM_CommunityPanelRebuild)->Unit(benchmark::kMillisecond);

// The floor: the same access rules, join rules and mute states read alone.
void BM_ReadAccessJoinRuleMute(benchmark::State& state) {
  // The same account as the rebuild uses. That benchmark alters only unread counts, so the rules
  // and notification settings read here do not depend on which of the two ran first.
  PanelAccount& a = panelAccount();
  RoomMirror& mirror = a.graph->roomMirror();
  for (auto _ : state) {
    int restricted = 0;
    int invite = 0;
    int muted = 0;
    for (const QString& id : a.channels) {
      restricted += diz::rooms::channelAccessOf(id).isRestricted ? 1 : 0;
      invite += diz::people::joinRuleOf(id) == QLatin1String("invite") ? 1 : 0;
      muted += diz::spacenav::isRoomNotificationReduced(mirror.room(id)) ? 1 : 0;
    }
    // Passing on the sum keeps all three reads from being optimised away.
    benchmark::DoNotOptimize(restricted + invite + muted);
  }
}
BENCHMARK(BM_ReadAccessJoinRuleMute)->Unit(benchmark::kMillisecond);

}  // namespace
