// The cash book's figures of one draw: a book with 10,000 bookings on 4 accounts in its channel's
// state, the year's bookings, the four balances at the year's end, the total and the year's
// result, read and parsed once (goal: under 5 ms), also after one booking changed, there also with
// the book's channel in a space whose vault is on and its bookings sealed. The receipt parser over
// 200 lines (goal: under 2 ms). Both beside one readStates of the same bookings alone, the floor
// every draw pays.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/cashbook/receipt_parser.h"
#include "vault_space.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kBookings = 10000;
const QString kChannel = QStringLiteral("!kasse:hs");
const QString kSpace = QStringLiteral("!verein:hs");

struct Book {
  std::shared_ptr<AccountGraph> graph;
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::club::CashBookService> service;
  diz::club::CashBookConfig config;

  explicit Book(bool vaultOn = false) {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    if (vaultOn) {
      vault.emplace(*graph, kSpace);
      vault->addChannel(kChannel);
    }
    const char* accounts[] = {"kasse", "bank", "sparbuch", "paypal"};
    QList<FetchedStateEvent> bookings;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    for (int i = 0; i < kBookings; ++i) {
      Json content{{"buch_id", "buch1"},
                   {"datum", "202" + std::to_string(3 + i % 3) + "-" + std::to_string(1 + i % 12) + "-" +
                                 std::to_string(1 + i % 28)},
                   {"konto_id", accounts[i % 4]},
                   {"betrag_cent", 100 + i},
                   {"art", i % 7 == 0 ? "umbuchung" : (i % 2 == 0 ? "einnahme" : "ausgabe")},
                   {"kategorie", "Veranstaltungen"},
                   {"zweck", "Sommerfest; Getränke und Grillgut"}};
      if (i % 7 == 0) content["ziel_konto_id"] = accounts[(i + 1) % 4];
      bookings.append(FetchedStateEvent{diz::club::kCashBookingType, QStringLiteral("b%1").arg(i),
                                        QStringLiteral("@kassenwart:hs"), content, time});
    }
    graph->stateCache().putType(kChannel, diz::club::kCashBookingType,
                                diz::bench::asWritten(vault, kChannel, std::move(bookings)));
    service = std::make_unique<diz::club::CashBookService>(graph->roomStateAccess(), graph->roomsFacade(), nullptr);
    config = diz::club::CashBookConfig::initial(QStringLiteral("buch1"), QStringLiteral("Vereinskasse"), kChannel);
    config.accounts.append({QStringLiteral("sparbuch"), QStringLiteral("Sparbuch"), 0});
    config.accounts.append({QStringLiteral("paypal"), QStringLiteral("PayPal"), 0});
    config.yearStartMonth = 7;
  }
};

Book& book() {
  static Book made;
  return made;
}

void BM_BookingsReadStates10000(benchmark::State& state) {
  Book& b = book();
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.graph->roomStateAccess().readStates(kChannel, diz::club::kCashBookingType));
  }
  state.counters["bookings"] = kBookings;
}
BENCHMARK(BM_BookingsReadStates10000)->Unit(benchmark::kMillisecond);

void BM_CashBookDraw10000(benchmark::State& state) {
  Book& b = book();
  const diz::club::CashBookPeriod year = b.config.fiscalYearOf(QDate(2024, 9, 1));
  if (b.service->drawFigures(b.config, year).yearBookings.isEmpty()) {
    state.SkipWithError("no booking in the year");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(b.service->drawFigures(b.config, year));
  state.counters["bookings"] = kBookings;
  state.counters["accounts"] = double(b.config.accounts.size());
}
BENCHMARK(BM_CashBookDraw10000)->Unit(benchmark::kMillisecond);

// One booking arrived changed by a sync (the change itself not timed), then one readStates alone:
// the floor of the draw after a change.
void changeOneBooking(Book& b, diz::club::CashBooking& changed, qint64 cents) {
  changed.amountCents = cents;
  b.graph->stateCache().applyStateEvents(
      kChannel, diz::bench::asWritten(
                    b.vault, kChannel,
                    {FetchedStateEvent{diz::club::kCashBookingType, changed.id, QStringLiteral("@kassenwart:hs"),
                                       changed.toJson(), QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)}}));
}

void readStatesAfterOneChange(benchmark::State& state, Book& b) {
  diz::club::CashBooking changed = b.service->loadBookings(b.config).first();
  const qint64 amount = changed.amountCents;
  qint64 step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    changeOneBooking(b, changed, amount + (++step % 2));
    state.ResumeTiming();
    benchmark::DoNotOptimize(b.graph->roomStateAccess().readStates(kChannel, diz::club::kCashBookingType));
  }
  if (b.graph->roomStateAccess().readStates(kChannel, diz::club::kCashBookingType).size() != kBookings) {
    state.SkipWithError("a booking was not read");
  }
  state.counters["bookings"] = kBookings;
}

void BM_BookingsReadStatesAfterOneChange10000(benchmark::State& state) { readStatesAfterOneChange(state, book()); }
BENCHMARK(BM_BookingsReadStatesAfterOneChange10000)->Unit(benchmark::kMillisecond);

// The same with the bookings sealed in a space whose vault is on: the floor of the sealed draw.
void BM_BookingsReadStatesAfterOneChangeVaultOn10000(benchmark::State& state) {
  Book b(true);
  readStatesAfterOneChange(state, b);
}
BENCHMARK(BM_BookingsReadStatesAfterOneChangeVaultOn10000)->Unit(benchmark::kMillisecond);

// The draw after one booking arrived changed by a sync (the change itself, and with the vault on
// its sealing, not timed): the other 9,999 bookings are not parsed again.
void drawAfterOneChange(benchmark::State& state, Book& b) {
  const diz::club::CashBookPeriod year = b.config.fiscalYearOf(QDate(2024, 9, 1));
  diz::club::CashBooking changed = b.service->loadBookings(b.config).first();
  const qint64 amount = changed.amountCents;
  qint64 step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    changeOneBooking(b, changed, amount + (++step % 2));
    state.ResumeTiming();
    benchmark::DoNotOptimize(b.service->drawFigures(b.config, year));
  }
  if (b.service->loadBookings(b.config).size() != kBookings) state.SkipWithError("a booking went missing");
  state.counters["bookings"] = kBookings;
}

void BM_CashBookDrawAfterOneChange10000(benchmark::State& state) { drawAfterOneChange(state, book()); }
BENCHMARK(BM_CashBookDrawAfterOneChange10000)->Unit(benchmark::kMillisecond);

void BM_CashBookDrawAfterOneChangeVaultOn10000(benchmark::State& state) {
  Book b(true);
  drawAfterOneChange(state, b);
}
BENCHMARK(BM_CashBookDrawAfterOneChangeVaultOn10000)->Unit(benchmark::kMillisecond);

QStringList receiptLines() {
  QStringList lines{QStringLiteral("REWE Markt GmbH"), QStringLiteral("Hauptstr. 5, 80331 München"),
                    QStringLiteral("Tel. 089 123456")};
  for (int i = 0; lines.size() < 192; ++i) {
    lines.append(QStringLiteral("Artikel %1   %2,%3 A").arg(i).arg(1 + i % 40).arg(10 + i % 90));
  }
  lines << QStringLiteral("SUMME EUR 1.234,56") << QStringLiteral("Geg. Bar 1.300,00")
        << QStringLiteral("Rückgeld 65,44") << QStringLiteral("MwSt 19% 197,11") << QStringLiteral("MwSt 7% 12,30")
        << QStringLiteral("Netto 1.025,15") << QStringLiteral("12.06.2025 10:41") << QStringLiteral("Danke!");
  return lines;
}

void BM_ReceiptParse200(benchmark::State& state) {
  const QStringList lines = receiptLines();
  if (diz::club::parseReceiptText(lines).totalCents != 123456) {
    state.SkipWithError("the total was not found");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(diz::club::parseReceiptText(lines));
  state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_ReceiptParse200)->Unit(benchmark::kMillisecond);

}  // namespace
