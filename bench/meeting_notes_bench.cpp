// What MeetingNoteStore::listNotes costs for a room with 1,000 notes (20 history entries and 5
// tasks each), read through the account's room state access from its cache, and what
// MeetingNoteStore::saveNote costs for one note of about 60 KB (its history texts from the
// stored record and the whole record's JSON; the write itself is taken at once), beside one
// readStates of the notes' type alone (goals: under 3 ms per list, under 2 ms per save). The list
// after one change also with the room a channel of a space whose vault is on, its notes sealed.
// And opening a note whose body is about 60 KB of formatted delta on the note screen's way: the
// screen's controller (MeetingNoteController) given the room and the note, reading it through the
// store, and once loaded its body attached to a fresh editor's document (RichDocument over a Qt
// Quick TextEdit's document), the delta decoded into blocks and formats (goal: under 20 ms),
// beside one decode of the same delta text alone. The text's layout for the first frame is part
// of neither.

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "plugins/framework/loaders/rich_text_delta.h"
#include "plugins/framework/views/rich_text_item.h"
#include "plugins/notes/meeting/meeting_note_records.h"
#include "plugins/notes/meeting/meeting_note_store.h"
#include "plugins/notes/screens/meeting_notes_screens.h"
#include "vault_space.h"

#include <QCoroTask>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

using namespace diz::backend;
using diz::Json;

namespace {

constexpr int kNotes = 1000;
const QString kRoom = QStringLiteral("!team:hs");
const QString kSpace = QStringLiteral("!verein:hs");
const QString kBig = QStringLiteral("big");

std::shared_ptr<AccountGraph> localAccount() {
  AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs");
  options.clock = Clock([] { return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC); },
                        [](std::chrono::milliseconds, QObject*, const std::function<void()>&) {});
  std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
  graph->mirrorService().setSession(QStringLiteral("@me:hs"), std::nullopt, std::nullopt);
  return graph;
}

Json noteContent(int i, int historyEntries, int bodyChars) {
  Json tasks = Json::array();
  for (int t = 0; t < 5; ++t) {
    tasks.push_back(Json{{"id", "task" + std::to_string(t)},
                         {"text", "Aufgabe " + std::to_string(t)},
                         {"assignee", "@m" + std::to_string(t) + ":hs"},
                         {"dueDate", "2025-03-0" + std::to_string(t + 1) + "T00:00:00.000"},
                         {"done", t % 2 == 0}});
  }
  Json history = Json::array();
  for (int h = 0; h < historyEntries; ++h) {
    history.push_back(Json{{"at", "2025-01-01T10:00:00.000Z"},
                           {"by", "@m" + std::to_string(h % 5) + ":hs"},
                           {"entries", Json::array({"Titel: „A\" → „B\"", "Inhalt bearbeitet"})}});
  }
  const std::string body = R"([{"insert":")" + std::string(static_cast<std::size_t>(bodyChars), 'x') + R"(\n"}])";
  return Json{{"title", "Notiz " + std::to_string(i)},
              {"noteDeltaJson", body},
              {"templateType", nullptr},
              {"templateData", nullptr},
              {"participants", Json::array({"@m1:hs", "@m2:hs", "@m3:hs"})},
              {"dueDate", "2025-03-05T00:00:00.000"},
              {"dueCompleted", false},
              {"tasks", tasks},
              {"history", history},
              {"attachments", Json::array({Json{{"event_id", "$e"}, {"name", "a.pdf"}, {"msgtype", "m.file"}}})},
              {"archived", i % 10 == 0},
              {"createdAt", "2025-01-01T10:00:00.000Z"},
              {"updatedAt", "2025-01-0" + std::to_string(1 + i % 9) + "T10:00:00.000Z"},
              {"createdBy", "@m1:hs"}};
}

FetchedStateEvent eventOf(const QString& key, Json content) {
  return {diz::notes::kMeetingNoteType, key, QStringLiteral("@m1:hs"), std::move(content),
          QDateTime::fromMSecsSinceEpoch(1'600'000'000'000, Qt::UTC)};
}

struct Room {
  std::shared_ptr<AccountGraph> graph = localAccount();
  std::optional<diz::bench::VaultSpace> vault;
  std::unique_ptr<diz::notes::MeetingNoteStore> store;
  explicit Room(bool many, bool vaultOn = false) {
    if (vaultOn) {
      vault.emplace(*graph, kSpace);
      vault->addChannel(kRoom);
    }
    QList<FetchedStateEvent> notes;
    if (many) {
      for (int i = 0; i < kNotes; ++i) notes.append(eventOf(QStringLiteral("note%1").arg(i), noteContent(i, 20, 200)));
    } else {
      // 50 history entries and a body that brings the record to about 60 KB.
      notes.append(eventOf(kBig, noteContent(0, 50, 52'000)));
    }
    graph->stateCache().putType(kRoom, diz::notes::kMeetingNoteType, diz::bench::asWritten(vault, kRoom, notes));
    diz::notes::MeetingNoteStore::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@me:hs")); };
    // The write is taken at once and lands in the cache, as an accepted write does.
    parts.writeState = [this](QString roomId, QString type, QString key, Json content) -> QCoro::Task<void> {
      graph->stateCache().putType(roomId, type, {eventOf(key, std::move(content))});
      co_return;
    };
    store = std::make_unique<diz::notes::MeetingNoteStore>(graph->roomStateAccess(), graph->roomsFacade(),
                                                           std::move(parts));
  }
  // The screens' parts over this room's store, as the signed-in account gives them.
  void giveScreens() {
    diz::notes::NotesScreenParts parts;
    diz::notes::MeetingNoteStore* held = store.get();
    parts.store = [held] { return held; };
    parts.roomKnown = [](const QString&) { return true; };
    parts.isAdmin = [](const QString&) { return true; };
    parts.mayWriteNotes = [](const QString&) { return true; };
    parts.channels = [](const QString&) { return QList<std::pair<QString, QString>>{}; };
    parts.nowMicros = [] { return qint64(1'736'000'000'000'000); };
    parts.joinedMembers = [](const QString&) { return QList<std::pair<QString, QString>>{}; };
    diz::notes::setNotesScreenPartsForTests(parts);
  }
};

// About 60 KB of the editor's delta as members write it: headed sections, paragraphs with bold,
// italic and linked words, bullet and check lists, a quote now and then.
const std::string& formattedBody() {
  static const std::string made = [] {
    Json delta = Json::array();
    for (int n = 0; delta.dump().size() < 60'000; ++n) {
      if (n % 10 == 0) {
        delta.push_back(Json{{"insert", "Abschnitt " + std::to_string(n / 10)}});
        delta.push_back(Json{{"insert", "\n"}, {"attributes", Json{{"header", 2}}}});
        continue;
      }
      delta.push_back(Json{{"insert", "Punkt " + std::to_string(n) + ": wir haben "}});
      delta.push_back(Json{{"insert", "die Planung"}, {"attributes", Json{{"bold", true}}}});
      delta.push_back(Json{{"insert", " besprochen und "}});
      delta.push_back(Json{{"insert", "offene Fragen"}, {"attributes", Json{{"italic", true}}}});
      delta.push_back(Json{{"insert", " gesammelt, siehe "}});
      delta.push_back(
          Json{{"insert", "Protokoll"}, {"attributes", Json{{"link", "https://example.org/p/" + std::to_string(n)}}}});
      delta.push_back(Json{{"insert", "."}});
      Json line{{"insert", "\n"}};
      if (n % 10 < 4) {
        line["attributes"] = Json{{"list", "bullet"}};
      } else if (n % 10 < 6) {
        line["attributes"] = Json{{"list", n % 2 == 0 ? "checked" : "unchecked"}};
      } else if (n % 10 == 9) {
        line["attributes"] = Json{{"blockquote", true}};
      }
      delta.push_back(line);
    }
    return delta.dump();
  }();
  return made;
}

// The UI thread's CPU time, which the load of other processes leaves as it is.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double g_decodeFloorMs = 0;

void BM_DeltaDecodeFloor(benchmark::State& state) {
  const QString text = QString::fromStdString(formattedBody());
  double totalMs = 0;
  for (auto _ : state) {
    const double start = threadCpuMs();
    const std::optional<diz::plugins::RichTextDelta> decoded = diz::plugins::decodeRichTextDelta(text);
    totalMs += threadCpuMs() - start;
    if (!decoded || decoded->isEmpty()) state.SkipWithError("the delta did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  g_decodeFloorMs = state.iterations() ? totalMs / double(state.iterations()) : 0;
  state.counters["body_bytes"] = double(formattedBody().size());
}
BENCHMARK(BM_DeltaDecodeFloor)->Unit(benchmark::kMillisecond);

void BM_OpenNoteWith60KBody(benchmark::State& state) {
  Room room(false);
  Json content = noteContent(0, 50, 0);
  content["noteDeltaJson"] = formattedBody();
  room.graph->stateCache().putType(kRoom, diz::notes::kMeetingNoteType, {eventOf(kBig, std::move(content))});
  room.giveScreens();
  // The body editor's text field as the rich-text editor makes it.
  QQmlEngine engine;
  QQmlComponent field(&engine);
  field.setData("import QtQuick\nTextEdit { width: 600; textFormat: TextEdit.PlainText; wrapMode: TextEdit.Wrap }",
                QUrl::fromLocalFile(QStringLiteral("/bench/BodyEdit.qml")));
  int characters = 0;
  double totalMs = 0;
  for (auto _ : state) {
    const double start = threadCpuMs();
    std::unique_ptr<QObject> edit(field.create());
    auto* item = qobject_cast<QQuickItem*>(edit.get());
    auto* quickDocument = item ? item->property("textDocument").value<QQuickTextDocument*>() : nullptr;
    if (!quickDocument) {
      state.SkipWithError(("the editor's field did not load: " + field.errorString().toStdString()).c_str());
      break;
    }
    diz::plugins::RichDocument document;
    document.setTextDocument(quickDocument);
    diz::notes::MeetingNoteController note;
    note.setRoomId(kRoom);
    note.setNoteId(kBig);
    if (!note.loaded()) {
      state.SkipWithError("the note did not load");
      break;
    }
    note.attachBody(&document);
    characters = quickDocument->textDocument()->characterCount();
    totalMs += threadCpuMs() - start;
    benchmark::DoNotOptimize(characters);
    state.PauseTiming();
    note.leave();
    edit.reset();
    state.ResumeTiming();
  }
  diz::notes::setNotesScreenPartsForTests(std::nullopt);
  // Every inserted character in the document: the delta's texts, its last line's end the document's own.
  int written = 0;
  const diz::plugins::RichTextDelta operations =
      diz::plugins::decodeRichTextDelta(QString::fromStdString(formattedBody()))
          .value_or(diz::plugins::RichTextDelta());
  for (const Json& operation : operations) {
    written += int(QString::fromStdString(operation["insert"].get<std::string>()).size());
  }
  if (characters != written) {
    state.SkipWithError(("the body did not reach the document: " + std::to_string(characters) + " of " +
                         std::to_string(written) + " characters")
                            .c_str());
  }
  const double meanMs = state.iterations() ? totalMs / double(state.iterations()) : 0;
  state.counters["characters"] = characters;
  state.counters["open_cpu_ms"] = meanMs;
  state.counters["goal_ms"] = 20;
  if (g_decodeFloorMs > 0) {
    state.counters["floor_cpu_ms"] = g_decodeFloorMs;
    state.counters["ratio_to_floor"] = meanMs / g_decodeFloorMs;
  }
}
BENCHMARK(BM_OpenNoteWith60KBody)->Unit(benchmark::kMillisecond);

void readStatesFloor(benchmark::State& state, bool vaultOn) {
  Room room(true, vaultOn);
  RoomStateAccess& access = room.graph->roomStateAccess();
  // Once before the measured reads: with the vault on, the vault opens the sealed items here.
  benchmark::DoNotOptimize(access.readStates(kRoom, diz::notes::kMeetingNoteType));
  for (auto _ : state) {
    const auto read = access.readStates(kRoom, diz::notes::kMeetingNoteType);
    if (read.size() != kNotes) state.SkipWithError("notes missing");
    benchmark::DoNotOptimize(read);
  }
}

void BM_ReadStatesFloor(benchmark::State& state) { readStatesFloor(state, false); }
BENCHMARK(BM_ReadStatesFloor)->Unit(benchmark::kMicrosecond);

// The same read of the sealed notes once the vault has opened them.
void BM_ReadStatesFloorVaultOn(benchmark::State& state) { readStatesFloor(state, true); }
BENCHMARK(BM_ReadStatesFloorVaultOn)->Unit(benchmark::kMicrosecond);

void BM_ListNotes(benchmark::State& state) {
  Room room(true);
  for (auto _ : state) {
    const QList<diz::notes::MeetingNote> notes = room.store->listNotes(kRoom);
    if (notes.size() != kNotes - kNotes / 10) state.SkipWithError("notes missing");
    benchmark::DoNotOptimize(notes);
  }
}
BENCHMARK(BM_ListNotes)->Unit(benchmark::kMicrosecond);

// The list again after another member changed one note, as a sync brings it; with the vault on
// the note arrives sealed (sealing it is the writer's work, not measured).
void listAfterOneChange(benchmark::State& state, bool vaultOn) {
  Room room(true, vaultOn);
  benchmark::DoNotOptimize(room.store->listNotes(kRoom));
  int pass = 0;
  for (auto _ : state) {
    const int i = 1 + 10 * (pass % (kNotes / 10)) + pass % 9;
    Json content = noteContent(i, 20, 200);
    content["title"] = "Notiz " + std::to_string(i) + " geändert " + std::to_string(pass);
    ++pass;
    QList<FetchedStateEvent> change{eventOf(QStringLiteral("note%1").arg(i), std::move(content))};
    diz::bench::applyChange(state, *room.graph, room.vault, kRoom, std::move(change));
    const QList<diz::notes::MeetingNote> notes = room.store->listNotes(kRoom);
    if (notes.size() != kNotes - kNotes / 10) state.SkipWithError("notes missing");
    benchmark::DoNotOptimize(notes);
  }
}

void BM_ListNotesAfterOneChange(benchmark::State& state) { listAfterOneChange(state, false); }
BENCHMARK(BM_ListNotesAfterOneChange)->Unit(benchmark::kMicrosecond);

void BM_ListNotesAfterOneChangeVaultOn(benchmark::State& state) { listAfterOneChange(state, true); }
BENCHMARK(BM_ListNotesAfterOneChangeVaultOn)->Unit(benchmark::kMicrosecond);

void BM_SaveBigNote(benchmark::State& state) {
  Room room(false);
  const std::optional<Json> stored = room.graph->roomStateAccess().readState(kRoom, diz::notes::kMeetingNoteType, kBig);
  if (!stored || stored->dump().size() < 55'000) state.SkipWithError("note too small");
  int round = 0;
  for (auto _ : state) {
    diz::notes::MeetingNoteChanges changes;
    changes.title = QStringLiteral("Titel %1").arg(++round);
    QList<diz::notes::MeetingNoteTask> tasks;
    for (int t = 0; t < 5; ++t) {
      diz::notes::MeetingNoteTask task;
      task.id = QStringLiteral("task%1").arg(t);
      task.text = QStringLiteral("Aufgabe %1").arg(t);
      task.done = (t + round) % 2 == 0;
      tasks.append(task);
    }
    changes.tasks = tasks;
    // Taken at once: the task has run when the call returns.
    QCoro::Task<void> saved = room.store->saveNote(kRoom, kBig, changes);
    if (!saved.isReady()) state.SkipWithError("the save waited");
    benchmark::DoNotOptimize(saved);
  }
}
BENCHMARK(BM_SaveBigNote)->Unit(benchmark::kMicrosecond);

}  // namespace

// The note list's rebuild over the same room: the banner's counts, the visible notes, the tiles'
// dates, due lines and open-task texts and the row model's update (goal: under 4 ms of UI-thread
// time), beside BM_ListNotes, its one listNotes.
void BM_ListScreenRebuild(benchmark::State& state) {
  Room room(true);
  room.giveScreens();
  {
    diz::notes::MeetingNotesListController list;
    list.setRoomName(QStringLiteral("Team"));
    list.setRoomId(kRoom);
    for (auto _ : state) {
      list.reload();
      if (list.notes()->rowCountValue() != kNotes - kNotes / 10) state.SkipWithError("tiles missing");
      benchmark::DoNotOptimize(list.bannerText());
    }
  }
  diz::notes::setNotesScreenPartsForTests(std::nullopt);
}
BENCHMARK(BM_ListScreenRebuild)->Unit(benchmark::kMicrosecond);
