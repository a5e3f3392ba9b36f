// The interface description as C++: operation and record lists plus the content hash, a 32-bit
// FNV-1a of the description's text computed at compile time. Both sides include this file, so a
// library built from another description reports another hash.
#pragma once

#include <cstdint>
#include <string_view>

#include "diz_operations.def"
#include "diz_records.def"

namespace diz::iface {

enum class Mode { Async, Sync };
enum class Errors { NativeErr, NoErr };

#define DIZ_IFACE_ROW_TEXT(...) #__VA_ARGS__ "\n"
#define DIZ_IFACE_RECORD_TEXT(Name) #Name ":" DIZ_RECORD_##Name(DIZ_IFACE_FIELD_TEXT) "\n"
#define DIZ_IFACE_FIELD_TEXT(T, n) " " #T " " #n

inline constexpr std::string_view kDescriptionText =
    DIZ_OPERATIONS(DIZ_IFACE_ROW_TEXT) DIZ_ENUMS(DIZ_IFACE_ROW_TEXT) DIZ_RECORDS(DIZ_IFACE_RECORD_TEXT);

constexpr std::int32_t contentHashOf(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

inline constexpr std::int32_t kContentHash = contentHashOf(kDescriptionText);

#define DIZ_IFACE_COUNT_OP(...) +1  // NOLINT(bugprone-macro-parentheses): one more per row
inline constexpr int kOperationCount = 0 DIZ_OPERATIONS(DIZ_IFACE_COUNT_OP);
#undef DIZ_IFACE_COUNT_OP

}  // namespace diz::iface
