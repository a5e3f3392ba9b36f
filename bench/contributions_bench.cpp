// The contributions' dues view of one draw: a book whose channel holds 3 tiers, 500 assignments
// and 5,000 payments, and a member list of 500 entries; the draw reads the three types once,
// groups them by member, computes every member's soll and gezahlt for the year and builds the
// rows (goal: under 10 ms), also after one payment changed, there also with both channels in a
// space whose vault is on and their records sealed. Beside one readStates of the three types
// alone, the floor every draw pays.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/club/contributions/contribution_screens.h"
#include "plugins/club/contributions/contribution_service.h"
#include "plugins/club/members/member_list_service.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace diz::backend;
using diz::Json;

namespace {

// 5,000 payments over 500 members give each member exactly ten, since payment i goes to member i %
// kMembers. The checks further down compare against these same two constants, so a changed size
// needs no second edit.
constexpr int kMembers = 500;
constexpr int kPayments = 5000;
const QString kChannel = QStringLiteral("!kasse:hs");
const QString kListChannel = QStringLiteral("!mitglieder:hs");
const QString kSpace = QStringLiteral("!verein:hs");

// Members are destroyed in reverse order of declaration, so the services and the vault go before
// the graph they were built from, and service goes before books, which its constructor takes by
// reference. Keep graph first when adding members.
struct Dues {
  std::shared_ptr<AccountGraph> graph;
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::club::CashBookService> books;
  std::unique_ptr<diz::club::ContributionService> service;
  std::unique_ptr<diz::club::MemberListService> lists;
  diz::club::CashBookConfig config;
  diz::club::MemberList list;

  // Seeds everything in one pass: session, optional vault, records in the cache, then the services
  // over them. With vaultOn false the optional vault stays empty and put hands that empty value to
  // asWritten, so both variants run through the same seeding code.
  explicit Dues(bool vaultOn = false) {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // The clock stands still at 2023-11-14 22:13:20 UTC, and its second function drops each
    // callback it is given. Work scheduled through this clock therefore never runs in the middle
    // of a measurement.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    // Both channels join the vault's space before the first put below, because put passes the
    // vault along with each list it writes.
    if (vaultOn) {
      vault.emplace(*graph, kSpace);
      vault->addChannel(kChannel);
      vault->addChannel(kListChannel);
    }
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // Builds one state event with the treasurer as sender and the shared fixed time. It captures
    // time by reference, so it must not outlive this constructor.
    const auto event = [&time](const QString& type, const QString& key, Json content) {
      return FetchedStateEvent{type, key, QStringLiteral("@kassenwart:hs"), std::move(content), time};
    };
    const char* rhythms[] = {"monatlich", "jaehrlich", "vierteljaehrlich"};
    QList<FetchedStateEvent> tiers;
    // Gives t0, t1 and t2 with 500, 1000 and 1500 cents and one rhythm each; i = 1 is t1 with 1000
    // cents, paid "jaehrlich".
    for (int i = 0; i < 3; ++i) {
      tiers.append(event(diz::club::kContributionTierType, QStringLiteral("t%1").arg(i),
                         Json{{"buch_id", "buch1"},
                              {"name", "Stufe " + std::to_string(i)},
                              {"betrag_cent", 500 * (i + 1)},
                              {"rhythmus", rhythms[i]}}));
    }
    QList<FetchedStateEvent> assignments;
    QList<FetchedStateEvent> entries;
    // Assignment, list entry and payments meet through the member id: the entry's state key is the
    // same text as the assignment's mitglied_id. For i = 7 that is "m7", with tier t1 (7 % 3) and
    // the assignment key "buch1_m7". Changing the form of the id in one place would leave entries
    // without their dues.
    for (int i = 0; i < kMembers; ++i) {
      const std::string member = "m" + std::to_string(i);
      Json content{{"buch_id", "buch1"}, {"mitglied_id", member}, {"stufe_id", "t" + std::to_string(i % 3)}};
      // Every fifth member, 100 of the 500, carries an "ab" value. The other 400 lack the key
      // altogether, so the records cover both cases.
      if (i % 5 == 0) content["ab"] = "2024-" + std::to_string(1 + i % 12) + "-10";
      assignments.append(event(diz::club::kContributionAssignmentType, QStringLiteral("buch1_m%1").arg(i), content));
      entries.append(event(
          diz::club::kMemberEntryType, QString::fromStdString(member),
          Json{{"liste_id", "liste1"}, {"werte", {{"nachname", "Muster" + std::to_string(i)}, {"vorname", "Max"}}}}));
    }
    QList<FetchedStateEvent> payments;
    // The member index repeats every 500 payments while the year runs through 2023, 2024 and 2025
    // by i % 3. As 500 is not a multiple of 3, a member's ten payments spread over all three
    // years, three or four in each. Payment p1234, for example, belongs to m234 and to 2024.
    for (int i = 0; i < kPayments; ++i) {
      payments.append(event(diz::club::kContributionPaymentType, QStringLiteral("p%1").arg(i),
                            Json{{"buch_id", "buch1"},
                                 {"mitglied_id", "m" + std::to_string(i % kMembers)},
                                 {"betrag_cent", 500},
                                 {"datum", "202" + std::to_string(3 + i % 3) + "-" + std::to_string(1 + i % 12) + "-" +
                                               std::to_string(1 + i % 28)}}));
    }
    // Writes one type of one room into the cache in the form asWritten gives it, so the callers
    // below need not know whether the vault is on.
    const auto put = [this](const QString& room, const QString& type, QList<FetchedStateEvent> events) {
      graph->stateCache().putType(room, type, diz::bench::asWritten(vault, room, std::move(events)));
    };
    put(kChannel, diz::club::kContributionTierType, tiers);
    put(kChannel, diz::club::kContributionAssignmentType, assignments);
    put(kChannel, diz::club::kContributionPaymentType, payments);
    // The entries go to a room of their own, so a draw reads from two rooms: the ledger's types
    // from kChannel and the names from kListChannel.
    put(kListChannel, diz::club::kMemberEntryType, entries);
    // books has to exist before service, which is built from *books.
    books = std::make_unique<diz::club::CashBookService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr);
    service = std::make_unique<diz::club::ContributionService>(graph->roomStateAccess(), *books);
    lists = std::make_unique<diz::club::MemberListService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr);
    // The book and the list are built in memory and not stored as state. Their ids must therefore
    // repeat the seeded "buch1" and "liste1", and config.memberListId must equal the id of list.
    config = diz::club::CashBookConfig::initial(QStringLiteral("buch1"), QStringLiteral("Vereinskasse"), kChannel);
    config.proRata = true;
    config.memberListId = QStringLiteral("liste1");
    list = diz::club::MemberList{QStringLiteral("liste1"), QStringLiteral("Mitglieder"), kListChannel,
                                 diz::club::defaultMemberColumns()};
  }
};

// Built on the first call and then shared by the benchmarks without a vault that only read. The
// library may call a benchmark function several times while it settles the iteration count; the
// static keeps the seeding from being repeated, and as callers fetch it before their loop, it is
// not timed.
Dues& dues() {
  static Dues made;
  return made;
}

void readStates(benchmark::State& state, Dues& d) {
  const auto readAll = [&d] {
    for (const QString& type : {diz::club::kContributionTierType, diz::club::kContributionAssignmentType,
                                diz::club::kContributionPaymentType}) {
      benchmark::DoNotOptimize(d.graph->roomStateAccess().readStates(kChannel, type));
    }
  };
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  readAll();
  for (auto _ : state) readAll();
  // Checked after the loop: a read that returns fewer than the 5,000 payments, for instance
  // because sealed ones were not opened, turns the result into an error and not into a good time.
  if (d.graph->roomStateAccess().readStates(kChannel, diz::club::kContributionPaymentType).size() != kPayments) {
    state.SkipWithError("payments missing");
  }
  state.counters["payments"] = kPayments;
}

void BM_ContributionReadStates(benchmark::State& state) { readStates(state, dues()); }
BENCHMARK(BM_ContributionReadStates)->Unit(benchmark::kMillisecond);

// The same reads of the sealed records once the vault has opened them.
void BM_ContributionReadStatesVaultOn(benchmark::State& state) {
  // A fixture of its own, seeded before the timed loop and so outside the measurement, but anew on
  // each call of this function.
  Dues d(true);
  readStates(state, d);
}
BENCHMARK(BM_ContributionReadStatesVaultOn)->Unit(benchmark::kMillisecond);

// The part of the draw that reads and groups the three types.
void BM_ContributionLedger(benchmark::State& state) {
  Dues& d = dues();
  for (auto _ : state) benchmark::DoNotOptimize(d.service->ledger(d.config));
  state.counters["payments"] = kPayments;
}
BENCHMARK(BM_ContributionLedger)->Unit(benchmark::kMillisecond);

// The member list's entries the draw reads, in display-name order.
void BM_ContributionEntries(benchmark::State& state) {
  Dues& d = dues();
  for (auto _ : state) benchmark::DoNotOptimize(d.lists->loadEntries(d.list));
  state.counters["members"] = kMembers;
}
BENCHMARK(BM_ContributionEntries)->Unit(benchmark::kMillisecond);

void BM_ContributionDuesDraw(benchmark::State& state) {
  Dues& d = dues();
  // A fixed day picks the fiscal year, so the result does not depend on the date of the run.
  const diz::club::CashBookPeriod year = d.config.fiscalYearOf(QDate(2024, 9, 1));
  // One whole draw. The ledger and the entries are fetched anew each time and the lambda keeps
  // nothing between calls, so every iteration pays for the reads as well as for the rows.
  const auto draw = [&d, &year] {
    const diz::club::ContributionLedger ledger = d.service->ledger(d.config);
    const QList<diz::club::ContributionRow> rows = diz::club::contributionRowsOf(
        d.lists->loadEntries(d.list), d.list, ledger, year, diz::club::eintrittsregelOf(d.config));
    return diz::club::contributionRowMaps(rows, d.config.currency, true);
  };
  // An empty result ends the run with an error, as a draw without rows would otherwise show up as
  // a very fast one.
  if (draw().isEmpty()) {
    state.SkipWithError("no open member");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(draw());
  state.counters["members"] = kMembers;
  state.counters["payments"] = kPayments;
}
BENCHMARK(BM_ContributionDuesDraw)->Unit(benchmark::kMillisecond);

// The same draw after the treasurer changed one payment, as a sync brings it; with the vault on
// the payment arrives sealed (sealing it is the treasurer's work, not measured).
void drawAfterOnePayment(benchmark::State& state, bool vaultOn) {
  // Never the shared dues(): the loop overwrites payments, and those changes would carry over into
  // the other benchmarks.
  Dues d(vaultOn);
  const diz::club::CashBookPeriod year = d.config.fiscalYearOf(QDate(2024, 9, 1));
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  // Set by each draw, so that the check after the loop can see the size of the last one.
  qsizetype rowCount = 0;
  const auto draw = [&d, &year, &rowCount] {
    const diz::club::ContributionLedger ledger = d.service->ledger(d.config);
    const QList<diz::club::ContributionRow> rows = diz::club::contributionRowsOf(
        d.lists->loadEntries(d.list), d.list, ledger, year, diz::club::eintrittsregelOf(d.config));
    rowCount = rows.size();
    benchmark::DoNotOptimize(diz::club::contributionRowMaps(rows, d.config.currency, true));
  };
  // The view drawn once before the change, as it stands on the screen.
  draw();
  int pass = 0;
  for (auto _ : state) {
    // Walks through the existing keys p0 to p4999 and starts over after 5,000 passes, so a payment
    // is replaced and none is added. The member is derived from i as in the seeding, which leaves
    // each payment with its member.
    const int i = pass % kPayments;
    // The amount runs from 501 to 507 and so never equals the seeded 500. It also differs when a
    // key comes round again: pass 0 writes 501 to p0 and pass 5000 writes 503, as 5000 % 7 is 2.
    // Every pass is thus a real change.
    const Json content{{"buch_id", "buch1"},
                       {"mitglied_id", "m" + std::to_string(i % kMembers)},
                       {"betrag_cent", 500 + 1 + pass % 7},
                       {"datum", "2024-03-" + std::to_string(1 + i % 28)}};
    ++pass;
    QList<FetchedStateEvent> change{FetchedStateEvent{diz::club::kContributionPaymentType, QStringLiteral("p%1").arg(i),
                                                      QStringLiteral("@kassenwart:hs"), content, time}};
    // The change must be applied before draw() in the same pass, otherwise the draw would show the
    // state of the pass before.
    diz::bench::applyChange(state, *d.graph, d.vault, kChannel, std::move(change));
    draw();
  }
  if (rowCount != kMembers) state.SkipWithError("a member's row is missing");
  state.counters["members"] = kMembers;
  state.counters["payments"] = kPayments;
}

void BM_ContributionDuesDrawAfterOnePayment(benchmark::State& state) { drawAfterOnePayment(state, false); }
BENCHMARK(BM_ContributionDuesDrawAfterOnePayment)->Unit(benchmark::kMillisecond);

void BM_ContributionDuesDrawAfterOnePaymentVaultOn(benchmark::State& state) { drawAfterOnePayment(state, true); }
BENCHMARK(BM_ContributionDuesDrawAfterOnePaymentVaultOn)->Unit(benchmark::kMillisecond);

}  // namespace
