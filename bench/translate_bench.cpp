// translate over the whole table, in a language that looks every text up and in German, which
// only fills placeholders; one start step without work, to show what a step costs the start.

#include "app/i18n.h"
#include "app/start/foreground_timeout.h"
#include "app/start/start_steps.h"
#include "app/text/app_language.h"
#include "app/text/translation_table.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

using diz::app::AppLanguage;

QStringList allKeys() {
  QStringList keys = diz::app::translationTable().keys();
  keys.sort();
  return keys;
}

void translateTable(benchmark::State& state, AppLanguage language) {
  diz::app::setCurrentLanguage(language);
  const QStringList keys = allKeys();
  const QVariantMap values{{QStringLiteral("n"), 3}, {QStringLiteral("m"), 7}};
  for (auto _ : state) {
    for (const QString& key : keys) benchmark::DoNotOptimize(diz::app::I18n::translate(key, values));
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
  state.counters["keys"] = static_cast<double>(keys.size());
}

void BM_TranslateWholeTableFrench(benchmark::State& state) { translateTable(state, AppLanguage::french); }
void BM_TranslateWholeTableGerman(benchmark::State& state) { translateTable(state, AppLanguage::german); }

// The floor: the hash lookup alone, without the copy and the fill.
void BM_TableLookupOnly(benchmark::State& state) {
  const QStringList keys = allKeys();
  const QHash<QString, diz::app::TranslationRow>& table = diz::app::translationTable();
  for (auto _ : state) {
    for (const QString& key : keys) benchmark::DoNotOptimize(table.constFind(key));
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
}

// A step whose action has nothing to do: the cost the step machinery adds to the start.
void BM_EmptyStartStep(benchmark::State& state) {
  diz::app::StepTicks ticks;
  diz::app::AppLifecycle lifecycle;
  const diz::app::StepTiming timing{&ticks, &lifecycle, [] { return qint64{0}; }};
  const diz::app::StepAction nothing = []() -> QCoro::Task<void> { co_return; };
  for (auto _ : state) {
    bool done = false;
    [](QCoro::Task<void> step, bool* finished) -> QCoro::Task<void> {
      co_await std::move(step);
      *finished = true;
    }(diz::app::runStartupStep(QStringLiteral("Leer"), nothing, diz::app::kDefaultStepLimit, timing), &done);
    if (!done) QCoreApplication::processEvents();
    benchmark::DoNotOptimize(done);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_TranslateWholeTableFrench);
BENCHMARK(BM_TranslateWholeTableGerman);
BENCHMARK(BM_TableLookupOnly);
BENCHMARK(BM_EmptyStartStep);

}  // namespace
