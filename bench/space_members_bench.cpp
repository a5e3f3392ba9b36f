// The member walk of a space (alignSpaceMembers) on the UI thread: 1,000 members, 100 channels
// restricted to roles (half of them in two restricted sections), every member already in
// exactly the channels his roles open, so the walk decides and changes nothing. The rules,
// roles and sections are read once per walk. Counters: the walk in milliseconds (goal: under
// 100 ms), the decisions it made, and beside it the reads of the rules, roles and sections
// alone.

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/channel_visibility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kMembers = 1000;
constexpr int kChannels = 100;
const QString kOwn = QStringLiteral("@ich:vynora.example");
const QString kSpace = QStringLiteral("!verein:vynora.example");
const QStringList kRoles = {QStringLiteral("vorstand"), QStringLiteral("kasse"), QStringLiteral("trainer"),
                            QStringLiteral("jugend"), QStringLiteral("mitglied")};

QString memberId(int n) { return QStringLiteral("@mitglied%1:vynora.example").arg(n, 4, 10, QLatin1Char('0')); }
QString channelId(int n) { return QStringLiteral("!kanal%1:vynora.example").arg(n, 3, 10, QLatin1Char('0')); }
// Each member holds one of the first four roles; every channel opens to one of them.
QString roleOfMember(int n) { return kRoles.at(n % 4); }
QString roleOfChannel(int c) { return kRoles.at(c % 4); }
const QDateTime kAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

FetchedStateEvent event(const char* type, const QString& key, Json content) {
  return FetchedStateEvent{QString::fromUtf8(type), key, kOwn, std::move(content), kAt};
}

std::shared_ptr<AccountGraph>& account() {
  static std::shared_ptr<AccountGraph> graph = [] {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.vynora.example");
    std::shared_ptr<AccountGraph> made = AccountGraph::create(std::move(options));
    made->mirrorService().setSession(kOwn, QStringLiteral("GERAET"), QStringLiteral("geheim"));
    StateCache& cache = made->stateCache();
    QList<DizRoom> rooms;
    DizRoom space;
    space.roomId = kSpace;
    space.isSpace = true;
    space.membership = DizMembership::join;
    space.ownPowerLevel = 100;
    space.powerLevelKnown = true;
    space.creatorId = kOwn;
    rooms.append(space);
    QList<FetchedStateEvent> roles;
    for (const QString& role : kRoles) {
      roles.append(event("com.diz.role", role, Json{{"name", role.toStdString()}, {"position", 1}}));
    }
    cache.putType(kSpace, QStringLiteral("com.diz.role"), roles);
    cache.putType(kSpace, QStringLiteral("com.diz.role_config"),
                  {event("com.diz.role_config", QString(), Json{{"default_role", "mitglied"}})});
    Json assignments = Json::object();
    QList<DizUser> members;
    Json users{{kOwn.toStdString(), 100}};
    for (int n = 0; n < kMembers; ++n) {
      assignments[memberId(n).toStdString()] = Json::array({roleOfMember(n).toStdString()});
      members.append(DizUser{memberId(n)});
    }
    cache.putType(kSpace, QStringLiteral("com.diz.member_roles"),
                  {event("com.diz.member_roles", QString(), Json{{"assignments", assignments}})});
    cache.putType(kSpace, QStringLiteral("m.room.power_levels"),
                  {event("m.room.power_levels", QString(), Json{{"users", users}})});
    cache.putType(kSpace, QStringLiteral("com.diz.space_security"), {});
    cache.putType(kSpace, QStringLiteral("com.diz.section"),
                  {event("com.diz.section", QStringLiteral("b0"),
                         Json{{"name", "Vorstand"},
                              {"order", 1},
                              {"is_restricted", true},
                              {"allowed_roles", Json::array({"vorstand", "kasse"})}}),
                   event("com.diz.section", QStringLiteral("b1"),
                         Json{{"name", "Training"},
                              {"order", 2},
                              {"is_restricted", true},
                              {"allowed_roles", Json::array({"trainer", "jugend"})}})});
    QList<FetchedStateEvent> placements;
    for (int c = 0; c < kChannels; ++c) {
      DizRoom channel;
      channel.roomId = channelId(c);
      channel.membership = DizMembership::join;
      channel.parentSpaceIds = {kSpace};
      channel.creatorId = kOwn;
      rooms.append(channel);
      cache.putType(
          channel.roomId, QStringLiteral("com.diz.channel_access"),
          {event("com.diz.channel_access", QString(),
                 Json{{"allowedRoles", Json::array({roleOfChannel(c).toStdString()})}, {"isRestricted", true}})});
      cache.putType(channel.roomId, QStringLiteral("com.diz.channel_section"), {});
      // Half of the channels lie in the section whose roles include the channel's own.
      if (c % 2 == 0) {
        const bool board = c % 4 < 2;
        placements.append(event("com.diz.channel_section", channel.roomId, Json{{"section_id", board ? "b0" : "b1"}}));
      }
    }
    cache.putType(kSpace, QStringLiteral("com.diz.channel_section"), placements);
    made->roomMirror().replaceRooms(rooms);
    made->roomMirror().setMembers(kSpace, members);
    for (int c = 0; c < kChannels; ++c) {
      QList<DizUser> inChannel;
      for (int n = 0; n < kMembers; ++n) {
        DizUser user{memberId(n)};
        user.membership = roleOfMember(n) == roleOfChannel(c) ? DizMembership::join : DizMembership::leave;
        inChannel.append(user);
      }
      made->roomMirror().setMembers(channelId(c), inChannel);
    }
    DizBackend::install(std::make_unique<DizBackend>(made));
    return made;
  }();
  return graph;
}

void BM_AlignSpaceMembersWithNothingToChange(benchmark::State& state) {
  account();
  const diz::rooms::ChannelSectionMap sections = diz::rooms::channelSections(kSpace);
  const qsizetype planned = diz::rooms::planSpaceMemberChanges(kSpace, sections).size();
  if (planned != 0) state.SkipWithError("the walk would change memberships");
  double totalMs = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    startDetached(diz::rooms::alignSpaceMembers(kSpace, diz::rooms::channelSections(kSpace)));
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
  state.counters["walk_ms"] = totalMs / double(state.iterations());
  state.counters["decisions"] = double(kMembers) * kChannels;
  state.counters["changes"] = double(planned);
}
BENCHMARK(BM_AlignSpaceMembersWithNothingToChange)->Unit(benchmark::kMillisecond);

void BM_RuleReadsAlone(benchmark::State& state) {
  account();
  double totalMs = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const diz::rooms::SpaceAccessSnapshot snapshot = diz::rooms::SpaceAccessSnapshot::of(
        kSpace, diz::rooms::memberRoleAssignments(kSpace), diz::rooms::channelSections(kSpace));
    int restricted = 0;
    for (int c = 0; c < kChannels; ++c) restricted += diz::rooms::channelAccessOf(channelId(c)).isRestricted ? 1 : 0;
    benchmark::DoNotOptimize(restricted);
    benchmark::DoNotOptimize(snapshot.table.size());
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
  state.counters["reads_ms"] = totalMs / double(state.iterations());
}
BENCHMARK(BM_RuleReadsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
