/*
 * Looks up fixed item colours by index and works out the selection after a tap.
 */
#include "plugins/framework/views/item_palette.h"

#include <array>

namespace diz::plugins {

std::optional<QColor> paletteColor(int index) {
  static constexpr std::array<QRgb, kItemPaletteSize> colours{0xFF3B82F6, 0xFF10B981, 0xFFE08A00,
                                                              0xFFEF4444, 0xFF8B5CF6, 0xFF64748B};
  // Checked before the cast, which would turn -1 into a huge index and make at() throw.
  if (index < 0 || index >= kItemPaletteSize) return std::nullopt;
  return QColor::fromRgba(colours.at(std::size_t(index)));
}

std::optional<int> colorChoiceAfterTap(std::optional<int> selected, int tapped) {
  // An empty selection equals no index, so a first tap selects.
  if (selected == tapped) return std::nullopt;
  return tapped;
}

}  // namespace diz::plugins

#include "moc_item_palette.cpp"  // NOLINT(bugprone-suspicious-include): moc output
