// What a rebuild of a gallery's grid costs on the UI thread for its photos: a window of 2,000
// channel messages (every fifth an image of the gallery, some of another gallery, videos, texts,
// redacted and failed ones), selected and sorted newest first, beside one pass over the snapshot
// that only looks at each message's kind and tag (goal: the selection under 1 ms).

#include "backend/base/diz_message.h"
#include "plugins/gallery/gallery_records.h"

#include <benchmark/benchmark.h>

#include <string>

using diz::Json;
using diz::backend::DizMessage;
using diz::backend::DizMessageKind;
using diz::backend::DizSendState;

namespace {

constexpr int kMessages = 2000;
const QString kGallery = QStringLiteral("5b0c6a52-9a55-4b8e-a1c4-52d1f1a4e001");

QList<DizMessage> window() {
  QList<DizMessage> messages;
  for (int i = 0; i < kMessages; ++i) {
    DizMessage message;
    message.eventId = QStringLiteral("$e%1").arg(i);
    message.roomId = QStringLiteral("!c:hs");
    message.senderId = QStringLiteral("@m%1:hs").arg(i % 7);
    message.sendState = i % 97 == 0 ? DizSendState::error : DizSendState::synced;
    message.isRedacted = i % 89 == 0;
    message.timeMs = 1'700'000'000'000 + qint64{i} * 61'000 - (i % 3) * 7'000;
    Json content{{"msgtype", "m.text"}, {"body", "Nachricht " + std::to_string(i)}};
    message.kind = DizMessageKind::text;
    if (i % 5 == 0) {
      message.kind = DizMessageKind::image;
      content = Json{{"msgtype", "m.image"},
                     {"body", "bild" + std::to_string(i) + ".jpg"},
                     {"url", "mxc://hs/m" + std::to_string(i)},
                     {"com.diz.gallery", kGallery.toStdString()}};
      if (i % 3 == 0) content["com.diz.gallery.caption"] = "Am See";
    } else if (i % 11 == 0) {
      message.kind = DizMessageKind::image;
      content = Json{{"msgtype", "m.image"}, {"body", "x.jpg"}, {"com.diz.gallery", "andere"}};
    } else if (i % 13 == 0) {
      message.kind = DizMessageKind::video;
      content = Json{{"msgtype", "m.video"}, {"body", "v.mp4"}, {"com.diz.gallery", kGallery.toStdString()}};
    }
    message.content = std::move(content);
    messages.append(std::move(message));
  }
  return messages;
}

const QList<DizMessage>& snapshot() {
  static const QList<DizMessage> made = window();
  return made;
}

// The floor: one pass over the snapshot, each message's kind and its tag looked at.
void BM_OnePassOverTheSnapshot(benchmark::State& state) {
  const QList<DizMessage>& messages = snapshot();
  for (auto _ : state) {
    int tagged = 0;
    for (const DizMessage& message : messages) {
      if (message.kind != DizMessageKind::image) continue;
      const Json& content = *message.content;
      if (content.contains("com.diz.gallery")) ++tagged;
    }
    benchmark::DoNotOptimize(tagged);
  }
}
BENCHMARK(BM_OnePassOverTheSnapshot)->Unit(benchmark::kMicrosecond);

void BM_PhotosOfAGallery(benchmark::State& state) {
  const QList<DizMessage>& messages = snapshot();
  for (auto _ : state) {
    QList<diz::plugins::gallery::GalleryPhotoItem> photos = diz::plugins::gallery::photosOf(messages, kGallery, true);
    benchmark::DoNotOptimize(photos);
  }
}
BENCHMARK(BM_PhotosOfAGallery)->Unit(benchmark::kMicrosecond);

}  // namespace
