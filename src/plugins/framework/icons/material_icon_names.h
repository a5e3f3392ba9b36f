#pragma once

#include <QString>

namespace diz::plugins {

// The generic module icon ("extension"), for a name the font does not hold.
inline constexpr int kGenericModuleIcon = 0xE87B;

// The code point of an icon name in the bundled Material Icons font, by the font's own name
// table. A name ending in "_outlined" that the font does not hold takes its base glyph (the
// font has one style); any other unknown name gives the generic module icon.
int materialIconByName(const QString& iconName);

}  // namespace diz::plugins
