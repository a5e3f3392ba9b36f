#pragma once

// Suggestions for a booking from the text lines of a photographed receipt: the total, the
// dominant VAT rate, the receipt date, the merchant's group and the merchant line. This client
// has no text recognition: ReceiptRecognizer gives no lines, so a scan attaches the photo and
// recognises nothing; parseReceiptText reads whatever lines an engine would give.

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::club {

enum class ExpenseCategory { transport, accommodation, food, other };

struct MerchantCategoryHint {
  ExpenseCategory category = ExpenseCategory::other;
  // "Tankstelle", "Bahn/ÖPNV", "Hotel", "Baumarkt", "Supermarkt" or "Restaurant", shown as written.
  QString label;
  bool operator==(const MerchantCategoryHint&) const = default;
};

struct ReceiptScanResult {
  std::optional<qint64> totalCents;
  std::optional<qint64> vatBasisPoints;
  std::optional<QDate> date;
  std::optional<ExpenseCategory> category;
  std::optional<QString> categoryLabel;
  // At most 40 characters.
  std::optional<QString> merchant;

  bool isEmpty() const { return !totalCents && !vatBasisPoints && !date && !category && !categoryLabel && !merchant; }
  bool operator==(const ReceiptScanResult&) const = default;
};

class ReceiptRecognizer {
 public:
  // The text lines of the image, top to bottom: none in this client, the file untouched.
  static QCoro::Task<QStringList> recognizeLines(QString imagePath);
};

// The amounts of a line in cents, left to right: none after a minus sign, none below 1 cent, none
// whose cents leave the 64-bit range.
QList<qint64> amountsInLine(const QString& line);
std::optional<qint64> findReceiptTotal(const QStringList& lines);
std::optional<qint64> findReceiptVatRate(const QStringList& lines);
// The first valid date from 2015 up to the year after today's.
std::optional<QDate> findReceiptDate(const QStringList& lines, const QDate& today);
std::optional<MerchantCategoryHint> classifyReceiptMerchant(const QStringList& lines);
std::optional<QString> findReceiptMerchant(const QStringList& lines);

// The lines trimmed, the empty ones dropped, then each finder; today is the local date unless given.
ReceiptScanResult parseReceiptText(const QStringList& lines, const std::optional<QDate>& today = std::nullopt);

}  // namespace diz::club
