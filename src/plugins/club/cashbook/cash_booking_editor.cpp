/*
 * Holds the form state of one booking at a time and writes it through the installed
 * CashBookService. start looks up the book, and the booking if an id is given, and fills the form;
 * setters and a receipt scan then change it, and runSave or runRemove write the result and close.
 * The bound properties share the changed signal, so one emit refreshes the whole sheet. m_session
 * goes up on start and close, and the coroutines compare it with the number they began with before
 * they report an outcome, so a late result does not land in another editing. An exception is
 * carried out of the try block and shown as a snack while the sheet stays open.
 */
#include "plugins/club/cashbook/cash_booking_editor.h"

#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "plugins/club/cashbook/cash_book_screen.h"
#include "plugins/club/cashbook/money_text.h"
#include "plugins/framework/share/receipt_photo_source.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::club {

namespace {

using ui::I18n;

// The choice list needs a plain int for "no rate"; setVat turns a negative value back into an
// unset m_vat.
constexpr int kVatNone = -1;

// A write started from the sheet: its outcome is the sheet's state.
QCoro::Task<void> ignoringResult(QCoro::Task<bool> task) { co_await std::move(task); }

// Whole percents are shown without decimals, others with two and a decimal comma: 700 gives "7 %",
// 550 gives "5,50 %".
QString rateText(qint64 basisPoints) {
  if (basisPoints % 100 == 0) return QString::number(basisPoints / 100) + QStringLiteral(" %");
  return QString::number(double(basisPoints) / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
         QStringLiteral(" %");
}

}  // namespace

// The id is put into a chat route, so characters that would split or end a path are refused. The
// first colon must leave at least one character on either side: "!a:b" passes, "!:b" (colon at 1)
// and "!a:" (colon at the end) fail, and a missing colon gives -1 and fails too.
bool isOpenableReceiptRoom(const QString& roomId) {
  if (!roomId.startsWith(QLatin1Char('!'))) return false;
  const qsizetype colon = roomId.indexOf(QLatin1Char(':'));
  if (colon < 2 || colon == roomId.size() - 1) return false;
  for (const QChar c : roomId) {
    if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#') || c.isSpace()) return false;
  }
  return true;
}

CashBookingEditorController::CashBookingEditorController(QObject* parent) : QObject(parent) {}

CashBookingEditorController::~CashBookingEditorController() = default;

// Storing the id loads nothing; start reads both ids, so they must be set before it is called. The
// early return, as in the other setters, keeps a binding that writes back the value it has just
// read from triggering changed again.
void CashBookingEditorController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void CashBookingEditorController::setBookId(const QString& bookId) {
  if (m_bookId == bookId) return;
  m_bookId = bookId;
  emit changed();
}

QString CashBookingEditorController::title() const {
  return I18n::translate(isNew() ? QStringLiteral("Neue Buchung") : QStringLiteral("Buchung"));
}

void CashBookingEditorController::setKind(const QString& kind) {
  const Buchungsart chosen = buchungsartOf(kind);
  if (chosen == m_kind) return;
  m_kind = chosen;
  emit changed();
}

void CashBookingEditorController::setAmountText(const QString& text) {
  if (m_amountText == text) return;
  m_amountText = text;
  emit changed();
}

QString CashBookingEditorController::dateText() const {
  return I18n::translate(QStringLiteral("Datum: {datum}")).replace(QStringLiteral("{datum}"), cashBookDateText(m_date));
}

QString CashBookingEditorController::accountLabel() const {
  return I18n::translate(m_kind == Buchungsart::umbuchung ? QStringLiteral("Von Konto") : QStringLiteral("Konto"));
}

void CashBookingEditorController::setAccountId(const QString& accountId) {
  if (m_accountId == accountId) return;
  m_accountId = accountId;
  emit changed();
}

void CashBookingEditorController::setTargetId(const QString& targetId) {
  // An unset target differs from an empty string, so writing "" over an unset target stores it;
  // runSave therefore tests for both.
  if (m_targetId == targetId) return;
  m_targetId = targetId;
  emit changed();
}

void CashBookingEditorController::setCategory(const QString& category) {
  if (m_category == category) return;
  m_category = category;
  emit changed();
}

void CashBookingEditorController::setPurposeText(const QString& text) {
  if (m_purposeText == text) return;
  m_purposeText = text;
  emit changed();
}

QVariantList CashBookingEditorController::accountChoices() const {
  QVariantList choices;
  if (!m_book) return choices;
  for (const CashBookAccount& account : m_book->accounts) {
    choices.append(QVariantMap{{QStringLiteral("id"), account.id}, {QStringLiteral("name"), account.name}});
  }
  return choices;
}

// The row order is a contract with vatIndex: no rate, 700, 1900, then the optional extra rate as
// row 3.
QVariantList CashBookingEditorController::vatChoices() const {
  QVariantList choices;
  const auto choice = [&choices](const QString& label, int value) {
    choices.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
  };
  choice(I18n::translate(QStringLiteral("ohne")), kVatNone);
  choice(rateText(700), 700);
  choice(rateText(1900), 1900);
  // A rate a scan found (or a booking stored) beside the two the choice lists.
  if (m_vat && *m_vat != 700 && *m_vat != 1900) choice(rateText(*m_vat), int(*m_vat));
  return choices;
}

int CashBookingEditorController::vatIndex() const {
  if (!m_vat) return 0;
  if (*m_vat == 700) return 1;
  if (*m_vat == 1900) return 2;
  // Any other rate is the row vatChoices appended, for example 550 as the fourth entry. A rate of
  // 0 also lands here, as it is a set rate and not "ohne".
  return 3;
}

QString CashBookingEditorController::receiptState() const {
  if (m_scanning) return QStringLiteral("scanning");
  // A newly attached photo takes precedence over the stored receipt. A stored room that fails the
  // id check falls through to "scan".
  if (!m_photo && m_booking && m_booking->receiptRoom && isOpenableReceiptRoom(*m_booking->receiptRoom)) {
    return QStringLiteral("view");
  }
  return m_photo ? QStringLiteral("attached") : QStringLiteral("scan");
}

bool CashBookingEditorController::start(const QString& bookingId) {
  // Raised before anything is looked up, so even a start that fails makes running scans and writes
  // outdated.
  ++m_session;
  CashBookService* service = installedCashBookService();
  m_book = service ? service->findBoard(m_spaceId, m_bookId) : std::nullopt;
  m_booking.reset();
  // A book can only have come from a service, so service is not null inside this branch.
  if (m_book && !bookingId.isEmpty()) {
    for (const CashBooking& booking : service->loadBookings(*m_book)) {
      if (booking.id == bookingId) m_booking = booking;
    }
  }
  // Active needs a book and, when an id was asked for, the booking with that id; an unknown id
  // must not turn into a new booking.
  m_active = m_book.has_value() && (bookingId.isEmpty() || m_booking.has_value());
  m_photo.reset();
  m_sentPhoto.reset();
  m_scanning = false;
  m_writing = false;
  if (!m_active) {
    m_book.reset();
    emit changed();
    return false;
  }
  const CashBookConfig& book = *m_book;
  const QList<CashBookAccount>& accounts = book.accounts;
  if (m_booking) {
    const CashBooking& b = *m_booking;
    m_kind = b.kind;
    m_date = b.date;
    m_accountId = b.accountId;
    // A booking without a target still gets the second account preselected, so that switching the
    // kind to a transfer starts with a target. It is not written for other kinds, and runSave
    // refuses it when it equals the source account.
    m_targetId = b.targetAccountId ? b.targetAccountId
                                   : (accounts.size() >= 2 ? std::optional(accounts.at(1).id) : std::nullopt);
    m_category = b.category;
    m_amountText = moneyFieldText(b.amountCents);
    m_purposeText = b.purpose;
    m_vat = b.vatBasisPoints;
  } else {
    m_kind = Buchungsart::ausgabe;
    m_date = m_today ? m_today() : QDate::currentDate();
    m_accountId = accounts.isEmpty() ? QString() : accounts.first().id;
    m_targetId = accounts.size() >= 2 ? std::optional(accounts.at(1).id) : std::nullopt;
    m_category = book.categories.isEmpty() ? QString() : book.categories.first();
    m_amountText.clear();
    m_purposeText.clear();
    m_vat.reset();
  }
  emit changed();
  return true;
}

// The guard makes a repeated call harmless, so closed is emitted at most once per start. The book
// and the form values stay in place until the next start.
void CashBookingEditorController::close() {
  if (!m_active) return;
  ++m_session;
  m_active = false;
  m_scanning = false;
  m_writing = false;
  emit changed();
  emit closed();
}

void CashBookingEditorController::pickDate(int year, int month, int day) {
  const QDate picked(year, month, day);
  // Impossible days such as 31 February give an invalid QDate and leave the date as it was.
  if (!picked.isValid() || picked == m_date) return;
  m_date = picked;
  emit changed();
}

void CashBookingEditorController::setVat(int basisPoints) {
  const std::optional<qint64> rate = basisPoints < 0 ? std::nullopt : std::optional<qint64>(basisPoints);
  if (rate == m_vat) return;
  m_vat = rate;
  emit changed();
}

void CashBookingEditorController::openReceipt() {
  // The state "view" implies a stored booking with a checked receipt room, which is what makes the
  // dereferences below valid.
  if (receiptState() != QLatin1String("view")) return;
  const QString address =
      ui::Navigation::address(QStringLiteral("/chat/:roomId"), {{QStringLiteral("roomId"), *m_booking->receiptRoom}});
  if (address.isEmpty()) return;
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(address);
}

void CashBookingEditorController::snack(const QString& text) { ui::showSnack(QPointer<QObject>(this), text); }

void CashBookingEditorController::setWriting(bool writing) {
  if (m_writing == writing) return;
  m_writing = writing;
  emit changed();
}

// Lays recognised values over the form and leaves fields without a finding as they are. The photo
// is attached even when nothing was recognised.
QString CashBookingEditorController::applyScan(const ReceiptScanResult& result, backend::OutgoingAttachment photo) {
  m_photo = std::move(photo);
  // The stored event id belongs to the previous photo; without the reset, a save would link that
  // one instead of sending the new photo.
  m_sentPhoto.reset();
  // A found total also makes the booking an expense; without a total the chosen kind stays.
  if (result.totalCents) {
    m_amountText = moneyFieldText(*result.totalCents);
    m_kind = Buchungsart::ausgabe;
  }
  if (result.date) m_date = *result.date;
  // The rate is taken over only if the book keeps VAT, and the merchant below only if the purpose
  // is blank, so typed text survives a scan.
  if (result.vatBasisPoints && m_book && m_book->vat) m_vat = result.vatBasisPoints;
  if (result.merchant && m_purposeText.trimmed().isEmpty()) m_purposeText = *result.merchant;
  m_scanning = false;
  emit changed();
  if (result.totalCents) {
    return I18n::translate(QStringLiteral("Erkannt: {betrag}"))
        .replace(QStringLiteral("{betrag}"), ui::formatMoneyCents(*result.totalCents, currency()));
  }
  return I18n::translate(
      QStringLiteral("Nichts erkannt — bitte von Hand ausfüllen. Das Foto hängt trotzdem als Beleg an."));
}

void CashBookingEditorController::scanPicked(const QUrl& file) {
  if (!m_active || m_scanning) return;
  backend::startDetached(runScan(file));
}

QCoro::Task<void> CashBookingEditorController::runScan(QUrl file) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const int session = m_session;
  // Tested again here because runScan is public and can be started without scanPicked.
  if (!m_active || m_scanning) co_return;
  m_scanning = true;
  emit changed();
  std::exception_ptr failure;
  QString text;
  try {
    const std::optional<plugins::PickedPhoto> picked =
        plugins::ReceiptPhotoSource::prepare(file, plugins::ReceiptPhotoSource::Bounds{2200, 2200, 92});
    // Thrown instead of reported here, so an unreadable image takes the same path as a failed
    // recognition: the flag is cleared and the text shown once.
    if (!picked) throw backend::UserMessageError(I18n::translate(QStringLiteral("Das Bild lässt sich nicht lesen.")));
    const QStringList lines = co_await ReceiptRecognizer::recognizeLines(picked->path);
    // Must come before applyScan, which writes into the form: by now the controller may be gone or
    // the sheet may show another booking.
    if (!guard.alive() || session != m_session) co_return;
    text = applyScan(parseReceiptText(lines), picked->file);
  } catch (...) {
    failure = std::current_exception();
  }
  // An exception skips the check inside the try block, so it is repeated here. m_scanning needs no
  // reset on this exit, as start and close have already cleared it.
  if (!guard.alive() || session != m_session) co_return;
  if (failure) {
    m_scanning = false;
    emit changed();
    snack(ui::userErrorText(failure));
    co_return;
  }
  snack(text);
}

void CashBookingEditorController::save() {
  if (!m_active || m_writing) return;
  backend::startDetached(ignoringResult(runSave()));
}

QCoro::Task<bool> CashBookingEditorController::runSave() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const int session = m_session;
  CashBookService* service = installedCashBookService();
  if (!m_active || m_writing || !service || !m_book) co_return false;
  // Input is checked before the writing flag is set, so a refused save leaves the form untouched.
  // Unreadable text and amounts below one cent get the same message.
  const std::optional<qint64> amount = parseMoneyText(m_amountText);
  if (!amount || *amount < 1) {
    snack(I18n::translate(QStringLiteral("Bitte einen Betrag größer als 0 eintragen.")));
    co_return false;
  }
  const bool transfer = m_kind == Buchungsart::umbuchung;
  if (transfer && (!m_targetId || m_targetId->isEmpty() || *m_targetId == m_accountId)) {
    snack(I18n::translate(QStringLiteral("Eine Umbuchung braucht zwei verschiedene Konten.")));
    co_return false;
  }
  // A copy, because m_book can be replaced by another start while the calls below are awaited.
  const CashBookConfig book = *m_book;
  setWriting(true);
  std::exception_ptr failure;
  try {
    std::optional<QString> receiptRoom;
    std::optional<QString> receiptEvent;
    if (m_photo) {
      // The outer optional says that the photo was sent, the inner one whether an event id came
      // back. If the send succeeds and the booking write then throws, the next save finds
      // m_sentPhoto set and goes straight to the write.
      if (!m_sentPhoto) {
        const std::optional<QString> eventId = co_await service->sendReceiptPhoto(book, *m_photo);
        if (!guard.alive()) co_return false;
        m_sentPhoto = eventId;
      }
      receiptEvent = *m_sentPhoto;
      // The room is set only together with an event id, so no booking is given a room without its
      // event.
      if (receiptEvent) receiptRoom = book.targetId;
    }
    // The send may have taken a while; if the sheet was closed or restarted meanwhile, the members
    // below no longer describe this booking.
    if (session != m_session) co_return false;
    if (!m_booking) {
      NewCashBooking input;
      input.kind = m_kind;
      input.amountCents = *amount;
      input.date = m_date;
      // A transfer carries neither category nor VAT rate. The members keep their values, so
      // switching the kind back shows them again.
      input.category = transfer ? QString() : m_category;
      input.accountId = m_accountId;
      input.purpose = m_purposeText.trimmed();
      input.receiptEvent = receiptEvent;
      input.receiptRoom = receiptRoom;
      input.vatBasisPoints = transfer ? std::nullopt : m_vat;
      if (transfer) input.targetAccountId = m_targetId;
      co_await service->addCashBooking(book, input);
    } else {
      CashBooking::Edit edit;
      edit.kind = m_kind;
      edit.amountCents = *amount;
      edit.date = m_date;
      edit.category = transfer ? QString() : m_category;
      edit.accountId = m_accountId;
      edit.purpose = m_purposeText.trimmed();
      edit.vatBasisPoints = transfer ? std::nullopt : m_vat;
      edit.targetAccountId = transfer ? m_targetId : std::nullopt;
      edit.receiptRoom = receiptRoom;
      edit.receiptEvent = receiptEvent;
      co_await service->updateBooking(book, m_booking->copyWith(edit));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // An outdated write leaves the flag alone, since it may already belong to a newer editing.
  if (!guard.alive() || session != m_session) co_return false;
  setWriting(false);
  if (failure) {
    snack(ui::userErrorText(failure));
    co_return false;
  }
  // saved goes out before close, so listeners hear of the write before closed.
  emit saved();
  close();
  co_return true;
}

void CashBookingEditorController::remove() {
  if (!m_active || m_writing || !m_booking) return;
  backend::startDetached(ignoringResult(runRemove()));
}

QCoro::Task<bool> CashBookingEditorController::runRemove() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const int session = m_session;
  CashBookService* service = installedCashBookService();
  // A new booking has nothing stored to delete, so a missing m_booking ends the call just as a
  // missing service does.
  if (!m_active || m_writing || !m_booking || !service || !m_book) co_return false;
  setWriting(true);
  std::exception_ptr failure;
  try {
    co_await service->deleteBooking(*m_book, *m_booking);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive() || session != m_session) co_return false;
  setWriting(false);
  if (failure) {
    snack(ui::userErrorText(failure));
    co_return false;
  }
  emit saved();
  close();
  co_return true;
}

}  // namespace diz::club

#include "moc_cash_booking_editor.cpp"  // NOLINT(bugprone-suspicious-include): moc output
