#pragma once

#include <QString>
#include <QVariantMap>

#include <array>

namespace diz::accounts {

// An inline text of the account screens in the current language: its German source and its
// English form, which every other language falls back to.
QString inlineText(const char16_t* german, const char16_t* english);
// The same from all seven languages, in the order "de", "en", "nl", "fr", "es", "it", "pt".
QString inlineText(const std::array<const char16_t*, 7>& texts);

}  // namespace diz::accounts
