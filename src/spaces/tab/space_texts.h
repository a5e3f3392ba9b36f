#pragma once

#include "ui/i18n.h"

#include <QString>

#include <array>

namespace diz::spacenav {

// One text of the space screens in the current language, from its row of seven.
inline QString spaceText(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

}  // namespace diz::spacenav
