// The message list (MessageListView with its bubbles, photo groups and day dividers) of a chat
// of 5,000 messages: text, some replies, reactions and photos, four members. Two runs, in CPU
// time of the UI thread per frame against a budget of 16.7 ms: scrolled from the newest message
// to the oldest in steps of 40 pixels, one frame per step (the list's position set, then the
// window polished, synchronised and rendered on the UI thread by grabbing it, with the basic
// render loop offscreen); and sitting at the bottom while new messages arrive at 10 per second,
// each arrival a new window for the list and the frame that shows it. The floors: the same
// frames reading only the rows' roles of what comes into view (a fresh model, so every row is
// worked out once), and the model's update alone for each arrival.

#include "app/app_engine.h"
#include "app/app_parts.h"
#include "backend/base/diz_message.h"
#include "chat/view/messages/message_list_controller.h"
#include "chat/view/messages/message_row_model.h"

#include "view_bench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

using namespace diz::backend;
using diz::Json;
using diz::bench::findNamed;
using diz::bench::uiThreadCpuMs;
using diz::chatview::MessageListController;
using diz::chatview::MessageRowModel;

namespace {

constexpr int kMessages = 5000;
constexpr int kArrivals = 100;
constexpr qreal kStep = 40;
const QString kRoom = QStringLiteral("!bench:vynora.example");
const QString kMe = QStringLiteral("@mitglied0:vynora.example");

// Message n, 40 s after message n - 1: every tenth starts three photos of one member, every
// fifteenth answers the one twelve before it, every seventh has reactions.
DizMessage messageAt(int n) {
  DizMessage m;
  m.eventId = QStringLiteral("$ereignis%1:vynora.example").arg(n);
  m.eventType = QStringLiteral("m.room.message");
  m.sendState = DizSendState::synced;
  m.roomId = kRoom;
  const bool photo = n % 10 < 3;
  m.senderId = QStringLiteral("@mitglied%1:vynora.example").arg(photo ? (n / 10) % 4 : n % 4);
  m.time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(n) * 40'000);
  m.flag = true;
  if (photo) {
    m.kind = DizMessageKind::image;
    m.body = m.displayText = QStringLiteral("foto%1.jpg").arg(n);
    MessageMedia media;
    media.uri = QUrl(QStringLiteral("mxc://vynora.example/m%1").arg(n));
    media.mimeType = QStringLiteral("image/jpeg");
    media.width = 1280;
    media.height = 960;
    m.media = media;
    m.content = Json{{"msgtype", "m.image"}, {"body", m.body.toStdString()}};
  } else {
    m.kind = DizMessageKind::text;
    m.body = m.displayText =
        QStringLiteral(
            "Nachricht %1: Treffen wir uns morgen um zehn am Vereinsheim? Infos: https://vynora.example/plan")
            .arg(n);
    m.content = Json{{"msgtype", "m.text"}, {"body", m.body.toStdString()}};
  }
  if (n % 15 == 0 && n >= 12) m.replyToEventId = QStringLiteral("$ereignis%1:vynora.example").arg(n - 12);
  if (n % 7 == 0) {
    m.reactions = {{QStringLiteral("\U0001F44D"), {ReactionEntry{kMe, QStringLiteral("$r%1").arg(n)}}},
                   {QStringLiteral("\u2764\uFE0F"), {ReactionEntry{m.senderId, QStringLiteral("$s%1").arg(n)}}}};
  }
  return m;
}

// The newest `count` of messages first..first+count-1, newest first.
QList<DizMessage> visibleUpTo(int last) {
  QList<DizMessage> out;
  out.reserve(last);
  for (int n = last - 1; n >= 0; --n) out.append(messageAt(n));
  return out;
}

DizRoom benchRoom() {
  DizRoom room{kRoom, QStringLiteral("Vereinsheim")};
  room.membership = DizMembership::join;
  return room;
}

struct Screen {
  // What main makes for its engine; it outlives the engine.
  std::unique_ptr<diz::app::AppParts> parts = std::make_unique<diz::app::AppParts>(qGuiApp);
  std::unique_ptr<QQmlApplicationEngine> engine;
  QQuickWindow* window = nullptr;
  QQuickItem* list = nullptr;
  MessageListController* controller = nullptr;
};

// A fresh list in a window, showing the first `count` messages.
Screen showList(int count) {
  Screen s;
  s.engine = std::make_unique<QQmlApplicationEngine>();
  diz::app::prepareEngine(*s.engine, *s.parts);
  s.engine->loadData(
      "import QtQuick\nimport QtQuick.Window\nimport Vynora.Chat\n"
      "Window { width: 500; height: 800; visible: true\n"
      "  MessageListView { anchors.fill: parent; ownUserId: \"@mitglied0:vynora.example\" } }\n");
  s.window = qobject_cast<QQuickWindow*>(s.engine->rootObjects().value(0));
  if (!s.window) return s;
  QQuickItem* view = findNamed(s.window->contentItem(), QStringLiteral("messageListView"));
  s.list = view ? view->property("listView").value<QQuickItem*>() : nullptr;
  s.controller = view ? view->property("controller").value<MessageListController*>() : nullptr;
  if (s.controller) s.controller->showMessages(visibleUpTo(count), benchRoom());
  QImage first = s.window->grabWindow();
  benchmark::DoNotOptimize(first);
  return s;
}

qreal contentY(const Screen& s) { return s.list->property("contentY").toReal(); }
qreal originY(const Screen& s) { return s.list->property("originY").toReal(); }

void BM_ScrollThroughAChatOf5000Messages(benchmark::State& state) {
  diz::bench::FrameTimes times;
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Screen s = showList(kMessages);
    state.ResumeTiming();
    // Photo groups and day dividers: fewer rows than messages.
    if (!s.list || s.list->property("count").toInt() == 0 ||
        s.list->property("count").toInt() != s.controller->rows()->rowCount()) {
      state.SkipWithError("the list did not show the 5,000 messages");
      return;
    }
    rows = s.list->property("count").toInt();
    // From the newest message at the bottom up to the oldest at the top.
    while (contentY(s) - kStep > originY(s)) {
      const double start = uiThreadCpuMs();
      s.list->setProperty("contentY", contentY(s) - kStep);
      QImage frame = s.window->grabWindow();
      const double spent = uiThreadCpuMs() - start;
      benchmark::DoNotOptimize(frame);
      times.add(spent);
    }
  }
  times.report(state);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ScrollThroughAChatOf5000Messages)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of scrolling: per frame, every role of the rows the same step brings into view, read
// from a fresh model (each row worked out once, then read from memory): no items, no layout,
// no rendering.
void BM_ReadTheRowsOfEachScrollFrameFromTheModel(benchmark::State& state) {
  Screen s = showList(kMessages);
  if (!s.list || !s.controller) {
    state.SkipWithError("no list");
    return;
  }
  // How many rows a step brings into view, as the scrolled list lays them out.
  const qreal rowHeight = s.list->property("contentHeight").toReal() / s.list->property("count").toReal();
  const QList<DizMessage> visible = visibleUpTo(kMessages);
  diz::bench::FrameTimes times;
  for (auto _ : state) {
    MessageRowModel model;
    MessageListController::useTextsOf(model, benchRoom(), kMe, &s.parts->theme);
    model.setLoaded(visible);
    model.show(visible);
    const QList<int> roles = model.roleNames().keys();
    const int count = model.rowCount();
    qreal shownUpTo = s.list->height() / rowHeight;
    int readUpTo = -1;
    for (qreal y = kStep; y < count * rowHeight; y += kStep) {
      const double start = uiThreadCpuMs();
      shownUpTo += kStep / rowHeight;
      const int lastRow = std::min(count - 1, int(shownUpTo));
      for (int row = readUpTo + 1; row <= lastRow; ++row) {
        for (int role : roles) benchmark::DoNotOptimize(model.data(model.index(row), role));
      }
      readUpTo = std::max(readUpTo, lastRow);
      times.add(uiThreadCpuMs() - start);
    }
  }
  times.report(state);
}
BENCHMARK(BM_ReadTheRowsOfEachScrollFrameFromTheModel)->Unit(benchmark::kMillisecond)->Iterations(1);

// New messages at the bottom, 10 per second: each arrival is a new window of the whole chat for
// the list (as the provider hands it on) and the frame that shows it; the frames between two
// arrivals change nothing and are not counted.
void BM_NewMessagesArriveWhileTheListSitsAtTheBottom(benchmark::State& state) {
  diz::bench::FrameTimes times;
  diz::bench::FrameTimes model;
  for (auto _ : state) {
    state.PauseTiming();
    Screen s = showList(kMessages);
    QList<DizMessage> visible = visibleUpTo(kMessages);
    state.ResumeTiming();
    if (!s.list || !s.controller) {
      state.SkipWithError("no list");
      return;
    }
    for (int n = kMessages; n < kMessages + kArrivals; ++n) {
      visible.prepend(messageAt(n));
      const double start = uiThreadCpuMs();
      s.controller->showMessages(visible, benchRoom());
      const double shown = uiThreadCpuMs();
      QImage frame = s.window->grabWindow();
      const double spent = uiThreadCpuMs() - start;
      benchmark::DoNotOptimize(frame);
      times.add(spent);
      model.add(shown - start);
    }
  }
  times.report(state);
  state.counters["model_floor_ms"] = model.meanMs();
  state.counters["slowest_model_ms"] = model.slowestMs;
}
BENCHMARK(BM_NewMessagesArriveWhileTheListSitsAtTheBottom)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return diz::bench::runViewBenchmarks(argc, argv); }
