// Uploaded media by id: the bytes, their content type and file name.
#pragma once

#include <map>
#include <string>

namespace diz::testing::homeserver {

struct StoredMedia {
  std::string bytes;
  std::string contentType;
  std::string fileName;
  std::string uploader;
};

class MediaStore {
 public:
  void put(const std::string& mediaId, StoredMedia media) { m_media[mediaId] = std::move(media); }
  const StoredMedia* find(const std::string& mediaId) const {
    const auto it = m_media.find(mediaId);
    return it == m_media.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, StoredMedia> m_media;
};

}  // namespace diz::testing::homeserver
