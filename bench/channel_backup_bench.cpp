// What the backup before a wipe adds to reading the channel: the channel holds 5,000 protected
// app entries (ten plugin types of 500) and a cash book's 10,000 protected bookings; the vault
// decrypts them all (its decryption cache empty, as after a start) and the bookings are read into
// their records, then the builders make the
// state JSON of the 5,000 entries and the cash-book CSV of the 10,000 bookings. Goal: the
// builders add less than 25 % to the decryption; the "ratio" counter is their time over it.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/club/cashbook/cash_book_records.h"
#include "spaces/channel_backup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kTypes = 10;
constexpr int kItemsPerType = 500;
constexpr int kBookings = 10000;
const QString kChannel = QStringLiteral("!kasse:hs");
const QString kBookingType = QStringLiteral("com.diz.kasse.buchung");

QString typeOf(int t) { return QStringLiteral("com.diz.plugin%1").arg(t); }
// The number is padded to five digits, so 7 gives "eintrag00007". App entries and bookings share
// these keys; only the event type keeps them apart.
QString keyOf(int i) { return QStringLiteral("eintrag%1").arg(i, 5, 10, QLatin1Char('0')); }

// One account with a single protected channel, filled in the constructor. decrypt() and build()
// are the two halves that the benchmarks time, together or apart.
struct Channel {
  std::shared_ptr<AccountGraph> graph;
  // The entries are encrypted with this ring's current key and carry its id, so the same ring has
  // to be the one announced in the channel state and stored for the channel.
  VaultKeyRing ring = VaultKeyRing::createFresh();
  diz::club::CashBookConfig book;

  Channel() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // Time stands still at one instant, and the second function drops the callback it is given, so
    // nothing handed to this clock for later ever runs.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    StateCache& cache = graph->stateCache();
    cache.putType(
        kChannel, QStringLiteral("com.diz.vault"),
        {FetchedStateEvent{QStringLiteral("com.diz.vault"), QString(), QStringLiteral("@me:hs"),
                           Json{{"enabled", true}, {"current_kid", ring.currentKid.toStdString()}}, QDateTime()}});
    const QByteArray key = ring.currentKey();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    for (int t = 0; t < kTypes; ++t) {
      QList<FetchedStateEvent> items;
      for (int i = 0; i < kItemsPerType; ++i) {
        const Json content{{"titel", "Eintrag " + std::to_string(i)},
                           {"notiz", "Lagerbestand geprüft, Kasse gezählt, Schlüssel übergeben"},
                           {"betrag", i * 3},
                           {"erledigt", i % 2 == 0},
                           {"order", i}};
        // Type, channel and state key go into the encryption as well as into the event, and the
        // two sets must agree: the entry is later read back under the event's values.
        items.append(
            FetchedStateEvent{typeOf(t), keyOf(i), QStringLiteral("@other:hs"),
                              encryptStateContent(content, typeOf(t), key, ring.currentKid, kChannel, keyOf(i)), time});
      }
      cache.putType(kChannel, typeOf(t), items);
    }
    QList<FetchedStateEvent> bookings;
    for (int i = 0; i < kBookings; ++i) {
      const Json content{{"buch_id", "buch1"},
                         {"datum", "2024-" + std::to_string(1 + i % 12) + "-" + std::to_string(1 + i % 28)},
                         {"konto_id", i % 3 == 0 ? "bank" : "kasse"},
                         {"betrag_cent", 100 + i},
                         {"art", i % 2 == 0 ? "einnahme" : "ausgabe"},
                         {"kategorie", "Veranstaltungen"},
                         {"zweck", "Sommerfest; Getränke und Grillgut"}};
      bookings.append(FetchedStateEvent{
          kBookingType, keyOf(i), QStringLiteral("@kassenwart:hs"),
          encryptStateContent(content, kBookingType, key, ring.currentKid, kChannel, keyOf(i)), time});
    }
    cache.putType(kChannel, kBookingType, bookings);
    // The account ids "kasse" and "bank" are the ones the bookings name in konto_id, and "buch1"
    // is their buch_id. Every third booking is on "bank": 3,334 of the 10,000.
    book = diz::club::CashBookConfig::fromJson(QStringLiteral("buch1"),
                                               Json::parse(R"({"name": "Vereinskasse", "ziel_id": "!kasse:hs",
                        "konten": [{"id": "kasse", "name": "Barkasse"}, {"id": "bank", "name": "Girokonto"}]})"));
    // A constructor cannot await, so the task has to be finished when the call returns. If it is
    // not, the throw stops the run before anything is read without a stored key ring.
    const QCoro::Task<void> stored = graph->vaultRingStore().storeRing(kChannel, ring);
    if (!stored.isReady()) throw std::runtime_error("the ring was not stored at once");
  }

  struct Read {
    QList<diz::rooms::ChannelStateItem> items;
    QList<diz::club::CashBooking> bookings;
  };

  // Everything decrypted through the state door and the bookings read into their records, as
  // the backup reads them (fetchBookings).
  Read decrypt() {
    // Without this, the second and later calls could be served from the vault's cache; the
    // decryption would look too cheap and the ratio too high.
    graph->roomVault().clearCaches();
    Read read;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // The map returned for a type holds only keys and contents, so sender and time are filled in
    // with the fixed values the constructor used.
    for (int t = 0; t < kTypes; ++t) {
      const StateContentMap contents = graph->roomStateAccess().readStates(kChannel, typeOf(t));
      for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        read.items.append({typeOf(t), it.key(), QStringLiteral("@other:hs"), time, it.value()});
    }
    const StateContentMap bookings = graph->roomStateAccess().readStates(kChannel, kBookingType);
    read.bookings.reserve(bookings.size());
    for (auto it = bookings.cbegin(); it != bookings.cend(); ++it)
      read.bookings.append(diz::club::CashBooking::fromJson(it.key(), it.value()));
    return read;
  }

  // The two files.
  qsizetype build(const Read& read) const {
    const std::optional<QByteArray> json =
        diz::rooms::channelStateJsonOf(kChannel, QStringLiteral("Kasse"), read.items);
    const QString csv = diz::rooms::buildCashBookCsv(book, read.bookings);
    return (json ? json->size() : 0) + csv.size();
  }
};

// Built at the first call and shared by the three benchmarks, so the 15,000 encryptions happen
// once and outside every timed loop.
Channel& channel() {
  static Channel made;
  return made;
}

void BM_BackupBuildersOverDecryption(benchmark::State& state) {
  Channel& c = channel();
  // An untimed pass that checks the counts, 10 * 500 = 5,000 entries and 10,000 bookings. With
  // entries missing, the ratio would compare less work than it claims.
  const Channel::Read first = c.decrypt();
  if (first.items.size() != kTypes * kItemsPerType || first.bookings.size() != kBookings) {
    state.SkipWithError("not every entry decrypted");
    return;
  }
  double decryptSeconds = 0;
  double buildSeconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    // The result lives until the end of the loop body, so freeing it falls after the last clock
    // reading and counts for neither side.
    const Channel::Read read = c.decrypt();
    const auto between = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(c.build(read));
    const auto end = std::chrono::steady_clock::now();
    decryptSeconds += std::chrono::duration<double>(between - begin).count();
    const double built = std::chrono::duration<double>(end - between).count();
    buildSeconds += built;
    // Only the builders' time is reported as the benchmark's time; the decryption shows up in the
    // counters alone. The run therefore lasts much longer than the reported times add up to.
    state.SetIterationTime(built);
  }
  state.counters["entries"] = kTypes * kItemsPerType;
  state.counters["bookings"] = kBookings;
  state.counters["decrypt_ms"] = decryptSeconds * 1000.0 / double(state.iterations());
  // Taken from the sums over all iterations, not as a mean of single ratios: 30 ms of building
  // over 150 ms of decryption gives 0.2, within the goal of 0.25.
  state.counters["ratio"] = buildSeconds / decryptSeconds;
}
// UseManualTime makes the library take the value from SetIterationTime instead of timing the whole
// loop body, decryption included.
BENCHMARK(BM_BackupBuildersOverDecryption)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Each builder on its own, over the same decrypted entries.
void BM_StateJson5000(benchmark::State& state) {
  Channel& c = channel();
  // Decrypted once before the loop, so the iterations measure the JSON builder alone on unchanged
  // input.
  const Channel::Read read = c.decrypt();
  for (auto _ : state)
    benchmark::DoNotOptimize(diz::rooms::channelStateJsonOf(kChannel, QStringLiteral("Kasse"), read.items));
}
BENCHMARK(BM_StateJson5000)->Unit(benchmark::kMillisecond);

void BM_CashBookCsv10000(benchmark::State& state) {
  Channel& c = channel();
  const Channel::Read read = c.decrypt();
  for (auto _ : state) benchmark::DoNotOptimize(diz::rooms::buildCashBookCsv(c.book, read.bookings));
}
BENCHMARK(BM_CashBookCsv10000)->Unit(benchmark::kMillisecond);

}  // namespace
