// A room's m.room.power_levels content read with the defaults of the Matrix rules, including a
// room without such an event (its creator has 100, everyone else 0).
#pragma once

#include "json.h"

#include <cstdint>
#include <string>

namespace diz::testing::homeserver {

class PowerLevels {
 public:
  // content: the current power levels content, or nullptr when the room has none.
  PowerLevels(const Json* content, std::string creator);

  std::int64_t userLevel(const std::string& userId) const;
  // The level needed to send an event of this type (state or not).
  std::int64_t eventLevel(const std::string& type, bool isState) const;
  std::int64_t ban() const { return topLevel("ban", 50); }
  std::int64_t kick() const { return topLevel("kick", 50); }
  std::int64_t redact() const { return topLevel("redact", 50); }
  std::int64_t invite() const { return topLevel("invite", 0); }
  std::int64_t notification(const std::string& key) const;

  const Json& content() const;

  // The content a new room starts with: the creator at 100, the usual event levels.
  static Json defaultContent(const std::string& creator);

 private:
  std::int64_t topLevel(const char* key, std::int64_t fallback) const;

  const Json* m_content;
  std::string m_creator;
};

}  // namespace diz::testing::homeserver
