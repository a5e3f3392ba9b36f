// messageSearchHits over 5,000 messages of which every tenth was edited, against the floor of
// applyMessageEdits of the same window, which the search has to do first. The goal: the search
// below 5 ms.

#include "chat/edit_folding.h"
#include "chat/screen/message_search.h"

#include "chat_messages.h"

#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using diz::backend::DizMessage;

QList<DizMessage> window() {
  QList<DizMessage> messages;
  for (int i = 0; i < 5000; ++i) {
    const std::string id = "$m" + std::to_string(i);
    DizMessage m = diz::chat::testing::message(id.c_str(), i % 2 ? "@anna:hs" : "@ben:hs");
    m.body = QStringLiteral("Nachricht %1 über das Treffen am Montag im Vereinsheim").arg(i);
    m.displayText = m.body;
    messages.append(m);
    if (i % 10 == 0) {
      const std::string editId = "$e" + std::to_string(i);
      const std::string text = "Treffen am Freitag, Nummer " + std::to_string(i);
      messages.prepend(
          diz::chat::testing::edit(editId.c_str(), id.c_str(), i % 2 ? "@anna:hs" : "@ben:hs", text.c_str()));
    }
  }
  return messages;
}

const QList<DizMessage>& messages() {
  static const QList<DizMessage> held = window();
  return held;
}

void BM_SearchFiveThousandWithEdits(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(diz::chat::messageSearchHits(messages(), QStringLiteral("freitag")));
  state.SetItemsProcessed(state.iterations() * messages().size());
}

// The floor: the edits folded, nothing searched.
void BM_ApplyMessageEditsOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(diz::chat::applyMessageEdits(messages()));
  state.SetItemsProcessed(state.iterations() * messages().size());
}

}  // namespace

BENCHMARK(BM_SearchFiveThousandWithEdits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyMessageEditsOnly)->Unit(benchmark::kMillisecond);
