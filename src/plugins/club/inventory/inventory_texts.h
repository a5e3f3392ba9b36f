#pragma once

// The inventory screens' seven-language texts, by their German source, picked for the current
// language (English where a language has none). The other texts of the screens (the count words,
// the field labels and hints, "Zuordnen", "Freigeben", the move texts) are shown in German in
// every language.

#include <QString>

namespace diz::club {

// A text without a map comes back as it is.
QString inventoryText(const QString& german);

}  // namespace diz::club
