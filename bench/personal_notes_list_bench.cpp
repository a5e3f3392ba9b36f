// What the personal notes' list costs on the UI thread (goal: under 3 ms) when one note of 600 in
// 40 folders changed, every folder open: the rows built again and handed to the list model,
// which changes the one row that differs; beside the store's notesInFolder over every folder
// and the top level alone.

#include "backend/timeline/room_timeline.h"
#include "fed_timeline_parts.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "plugins/notes/screens/personal/personal_notes_list.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace diz;
using namespace diz::notes;

namespace {

const QString kRoom = QStringLiteral("!notizen:hs");
const QString kMe = QStringLiteral("@ich:hs");

bridge::TimelinePage history() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  for (int f = 0; f < 40; ++f) {
    // ms is read here and again in the append before it is raised, so the folder's own time
    // matches its event's time.
    const NoteFolder folder{QStringLiteral("folder-%1").arg(f), QStringLiteral("Ordner %1").arg(f), ms};
    page.events.append(bench::fedEvent(n++, kMe, kNoteFolderType, folder.toJson(), ms++));
  }
  for (int i = 0; i < 600; ++i) {
    PersonalNote note;
    note.id = QStringLiteral("note-%1").arg(i);
    note.title = QStringLiteral("Notiz %1").arg(i);
    note.body = QStringLiteral("Text der Notiz %1,\nmit einer zweiten Zeile.").arg(i);
    // Every fourth note stays at the top level, 150 in all. The other 450 fall into 30 folders, 15
    // in each; a folder whose number divides by four gets none, because i % 40 divides by four
    // only when i does.
    if (i % 4 != 0) note.folderId = QStringLiteral("folder-%1").arg(i % 40);
    if (i % 5 == 0) note.colour = i % 6;
    note.createdAt = ms;
    note.updatedAt = ms;
    page.events.append(bench::fedEvent(n++, kMe, kPersonalNoteType, note.toJson(), ms++));
  }
  page.hasOlder = false;
  return page;
}

struct Room {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<PersonalNotesStore> store;
  // The ids of the expanded folders, handed to personalNoteRows on each build.
  QSet<QString> open;

  Room() {
    timeline->applyWindow(history(), true);
    store = std::make_shared<PersonalNotesStore>([]() -> QCoro::Task<std::optional<QString>> { co_return kRoom; },
                                                 bench::fedTimelineParts(timeline, kMe));
    diz::testing::runTask(store->loadUnguarded());
    // Each record has a single version here, so the 640 events must give exactly 600 notes and 40
    // folders.
    if (store->notes().size() != 600 || store->folders().size() != 40)
      throw std::runtime_error("the store did not fold the room");
    // Must follow the load, because the folder ids come from the store.
    for (const NoteFolder& folder : store->sortedFolders()) open.insert(folder.id);
  }
};

void BM_NotesInFolderFloor(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    // std::nullopt asks for the notes without a folder. sortedFolders() is called again in each
    // iteration too, so its cost counts towards this floor.
    qsizetype count = room.store->notesInFolder(std::nullopt).size();
    for (const NoteFolder& folder : room.store->sortedFolders()) count += room.store->notesInFolder(folder.id).size();
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_NotesInFolderFloor)->Unit(benchmark::kMillisecond);

void BM_ListRowsAfterOneChange(benchmark::State& state) {
  Room room;
  plugins::KeyedRowModel model(
      {"key", "kind", "itemId", "title", "subtitle", "count", "expanded", "colour", "tint", "inFolder", "templated"});
  // The loop edits this map and not the store, so the store keeps the notes it folded and the
  // folder list stays the same throughout.
  QHash<QString, PersonalNote> notes = room.store->notes();
  // Fills the model before the clock runs. Without it the first iteration would insert all the
  // rows, and the check for one updated row would fail.
  model.setRows(personalNoteRows(room.store->sortedFolders(), notes, room.open));
  int round = 0;
  for (auto _ : state) {
    // One note's title changed, as a save of it leaves the store.
    PersonalNote& changed = notes[QStringLiteral("note-7")];
    // The rising round makes the title differ from the one the model holds. A repeated title would
    // leave no row to update, and the check below would report an error.
    changed.title = QStringLiteral("Notiz 7, Fassung %1").arg(++round);
    model.setRows(personalNoteRows(room.store->sortedFolders(), notes, room.open));
    // Exactly one is required: 0 would mean the change was missed, a higher number that rows were
    // updated which had not changed.
    if (model.lastChanges().updated != 1) state.SkipWithError("more than the one row changed");
  }
}
BENCHMARK(BM_ListRowsAfterOneChange)->Unit(benchmark::kMillisecond);

}  // namespace
