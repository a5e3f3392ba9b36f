#pragma once

// What the shared board list shows of the cash books beside its own flows: each card's line with
// the channel and the book's total balance, the text of the invoice channel's menu entry, the
// texts of a space without books, and the settings page its card menu opens.

#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/framework/boards/plugin_board.h"

#include <QString>

namespace diz::club {

// The page of "Konten und Geschäftsjahr" for one book, opened with its space, id and name.
inline const QString kCashBookSettingsScreen = QStringLiteral("kassenbuch.settings");

// "Kanal: {kanal} · Bestand {betrag}": the channel's name (its id when this device has no name),
// the book's total balance over every year.
QString cashBookCardLine(const CashBookService& service, const plugins::PluginBoard& board);
// "Rechnungskanal ändern" with an invoice channel, else "Rechnungskanal bestimmen".
QString cashBookInvoiceEntry(const plugins::PluginBoard& board);

struct CashBookEmptyTexts {
  QString title;
  QString text;
};
CashBookEmptyTexts cashBookEmptyTexts(bool manager);

}  // namespace diz::club
