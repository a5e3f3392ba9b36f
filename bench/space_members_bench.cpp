// The member walk of a space (alignSpaceMembers) on the UI thread: 1,000 members, 100 channels
// restricted to roles (half of them in two restricted sections), every member already in
// exactly the channels his roles open, so the walk decides and changes nothing. The rules,
// roles and sections are read once per walk. Counters: the walk in milliseconds (goal: under
// 100 ms), the decisions it made, and beside it the reads of the rules, roles and sections
// alone.
//
// The member list of the settings page: the rows of 5,000 members (names, two role chips each,
// approval required with every other member approved, verification badges) put into the list
// model, then the badges the service's 25 requests of 200 users answer, drawn once its batch is
// done. Counters:
// rows_ms (goal: under 20 ms), beside the member load from the mirror alone (load_ms); the
// ratio of the two is printed as rows_over_load.

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/channel_visibility.h"
#include "spaces/members/space_member_list_model.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QSet>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kMembers = 1000;
constexpr int kChannels = 100;
const QString kOwn = QStringLiteral("@ich:vynora.example");
const QString kSpace = QStringLiteral("!verein:vynora.example");
const QStringList kRoles = {QStringLiteral("vorstand"), QStringLiteral("kasse"), QStringLiteral("trainer"),
                            QStringLiteral("jugend"), QStringLiteral("mitglied")};

constexpr int kListMembers = 5000;
constexpr int kBadgeAnswers = 25;
const QString kMemberSpace = QStringLiteral("!gemeinde:vynora.example");
QString listMemberId(int n) { return QStringLiteral("@person%1:vynora.example").arg(n, 4, 10, QLatin1Char('0')); }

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
    DizRoom memberSpace = space;
    memberSpace.roomId = kMemberSpace;
    rooms.append(memberSpace);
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
    // The settings page's member list: a space of 5,000 members.
    QList<FetchedStateEvent> listRoles;
    for (const QString& role : kRoles) {
      listRoles.append(
          event("com.diz.role", role, Json{{"name", role.toStdString()}, {"position", 1}, {"color", "#2ECC71"}}));
    }
    cache.putType(kMemberSpace, QStringLiteral("com.diz.role"), listRoles);
    Json listAssignments = Json::object();
    Json approved = Json::array();
    QList<DizUser> listMembers;
    for (int n = 0; n < kListMembers; ++n) {
      const std::string id = listMemberId(n).toStdString();
      listAssignments[id] = Json::array({kRoles.at(n % 5).toStdString(), kRoles.at((n + 1) % 5).toStdString()});
      if (n % 2 == 0) approved.push_back(id);
      DizUser user{listMemberId(n)};
      user.displayName = QStringLiteral("Person %1").arg(n);
      user.powerLevel = n % 100 == 0 ? 50 : 0;
      listMembers.append(user);
    }
    cache.putType(kMemberSpace, QStringLiteral("com.diz.member_roles"),
                  {event("com.diz.member_roles", QString(), Json{{"assignments", listAssignments}})});
    cache.putType(kMemberSpace, QStringLiteral("com.diz.space_security"),
                  {event("com.diz.space_security", QString(), Json{{"require_invite_approval", true}})});
    cache.putType(kMemberSpace, QStringLiteral("com.diz.approved_members"),
                  {event("com.diz.approved_members", QString(), Json{{"approved", approved}})});
    made->roomMirror().setMembers(kMemberSpace, listMembers);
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

double memberLoadMs() {
  RoomsFacade& rooms = account()->roomsFacade();
  const auto started = std::chrono::steady_clock::now();
  const QList<DizUser> members = rooms.members(kMemberSpace);
  // Each member touched once, as any use of the list does.
  qsizetype length = 0;
  for (const DizUser& member : members) length += member.userId.size();
  benchmark::DoNotOptimize(length);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The member load from the mirror alone: the floor the rows stand on.
void BM_MemberLoadAlone(benchmark::State& state) {
  account();
  double totalMs = 0;
  for (auto _ : state) totalMs += memberLoadMs();
  state.counters["load_ms"] = totalMs / double(state.iterations());
}
BENCHMARK(BM_MemberLoadAlone)->Unit(benchmark::kMillisecond);

// The load, the rows with chips, approval and badges into a fresh model, and 25 badge answers.
void BM_MemberRowsWithBadgeAnswers(benchmark::State& state) {
  account();
  RoomsFacade& rooms = account()->roomsFacade();
  double totalMs = 0;
  double loadMs = 0;
  double factsMs = 0;
  double buildMs = 0;
  double badgeMs = 0;
  qsizetype waiting = 0;
  for (auto _ : state) {
    loadMs += memberLoadMs();
    QSet<QString> verified;
    const auto started = std::chrono::steady_clock::now();
    const QList<DizUser> members = rooms.members(kMemberSpace);
    diz::spacenav::SpaceMemberListModel model;
    const diz::spacenav::SpaceMemberFacts facts = diz::spacenav::SpaceMemberFacts::of(
        kMemberSpace, [&verified](const QString& userId) { return verified.contains(userId); });
    const auto read = std::chrono::steady_clock::now();
    QList<diz::spacenav::SpaceMemberRow> built = diz::spacenav::buildMemberRows(members, facts);
    const auto rowsBuilt = std::chrono::steady_clock::now();
    model.setRows(std::move(built));
    const auto badgesFrom = std::chrono::steady_clock::now();
    factsMs += std::chrono::duration<double, std::milli>(read - started).count();
    buildMs += std::chrono::duration<double, std::milli>(rowsBuilt - read).count();
    // The badge service asks for the 5,000 users in 25 requests of 200 and, once the batch is
    // answered, announces the change once: the rows redraw their badges.
    for (int answer = 0; answer < kBadgeAnswers; ++answer) {
      for (int n = answer * 200; n < (answer + 1) * 200; n += 10) verified.insert(listMemberId(n));
    }
    model.refreshBadges([&verified](const QString& userId) { return verified.contains(userId); });
    const auto ended = std::chrono::steady_clock::now();
    badgeMs += std::chrono::duration<double, std::milli>(ended - badgesFrom).count();
    totalMs += std::chrono::duration<double, std::milli>(ended - started).count();
    waiting = std::count_if(model.rows().cbegin(), model.rows().cend(),
                            [](const diz::spacenav::SpaceMemberRow& row) { return row.waiting; });
  }
  const double rows = totalMs / double(state.iterations());
  const double load = loadMs / double(state.iterations());
  state.counters["rows_ms"] = rows;
  state.counters["load_ms"] = load;
  state.counters["rows_over_load"] = load > 0 ? rows / load : 0;
  state.counters["facts_ms"] = factsMs / double(state.iterations());
  state.counters["build_ms"] = buildMs / double(state.iterations());
  state.counters["badges_ms"] = badgeMs / double(state.iterations());
  state.counters["members"] = kListMembers;
  state.counters["waiting"] = double(waiting);
  state.counters["badge_answers"] = kBadgeAnswers;
}
BENCHMARK(BM_MemberRowsWithBadgeAnswers)->Unit(benchmark::kMillisecond);

}  // namespace
