/*
 * Turns an icon's app code point into the text that draws it in the bundled font. A code point
 * listed in the switch is swapped for its place in that font, and the result leaves as a string of
 * one Unicode character. The function keeps no state, so it works without an instance.
 */
#include "elements/material_icons.h"

namespace diz::elements {

QString MaterialIcons::glyph(int codePoint) {
  // The start value is the input itself, which the default branch leaves as it is.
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
    case kAdd: fontCodePoint = 0xE145; break;            // add
    case kAddReaction: fontCodePoint = 0xE1D3; break;    // add_reaction
    case kReply: fontCodePoint = 0xE15E; break;          // reply
    case kDeleteOutline: fontCodePoint = 0xE92E; break;  // delete_outline
    case kDynamicFeed: fontCodePoint = 0xEA14; break;    // dynamic_feed
    case kMoreVert: fontCodePoint = 0xE5D4; break;       // more_vert
    case kBrokenImage: fontCodePoint = 0xE3AD; break;    // broken_image
    case kPlayCircle: fontCodePoint = 0xE038; break;     // play_circle_filled
    case kClose: fontCodePoint = 0xE5CD; break;          // close
    case kAddPhoto: fontCodePoint = 0xE43E; break;       // add_photo_alternate
    case kSend: fontCodePoint = 0xE163; break;           // send
    default: break;
  }
  // Code points above 0xFFFF need two UTF-16 units, which fromUcs4 writes; a single QChar could
  // not hold them.
  return QString::fromUcs4(&fontCodePoint, 1);
}

}  // namespace diz::elements

#include "moc_material_icons.cpp"  // NOLINT(bugprone-suspicious-include): moc output
