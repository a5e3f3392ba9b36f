// What a warm start pays for protected room state: the cache holds 5,000 envelopes (ten plugin
// types of 500 items, as the stored snapshots give them back), the space ring is loaded, the
// vault's decryption cache is empty; every type is read once through RoomStateAccess. Goal:
// under 50 ms for all 5,000. The floor is OpenSSL's AES-256-GCM alone on the same nonces,
// ciphertexts and additional data; the "ratio" counter is the read's time over the floor's.
// Besides: one sealed type read again unchanged (the kept answer) and through the vault's whole
// road, and a sealed type of 500 or 5,000 items read after one item changed, against the same read
// of plain items after the same change.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kTypes = 10;
constexpr int kItemsPerType = 500;
const QString kSpace = QStringLiteral("!verein:hs");

QString typeOf(int t) { return QStringLiteral("com.diz.plugin%1").arg(t); }
QString keyOf(int i) { return QStringLiteral("eintrag%1").arg(i, 4, 10, QLatin1Char('0')); }

// One envelope's parts as the cipher sees them.
struct Sealed {
  QByteArray nonce;
  QByteArray cipherText;
  QByteArray tag;
  QByteArray aad;
};

struct WarmStart {
  std::shared_ptr<AccountGraph> graph;
  VaultKeyRing ring = VaultKeyRing::createFresh();
  std::vector<Sealed> sealed;

  WarmStart() {
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs");
    // Notices would need an event loop; the reads are what is measured.
    options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                          [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
    graph = AccountGraph::create(std::move(options));
    graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
    StateCache& cache = graph->stateCache();
    cache.putType(
        kSpace, QStringLiteral("com.diz.vault"),
        {FetchedStateEvent{QStringLiteral("com.diz.vault"), QString(), QStringLiteral("@me:hs"),
                           Json{{"enabled", true}, {"current_kid", ring.currentKid.toStdString()}}, QDateTime()}});
    const QByteArray key = ring.currentKey();
    for (int t = 0; t < kTypes; ++t) {
      QList<FetchedStateEvent> items;
      for (int i = 0; i < kItemsPerType; ++i) {
        const Json content{{"titel", "Eintrag " + std::to_string(i)},
                           {"notiz", "Lagerbestand geprüft, Kasse gezählt, Schlüssel übergeben"},
                           {"betrag", i * 3},
                           {"erledigt", i % 2 == 0},
                           {"order", i}};
        const Json envelope = encryptStateContent(content, typeOf(t), key, ring.currentKid, kSpace, keyOf(i));
        const QByteArray all = QByteArray::fromBase64(QByteArray::fromStdString(envelope["ct"].get<std::string>()));
        sealed.push_back({QByteArray::fromBase64(QByteArray::fromStdString(envelope["iv"].get<std::string>())),
                          all.left(all.size() - 16), all.right(16), vaultAad(kSpace, typeOf(t), keyOf(i))});
        items.append(FetchedStateEvent{typeOf(t), keyOf(i), QStringLiteral("@other:hs"), envelope, QDateTime()});
      }
      cache.putType(kSpace, typeOf(t), items);
    }
    // The ring as the secure store gives it back at start; the store in memory answers at once.
    const QCoro::Task<void> stored = graph->vaultRingStore().storeRing(kSpace, ring);
    if (!stored.isReady()) throw std::runtime_error("the ring was not stored at once");
  }

  // Nothing kept, as on a warm start (what was kept is freed here, outside the timed reads).
  void clear() { graph->roomStateAccess().clearVaultCaches(); }
  // Every type read once; answers the items that came out in plain.
  int readTypes() {
    int plain = 0;
    for (int t = 0; t < kTypes; ++t) plain += int(graph->roomStateAccess().readStates(kSpace, typeOf(t)).size());
    return plain;
  }
  int readAll() {
    clear();
    return readTypes();
  }
  // The same through the vault's whole road, as every read of a sealed type took it before its
  // opened items were kept.
  int readTypesWhole() {
    int plain = 0;
    for (int t = 0; t < kTypes; ++t) plain += int(graph->roomVault().readCachedStates(kSpace, typeOf(t)).size());
    return plain;
  }

  // The floor: the cipher alone over the same bytes.
  void decryptAlone() const {
    const QByteArray key = ring.currentKey();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // The fastest form: one fetched cipher, one context for all.
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    std::vector<unsigned char> out(4096);
    const auto bytes = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    for (const Sealed& s : sealed) {
      int written = 0;
      int last = 0;
      QByteArray tag = s.tag;
      if (EVP_DecryptInit_ex(context, cipher, nullptr, bytes(key), bytes(s.nonce)) != 1 ||
          EVP_DecryptUpdate(context, nullptr, &written, bytes(s.aad), int(s.aad.size())) != 1 ||
          EVP_DecryptUpdate(context, out.data(), &written, bytes(s.cipherText), int(s.cipherText.size())) != 1 ||
          EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1 ||
          EVP_DecryptFinal_ex(context, out.data() + written, &last) != 1) {
        EVP_CIPHER_CTX_free(context);
        throw std::runtime_error("floor decryption failed");
      }
      benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
  }
};

WarmStart& warmStart() {
  static WarmStart start;
  return start;
}

void BM_WarmStartDecrypt5000(benchmark::State& state) {
  WarmStart& start = warmStart();
  if (start.readAll() != kTypes * kItemsPerType) {
    state.SkipWithError("not every item decrypted");
    return;
  }
  double readSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    start.clear();
    const auto begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(start.readTypes());
    const auto between = std::chrono::steady_clock::now();
    start.decryptAlone();
    const auto end = std::chrono::steady_clock::now();
    const double read = std::chrono::duration<double>(between - begin).count();
    readSeconds += read;
    floorSeconds += std::chrono::duration<double>(end - between).count();
    state.SetIterationTime(read);
  }
  state.counters["events"] = kTypes * kItemsPerType;
  state.counters["floor_ms"] = floorSeconds * 1000.0 / double(state.iterations());
  state.counters["ratio"] = readSeconds / floorSeconds;
}
BENCHMARK(BM_WarmStartDecrypt5000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WarmStartWholeRead5000(benchmark::State& state) {
  WarmStart& start = warmStart();
  for (auto _ : state) {
    start.clear();
    const auto begin = std::chrono::steady_clock::now();
    if (start.readTypesWhole() != kTypes * kItemsPerType) {
      state.SkipWithError("not every item decrypted");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["events"] = kTypes * kItemsPerType;
}
BENCHMARK(BM_WarmStartWholeRead5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A screen's read of one sealed type of 500 items once the vault has opened them, unchanged
// since the last read: the kept answer again.
void BM_SealedTypeReadWarm500(benchmark::State& state) {
  WarmStart& start = warmStart();
  if (start.readAll() != kTypes * kItemsPerType) {
    state.SkipWithError("not every item decrypted");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(start.graph->roomStateAccess().readStates(kSpace, typeOf(0)).size());
  }
}
BENCHMARK(BM_SealedTypeReadWarm500)->Unit(benchmark::kMillisecond);

// The same read as the vault's whole road takes it (every item looked up in the decryption
// cache and copied out), which every read of a sealed type took before the opened items were
// followed one by one.
void BM_SealedTypeWholeReadWarm500(benchmark::State& state) {
  WarmStart& start = warmStart();
  if (start.readAll() != kTypes * kItemsPerType) {
    state.SkipWithError("not every item decrypted");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(start.graph->roomVault().readCachedStates(kSpace, typeOf(0)).size());
  }
}
BENCHMARK(BM_SealedTypeWholeReadWarm500)->Unit(benchmark::kMillisecond);

// One type of n items, sealed in the vault space and plain in a room without vault, with two
// versions of one item to change it by.
struct OneChange {
  static inline const QString kPlainRoom = QStringLiteral("!klar:hs");
  QString type;
  int items = 0;
  std::vector<FetchedStateEvent> sealedVersions;
  std::vector<FetchedStateEvent> plainVersions;

  explicit OneChange(int n) : type(QStringLiteral("com.diz.folge%1").arg(n)), items(n) {
    WarmStart& start = warmStart();
    const QByteArray key = start.ring.currentKey();
    QList<FetchedStateEvent> sealed;
    QList<FetchedStateEvent> plain;
    const auto content = [](int i, int round) {
      return Json{{"titel", "Eintrag " + std::to_string(i)},
                  {"notiz", "Lagerbestand geprüft, Kasse gezählt, Schlüssel übergeben"},
                  {"betrag", i * 3 + round},
                  {"erledigt", i % 2 == 0},
                  {"order", i}};
    };
    const auto sealedOf = [&](int i, int round) {
      return FetchedStateEvent{
          type, keyOf(i), QStringLiteral("@other:hs"),
          encryptStateContent(content(i, round), type, key, start.ring.currentKid, kSpace, keyOf(i)), QDateTime()};
    };
    const auto plainOf = [&](int i, int round) {
      return FetchedStateEvent{type, keyOf(i), QStringLiteral("@other:hs"), content(i, round), QDateTime()};
    };
    for (int i = 0; i < n; ++i) {
      sealed.append(sealedOf(i, 0));
      plain.append(plainOf(i, 0));
    }
    start.graph->stateCache().putType(kSpace, type, sealed);
    start.graph->stateCache().putType(kPlainRoom, type, plain);
    // The item in the middle changes, back and forth.
    for (int round = 1; round <= 2; ++round) {
      sealedVersions.push_back(sealedOf(n / 2, round));
      plainVersions.push_back(plainOf(n / 2, round));
    }
  }
};

// A type of n sealed items read again after one of them changed (the decryption of the changed
// item included), against the same read of the plain items of a room without vault after the same
// change (the floor, measured in the same iterations). Only the reads are timed, not the changes.
void BM_SealedTypeReadAfterOneChange(benchmark::State& state) {
  WarmStart& start = warmStart();
  const int n = int(state.range(0));
  OneChange change(n);
  RoomStateAccess& access = start.graph->roomStateAccess();
  StateCache& cache = start.graph->stateCache();
  if (access.readStates(kSpace, change.type).size() != n ||
      access.readStates(OneChange::kPlainRoom, change.type).size() != n) {
    state.SkipWithError("not every item read");
    return;
  }
  double readSeconds = 0;
  double floorSeconds = 0;
  std::size_t round = 0;
  for (auto _ : state) {
    const std::size_t version = round++ % 2;
    cache.applyStateEvents(kSpace, {change.sealedVersions[version]});
    cache.applyStateEvents(OneChange::kPlainRoom, {change.plainVersions[version]});
    const auto begin = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(access.readStates(kSpace, change.type).size());
    const auto between = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(access.readStates(OneChange::kPlainRoom, change.type).size());
    const auto end = std::chrono::steady_clock::now();
    const double read = std::chrono::duration<double>(between - begin).count();
    readSeconds += read;
    floorSeconds += std::chrono::duration<double>(end - between).count();
    state.SetIterationTime(read);
  }
  state.counters["items"] = n;
  state.counters["floor_ms"] = floorSeconds * 1000.0 / double(state.iterations());
  state.counters["ratio"] = readSeconds / floorSeconds;
}
BENCHMARK(BM_SealedTypeReadAfterOneChange)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same change read through the vault's whole road, which every read of a sealed type took
// before its opened items were followed one by one.
void BM_SealedTypeWholeReadAfterOneChange(benchmark::State& state) {
  WarmStart& start = warmStart();
  const int n = int(state.range(0));
  OneChange change(n);
  RoomVault& vault = start.graph->roomVault();
  if (vault.readCachedStates(kSpace, change.type).size() != n) {
    state.SkipWithError("not every item read");
    return;
  }
  std::size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    start.graph->stateCache().applyStateEvents(kSpace, {change.sealedVersions[round++ % 2]});
    state.ResumeTiming();
    benchmark::DoNotOptimize(vault.readCachedStates(kSpace, change.type).size());
  }
  state.counters["items"] = n;
}
BENCHMARK(BM_SealedTypeWholeReadAfterOneChange)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_AesGcmAlone5000(benchmark::State& state) {
  WarmStart& start = warmStart();
  for (auto _ : state) start.decryptAlone();
  state.counters["events"] = kTypes * kItemsPerType;
}
BENCHMARK(BM_AesGcmAlone5000)->Unit(benchmark::kMillisecond);

}  // namespace
