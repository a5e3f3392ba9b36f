/*
 * Builds the message content from the upload's data, leaving out optional values that are absent
 * or out of range, and merges the caller's extra content in last.
 */
#include "timeline/file_message.h"

#include "net/json.h"

namespace diz::native {
namespace {

// A dimension below 1 says nothing and is left out.
void putPositive(Json& info, const char* key, const std::optional<std::int32_t>& value) {
  if (value && *value >= 1) info[key] = *value;
}

}  // namespace

// Recurses only where both sides hold an object. Patch {"info":{"w":5}} on
// {"info":{"size":9,"w":3}} gives size 9 and w 5. A null in the patch is stored as null and does
// not remove the key.
void FileMessage::mergeInto(Json& target, const Json& patch) {
  for (const auto& [key, value] : patch.items()) {
    auto it = target.find(key);
    if (it != target.end() && it->is_object() && value.is_object()) {
      mergeInto(*it, value);
    } else {
      target[key] = value;
    }
  }
}

Json FileMessage::content(const FileMessageInput& input, const Json& extra) {
  Json info = Json::object();
  if (!input.mimeType.empty()) info["mimetype"] = input.mimeType;
  info["size"] = input.size;
  putPositive(info, "w", input.width);
  putPositive(info, "h", input.height);
  // Unlike a width or height, a duration of 0 is kept.
  if (input.durationMs && *input.durationMs >= 0) info["duration"] = *input.durationMs;
  if (input.thumbnail) {
    info["thumbnail_url"] = input.thumbnail->url;
    Json thumb = Json::object();
    if (!input.thumbnail->mimeType.empty()) thumb["mimetype"] = input.thumbnail->mimeType;
    thumb["size"] = input.thumbnail->size;
    putPositive(thumb, "w", input.thumbnail->width);
    putPositive(thumb, "h", input.thumbnail->height);
    info["thumbnail_info"] = std::move(thumb);
  }
  Json content{{"msgtype", input.msgtype}, {"body", input.fileName}, {"url", input.url}, {"info", std::move(info)}};
  // Extra can override any key set above, msgtype and url included; an extra that is not an object
  // is ignored.
  if (extra.is_object()) mergeInto(content, extra);
  return content;
}

}  // namespace diz::native
