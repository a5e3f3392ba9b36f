#include "timeline/timeline_handlers.h"

#include "handle/mirror_object.h"
#include "runtime/call_order.h"
#include "runtime/dispatcher.h"
#include "timeline/session_handlers.h"
#include "timeline/timeline_hub.h"
#include "timeline/timeline_sender.h"

namespace diz::native {
namespace {

TimelineHub& hubOf(const DizSpiegel& mirror) { return mirror.as<MirrorObject>().timelines(); }

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerWindowHandlers(Dispatcher& d) {
  d.registerHandler<105>([](DizSpiegel m, Text room) -> Unit {
    hubOf(m).openTimeline(room);
    return {};
  });
  d.registerHandler<106>([](DizSpiegel m, Text room) -> Unit {
    hubOf(m).closeTimeline(room);
    return {};
  });
  d.registerHandler<107>([](DizSpiegel m, Text room) -> Unit {
    hubOf(m).reopenTimeline(room);
    return {};
  });
  d.registerHandler<100>([](DizSpiegel m, Text room) { return hubOf(m).window(room); });
  d.registerHandler<101>([](DizSpiegel m, Text room, I16 count) { return hubOf(m).loadOlder(room, count); });
  d.registerHandler<32>([](DizSpiegel m, Text room, I32 timeoutMs) { return hubOf(m).waitForChange(room, timeoutMs); });
  d.registerHandler<40>([](DizSpiegel m, Text room, Text eventId) { return hubOf(m).fetchEvent(room, eventId); });
  d.registerHandler<76>([](DizSpiegel m, Text room) { return hubOf(m).serverLatest(room); });
}

void registerSendHandlers(Dispatcher& d) {
  d.registerHandler<74>(
      [](DizSpiegel m, Text room, Text type, Text content) { return hubOf(m).sender().send(room, type, content); });
  d.registerHandler<75>(
      [](DizSpiegel m, Text room, Text type, Text content) { return hubOf(m).sender().sendNow(room, type, content); });
  d.registerHandler<33>([](DizSpiegel m, Text room, Text eventId, Text text) -> Unit {
    hubOf(m).sender().edit(room, eventId, text);
    return {};
  });
  d.registerHandler<71>([](DizSpiegel m, Text room, Text eventId, Text key) -> Unit {
    hubOf(m).sender().react(room, eventId, key);
    return {};
  });
  d.registerHandler<92>([](DizSpiegel m, Text room, Bool typing) -> Unit {
    hubOf(m).sender().typing(room, typing);
    return {};
  });
  d.registerHandler<23>([](DizSpiegel m, Text room, Text txn) { return hubOf(m).sender().cancel(room, txn); });
  d.registerHandler<36>([](DizSpiegel m, Text room, Text fileName, Text mimeType, Text msgtype, Bytes bytes,
                           Opt<I32> width, Opt<I32> height, Opt<I32> durationMs, Text extraJson,
                           Opt<Bytes> previewBytes, Opt<Text> previewMime, Opt<I32> previewWidth,
                           Opt<I32> previewHeight, Opt<Text> uploadId) {
    FileSendRequest r{std::move(room),
                      std::move(fileName),
                      std::move(mimeType),
                      std::move(msgtype),
                      std::move(bytes),
                      width,
                      height,
                      durationMs,
                      std::move(extraJson),
                      std::move(previewBytes),
                      std::move(previewMime),
                      previewWidth,
                      previewHeight,
                      std::move(uploadId)};
    return hubOf(m).sender().sendFile(r);
  });
  // Called on the client's UI thread: answers from memory at once.
  d.registerHandler<94>([](DizSpiegel m, Text uploadId) { return hubOf(m).sender().uploadProgress(uploadId); });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace

void registerTimelineHandlers(Dispatcher& dispatcher) {
  // Sends, edits and reactions of a room leave in the order the client made them.
  CallOrder::orderOperations({74, 33, 71});
  registerWindowHandlers(dispatcher);
  registerSendHandlers(dispatcher);
  registerSessionHandlers(dispatcher);
}

}  // namespace diz::native
