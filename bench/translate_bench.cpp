// translate over the whole table, in a language that looks every text up and in German, which
// only fills placeholders; one start step without work, to show what a step costs the start.

#include "app/start/foreground_timeout.h"
#include "app/start/start_steps.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/translation_table.h"

#include <QCoreApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

using diz::ui::AppLanguage;

QStringList allKeys() {
  QStringList keys = diz::ui::translationTable().keys();
  keys.sort();
  return keys;
}

void translateTable(benchmark::State& state, AppLanguage language) {
  diz::ui::setCurrentLanguage(language);
  const QStringList keys = allKeys();
  const QVariantMap values{{QStringLiteral("n"), 3}, {QStringLiteral("m"), 7}};
  for (auto _ : state) {
    for (const QString& key : keys) benchmark::DoNotOptimize(diz::ui::I18n::translate(key, values));
  }
  state.SetItemsProcessed(state.iterations() * keys.size());
  state.counters["keys"] = static_cast<double>(keys.size());
}

void BM_TranslateWholeTableFrench(benchmark::State& state) { translateTable(state, AppLanguage::french); }
void BM_TranslateWholeTableGerman(benchmark::State& state) { translateTable(state, AppLanguage::german); }

// The floor: the hash lookup alone, without the copy and the fill.
void BM_TableLookupOnly(benchmark::State& state) {
  const QStringList keys = allKeys();
  const QHash<QString, diz::ui::TranslationRow>& table = diz::ui::translationTable();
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
