/*
 * Converts the expense profile, settings, reports and items to and from their stored JSON and
 * makes changed copies of them. Reading is tolerant: the helpers at the top check each value's
 * type and use a fallback instead of throwing, so a damaged record still gives a usable object.
 * Enum values have a stored text and a separate German label; only the stored text is parsed back.
 * Deletions are written as small tombstone objects. Keys must stay the same in each toJson() and
 * fromJson() pair.
 */
#include "plugins/expense_report/expense_records.h"

#include "base/text.h"
#include "ui/formats.h"

#include <cmath>

namespace diz::plugins::expense_report {

namespace {

// Numbers arrive as integers or floating-point numbers; the fraction is cut off.
qint64 integerOf(const Json& content, const char* key, qint64 fallback) {
  const auto it = content.find(key);
  if (it == content.end()) return fallback;
  if (it->is_number_integer()) return it->get<qint64>();
  // 12.9 gives 12 and -12.9 gives -12. Infinity and NaN are sorted out first, since converting
  // them to an integer is undefined.
  if (it->is_number_float()) {
    const double value = it->get<double>();
    return std::isfinite(value) ? qint64(std::trunc(value)) : fallback;
  }
  return fallback;
}

int intOf(const Json& content, const char* key, int fallback) { return int(integerOf(content, key, fallback)); }

// Only a real JSON boolean counts; 1 or "true" gives the fallback.
bool flagOf(const Json& content, const char* key, bool fallback) {
  const auto it = content.find(key);
  return it != content.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The fallback is for a missing or non-text value; an empty text is returned as it is.
QString textOf(const Json& content, const char* key, const QString& fallback = {}) {
  const auto it = content.find(key);
  return it != content.end() && it->is_string() ? toQString(it->get_ref<const std::string&>()) : fallback;
}

// An empty result keeps "no number there" apart from a stored 0.
std::optional<double> numberOf(const Json& content, const char* key) {
  const auto it = content.find(key);
  if (it == content.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// A date only from a non-empty text that parses.
std::optional<QDateTime> dateOf(const Json& content, const char* key) {
  const QString text = textOf(content, key);
  if (text.isEmpty()) return std::nullopt;
  return ui::tryParseDateTime(text);
}

std::string std8(const QString& text) { return toStdString(text); }

// An unset change leaves the field alone. T is deduced from both arguments, so a change must be an
// optional of exactly the field's type or the call does not compile.
template <class T>
void take(T& field, const std::optional<T>& change) {
  if (change) field = *change;
}

}  // namespace

// The stored form, to be kept in step with parseKind(). The receipt case leaves the switch, so a
// value outside the enum also ends as "receipt".
QString kindText(ExpenseItemKind kind) {
  switch (kind) {
    case ExpenseItemKind::mileage: return QStringLiteral("mileage");
    case ExpenseItemKind::perDiem: return QStringLiteral("per_diem");
    case ExpenseItemKind::receipt: break;
  }
  return QStringLiteral("receipt");
}

QString kindLabel(ExpenseItemKind kind) {
  switch (kind) {
    case ExpenseItemKind::mileage: return QStringLiteral("Fahrt (Privat-Pkw)");
    case ExpenseItemKind::perDiem: return QStringLiteral("Verpflegungspauschale");
    case ExpenseItemKind::receipt: break;
  }
  return QStringLiteral("Beleg");
}

// An empty or unknown text becomes a receipt.
ExpenseItemKind parseKind(const QString& text) {
  if (text == QLatin1String("mileage")) return ExpenseItemKind::mileage;
  if (text == QLatin1String("per_diem")) return ExpenseItemKind::perDiem;
  return ExpenseItemKind::receipt;
}

QString categoryText(ExpenseCategory category) {
  switch (category) {
    case ExpenseCategory::transport: return QStringLiteral("transport");
    case ExpenseCategory::accommodation: return QStringLiteral("accommodation");
    case ExpenseCategory::food: return QStringLiteral("food");
    case ExpenseCategory::entertainment: return QStringLiteral("entertainment");
    case ExpenseCategory::other: break;
  }
  return QStringLiteral("other");
}

QString categoryLabel(ExpenseCategory category) {
  switch (category) {
    case ExpenseCategory::transport: return QStringLiteral("Fahrt/Transport");
    case ExpenseCategory::accommodation: return QStringLiteral("Übernachtung");
    case ExpenseCategory::food: return QStringLiteral("Bewirtung/Verpflegung");
    case ExpenseCategory::entertainment: return QStringLiteral("Nebenkosten");
    case ExpenseCategory::other: break;
  }
  return QStringLiteral("Sonstiges");
}

// Finds the category by comparing against categoryText(), so a new category must be added to
// allCategories() as well or it will be read back as other.
ExpenseCategory parseCategory(const QString& text) {
  for (const ExpenseCategory category : allCategories()) {
    if (category != ExpenseCategory::other && categoryText(category) == text) return category;
  }
  return ExpenseCategory::other;
}

QString dayTypeText(PerDiemDayType type) {
  return type == PerDiemDayType::partial ? QStringLiteral("partial") : QStringLiteral("full");
}

QString dayTypeLabel(PerDiemDayType type) {
  return type == PerDiemDayType::partial ? QStringLiteral("An-/Abreisetag") : QStringLiteral("Voller Tag");
}

// Only the exact text "partial" gives the partial day; a missing or unknown one counts as a full
// day.
PerDiemDayType parseDayType(const QString& text) {
  return text == QLatin1String("partial") ? PerDiemDayType::partial : PerDiemDayType::full;
}

QList<ExpenseItemKind> allKinds() {
  return {ExpenseItemKind::receipt, ExpenseItemKind::mileage, ExpenseItemKind::perDiem};
}

QList<ExpenseCategory> allCategories() {
  return {ExpenseCategory::transport, ExpenseCategory::accommodation, ExpenseCategory::food,
          ExpenseCategory::entertainment, ExpenseCategory::other};
}

// Local wall-clock time with milliseconds; the text carries no time zone offset.
QString expenseDateText(const QDateTime& date) {
  return date.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Profile

Json ExpenseProfile::toJson() const {
  // All keys are written, with an empty text for a field that is not filled in.
  return Json{{"full_name", std8(fullName)},
              {"personnel_number", std8(personnelNumber)},
              {"department", std8(department)},
              {"supervisor", std8(supervisor)},
              {"cost_center", std8(costCenter)},
              {"address", std8(address)},
              {"email", std8(email)},
              {"iban", std8(iban)}};
}

ExpenseProfile ExpenseProfile::fromJson(const Json& content) {
  ExpenseProfile profile;
  if (!content.is_object()) return profile;
  profile.fullName = textOf(content, "full_name");
  profile.personnelNumber = textOf(content, "personnel_number");
  profile.department = textOf(content, "department");
  profile.supervisor = textOf(content, "supervisor");
  profile.costCenter = textOf(content, "cost_center");
  profile.address = textOf(content, "address");
  profile.email = textOf(content, "email");
  profile.iban = textOf(content, "iban");
  return profile;
}

// Empty means equal to a freshly made profile, which is also what fromJson() returns for content
// that is not an object.
bool ExpenseProfile::isEmpty() const { return *this == ExpenseProfile{}; }

// Settings

ExpenseSettings ExpenseSettings::copyWith(const Changes& changes) const {
  ExpenseSettings copy = *this;
  take(copy.vatEnabled, changes.vatEnabled);
  take(copy.defaultVatRateBp, changes.defaultVatRateBp);
  take(copy.mileageEnabled, changes.mileageEnabled);
  take(copy.mileageRateCents, changes.mileageRateCents);
  take(copy.perDiemEnabled, changes.perDiemEnabled);
  take(copy.perDiemFullDayCents, changes.perDiemFullDayCents);
  take(copy.perDiemPartialDayCents, changes.perDiemPartialDayCents);
  take(copy.breakfastPct, changes.breakfastPct);
  take(copy.lunchPct, changes.lunchPct);
  take(copy.dinnerPct, changes.dinnerPct);
  take(copy.receiptsEnabled, changes.receiptsEnabled);
  take(copy.currencySymbol, changes.currencySymbol);
  return copy;
}

// Receipts come first and are listed whatever the settings say, so the list is never empty.
QList<ExpenseItemKind> ExpenseSettings::enabledKinds() const {
  QList<ExpenseItemKind> kinds{ExpenseItemKind::receipt};
  if (mileageEnabled) kinds.append(ExpenseItemKind::mileage);
  if (perDiemEnabled) kinds.append(ExpenseItemKind::perDiem);
  return kinds;
}

Json ExpenseSettings::toJson() const {
  return Json{{"vat_enabled", vatEnabled},
              {"default_vat_rate_bp", defaultVatRateBp},
              {"mileage_enabled", mileageEnabled},
              {"mileage_rate_cents", mileageRateCents},
              {"per_diem_enabled", perDiemEnabled},
              {"per_diem_full_day_cents", perDiemFullDayCents},
              {"per_diem_partial_day_cents", perDiemPartialDayCents},
              {"breakfast_pct", breakfastPct},
              {"lunch_pct", lunchPct},
              {"dinner_pct", dinnerPct},
              {"receipts_enabled", receiptsEnabled},
              {"currency_symbol", std8(currencySymbol)}};
}

ExpenseSettings ExpenseSettings::fromJson(const Json& content) {
  ExpenseSettings settings;
  if (!content.is_object()) return settings;
  // A second untouched object supplies the fallbacks, so the defaults are stated only in the type
  // itself.
  const ExpenseSettings d;
  settings.vatEnabled = flagOf(content, "vat_enabled", d.vatEnabled);
  settings.defaultVatRateBp = intOf(content, "default_vat_rate_bp", d.defaultVatRateBp);
  settings.mileageEnabled = flagOf(content, "mileage_enabled", d.mileageEnabled);
  settings.mileageRateCents = intOf(content, "mileage_rate_cents", d.mileageRateCents);
  settings.perDiemEnabled = flagOf(content, "per_diem_enabled", d.perDiemEnabled);
  settings.perDiemFullDayCents = intOf(content, "per_diem_full_day_cents", d.perDiemFullDayCents);
  settings.perDiemPartialDayCents = intOf(content, "per_diem_partial_day_cents", d.perDiemPartialDayCents);
  settings.breakfastPct = intOf(content, "breakfast_pct", d.breakfastPct);
  settings.lunchPct = intOf(content, "lunch_pct", d.lunchPct);
  settings.dinnerPct = intOf(content, "dinner_pct", d.dinnerPct);
  settings.receiptsEnabled = flagOf(content, "receipts_enabled", d.receiptsEnabled);
  // An empty symbol stays empty; only a missing one is the euro sign.
  settings.currencySymbol = textOf(content, "currency_symbol", d.currencySymbol);
  return settings;
}

// Report

ExpenseReport ExpenseReport::copyWith(const Changes& changes) const {
  // The id, the trip and the creation time cannot be changed here. updatedAt changes only if the
  // caller passes it.
  ExpenseReport copy = *this;
  take(copy.title, changes.title);
  take(copy.purpose, changes.purpose);
  take(copy.destination, changes.destination);
  // The date is itself optional, so the change is an optional within an optional: unset keeps the
  // date, set but empty clears it.
  take(copy.startDate, changes.startDate);
  take(copy.endDate, changes.endDate);
  take(copy.submitted, changes.submitted);
  take(copy.updatedAt, changes.updatedAt);
  return copy;
}

Json ExpenseReport::toJson() const {
  Json json{{"report_id", std8(id)},
            {"title", std8(title)},
            {"purpose", std8(purpose)},
            {"destination", std8(destination)}};
  // Unset dates and an unset trip leave their keys out, and fromJson() reads a missing key as
  // unset again.
  if (startDate) json["start_date"] = std8(expenseDateText(*startDate));
  if (endDate) json["end_date"] = std8(expenseDateText(*endDate));
  if (tripId) json["trip_id"] = std8(*tripId);
  json["submitted"] = submitted;
  json["created_at"] = createdAt;
  json["updated_at"] = updatedAt;
  return json;
}

ExpenseReport ExpenseReport::fromJson(const QString& recordId, const Json& content) {
  ExpenseReport report;
  // The id is taken from the record and not from "report_id" in the content, so it is set even
  // when the content is unusable.
  report.id = recordId;
  if (!content.is_object()) return report;
  report.title = textOf(content, "title");
  report.purpose = textOf(content, "purpose");
  report.destination = textOf(content, "destination");
  report.startDate = dateOf(content, "start_date");
  report.endDate = dateOf(content, "end_date");
  // Unlike the dates, an empty text still counts as a set trip; only a missing or non-text value
  // leaves it unset.
  if (const auto it = content.find("trip_id"); it != content.end() && it->is_string())
    report.tripId = toQString(it->get_ref<const std::string&>());
  report.submitted = flagOf(content, "submitted", false);
  report.createdAt = integerOf(content, "created_at", 0);
  report.updatedAt = integerOf(content, "updated_at", 0);
  return report;
}

// Replaces the whole content by the id, the mark and the time. ExpenseReport::fromJson() does not
// look at "deleted", so a tombstone has to be recognised before it is parsed.
Json reportTombstone(const QString& reportId, qint64 updatedAt) {
  return Json{{"report_id", std8(reportId)}, {"deleted", true}, {"updated_at", updatedAt}};
}

// Item

ExpenseItem ExpenseItem::copyWith(const Changes& changes) const {
  // Kind, ids and creation time stay fixed, and so do the mileage rate, the day rates and the meal
  // percentages.
  ExpenseItem copy = *this;
  take(copy.date, changes.date);
  take(copy.description, changes.description);
  take(copy.category, changes.category);
  take(copy.grossCents, changes.grossCents);
  take(copy.vatRateBp, changes.vatRateBp);
  take(copy.km, changes.km);
  take(copy.fromLocation, changes.fromLocation);
  take(copy.toLocation, changes.toLocation);
  take(copy.dayType, changes.dayType);
  take(copy.breakfastProvided, changes.breakfastProvided);
  take(copy.lunchProvided, changes.lunchProvided);
  take(copy.dinnerProvided, changes.dinnerProvided);
  return copy;
}

Json ExpenseItem::toJson() const {
  Json json{{"item_id", std8(id)},
            {"report_id", std8(reportId)},
            {"kind", std8(kindText(kind))},
            {"date", std8(expenseDateText(date))},
            {"description", std8(description)},
            {"created_at", createdAt}};
  // Only the fields of the item's own kind are stored; fromJson() fills the others with defaults.
  // A new field must go under the right kind here or it is lost on saving.
  switch (kind) {
    case ExpenseItemKind::receipt:
      json["category"] = std8(categoryText(category));
      json["gross_cents"] = grossCents;
      json["vat_rate_bp"] = vatRateBp;
      break;
    case ExpenseItemKind::mileage:
      // Stored as whole metres: 12.3456 km become 12346 and are read back as 12.346.
      json["km_meters"] = std::llround(km * 1000.0);
      json["mileage_rate_cents"] = mileageRateCents;
      json["from_location"] = std8(fromLocation);
      json["to_location"] = std8(toLocation);
      break;
    case ExpenseItemKind::perDiem:
      json["day_type"] = std8(dayTypeText(dayType));
      json["breakfast_provided"] = breakfastProvided;
      json["lunch_provided"] = lunchProvided;
      json["dinner_provided"] = dinnerProvided;
      // The rates are saved with the item, so its amount does not follow later changes to the
      // settings.
      json["full_day_cents"] = fullDayCents;
      json["partial_day_cents"] = partialDayCents;
      json["breakfast_pct"] = breakfastPct;
      json["lunch_pct"] = lunchPct;
      json["dinner_pct"] = dinnerPct;
      break;
  }
  return json;
}

ExpenseItem ExpenseItem::fromJson(const QString& recordId, const Json& content) {
  ExpenseItem item;
  item.id = recordId;
  // Other content is replaced by an empty object, so the fallbacks below apply to every field.
  const Json object = content.is_object() ? content : Json::object();
  item.reportId = textOf(object, "report_id");
  item.kind = parseKind(textOf(object, "kind"));
  item.description = textOf(object, "description");
  item.createdAt = integerOf(object, "created_at", 0);
  const std::optional<QDateTime> date = dateOf(object, "date");
  // Without a usable date the creation time, in milliseconds, stands in; createdAt must therefore
  // be read before this line.
  item.date = date ? *date : QDateTime::fromMSecsSinceEpoch(item.createdAt).toLocalTime();
  item.category = parseCategory(textOf(object, "category"));
  item.grossCents = integerOf(object, "gross_cents", 0);
  item.vatRateBp = intOf(object, "vat_rate_bp", 1900);
  // "km_meters" wins when it is a number: 12346 gives 12.346 km. Otherwise "km" is taken as
  // kilometres, with 0 for a value that is not finite.
  if (const auto it = object.find("km_meters"); it != object.end() && it->is_number()) {
    item.km = double(integerOf(object, "km_meters", 0)) / 1000.0;
  } else if (const std::optional<double> km = numberOf(object, "km")) {
    item.km = std::isfinite(*km) ? *km : 0.0;
  }
  // These fallbacks also fill the rates of items of another kind, whose JSON does not contain
  // them.
  item.mileageRateCents = intOf(object, "mileage_rate_cents", 30);
  item.fromLocation = textOf(object, "from_location");
  item.toLocation = textOf(object, "to_location");
  item.dayType = parseDayType(textOf(object, "day_type"));
  item.breakfastProvided = flagOf(object, "breakfast_provided", false);
  item.lunchProvided = flagOf(object, "lunch_provided", false);
  item.dinnerProvided = flagOf(object, "dinner_provided", false);
  item.fullDayCents = intOf(object, "full_day_cents", 2800);
  item.partialDayCents = intOf(object, "partial_day_cents", 1400);
  item.breakfastPct = intOf(object, "breakfast_pct", 20);
  item.lunchPct = intOf(object, "lunch_pct", 40);
  item.dinnerPct = intOf(object, "dinner_pct", 40);
  return item;
}

// Carries no time, unlike the tombstone of a report.
Json itemTombstone(const QString& itemId) { return Json{{"item_id", std8(itemId)}, {"deleted", true}}; }

// Takes over the bytes and the name by moving them; an empty type is taken to be JPEG.
PendingReceiptPhoto PendingReceiptPhoto::of(QByteArray bytes, QString fileName, const QString& mimeType) {
  return PendingReceiptPhoto{std::move(bytes), std::move(fileName),
                             mimeType.isEmpty() ? QStringLiteral("image/jpeg") : mimeType};
}

}  // namespace diz::plugins::expense_report
