/*
 * Pages a room's history back by one step. The stored paging token goes into a /messages request,
 * the answer becomes a list of events, and the store receives them with the token for the next
 * step. The generation and token read at the start go back with the page, so the store can compare
 * them with its current state.
 */
#include "timeline/history_pager.h"

#include "runtime/native_error.h"
#include "timeline/readable_event.h"
#include "timeline/server_call.h"

namespace diz::native {

HistoryPager::Page HistoryPager::fetchPage(const std::string& roomId, const std::string& from, int limit) const {
  net::Query query{{"dir", "b"}, {"limit", std::to_string(limit)}};
  if (!from.empty()) query.emplace_back("from", from);
  net::CallOptions options;
  options.timeout = m_tuning.requestTimeout;
  const Json answer =
      m_client.get("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(roomId) + "/messages", query, options);
  return pageOf(answer, roomId, from, m_crypto);
}

HistoryPager::Page HistoryPager::pageOf(const Json& answer, const std::string& roomId, const std::string& from,
                                        crypto::RoomEncryption* crypto) {
  Page page;
  const auto chunk = answer.find("chunk");
  // A missing "chunk" gives an empty page without an end, while one of another type is an error.
  if (chunk != answer.end() && !chunk->is_array()) throw NativeError("Verlauf: \"chunk\" ist keine Liste");
  if (chunk != answer.end()) {
    for (const Json& raw : *chunk) {
      std::string why;
      if (auto event = readableEvent(crypto, roomId, raw, why)) {
        page.events.push_back(std::move(*event));
      } else {
        nativeLog("Verlauf von " + roomId + ": fehlerhaftes Ereignis übersprungen: " + why);
      }
    }
  }
  // Asked from "t5", an answer whose end is "t5" again leaves page.end unset, and so does an empty
  // chunk with a new token.
  const auto end = answer.find("end");
  // Without "end", or with an end that does not move on, there is nothing further back.
  if (end != answer.end() && end->is_string() && !end->get<std::string>().empty() && end->get<std::string>() != from &&
      chunk != answer.end() && !chunk->empty()) {
    page.end = end->get<std::string>();
  }
  return page;
}

bool HistoryPager::fetchOlderPage(const std::string& roomId) {
  const TimelineStore::RoomState state = m_store.roomState(roomId);
  if (state.atStart || !state.prevBatch || state.prevBatch->empty()) return false;
  const Page page = fetchPage(roomId, *state.prevBatch, m_tuning.pageLimit);
  m_store.prependPage(roomId, state.generation, *state.prevBatch, page.events, page.end);
  // True even when the page brought no events.
  return true;
}

}  // namespace diz::native
