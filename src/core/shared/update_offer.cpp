/*
 * Reads one manifest entry into an UpdateOffer. Presence and types are checked first, then the
 * build's range, then the values themselves; a bad required field refuses the whole entry, while a
 * note of another type is merely left out.
 */
#include "shared/update_offer.h"

#include "backend/base/json.h"
#include "base/text.h"

#include <cstdint>
#include <limits>

namespace diz::shared {

std::optional<UpdateOffer> UpdateOffer::fromJson(const diz::Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto build = entry.find("build");
  const auto version = entry.find("version");
  const auto url = entry.find("url");
  if (build == entry.end() || !build->is_number_integer() || version == entry.end() || !version->is_string() ||
      url == entry.end() || !url->is_string())
    return std::nullopt;
  UpdateOffer offer;
  // The parser keeps non-negative integers as unsigned 64-bit values. Anything above
  // 9223372036854775807 does not fit qint64 and is refused here instead of turning negative in the
  // cast.
  if (build->is_number_unsigned()) {
    const auto value = build->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
    offer.build = static_cast<qint64>(value);
  } else {
    offer.build = build->get<qint64>();
  }
  offer.version = toQString(version->get_ref<const std::string&>());
  offer.url = QUrl(toQString(url->get_ref<const std::string&>()), QUrl::StrictMode);
  if (offer.build <= 0 || offer.version.isEmpty() || !offer.url.isValid() ||
      offer.url.scheme() != QLatin1String("https") || offer.url.host().isEmpty())
    return std::nullopt;
  if (const auto note = entry.find("hinweis"); note != entry.end() && note->is_string())
    offer.note = toQString(note->get_ref<const std::string&>());
  return offer;
}

}  // namespace diz::shared
