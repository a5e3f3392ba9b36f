// What the personal notes cost (goal for the rebuild: under 5 ms): the store's rebuild on every
// change of the notes room's timeline, over 3,000 messages with 600 notes in 2,400 versions (the
// superseded ones handed to the clean-up once, then found in its set), 50 folders in 150
// versions, 300 attachments and chat, beside one pass grouping the note and folder versions
// alone.

#include "backend/timeline/room_timeline.h"
#include "fed_timeline_parts.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/notes/personal/personal_notes_store.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace diz;
using namespace diz::notes;

namespace {

const QString kRoom = QStringLiteral("!notizen:hs");
const QString kMe = QStringLiteral("@ich:hs");

bridge::EventRecord record(int n, const QString& type, const Json& content, qint64 ms) {
  return bench::fedEvent(n, kMe, type, content, ms);
}

// Oldest first, as the core gives a window.
bridge::TimelinePage history() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  // Versions form the outer loop, so each folder's newest title comes after its older ones. n and
  // ms each rise by one per event, which makes position in the window and event time agree.
  for (int version = 0; version < 3; ++version) {
    for (int f = 0; f < 50; ++f) {
      // The last value stays the same in all three versions, so versions of a folder differ in
      // title and event time alone.
      const NoteFolder folder{QStringLiteral("folder-%1").arg(f), QStringLiteral("Ordner %1 v%2").arg(f).arg(version),
                              1'700'000'000'000};
      page.events.append(record(n++, kNoteFolderType, folder.toJson(), ms++));
    }
  }
  for (int version = 0; version < 4; ++version) {
    // The copies of a note lie 600 events apart: after the 150 folder events, note-7 sits at n =
    // 157, 757, 1357 and 1957, and the last of these must win.
    for (int i = 0; i < 600; ++i) {
      PersonalNote note;
      note.id = QStringLiteral("note-%1").arg(i);
      note.title = QStringLiteral("Notiz %1").arg(i);
      note.body = QStringLiteral("Text der Notiz %1 in Fassung %2, mit ein paar Zeilen mehr.").arg(i).arg(version);
      if (i % 3 == 0)
        note.deltaJson = QStringLiteral(R"([{"insert":"Fett","attributes":{"bold":true}},{"insert":"\n"}])");
      // Even notes only, and an even i leaves an even remainder, so the 300 filed notes share the
      // 25 even folders, 12 in each. The odd folders stay empty.
      if (i % 2 == 0) note.folderId = QStringLiteral("folder-%1").arg(i % 50);
      // 120 notes get a colour and all six values occur: i = 0, 5, 10, 15, 20, 25 give 0, 5, 4, 3,
      // 2, 1.
      if (i % 5 == 0) note.colour = i % 6;
      note.createdAt = 1'700'000'000'000 + i;
      // Read before the ms++ of the append, so the note's own stamp equals the time of the event
      // that carries it, while createdAt stays fixed across versions.
      note.updatedAt = ms;
      page.events.append(record(n++, kPersonalNoteType, note.toJson(), ms++));
    }
  }
  for (int a = 0; a < 300; ++a) {
    // a * 2 runs from 0 to 598, so every attachment names an existing note, one per even note.
    const Json file{{"msgtype", a % 2 == 0 ? "m.image" : "m.file"},
                    {"body", "anhang"},
                    {"url", QStringLiteral("mxc://hs/anhang%1").arg(a).toStdString()},
                    {"info", {{"size", 20000}}},
                    {kNoteAttachmentKey, QStringLiteral("note-%1").arg(a * 2).toStdString()}};
    page.events.append(record(n++, QStringLiteral("m.room.message"), file, ms++));
  }
  // n is 150 + 2,400 + 300 = 2,850 here, which leaves 150 chat messages. Raising the counts above
  // shrinks this share, and past 3,000 no chat is added.
  while (n < 3000) {
    page.events.append(record(n++, QStringLiteral("m.room.message"), Json{{"msgtype", "m.text"}, {"body", "x"}}, ms++));
  }
  page.hasOlder = false;
  return page;
}

struct Room {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<PersonalNotesStore> store;

  Room() {
    // The window goes in before the store is built and loaded, since the store reads this timeline
    // through the parts it is given.
    timeline->applyWindow(history(), true);
    store = std::make_shared<PersonalNotesStore>([]() -> QCoro::Task<std::optional<QString>> { co_return kRoom; },
                                                 bench::fedTimelineParts(timeline, kMe));
    diz::testing::runTask(store->loadUnguarded());
    // Guards the figures: if the 2,400 note versions did not fold to 600 notes, the benchmark
    // stops here instead of timing a smaller or wrong store.
    if (store->notes().size() != 600 || store->folders().size() != 50)
      throw std::runtime_error("the store did not fold the room");
  }
};

void BM_GroupingPassFloor(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    // The snapshot is taken inside the loop, so its cost is part of the floor.
    const QList<backend::DizMessage> snapshot = room.timeline->messageSnapshot();
    const plugins::RecordGroups notes = plugins::groupRecordEvents(snapshot, kPersonalNoteType, "note_id");
    const plugins::RecordGroups folders = plugins::groupRecordEvents(snapshot, kNoteFolderType, "folder_id");
    benchmark::DoNotOptimize(notes.size() + folders.size());
  }
}
BENCHMARK(BM_GroupingPassFloor)->Unit(benchmark::kMillisecond);

void BM_StoreRebuild(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    // Nothing changes the timeline between iterations, and the first load already ran in Room(),
    // so each pass rebuilds from the same 3,000 events.
    room.store->rebuild();
    benchmark::DoNotOptimize(room.store->notes().size());
  }
}
BENCHMARK(BM_StoreRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
