#pragma once

// The contributions' page as the registry knows it, and their rows of the translation table: the
// page, the member sheet, the payment and link dialogs, the tiers sheet and its dialogs, and the
// messages of the service.

#include "ui/translation_table.h"

#include <QString>

namespace diz::club {

// The page of a book's contributions, opened by the cash book's menu with the space and the book.
inline constexpr const char* kContributionsScreenSource = "qrc:/Vynora/Club/contributions/qml/ContributionsScreen.qml";
inline const QString kContributionsScreenId = QStringLiteral("kassenbuch.beitraege");

ui::TranslationBlock contributionTexts();

}  // namespace diz::club
