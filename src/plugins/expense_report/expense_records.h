#pragma once

// The records of the expense reports: the applicant's master data, the settings, the reports and
// their positions, each a timeline event of the user's expense room that carries the whole
// record. Money is integer cents, tax rates basis points (1900 = 19 %), shares whole percent,
// times milliseconds since the epoch, dates local date-times without zone.

#include "backend/base/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace diz::plugins::expense_report {

inline const QString kProfileType = QStringLiteral("com.diz.expense.profile");
inline const QString kSettingsType = QStringLiteral("com.diz.expense.settings");
inline const QString kReportType = QStringLiteral("com.diz.expense.report");
inline const QString kItemType = QStringLiteral("com.diz.expense.item");
// The content key of a receipt photo that names its item.
inline constexpr char kReceiptItemKey[] = "com.diz.expense_item_id";

enum class ExpenseItemKind { receipt, mileage, perDiem };
enum class ExpenseCategory { transport, accommodation, food, entertainment, other };
enum class PerDiemDayType { full, partial };

// The JSON texts and the fixed German labels, shown as they stand in every language.
QString kindText(ExpenseItemKind kind);
QString kindLabel(ExpenseItemKind kind);
// "mileage", "per_diem"; anything else a receipt.
ExpenseItemKind parseKind(const QString& text);
QString categoryText(ExpenseCategory category);
QString categoryLabel(ExpenseCategory category);
// One of the four named categories; anything else other.
ExpenseCategory parseCategory(const QString& text);
QString dayTypeText(PerDiemDayType type);
QString dayTypeLabel(PerDiemDayType type);
// "partial"; anything else full.
PerDiemDayType parseDayType(const QString& text);

// Every value of each enumeration in its fixed order.
QList<ExpenseItemKind> allKinds();
QList<ExpenseCategory> allCategories();

// "2024-05-03T00:00:00.000": the local date-time without zone, milliseconds included.
QString expenseDateText(const QDateTime& date);

struct ExpenseProfile {
  QString fullName;
  QString personnelNumber;
  QString department;
  QString supervisor;
  QString costCenter;
  QString address;
  QString email;
  QString iban;

  Json toJson() const;
  static ExpenseProfile fromJson(const Json& content);
  bool isEmpty() const;
  bool operator==(const ExpenseProfile&) const = default;
};

struct ExpenseSettings {
  bool vatEnabled = true;
  int defaultVatRateBp = 1900;
  bool mileageEnabled = true;
  int mileageRateCents = 30;
  bool perDiemEnabled = false;
  int perDiemFullDayCents = 2800;
  int perDiemPartialDayCents = 1400;
  int breakfastPct = 20;
  int lunchPct = 40;
  int dinnerPct = 40;
  bool receiptsEnabled = true;
  QString currencySymbol = QStringLiteral("€");

  // The fields a copy replaces; unset ones stay.
  struct Changes {
    std::optional<bool> vatEnabled{};
    std::optional<int> defaultVatRateBp{};
    std::optional<bool> mileageEnabled{};
    std::optional<int> mileageRateCents{};
    std::optional<bool> perDiemEnabled{};
    std::optional<int> perDiemFullDayCents{};
    std::optional<int> perDiemPartialDayCents{};
    std::optional<int> breakfastPct{};
    std::optional<int> lunchPct{};
    std::optional<int> dinnerPct{};
    std::optional<bool> receiptsEnabled{};
    std::optional<QString> currencySymbol{};
  };
  ExpenseSettings copyWith(const Changes& changes) const;

  // The kinds offered for a new item, in their order: receipts always, mileage and per diems
  // while switched on.
  QList<ExpenseItemKind> enabledKinds() const;

  Json toJson() const;
  static ExpenseSettings fromJson(const Json& content);
  bool operator==(const ExpenseSettings&) const = default;
};

struct ExpenseReport {
  QString id;
  QString title;
  QString purpose;
  QString destination;
  std::optional<QDateTime> startDate;
  std::optional<QDateTime> endDate;
  // A travel-planner trip; read and written back, never set here.
  std::optional<QString> tripId;
  bool submitted = false;
  qint64 createdAt = 0;
  qint64 updatedAt = 0;

  struct Changes {
    std::optional<QString> title{};
    std::optional<QString> purpose{};
    std::optional<QString> destination{};
    std::optional<std::optional<QDateTime>> startDate{};
    std::optional<std::optional<QDateTime>> endDate{};
    std::optional<bool> submitted{};
    std::optional<qint64> updatedAt{};
  };
  // Id, trip id and creation time stay.
  ExpenseReport copyWith(const Changes& changes) const;

  Json toJson() const;
  static ExpenseReport fromJson(const QString& recordId, const Json& content);
  bool operator==(const ExpenseReport&) const = default;
};

// {"report_id", "deleted": true, "updated_at"}.
Json reportTombstone(const QString& reportId, qint64 updatedAt);

struct ExpenseItem {
  QString id;
  QString reportId;
  ExpenseItemKind kind = ExpenseItemKind::receipt;
  QDateTime date;
  QString description;
  qint64 createdAt = 0;
  // Receipts.
  ExpenseCategory category = ExpenseCategory::other;
  qint64 grossCents = 0;
  int vatRateBp = 1900;
  // Mileage; written as whole metres.
  double km = 0;
  int mileageRateCents = 30;
  QString fromLocation;
  QString toLocation;
  // Per diems.
  PerDiemDayType dayType = PerDiemDayType::full;
  bool breakfastProvided = false;
  bool lunchProvided = false;
  bool dinnerProvided = false;
  int fullDayCents = 2800;
  int partialDayCents = 1400;
  int breakfastPct = 20;
  int lunchPct = 40;
  int dinnerPct = 40;

  // The fields that change after creation; the rates, shares, ids, kind and creation time stay.
  struct Changes {
    std::optional<QDateTime> date{};
    std::optional<QString> description{};
    std::optional<ExpenseCategory> category{};
    std::optional<qint64> grossCents{};
    std::optional<int> vatRateBp{};
    std::optional<double> km{};
    std::optional<QString> fromLocation{};
    std::optional<QString> toLocation{};
    std::optional<PerDiemDayType> dayType{};
    std::optional<bool> breakfastProvided{};
    std::optional<bool> lunchProvided{};
    std::optional<bool> dinnerProvided{};
  };
  ExpenseItem copyWith(const Changes& changes) const;

  // The common keys, then only those of its kind.
  Json toJson() const;
  // Every key of every group with its default, whatever the kind.
  static ExpenseItem fromJson(const QString& recordId, const Json& content);
  bool operator==(const ExpenseItem&) const = default;

  // The amounts (expense_amounts.cpp).
  qint64 amountCents() const;
  qint64 perDiemCents() const;
  qint64 mealDeductionCents() const;
  qint64 netCents(const ExpenseSettings& settings) const;
  qint64 vatCents(const ExpenseSettings& settings) const;
  // The one-line title of lists and the PDF; not translated.
  QString displayTitle() const;
};

// {"item_id", "deleted": true}.
Json itemTombstone(const QString& itemId);

// A photo picked for an item that is not sent yet.
struct PendingReceiptPhoto {
  QByteArray bytes;
  QString fileName;
  QString mimeType;

  // "image/jpeg" when the picker gives no type.
  static PendingReceiptPhoto of(QByteArray bytes, QString fileName, const QString& mimeType = {});
};

}  // namespace diz::plugins::expense_report
