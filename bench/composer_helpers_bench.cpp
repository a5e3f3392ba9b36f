// The composer's helpers at their sizes: the keyboard dictionary's suggest over 20,000 learned
// words (floor: one scan of the keys alone) and its pruning to 16,000; the encrypted file store's
// write and read of 15 MiB (floor: a plain file write and read of the same bytes, and the same
// bytes written atomically the way the store writes).

#include "backend/storage/in_memory_secure_store.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/storage/keyboard_dictionary.h"
#include "run_task.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using diz::chat::EncryptedFileStore;
using diz::chat::KeyboardDictionary;
using diz::testing::runTask;

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

std::shared_ptr<EncryptedFileStore> fileStore() {
  static std::shared_ptr<EncryptedFileStore> store = std::make_shared<EncryptedFileStore>(
      EncryptedFileStore::Options{std::make_shared<diz::backend::InMemorySecureStore>(),
                                  scratch().filePath(QStringLiteral("encrypted_media")), nullptr});
  return store;
}

QString wordNumber(int i) {
  QString word;
  for (int n = i; word.size() < 5 || n > 0; n /= 26) word += QChar(u'a' + n % 26);
  return word;
}

// 20,000 words, each used twice (so all are candidates), without a word list.
std::unique_ptr<KeyboardDictionary> fullDictionary(int words) {
  KeyboardDictionary::Parts parts{fileStore(),
                                  scratch().filePath(QStringLiteral("none")),
                                  [] { return QStringLiteral("xx"); },
                                  {}};
  auto dictionary = std::make_unique<KeyboardDictionary>(std::move(parts));
  runTask(dictionary->ensureLoaded());
  for (int i = 0; i < words; ++i) {
    dictionary->learnWord(wordNumber(i), std::nullopt);
    dictionary->learnWord(wordNumber(i), std::nullopt);
  }
  return dictionary;
}

void BM_Suggest20000(benchmark::State& state) {
  auto dictionary = fullDictionary(KeyboardDictionary::kMaxWords);
  for (auto _ : state) benchmark::DoNotOptimize(dictionary->suggest(QStringLiteral("ab"), std::nullopt));
}
BENCHMARK(BM_Suggest20000)->Unit(benchmark::kMicrosecond);

// The floor: one pass over the keys with the prefix test alone.
void BM_ScanKeys20000(benchmark::State& state) {
  auto dictionary = fullDictionary(KeyboardDictionary::kMaxWords);
  const QString prefix = QStringLiteral("ab");
  for (auto _ : state) {
    int matches = 0;
    for (auto it = dictionary->words().cbegin(); it != dictionary->words().cend(); ++it) {
      if (it.key().startsWith(prefix)) ++matches;
    }
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_ScanKeys20000)->Unit(benchmark::kMicrosecond);

// The 20,001st word prunes the dictionary to 16,000.
void BM_PruneTo16000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto dictionary = fullDictionary(KeyboardDictionary::kMaxWords);
    state.ResumeTiming();
    dictionary->learnWord(QStringLiteral("zuletzt"), std::nullopt);
    benchmark::DoNotOptimize(dictionary->wordCount());
  }
}
BENCHMARK(BM_PruneTo16000)->Unit(benchmark::kMillisecond)->Iterations(5);

const QByteArray& fifteenMiB() {
  static const QByteArray bytes(15 * 1024 * 1024, 'x');
  return bytes;
}

void BM_StoreWrite15MiB(benchmark::State& state) {
  for (auto _ : state) runTask(fileStore()->writeFile(QStringLiteral("gross.bin"), fifteenMiB()));
}
BENCHMARK(BM_StoreWrite15MiB)->Unit(benchmark::kMillisecond);

void BM_StoreRead15MiB(benchmark::State& state) {
  runTask(fileStore()->writeFile(QStringLiteral("gross.bin"), fifteenMiB()));
  for (auto _ : state) benchmark::DoNotOptimize(runTask(fileStore()->readFile(QStringLiteral("gross.bin"))));
}
BENCHMARK(BM_StoreRead15MiB)->Unit(benchmark::kMillisecond);

// The floor: the same bytes written and read as a plain file.
void BM_PlainWrite15MiB(benchmark::State& state) {
  const QString path = scratch().filePath(QStringLiteral("plain.bin"));
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(fifteenMiB());
    file.close();
  }
}
BENCHMARK(BM_PlainWrite15MiB)->Unit(benchmark::kMillisecond);

// The store's writes are atomic and reach the disk before they count as done: the same bytes
// written the same way show how much of a write is the file system's.
void BM_PlainAtomicWrite15MiB(benchmark::State& state) {
  const QString path = scratch().filePath(QStringLiteral("plain_atomic.bin"));
  for (auto _ : state) {
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(fifteenMiB());
    benchmark::DoNotOptimize(file.commit());
  }
}
BENCHMARK(BM_PlainAtomicWrite15MiB)->Unit(benchmark::kMillisecond);

void BM_PlainRead15MiB(benchmark::State& state) {
  const QString path = scratch().filePath(QStringLiteral("plain.bin"));
  {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(fifteenMiB());
  }
  for (auto _ : state) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(file.readAll());
  }
}
BENCHMARK(BM_PlainRead15MiB)->Unit(benchmark::kMillisecond);

}  // namespace
