#include "elements/material_icons.h"

namespace diz::elements {

QString MaterialIcons::glyph(int codePoint) {
  char32_t fontCodePoint = char32_t(codePoint);
  switch (codePoint) {
    case kErrorOutline:
      fontCodePoint = 0xE001;  // error_outline
      break;
    case kWifiOff:
      fontCodePoint = 0xE648;  // wifi_off
      break;
    case kLockOutline:
      fontCodePoint = 0xE899;  // lock_outline
      break;
    case kWavingHand:
      fontCodePoint = 0xE766;  // waving_hand
      break;
    case kGroups:
      fontCodePoint = 0xF233;  // groups
      break;
    case kRocketLaunch:
      fontCodePoint = 0xEB9B;  // rocket_launch
      break;
    default: break;
  }
  return QString::fromUcs4(&fontCodePoint, 1);
}

}  // namespace diz::elements
