#pragma once

#include <QString>
#include <QVariantMap>

namespace diz::accounts {

// An inline text of the account screens in the current language: its German source and its
// English form, which every other language falls back to.
QString inlineText(const char16_t* german, const char16_t* english);

}  // namespace diz::accounts
