#pragma once

// The expense reports' screens, one controller each: the report list (with the dialog
// "Neue Abrechnung"), one report (sections, totals, header dialog, submit, the trip import and
// the PDF export), the position editor (with its receipt photos), the master data and the
// settings. Each follows the store's change stream while it is shown, except the master data and
// the settings, which work on a copy taken when they open. Tests hand in a store and the seams;
// the app's screens take the signed-in account's.

#include "backend/base/diz_message.h"
#include "plugins/expense_report/expense_records.h"
#include "plugins/expense_report/expense_screen_rules.h"
#include "plugins/expense_report/expense_trip_import.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/share/receipt_photo_source.h"
#include "shared/pdf_save.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::expense_report {

class ExpenseReportStore;

inline const QString kReportPage = QStringLiteral("qrc:/Vynora/ExpenseReport/qml/ExpenseReportScreen.qml");
inline const QString kEditorPage = QStringLiteral("qrc:/Vynora/ExpenseReport/qml/ExpenseItemEditor.qml");
inline const QString kProfilePage = QStringLiteral("qrc:/Vynora/ExpenseReport/qml/ExpenseProfileForm.qml");
inline const QString kSettingsPage = QStringLiteral("qrc:/Vynora/ExpenseReport/qml/ExpenseSettingsScreen.qml");
inline const QString kExportLogLine = QStringLiteral("[Expense] PDF-Export fehlgeschlagen bei");

// What the screens reach outside the store; unset parts take the installed account's.
struct ExpenseScreenParts {
  std::shared_ptr<ExpenseReportStore> store;
  // The full bytes of a receipt photo (MediaService::fetch).
  std::function<QCoro::Task<std::optional<QByteArray>>(backend::DizMessage receipt)> fetchReceipt;
  std::function<QList<TripLoader>()> tripLoaders;
  std::function<QString()> ownUserId;
  std::optional<ReceiptPhotoSource::Camera> camera;
};

// The parts every controller of the screens starts from: those a test installed, else none.
void setExpenseScreenParts(std::optional<ExpenseScreenParts> parts);

// The common ground: the store, the redraw on its change stream while shown.
class ExpenseScreenBase : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit ExpenseScreenBase(QObject* parent = nullptr);

  ExpenseReportStore* store() const { return m_store.get(); }
  const ExpenseScreenParts& parts() const { return m_parts; }

 signals:
  void changed();

 protected:
  // Takes the store (and follows it when `follow`); false without one.
  bool attach(bool follow);
  virtual void redraw() { emit changed(); }
  void snack(const QString& text);
  void errorSnack(const std::exception_ptr& error);
  void push(const QString& page, const QVariantMap& properties);

  ExpenseScreenParts m_parts;
  std::shared_ptr<ExpenseReportStore> m_store;
  QMetaObject::Connection m_follow;
};

// The report list: loading, error, cards newest first, the new-report dialog, delete.
class ExpenseReportListController : public diz::plugins::expense_report::ExpenseScreenBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // Per report: "key", "title", "submitted", "destination", "period", "line".
  Q_PROPERTY(diz::plugins::KeyedRowModel* reports READ reports CONSTANT)
  Q_PROPERTY(QString draftStart READ draftStart NOTIFY draftChanged)
  Q_PROPERTY(QString draftEnd READ draftEnd NOTIFY draftChanged)
  Q_PROPERTY(QString draftStartIso READ draftStartIso NOTIFY draftChanged)
  Q_PROPERTY(QString draftEndIso READ draftEndIso NOTIFY draftChanged)

 public:
  explicit ExpenseReportListController(QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  QString errorText() const { return m_error; }
  KeyedRowModel* reports() { return &m_rows; }
  QString draftStart() const;
  QString draftEnd() const;
  QString draftStartIso() const { return m_draft.start.date().toString(Qt::ISODate); }
  QString draftEndIso() const { return m_draft.end.date().toString(Qt::ISODate); }

  Q_INVOKABLE void load();
  // The dialog's dates: both now.
  Q_INVOKABLE void startDraft();
  Q_INVOKABLE void pickDraftStart(int year, int month, int day);
  Q_INVOKABLE void pickDraftEnd(int year, int month, int day);
  // Creates the report with the trimmed texts and the draft's dates and opens it; a blank title
  // does nothing.
  Q_INVOKABLE void createReport(const QString& title, const QString& purpose, const QString& destination);
  Q_INVOKABLE void openReport(const QString& reportId);
  Q_INVOKABLE QString deleteQuestion(const QString& reportId) const;
  Q_INVOKABLE void deleteReport(const QString& reportId);
  Q_INVOKABLE void openProfile();
  Q_INVOKABLE void openSettings();

  const ReportDraftDates& draft() const { return m_draft; }
  // The clock of the drafts; unset: now.
  void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

 signals:
  void draftChanged();

 protected:
  void redraw() override;

 private:
  QCoro::Task<void> runLoad();
  QCoro::Task<void> runCreate(QString title, QString purpose, QString destination);
  QCoro::Task<void> runDelete(QString reportId);
  QDateTime now() const;

  bool m_loading = true;
  QString m_error;
  KeyedRowModel m_rows;
  ReportDraftDates m_draft;
  std::function<QDateTime()> m_now;
};

// One report: its header, sections, totals, the menu, submit, the header dialog, the import and
// the export.
class ExpenseReportController : public diz::plugins::expense_report::ExpenseScreenBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString reportId READ reportId WRITE setReportId NOTIFY changed)
  Q_PROPERTY(bool exists READ exists NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
  // {"label", "value"} per header row.
  Q_PROPERTY(QVariantList headerRows READ headerRows NOTIFY changed)
  // Per position: "key", "section" (the kind's heading on its first position, else empty),
  // "title", "line", "amount", "photos".
  Q_PROPERTY(diz::plugins::KeyedRowModel* items READ items CONSTANT)
  Q_PROPERTY(QVariantList totals READ totals NOTIFY changed)
  // {"value", "label"} per menu entry.
  Q_PROPERTY(QVariantList menu READ menu NOTIFY changed)
  // {"kind", "label"} per kind on offer.
  Q_PROPERTY(QVariantList kinds READ kinds NOTIFY changed)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(QString draftStart READ draftStart NOTIFY draftChanged)
  Q_PROPERTY(QString draftEnd READ draftEnd NOTIFY draftChanged)
  Q_PROPERTY(QString draftStartIso READ draftStartIso NOTIFY draftChanged)
  Q_PROPERTY(QString draftEndIso READ draftEndIso NOTIFY draftChanged)
  // The import's sheets: the trips ({"label", "line", "room"}), the offered expenses ("key",
  // "title", "line", "dimmed", "chosen"), its subtitle and the take-over button.
  Q_PROPERTY(QVariantList trips READ trips NOTIFY importChanged)
  Q_PROPERTY(diz::plugins::KeyedRowModel* expenses READ expenses CONSTANT)
  Q_PROPERTY(QString expenseHint READ expenseHint NOTIFY importChanged)
  Q_PROPERTY(int checkedCount READ checkedCount NOTIFY importChanged)
  Q_PROPERTY(QString takeOverLabel READ takeOverLabel NOTIFY importChanged)

 public:
  explicit ExpenseReportController(QObject* parent = nullptr);

  QString reportId() const { return m_reportId; }
  void setReportId(const QString& reportId);
  bool exists() const { return m_report.has_value(); }
  QString title() const { return m_report ? m_report->title : QString(); }
  bool submitted() const { return m_report && m_report->submitted; }
  QVariantList headerRows() const;
  KeyedRowModel* items() { return &m_rows; }
  QVariantList totals() const { return m_totals; }
  QVariantList menu() const;
  QVariantList kinds() const;
  bool exporting() const { return m_exporting; }
  QString draftStart() const;
  QString draftEnd() const;
  QString draftStartIso() const { return m_draft.start.date().toString(Qt::ISODate); }
  QString draftEndIso() const { return m_draft.end.date().toString(Qt::ISODate); }
  QVariantList trips() const;
  KeyedRowModel* expenses() { return &m_expenseRows; }
  QString expenseHint() const;
  int checkedCount() const;
  QString takeOverLabel() const;

  // The add button: the one kind at once, else the sheet (`kindSheetRequested`).
  Q_INVOKABLE void addPosition();
  Q_INVOKABLE void addPositionOfKind(int kind);
  Q_INVOKABLE void openItem(const QString& itemId);
  Q_INVOKABLE QString deleteQuestion(const QString& itemId) const;
  Q_INVOKABLE void deleteItem(const QString& itemId);
  // The header dialog's start (the report's values, today where it has no date).
  Q_INVOKABLE QVariantMap startHeaderEdit();
  Q_INVOKABLE void pickDraftStart(int year, int month, int day);
  Q_INVOKABLE void pickDraftEnd(int year, int month, int day);
  Q_INVOKABLE void saveHeader(const QString& title, const QString& destination, const QString& purpose);
  Q_INVOKABLE void toggleSubmitted();
  // The trip import: gathers the trips (`tripSheetRequested`), then the chosen trip's expenses
  // (`expenseSheetRequested`), then the copy.
  Q_INVOKABLE void startImport();
  Q_INVOKABLE void chooseTrip(int index);
  Q_INVOKABLE void setExpenseChecked(const QString& expenseId, bool checked);
  Q_INVOKABLE void takeOver();
  // The PDF export; the save dialog is asked through `saveDialogRequested`.
  Q_INVOKABLE void exportPdf();
  // The QML save dialog's answer: the chosen file, or an empty address when cancelled.
  Q_INVOKABLE void answerSaveDialog(const QUrl& file);

  // The save dialog the export asks; unset: the QML dialog through `saveDialogRequested`.
  void setSaveDialog(shared::SaveDialog dialog) { m_saveDialog = std::move(dialog); }
  const QList<TripCandidate>& tripCandidates() const { return m_candidates; }

 signals:
  void kindSheetRequested();
  void tripSheetRequested();
  void expenseSheetRequested();
  void saveDialogRequested(const QString& title, const QString& proposedName);
  void saveDialogAnswered(const QString& path);
  void exportingChanged();
  void draftChanged();
  void importChanged();
  // A run (export, import) has ended; for tests and screenshots.
  void runEnded();

 protected:
  void redraw() override;

 private:
  QCoro::Task<void> runStore(std::function<QCoro::Task<void>()> write);
  QCoro::Task<void> runImportGather();
  QCoro::Task<void> runImportCopy(TripCandidate trip, QList<travel::TravelExpense> chosen);
  QCoro::Task<void> runExport();
  QCoro::Task<std::optional<QString>> askSavePath(QString title, QString proposedName);
  void fillExpenseRows();

  QString m_reportId;
  std::optional<ExpenseReport> m_report;
  KeyedRowModel m_rows;
  QVariantList m_totals;
  bool m_exporting = false;
  ReportDraftDates m_draft;
  shared::SaveDialog m_saveDialog;
  QList<TripCandidate> m_candidates;
  std::optional<int> m_chosenTrip;
  QList<travel::TravelExpense> m_offered;
  QHash<QString, bool> m_checked;
  KeyedRowModel m_expenseRows;
};

// One position: the working copy, the texts, the summary, the photos and the save.
class ExpenseItemEditorController : public diz::plugins::expense_report::ExpenseScreenBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY changed)
  Q_PROPERTY(int kind READ kind NOTIFY changed)
  Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
  Q_PROPERTY(QString dateIso READ dateIso NOTIFY changed)
  Q_PROPERTY(QStringList categories READ categories CONSTANT)
  Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
  Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY textsChanged)
  Q_PROPERTY(QString grossText READ grossText NOTIFY textsChanged)
  Q_PROPERTY(QString distanceText READ distanceText NOTIFY textsChanged)
  Q_PROPERTY(QString fromText READ fromText NOTIFY textsChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY textsChanged)
  Q_PROPERTY(QString currency READ currency NOTIFY changed)
  Q_PROPERTY(bool vatEnabled READ vatEnabled NOTIFY changed)
  // {"bp", "label"} ascending.
  Q_PROPERTY(QVariantList vatChoices READ vatChoiceList NOTIFY changed)
  Q_PROPERTY(int vatIndex READ vatIndex NOTIFY changed)
  Q_PROPERTY(QString mileageHelp READ mileageHelp NOTIFY changed)
  Q_PROPERTY(QStringList dayTypes READ dayTypes NOTIFY changed)
  Q_PROPERTY(int dayTypeIndex READ dayTypeIndex NOTIFY changed)
  // {"key", "label", "checked", "line"} per meal.
  Q_PROPERTY(QVariantList meals READ meals NOTIFY changed)
  Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
  Q_PROPERTY(bool receiptsEnabled READ receiptsEnabled NOTIFY changed)
  Q_PROPERTY(QString photoHeading READ photoHeading NOTIFY changed)
  // Per tile: "key", "pending", "image", "look" ("loading", "failed", "shown").
  Q_PROPERTY(diz::plugins::KeyedRowModel* photos READ photos CONSTANT)
  Q_PROPERTY(bool photoBusy READ photoBusy NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool cameraAvailable READ cameraAvailable NOTIFY changed)

 public:
  explicit ExpenseItemEditorController(QObject* parent = nullptr);

  // The stored position, or a new one of the kind for the report.
  Q_INVOKABLE void openStored(const QString& itemId);
  Q_INVOKABLE void openNew(const QString& reportId, int kind);
  void openItem(ExpenseItem item, bool isNew);

  QString kindLabel() const { return expense_report::kindLabel(m_item.kind); }
  int kind() const { return static_cast<int>(m_item.kind); }
  QString dateText() const { return itemDateCardText(m_item.date); }
  QString dateIso() const { return m_item.date.date().toString(Qt::ISODate); }
  QStringList categories() const;
  int categoryIndex() const { return static_cast<int>(m_item.category); }
  QString descriptionText() const { return m_description; }
  QString grossText() const { return m_gross; }
  QString distanceText() const { return m_distance; }
  QString fromText() const { return m_from; }
  QString toText() const { return m_to; }
  QString currency() const;
  bool vatEnabled() const;
  QVariantList vatChoiceList() const;
  int vatIndex() const;
  QString mileageHelp() const;
  QStringList dayTypes() const;
  int dayTypeIndex() const { return static_cast<int>(m_item.dayType); }
  QVariantList meals() const;
  QVariantList summary() const;
  bool receiptsEnabled() const;
  QString photoHeading() const;
  KeyedRowModel* photos() { return &m_photoRows; }
  bool photoBusy() const { return m_photoBusy; }
  bool saving() const { return m_saving; }
  bool cameraAvailable() const;
  bool isNew() const { return m_isNew; }
  const QList<PendingReceiptPhoto>& pending() const { return m_pending; }

  // The item the form shows and saves: the working copy with the typed texts.
  ExpenseItem itemFromForm() const;

  Q_INVOKABLE void setDescription(const QString& text);
  Q_INVOKABLE void setGross(const QString& text);
  Q_INVOKABLE void setDistance(const QString& text);
  Q_INVOKABLE void setFrom(const QString& text);
  Q_INVOKABLE void setTo(const QString& text);
  Q_INVOKABLE void setCategory(int index);
  Q_INVOKABLE void setVatRate(int basisPoints);
  Q_INVOKABLE QString otherVatText() const { return otherVatRateText(m_item.vatRateBp); }
  // "Anderer Satz": false (the dialog stays) for a text that is no rate from 0 to 100.
  Q_INVOKABLE bool acceptOtherVat(const QString& text);
  Q_INVOKABLE void setDayType(int index);
  Q_INVOKABLE void setMeal(const QString& key, bool provided);
  Q_INVOKABLE void pickDate(int year, int month, int day);
  // "Foto aufnehmen" and "Aus Galerie".
  Q_INVOKABLE void takePhoto();
  Q_INVOKABLE void galleryPicked(const QUrl& file);
  Q_INVOKABLE void removePending(const QString& key);
  Q_INVOKABLE void deleteReceipt(const QString& eventId);
  Q_INVOKABLE void save();

 signals:
  void textsChanged();
  // The position was stored: the page closes with true.
  void saved();
  // A photo run or a save has ended; for tests.
  void runEnded();

 protected:
  void redraw() override;

 private:
  QCoro::Task<void> runPhoto(std::function<QCoro::Task<std::optional<PickedPhoto>>()> pick);
  QCoro::Task<void> runSave();
  QCoro::Task<void> runDeleteReceipt(backend::DizMessage receipt);
  QCoro::Task<void> loadReceipt(backend::DizMessage receipt);
  void fillPhotos();

  ExpenseItem m_item;
  bool m_isNew = false;
  QString m_description;
  QString m_gross;
  QString m_distance;
  QString m_from;
  QString m_to;
  QList<PendingReceiptPhoto> m_pending;
  int m_pendingSerial = 0;
  QList<int> m_pendingKeys;
  bool m_photoBusy = false;
  bool m_saving = false;
  // The receipts' pictures, by event id: loaded, or failed (a null image).
  QHash<QString, QImage> m_receiptImages;
  QSet<QString> m_receiptLoading;
  KeyedRowModel m_photoRows;
};

// "Stammdaten": the eight fields, trimmed on save.
class ExpenseProfileController : public diz::plugins::expense_report::ExpenseScreenBase {
  Q_OBJECT
  QML_ELEMENT
  // {"key", "label", "text"} per field, in order.
  Q_PROPERTY(QVariantList fields READ fields CONSTANT)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  explicit ExpenseProfileController(QObject* parent = nullptr);

  QVariantList fields() const { return m_fields; }
  bool saving() const { return m_saving; }

  // The texts by key; each trimmed.
  Q_INVOKABLE void save(const QVariantMap& texts);
  static ExpenseProfile profileOf(const QVariantMap& texts);

 signals:
  void saved();

 private:
  QCoro::Task<void> runSave(ExpenseProfile profile);

  QVariantList m_fields;
  bool m_saving = false;
};

// "Einstellungen": a copy of the settings, its dialogs and the save.
class ExpenseSettingsController : public diz::plugins::expense_report::ExpenseScreenBase {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool vatEnabled READ vatEnabled NOTIFY changed)
  Q_PROPERTY(bool mileageEnabled READ mileageEnabled NOTIFY changed)
  Q_PROPERTY(bool perDiemEnabled READ perDiemEnabled NOTIFY changed)
  Q_PROPERTY(bool receiptsEnabled READ receiptsEnabled NOTIFY changed)
  Q_PROPERTY(QString vatRateText READ vatRateText NOTIFY changed)
  Q_PROPERTY(QString mileageRateText READ mileageRateText NOTIFY changed)
  Q_PROPERTY(QString fullDayText READ fullDayText NOTIFY changed)
  Q_PROPERTY(QString partialDayText READ partialDayText NOTIFY changed)
  Q_PROPERTY(QString breakfastText READ breakfastText NOTIFY changed)
  Q_PROPERTY(QString lunchText READ lunchText NOTIFY changed)
  Q_PROPERTY(QString dinnerText READ dinnerText NOTIFY changed)
  Q_PROPERTY(QString currency READ currency NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  explicit ExpenseSettingsController(QObject* parent = nullptr);

  const ExpenseSettings& working() const { return m_working; }
  bool vatEnabled() const { return m_working.vatEnabled; }
  bool mileageEnabled() const { return m_working.mileageEnabled; }
  bool perDiemEnabled() const { return m_working.perDiemEnabled; }
  bool receiptsEnabled() const { return m_working.receiptsEnabled; }
  QString vatRateText() const { return formatVatRate(m_working.defaultVatRateBp); }
  QString mileageRateText() const { return moneyText(m_working.mileageRateCents, m_working); }
  QString fullDayText() const { return moneyText(m_working.perDiemFullDayCents, m_working); }
  QString partialDayText() const { return moneyText(m_working.perDiemPartialDayCents, m_working); }
  QString breakfastText() const { return QString::number(m_working.breakfastPct) + QStringLiteral(" %"); }
  QString lunchText() const { return QString::number(m_working.lunchPct) + QStringLiteral(" %"); }
  QString dinnerText() const { return QString::number(m_working.dinnerPct) + QStringLiteral(" %"); }
  QString currency() const { return m_working.currencySymbol; }
  bool saving() const { return m_saving; }

  // "vat", "mileage", "per_diem", "receipts".
  Q_INVOKABLE void setSwitch(const QString& key, bool on);
  // The percent dialog of "vat_rate", "breakfast", "lunch", "dinner": its start text, and the
  // typed text taken (false: the dialog stays open).
  Q_INVOKABLE QString percentText(const QString& key) const;
  Q_INVOKABLE bool acceptPercent(const QString& key, const QString& text);
  // The money dialog of "mileage_rate", "full_day", "partial_day".
  Q_INVOKABLE QString moneyFieldText(const QString& key) const;
  Q_INVOKABLE bool acceptMoney(const QString& key, const QString& text);
  Q_INVOKABLE void save();

 signals:
  void saved();

 private:
  QCoro::Task<void> runSave(ExpenseSettings settings);

  ExpenseSettings m_working;
  bool m_saving = false;
};

}  // namespace diz::plugins::expense_report
