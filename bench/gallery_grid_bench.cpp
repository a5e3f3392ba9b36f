// The first frame of a gallery's grid of 300 photos whose bytes the account's message image cache
// already holds decoded (each a 1600 × 1600 JPEG fetched once, decoded as the cells decode it: at
// the shown picture's edge in device pixels, on the cache's worker thread), offscreen: the grid of the
// gallery screen with its cells (GalleryPhotoCell through the app's image backend, MessageImage
// over the installed account's MessageImageCache, as the app's cells find it), created, laid out
// and rendered (goal: under 16 ms of UI-thread time).
//
// What the figures cover, all of the UI thread from the window's creation to the grabbed first
// frame, the frame rendered on the UI thread (the basic render loop with the software scene
// graph, as offscreen: the cells' creation, the layout, the sync with the painted cells' QPainter
// work, and the render, the grab's own copy of the frame counted too):
// `frame_ms`, its CPU time (CLOCK_THREAD_CPUTIME_ID), which leaves out the time the thread was
// descheduled by the machine's load but also the time it waited on other threads; `ui_thread_ms`,
// the goal's figure, the wall time less the time the thread waited on a run queue (its scheduler
// statistics), so its own work and its waits on other threads (the raster engine hands the spans
// of a rounded picture to Qt's GUI thread pool and waits for them) without the load on the UI
// thread itself (a pool thread kept waiting by the load still lengthens them); `waits_ms`
// the difference of the two; `wall_ms` the plain wall time. The pictures are decoded on the
// cache's worker thread before the frame starts, and the frame does not wait on that.
//
// The floor BM_FirstFrameOfEmptyCells: the same grid of 300 cells without a picture, in the same
// run; the first frame of the photos reports its ratio to it. BM_FirstFrameOf300PhotosAtTheMessageSize:
// the same photos decoded at the chat message's 600 px, as the cells decoded them before, to
// compare (handed a cache of their own after they were made).

#include "app/app_engine.h"
#include "app/app_parts.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/media_service.h"
#include "chat/view/messages/message_image.h"
#include "chat/view/messages/message_image_cache.h"

#include "view_bench.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Vynora_AppPlugin)

using diz::bench::findNamed;
using diz::bench::uiThreadCpuMs;
using diz::chatview::MessageImage;
using diz::chatview::MessageImageCache;

namespace {

constexpr int kPhotos = 300;

// The time this thread has waited on a run queue, ready to run while other work had the cores
// (the kernel's scheduler statistics of the thread); 0 where they cannot be read.
double runQueueWaitMs() {
  QFile file(QStringLiteral("/proc/thread-self/schedstat"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = file.readAll().simplified().split(' ');
  return fields.size() >= 2 ? fields.at(1).toDouble() / 1e6 : 0;
}

QString mediaOf(int n) { return QStringLiteral("mxc://bench.example/m%1").arg(n); }
QString eventOf(int n) { return QStringLiteral("$photo%1").arg(n); }

// A photograph as the upload leaves it: 1600 × 1600, JPEG at quality 80.
QByteArray photoBytes() {
  QImage image(1600, 1600, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int band = 0; band < 16; ++band) {
    painter.fillRect(0, band * 100, 1600, 100, QColor::fromHsv(band * 22, 160, 200));
  }
  painter.setPen(Qt::white);
  painter.drawEllipse(400, 400, 800, 800);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 80);
  return bytes;
}

// The grid's rows as the gallery screen's controller gives them, newest first: a QVariantList that
// the grid takes as its model, as the screen's binding to the controller's "photos" hands it over.
QVariantList photoRows(bool withPictures) {
  QVariantList rows;
  for (int n = 0; n < kPhotos; ++n) {
    QVariantMap row{{QStringLiteral("key"), eventOf(n)}, {QStringLiteral("canDelete"), false}};
    if (withPictures) {
      row.insert(QStringLiteral("mediaUrl"), mediaOf(n));
      row.insert(QStringLiteral("encrypted"), false);
      row.insert(QStringLiteral("source"), QString());
      // Every third with a caption; the others' caption is empty, as the controller leaves it.
      row.insert(QStringLiteral("hasCaption"), n % 3 == 0);
      row.insert(QStringLiteral("caption"), n % 3 == 0 ? QStringLiteral("Am See") : QString());
    }
    rows.append(row);
  }
  return rows;
}

struct Grid {
  std::shared_ptr<diz::backend::AccountGraph> graph;
  std::unique_ptr<diz::app::AppParts> parts = std::make_unique<diz::app::AppParts>(qGuiApp);
  std::unique_ptr<QQmlApplicationEngine> engine;
  std::unique_ptr<QQmlComponent> window;
  // The installed account's cache, kept by its graph.
  MessageImageCache* cache = nullptr;
  int cached = 0;
  // The cells' decode edge in device pixels.
  int decodeSize = 0;
  // The same pictures decoded at the chat message's edge, as the cells decoded them before.
  std::unique_ptr<MessageImageCache> messageSized;
  int messageSizedCached = 0;
};

// The engine as the app prepares it, the window's component (the gallery screen's grid and cell),
// and the cache holding all 300 pictures decoded.
Grid& prepared() {
  static Grid* const g = [] {
    auto* out = new Grid;
    diz::backend::AccountGraph::Options options;
    options.homeServer = QStringLiteral("https://bench.example");
    out->graph = diz::backend::AccountGraph::create(std::move(options));
    out->graph->mirrorService().setSession(QStringLiteral("@ich:bench.example"), QStringLiteral("GERAET"),
                                           QStringLiteral("geheim"));
    diz::backend::DizBackend::install(std::make_unique<diz::backend::DizBackend>(out->graph));
    out->engine = std::make_unique<QQmlApplicationEngine>();
    diz::app::prepareEngine(*out->engine, *out->parts);
    out->window = std::make_unique<QQmlComponent>(out->engine.get());
    out->window->setData(
        "import QtQuick\nimport QtQuick.Window\nimport Vynora.Gallery\nimport Vynora.Shared\n"
        "Window { id: shown; width: 480; height: 900; visible: true; color: Theme.background\n"
        "  property alias photos: photoGrid.model\n"
        "  GridView { id: photoGrid; objectName: \"galleryGrid\"; x: Theme.spacingTiny; y: Theme.spacingTiny\n"
        "    width: shown.width - 2 * Theme.spacingTiny; height: shown.height - 2 * Theme.spacingTiny\n"
        "    clip: true\n"
        "    cellWidth: Math.floor(width / 3); cellHeight: cellWidth\n"
        "    delegate: GalleryPhotoCell { required property var modelData; required property int index\n"
        "      width: photoGrid.cellWidth; height: photoGrid.cellHeight; photo: modelData } } }\n",
        QUrl(QStringLiteral("bench:/GalleryGrid.qml")));
    // The edge the cells decode their pictures to, as a first grid lays them out.
    while (out->window->isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    {
      // Cells without pictures: nothing is fetched before the cache is filled.
      std::unique_ptr<QObject> root(
          out->window->createWithInitialProperties({{QStringLiteral("photos"), photoRows(false)}}));
      auto* window = qobject_cast<QQuickWindow*>(root.get());
      QQuickItem* grid = window ? findNamed(window->contentItem(), QStringLiteral("galleryGrid")) : nullptr;
      if (grid) QMetaObject::invokeMethod(grid, "forceLayout");
      QQuickItem* cell = grid ? findNamed(grid, QStringLiteral("galleryPhotoImage")) : nullptr;
      out->decodeSize = cell ? cell->property("decodeSize").toInt() : 0;
    }
    const QByteArray bytes = photoBytes();
    // Each cache holds the 300 pictures at one decode edge: the cells' own, and for comparison
    // the chat message's (a cache of its own, so neither pushes the other out).
    const auto filled = [&bytes](int decodeSize, int& cached) {
      auto cache = std::make_unique<MessageImageCache>(
          [bytes](diz::backend::MediaReference, int, int, bool) -> QCoro::Task<std::optional<QByteArray>> {
            co_return bytes;
          });
      QObject::connect(cache.get(), &MessageImageCache::imageLoaded, cache.get(),
                       [&cached](const QString&, const QImage&) { ++cached; });
      // The last photos first, so that the newest, which the first screen shows, are the
      // freshest in the cache's bounded memory.
      for (int n = kPhotos - 1; n >= 0; --n) {
        MessageImageCache::Request request;
        request.purpose = MessageImageCache::Purpose::image;
        request.eventId = eventOf(n);
        request.mediaUrl = mediaOf(n);
        request.decodeSize = decodeSize;
        cache->load(request);
      }
      QElapsedTimer waited;
      waited.start();
      while (cached < kPhotos && waited.elapsed() < 120'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      }
      return cache;
    };
    {
      // The account's own cache, as MessageImageCache::of would keep it, so that the cells load
      // through it from their first completion on.
      const diz::backend::LifetimeAnchor::Scope anchored(out->graph->weak_from_this());
      out->cache = &out->graph->keep(std::shared_ptr<MessageImageCache>(filled(out->decodeSize, out->cached)));
    }
    out->messageSized = filled(0, out->messageSizedCached);
    return out;
  }();
  return *g;
}

// The cells' pictures, and how many of them drew from the cache.
struct Handed {
  int pictures = 0;
  int ready = 0;
};
// `other`: the cells are handed that cache and ask at the message's decode edge instead of their
// own (after they were made; only for the comparison at the message's size).
void countPictures(QQuickItem* root, MessageImageCache* other, Handed& handed) {
  const QList<QQuickItem*> children = root->childItems();
  for (QQuickItem* child : children) {
    if (auto* picture = qobject_cast<MessageImage*>(child)) {
      if (other) {
        picture->setDecodeSize(0);
        picture->setCache(other);
        picture->reload();
      }
      ++handed.pictures;
      if (picture->status() == QStringLiteral("ready")) ++handed.ready;
    }
    countPictures(child, other, handed);
  }
}

struct FirstFrame {
  diz::bench::FrameTimes times;
  int cells = 0;
  Handed handed;
  double wallMs = 0;
  // The wall time less the time the thread waited on a run queue: its own work and its waits on
  // other threads, without the machine's load.
  diz::bench::FrameTimes uiThread;
  // QSGRendererInterface::GraphicsApi of the window (1: software, 2: OpenGL).
  int graphicsApi = 0;
  bool failed = false;
};

FirstFrame firstFrames(benchmark::State& state, bool withPictures, bool messageSized = false) {
  Grid& g = prepared();
  FirstFrame result;
  const QVariantList rows = photoRows(withPictures);
  for (auto _ : state) {
    const double queuedBefore = runQueueWaitMs();
    QElapsedTimer wall;
    wall.start();
    const double start = uiThreadCpuMs();
    std::unique_ptr<QObject> root(g.window->createWithInitialProperties({{QStringLiteral("photos"), rows}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
      result.failed = true;
      break;
    }
    QQuickItem* grid = findNamed(window->contentItem(), QStringLiteral("galleryGrid"));
    // The cells of the first screen, as the frame's layout makes them.
    if (grid) QMetaObject::invokeMethod(grid, "forceLayout");
    result.handed = {};
    if (grid && messageSized) countPictures(grid, g.messageSized.get(), result.handed);
    QImage frame = window->grabWindow();
    const double cpu = uiThreadCpuMs() - start;
    const double elapsed = double(wall.nsecsElapsed()) / 1e6;
    const double queued = runQueueWaitMs() - queuedBefore;
    result.times.add(cpu);
    result.wallMs += elapsed;
    result.uiThread.add(elapsed - queued);
    if (grid && !messageSized) countPictures(grid, nullptr, result.handed);
    benchmark::DoNotOptimize(frame);
    result.cells = grid ? grid->property("count").toInt() : 0;
    result.graphicsApi = int(window->rendererInterface()->graphicsApi());
    state.PauseTiming();
    root.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  return result;
}

// The floor's frame in CPU time and in the UI thread's time with its waits.
double g_floorMs = 0;
double g_floorUiThreadMs = 0;

void BM_FirstFrameOfEmptyCells(benchmark::State& state) {
  const FirstFrame result = firstFrames(state, false);
  if (result.failed) {
    state.SkipWithError("the grid did not load");
    return;
  }
  g_floorMs = result.times.meanMs();
  g_floorUiThreadMs = result.uiThread.meanMs();
  result.times.report(state);
  state.counters["wall_ms"] = result.times.frames ? result.wallMs / result.times.frames : 0.0;
  state.counters["ui_thread_ms"] = result.uiThread.meanMs();
  state.counters["waits_ms"] = result.uiThread.meanMs() - result.times.meanMs();
  state.counters["graphics_api"] = result.graphicsApi;
  state.counters["cells"] = result.cells;
  state.counters["cells_made"] = result.handed.pictures;
}
BENCHMARK(BM_FirstFrameOfEmptyCells)->Unit(benchmark::kMillisecond)->Iterations(30);

// `messageSized`: the pictures as the cells decoded them before they asked at their own edge
// (the chat message's 600 px), in the same run for comparison.
void firstFramesOfPhotos(benchmark::State& state, bool messageSized) {
  if ((messageSized ? prepared().messageSizedCached : prepared().cached) < kPhotos) {
    state.SkipWithError("the cache did not decode the 300 photos");
    return;
  }
  const FirstFrame result = firstFrames(state, true, messageSized);
  if (result.failed) {
    state.SkipWithError("the grid did not load");
    return;
  }
  if (result.handed.ready == 0) {
    state.SkipWithError("no cell drew its picture from the cache");
    return;
  }
  result.times.report(state);
  state.counters["wall_ms"] = result.times.frames ? result.wallMs / result.times.frames : 0.0;
  state.counters["ui_thread_ms"] = result.uiThread.meanMs();
  state.counters["waits_ms"] = result.uiThread.meanMs() - result.times.meanMs();
  state.counters["graphics_api"] = result.graphicsApi;
  state.counters["cells"] = result.cells;
  state.counters["cells_made"] = result.handed.pictures;
  state.counters["pictures_drawn"] = result.handed.ready;
  state.counters["decode_px"] =
      messageSized ? MessageImageCache::decodeSizeOf(MessageImageCache::Purpose::image) : prepared().decodeSize;
  state.counters["goal_ms"] = diz::bench::kFrameBudgetMs;
  if (g_floorMs > 0) state.counters["ratio_to_floor"] = result.times.meanMs() / g_floorMs;
  if (g_floorUiThreadMs > 0) state.counters["ui_ratio_to_floor"] = result.uiThread.meanMs() / g_floorUiThreadMs;
}

void BM_FirstFrameOf300LoadedPhotos(benchmark::State& state) { firstFramesOfPhotos(state, false); }
BENCHMARK(BM_FirstFrameOf300LoadedPhotos)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_FirstFrameOf300PhotosAtTheMessageSize(benchmark::State& state) { firstFramesOfPhotos(state, true); }
BENCHMARK(BM_FirstFrameOf300PhotosAtTheMessageSize)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) { return diz::bench::runViewBenchmarks(argc, argv); }
