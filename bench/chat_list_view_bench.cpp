// The chats tab (ChatsPage with its rows) over a chat list of 2,000 rooms, scrolled from the top
// to the end in steps of 40 pixels, one frame per step: the list's position set, then the
// window polished, synchronised and rendered on the UI thread (the basic render loop, offscreen)
// by grabbing it. Counters, in CPU time of the UI thread: a frame on average and the slowest
// frame, against a budget of 16.7 ms; the floor: the same frames reading only the model's roles
// of the rows that come into view. An image that a row loads on the UI thread (an Image item
// that is not asynchronous) is counted; the goal is none.

#include "app/app_engine.h"
#include "app/app_parts.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "chats/account_chat_list.h"
#include "chats/chat_list_model.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/visual_theme.h"

#include "view_bench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

using namespace diz::backend;
using diz::bench::findNamed;
using diz::bench::uiThreadCpuMs;

namespace {

constexpr int kRooms = 2000;
constexpr qreal kStep = 40;

DizRoom roomAt(int n) {
  DizRoom room;
  room.roomId = QStringLiteral("!raum%1:vynora.example").arg(n, 4, 10, QLatin1Char('0'));
  room.name = QStringLiteral("Raum %1").arg(n);
  room.membership = DizMembership::join;
  room.isEncrypted = n % 2 == 0;
  room.isDirect = n % 3 == 0;
  if (room.isDirect) room.directPartnerId = QStringLiteral("@partner%1:vynora.example").arg(n);
  if (n % 5 == 0) room.avatar = QUrl(QStringLiteral("mxc://vynora.example/bild%1").arg(n));
  room.notificationCount = n % 4 == 0 ? n % 120 : 0;
  room.highlightCount = n % 9 == 0 ? 1 : 0;
  if (n % 7 == 0) room.notifyState = DizNotifyState::mentionsOnly;
  room.lastActivity = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(n) * 60'000, Qt::UTC);
  DizMessage message;
  message.eventId = QStringLiteral("$letzte%1").arg(n);
  message.eventType = QStringLiteral("m.room.message");
  message.senderId = QStringLiteral("@partner%1:vynora.example").arg(n);
  message.senderName = QStringLiteral("Partner %1").arg(n);
  message.body = QStringLiteral("Treffen wir uns morgen um zehn am Vereinsheim?");
  message.time = room.lastActivity;
  room.lastMessage = message;
  return room;
}

struct Screen {
  std::shared_ptr<AccountGraph> graph;
  // What main makes for its engine; it outlives the engine.
  std::unique_ptr<diz::app::AppParts> parts = std::make_unique<diz::app::AppParts>(qGuiApp);
  std::unique_ptr<QQmlApplicationEngine> engine;
  QQuickWindow* window = nullptr;
  QQuickItem* list = nullptr;
};

// Image items under `root` that load on the UI thread.
int synchronousImages(QQuickItem* root) {
  int count = 0;
  const QMetaObject* meta = root->metaObject();
  if (meta->inherits(&QQuickItem::staticMetaObject) && QByteArray(meta->className()).contains("Image")) {
    const QVariant source = root->property("source");
    if (source.isValid() && !source.toUrl().isEmpty() && !root->property("asynchronous").toBool()) ++count;
  }
  const QList<QQuickItem*> children = root->childItems();
  for (QQuickItem* child : children) count += synchronousImages(child);
  return count;
}

Screen& screen() {
  static Screen* const s = [] {
    auto* out = new Screen;
    AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://hs.vynora.example");
    out->graph = AccountGraph::create(std::move(options));
    out->graph->mirrorService().setSession(QStringLiteral("@ich:vynora.example"), QStringLiteral("GERAET"),
                                           QStringLiteral("geheim"));
    DizBackend::install(std::make_unique<DizBackend>(out->graph));
    diz::chatlist::startAccountChatList(*out->graph);
    QList<DizRoom> rooms;
    for (int n = 0; n < kRooms; ++n) rooms.append(roomAt(n));
    out->graph->roomMirror().replaceRooms(rooms);
    out->engine = std::make_unique<QQmlApplicationEngine>();
    diz::app::prepareEngine(*out->engine, *out->parts);
    out->engine->loadData(
        "import QtQuick\nimport QtQuick.Window\nimport Vynora.Home\n"
        "Window { width: 500; height: 800; visible: true\n"
        "  HomeController { id: homeState }\n"
        "  ChatsPage { anchors.fill: parent; home: homeState } }\n");
    out->window = qobject_cast<QQuickWindow*>(out->engine->rootObjects().value(0));
    if (out->window) out->list = findNamed(out->window->contentItem(), QStringLiteral("chatList"));
    return out;
  }();
  return *s;
}

void BM_ScrollTheChatsTabThrough2000Rooms(benchmark::State& state) {
  Screen& s = screen();
  if (!s.list || s.list->property("count").toInt() != kRooms) {
    state.SkipWithError("the chats tab did not load its 2,000 rooms");
    return;
  }
  diz::bench::FrameTimes times;
  int imagesOnUiThread = 0;
  for (auto _ : state) {
    s.list->setProperty("contentY", 0.0);
    QImage first = s.window->grabWindow();
    benchmark::DoNotOptimize(first);
    const qreal end = s.list->property("contentHeight").toReal() - s.list->height();
    for (qreal y = kStep; y <= end; y += kStep) {
      const double start = uiThreadCpuMs();
      s.list->setProperty("contentY", y);
      QImage frame = s.window->grabWindow();
      const double spent = uiThreadCpuMs() - start;
      benchmark::DoNotOptimize(frame);
      times.add(spent);
    }
    imagesOnUiThread = std::max(imagesOnUiThread, synchronousImages(s.list));
  }
  times.report(state);
  state.counters["images_on_ui_thread"] = imagesOnUiThread;
}
BENCHMARK(BM_ScrollTheChatsTabThrough2000Rooms)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: per frame, every role of the rows the same step brings into view, read from the
// model alone (no items, no layout, no rendering).
void BM_ReadTheRowsOfEachFrameFromTheModel(benchmark::State& state) {
  Screen& s = screen();
  auto* model =
      qobject_cast<diz::chatlist::ChatListModel*>(s.list ? s.list->property("model").value<QObject*>() : nullptr);
  if (!model || model->rowCount() != kRooms) {
    state.SkipWithError("no model of 2,000 rooms");
    return;
  }
  const QList<int> roles = model->roleNames().keys();
  const qreal rowHeight = s.list->property("contentHeight").toReal() / kRooms;
  const qreal height = s.list->height();
  const qreal end = s.list->property("contentHeight").toReal() - height;
  double framesMs = 0;
  int frames = 0;
  for (auto _ : state) {
    // The rows below the screen's bottom edge that each step brings into view.
    int shownUpTo = int(height / rowHeight);
    for (qreal y = kStep; y <= end; y += kStep) {
      const double start = uiThreadCpuMs();
      const int lastRow = std::min(kRooms - 1, int((y + height) / rowHeight));
      for (int row = shownUpTo + 1; row <= lastRow; ++row) {
        for (int role : roles) benchmark::DoNotOptimize(model->data(model->index(row), role));
      }
      shownUpTo = std::max(shownUpTo, lastRow);
      framesMs += uiThreadCpuMs() - start;
      ++frames;
    }
  }
  state.counters["frame_ms"] = frames ? framesMs / frames : 0.0;
  state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_ReadTheRowsOfEachFrameFromTheModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The look of a built-in theme as the app root builds it.
diz::shared::ThemeValues lookOf(const char* themeId) {
  for (const diz::settings::AppTheme& theme : diz::settings::builtinThemes()) {
    if (theme.id != QLatin1String(themeId)) continue;
    diz::settings::VisualThemeInput input;
    input.accent = QColor(0x33, 0x80, 0xB2);
    input.theme = &theme;
    input.dark = theme.isDark;
    return diz::settings::buildThemeData(input);
  }
  return {};
}

// A theme change over the chats tab, halfway down its 2,000 rooms: the 200 ms blend from one
// built-in theme to the next, one frame per 16 ms of it (the blend's clock set, the window
// polished, synchronised and rendered by grabbing it), against the same frames without a change
// (`still_frame_ms`). The blend tells the colours only, so the rows' sizes stay bound as they are.
void BM_ChangeTheThemeOverTheChatsTab(benchmark::State& state) {
  Screen& s = screen();
  if (!s.list || s.list->property("count").toInt() != kRooms) {
    state.SkipWithError("the chats tab did not load its 2,000 rooms");
    return;
  }
  const std::array<diz::shared::ThemeValues, 2> looks = {lookOf("bundled_midnight_blue"),
                                                         lookOf("bundled_glossy_white")};
  diz::shared::Theme& theme = s.parts->theme;
  theme.setValues(looks[0]);
  s.list->setProperty("contentY", s.list->property("contentHeight").toReal() / 2);
  QImage settled = s.window->grabWindow();
  benchmark::DoNotOptimize(settled);
  diz::bench::FrameTimes changing;
  diz::bench::FrameTimes still;
  std::size_t next = 1;
  for (auto _ : state) {
    for (int t = 0; t <= 200; t += 16) {
      const double start = uiThreadCpuMs();
      QImage frame = s.window->grabWindow();
      benchmark::DoNotOptimize(frame);
      still.add(uiThreadCpuMs() - start);
    }
    theme.setValues(looks.at(next), true);
    auto* blend = theme.findChild<QVariantAnimation*>();
    if (!blend) {
      state.SkipWithError("the change did not blend");
      return;
    }
    blend->pause();
    for (int t = 0; t <= 200; t += 16) {
      const double start = uiThreadCpuMs();
      blend->setCurrentTime(t);
      QImage frame = s.window->grabWindow();
      changing.add(uiThreadCpuMs() - start);
      benchmark::DoNotOptimize(frame);
    }
    blend->setCurrentTime(blend->duration());
    QCoreApplication::processEvents();
    next = 1 - next;
  }
  changing.report(state);
  state.counters["still_frame_ms"] = still.meanMs();
  state.counters["still_slowest_frame_ms"] = still.slowestMs;
}
BENCHMARK(BM_ChangeTheThemeOverTheChatsTab)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return diz::bench::runViewBenchmarks(argc, argv); }
