/*
 * Builds the texts the board list shows for cash books. The card line and the invoice entry decode
 * the generic board into a CashBookConfig through bookOf() and fall back to neutral values when
 * that fails.
 */
#include "plugins/club/cashbook/cash_book_list.h"

#include "ui/formats.h"
#include "ui/i18n.h"

namespace diz::club {

namespace {

using ui::I18n;

std::optional<CashBookConfig> bookOf(const plugins::PluginBoard& board) {
  // A copy of the content, so removing "order" leaves the board itself untouched.
  Json content = board.toJson();
  content.erase("order");
  try {
    return CashBookConfig::fromJson(board.id, content);
  } catch (const std::exception&) {
    // A book that cannot be decoded must not break the list: its card then shows a balance of 0 in
    // "€".
    return std::nullopt;
  }
}

}  // namespace

QString cashBookCardLine(const CashBookService& service, const plugins::PluginBoard& board) {
  const QString channel = service.roomName(board.targetId);
  const std::optional<CashBookConfig> book = bookOf(board);
  const qint64 total = book ? service.totalBalance(*book) : 0;
  return I18n::translate(QStringLiteral("Kanal: {kanal} · Bestand {betrag}"))
      .replace(QStringLiteral("{kanal}"), channel)
      .replace(QStringLiteral("{betrag}"), ui::formatMoneyCents(total, book ? book->currency : QStringLiteral("€")));
}

QString cashBookInvoiceEntry(const plugins::PluginBoard& board) {
  const std::optional<CashBookConfig> book = bookOf(board);
  // A missing channel and an empty one both count as not set.
  const bool set = book && !book->invoiceChannel.value_or(QString()).isEmpty();
  return I18n::translate(set ? QStringLiteral("Rechnungskanal ändern") : QStringLiteral("Rechnungskanal bestimmen"));
}

// Only the manager's text explains how channel membership decides who sees the book and who may
// book.
CashBookEmptyTexts cashBookEmptyTexts(bool manager) {
  return {
      I18n::translate(QStringLiteral("Noch kein Kassenbuch")),
      I18n::translate(manager ? QStringLiteral("Ein Kassenbuch gehört zu einem Kanal — dort sehen es genau die, die im "
                                               "Kanal sind. Wer darin schreiben darf, darf buchen.")
                              : QStringLiteral("In diesem Space gibt es noch kein Kassenbuch."))};
}

}  // namespace diz::club
