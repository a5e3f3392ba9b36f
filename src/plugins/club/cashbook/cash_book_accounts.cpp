/*
 * Holds a working copy of one cash book, m_book, for a QML sheet and turns edits into writes
 * through the installed service. start() fills the copy from the space and book ids; without a
 * book the getters fall back to empty or default values. Edits of the book go through save(),
 * which reads the stored book again, applies one change, shows the result and starts write()
 * detached. The account dialogs keep their own state in m_dialog and m_dialogAccount, so
 * editAccount() has to come before saveAccount(), and askDeleteAccount() before answerDialog().
 */
#include "plugins/club/cashbook/cash_book_accounts.h"

#include "backend/base/detached_task.h"
#include "plugins/club/cashbook/cash_book_screen.h"
#include "plugins/club/cashbook/money_text.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

#include <algorithm>

namespace diz::club {

namespace {

using ui::I18n;

}  // namespace

// The id depends on the passed time alone: one second after the epoch gives "k1000000". Two
// accounts made in the same microsecond would share an id.
QString newCashAccountId(std::chrono::system_clock::time_point now) {
  const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  return QStringLiteral("k") + QString::number(micros);
}

// m_now gets a default because saveAccount() calls it without a check. m_today stays empty, and
// its readers then take the system's current date.
CashBookAccountsController::CashBookAccountsController(QObject* parent)
    : QObject(parent), m_now([] { return std::chrono::system_clock::now(); }) {}

CashBookAccountsController::~CashBookAccountsController() = default;

// Stores the id and tells QML, but loads nothing: m_book keeps its content until start() runs. The
// same holds for setBookId().
void CashBookAccountsController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void CashBookAccountsController::setBookId(const QString& bookId) {
  if (m_bookId == bookId) return;
  m_bookId = bookId;
  emit changed();
}

QStringList CashBookAccountsController::headers() const {
  QStringList out;
  for (const char* header : {"Konten", "Geschäftsjahr", "Umsatzsteuer", "Beiträge", "Kategorien"}) {
    // Translated first and put in capitals after, because the lookup key is the mixed-case German
    // text.
    out.append(I18n::translate(QString::fromUtf8(header)).toUpper());
  }
  return out;
}

QVariantList CashBookAccountsController::accounts() const {
  QVariantList rows;
  if (!m_book) return rows;
  for (const CashBookAccount& account : m_book->accounts) {
    rows.append(QVariantMap{
        {QStringLiteral("id"), account.id},
        {QStringLiteral("name"), account.name},
        {QStringLiteral("opening"),
         I18n::translate(QStringLiteral("Anfangsbestand {betrag}"))
             .replace(QStringLiteral("{betrag}"), ui::formatMoneyCents(account.openingCents, m_book->currency))}});
  }
  return rows;
}

QString CashBookAccountsController::deviatingTitle() const {
  // Without a book, or with a year from 1 January, the general label is shown. A start on day 1 of
  // month 7 gives "Beginnt am 1.7.".
  if (!m_book || calendarYear()) return I18n::translate(QStringLiteral("Abweichendes Geschäftsjahr"));
  return I18n::translate(QStringLiteral("Beginnt am {tag}.{monat}."))
      .replace(QStringLiteral("{tag}"), QString::number(m_book->yearStartDay))
      .replace(QStringLiteral("{monat}"), QString::number(m_book->yearStartMonth));
}

QString CashBookAccountsController::startIso() const {
  const int year = (m_today ? m_today() : QDate::currentDate()).year();
  if (!m_book) return bookingDateText(QDate(year, 1, 1));
  // A start the year does not have (29 February) falls on the month's last day.
  const QDate month(year, std::clamp(m_book->yearStartMonth, 1, 12), 1);
  return bookingDateText(QDate(year, month.month(), std::clamp(m_book->yearStartDay, 1, month.daysInMonth())));
}

QString CashBookAccountsController::yearFirstIso() const {
  return bookingDateText(QDate((m_today ? m_today() : QDate::currentDate()).year(), 1, 1));
}

QString CashBookAccountsController::yearLastIso() const {
  return bookingDateText(QDate((m_today ? m_today() : QDate::currentDate()).year(), 12, 31));
}

QString CashBookAccountsController::dialogTitle() const {
  if (m_dialog == QLatin1String("account")) {
    return I18n::translate(m_dialogAccount.isEmpty() ? QStringLiteral("Neues Konto") : QStringLiteral("Konto ändern"));
  }
  // The name is looked up in the sheet's copy. When the account is no longer there, the title
  // stays empty.
  if (m_dialog == QLatin1String("deleteAccount") && m_book) {
    for (const CashBookAccount& account : m_book->accounts) {
      if (account.id == m_dialogAccount) {
        return I18n::translate(QStringLiteral("„{name}\" löschen?")).replace(QStringLiteral("{name}"), account.name);
      }
    }
  }
  return {};
}

// Can be called again to reload: it replaces the copy and drops an open dialog. Returns false,
// with an empty m_book, when no service is installed or the service does not find the book.
bool CashBookAccountsController::start() {
  CashBookService* service = installedCashBookService();
  m_book = service ? service->findBoard(m_spaceId, m_bookId) : std::nullopt;
  m_active = m_book.has_value();
  m_dialog.clear();
  emit dialogChanged();
  emit changed();
  return m_active;
}

void CashBookAccountsController::close() {
  if (!m_active) return;
  // Cleared before the signals, so a handler that calls close() again returns at once. From here
  // on save() refuses changes, while a write already started runs on.
  m_active = false;
  setDialog({});
  emit changed();
  emit closed();
}

void CashBookAccountsController::snack(const QString& text) { ui::showSnack(QPointer<QObject>(this), text); }

void CashBookAccountsController::setDialog(const QString& dialog) {
  m_dialog = dialog;
  emit dialogChanged();
}

void CashBookAccountsController::save(const std::function<void(CashBookConfig&)>& change) {
  CashBookService* service = installedCashBookService();
  if (!m_active || !m_book || !service) return;
  // Another manager's or the list's change made meanwhile stays: only this field is replaced.
  CashBookConfig book = service->findBoard(m_spaceId, m_bookId).value_or(*m_book);
  change(book);
  // The new state is shown before the write has ended; write() puts the stored book back if it
  // fails.
  m_book = book;
  emit changed();
  backend::startDetached(write(std::move(book)));
}

// Takes the book by value, since the coroutine outlives the call in save(). The guard is taken
// before the first suspension and asked after it, because the sheet may be destroyed while the
// write is under way.
QCoro::Task<void> CashBookAccountsController::write(CashBookConfig book) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  CashBookService* service = installedCashBookService();
  if (!service) co_return;
  std::exception_ptr failure;
  try {
    co_await service->saveConfig(m_spaceId, std::move(book));
  } catch (...) {
    // Kept rather than handled here, so that the check for a living controller comes before any
    // member is touched.
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    snack(ui::userErrorText(failure));
    // The sheet shows what the room holds, not what failed.
    if (CashBookService* now = installedCashBookService()) {
      if (const std::optional<CashBookConfig> stored = now->findBoard(m_spaceId, m_bookId)) m_book = stored;
    }
    emit changed();
  }
  // Reached after success and after failure, but not when the controller died or no service was
  // installed at the start.
  emit writeEnded();
}

void CashBookAccountsController::chooseCalendarYear() {
  save([](CashBookConfig& book) {
    book.yearStartDay = 1;
    book.yearStartMonth = 1;
  });
}

void CashBookAccountsController::pickStart(int year, int month, int day) {
  // The year serves only this check and is not stored. 29 February picked in 2024 is valid and
  // stored as day 29, month 2; with 2023 the call changes nothing.
  if (!QDate(year, month, day).isValid()) return;
  save([month, day](CashBookConfig& book) {
    book.yearStartDay = day;
    book.yearStartMonth = month;
  });
}

void CashBookAccountsController::setVat(bool on) {
  save([on](CashBookConfig& book) { book.vat = on; });
}

void CashBookAccountsController::setDirectDebit(bool on) {
  save([on](CashBookConfig& book) { book.directDebit = on; });
}

void CashBookAccountsController::setProRata(bool on) {
  save([on](CashBookConfig& book) { book.proRata = on; });
}

void CashBookAccountsController::editAccount(const QString& accountId) {
  if (!m_active || !m_book) return;
  m_dialogAccount = accountId;
  m_dialogName.clear();
  m_dialogBalance.clear();
  for (const CashBookAccount& account : m_book->accounts) {
    // An empty id means a new account, so it must not match a stored account whose id is empty
    // too.
    if (!accountId.isEmpty() && account.id == accountId) {
      m_dialogName = account.name;
      // An opening balance of 0 shows as an empty field, which saveAccount() turns back into 0.
      m_dialogBalance = account.openingCents == 0 ? QString() : moneyFieldText(account.openingCents);
    }
  }
  // Last, because it emits dialogChanged and QML then reads the name and balance set above.
  setDialog(QStringLiteral("account"));
}

bool CashBookAccountsController::saveAccount(const QString& name, const QString& balance) {
  if (!m_active || m_dialog != QLatin1String("account")) return false;
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    snack(I18n::translate(QStringLiteral("Das Konto braucht einen Namen.")));
    return false;
  }
  // A text that parseMoneyText() gives no value for counts as 0 cents.
  const qint64 opening = parseMoneyText(balance).value_or(0);
  // Id and added flag are fixed here and captured by value, so the change does not depend on the
  // dialog state once the dialog is closed.
  const QString id = m_dialogAccount.isEmpty() ? newCashAccountId(m_now()) : m_dialogAccount;
  const bool added = m_dialogAccount.isEmpty();
  setDialog({});
  save([id, trimmed, opening, added](CashBookConfig& book) {
    const auto found = std::find_if(book.accounts.begin(), book.accounts.end(),
                                    [&id](const CashBookAccount& account) { return account.id == id; });
    if (found != book.accounts.end()) {
      found->name = trimmed;
      found->openingCents = opening;
    } else if (added) {
      book.accounts.append({id, trimmed, opening});
    }
  });
  return true;
}

void CashBookAccountsController::askDeleteAccount(const QString& accountId) {
  CashBookService* service = installedCashBookService();
  if (!m_active || !m_book || !service) return;
  const auto found = std::find_if(m_book->accounts.cbegin(), m_book->accounts.cend(),
                                  [&accountId](const CashBookAccount& account) { return account.id == accountId; });
  if (found == m_book->accounts.cend()) return;
  qsizetype count = 0;
  for (const CashBooking& booking : service->loadBookings(*m_book)) {
    // Both sides of a transfer count as use of the account. A transfer raises the count by one,
    // even if both sides name this account.
    if (booking.accountId == accountId || booking.targetAccountId == accountId) ++count;
  }
  if (count > 0) {
    snack(I18n::translate(QStringLiteral("Auf „{name}\" liegen {zahl} Buchungen. Ein Konto mit Buchungen lässt sich "
                                         "nicht löschen — benenne es um, wenn es stillgelegt ist."))
              .replace(QStringLiteral("{name}"), found->name)
              .replace(QStringLiteral("{zahl}"), QString::number(count)));
    return;
  }
  // The last account cannot be deleted, so the sheet offers the question only while at least two
  // exist.
  if (m_book->accounts.size() < 2) {
    snack(I18n::translate(QStringLiteral("Ohne Konto lässt sich nichts buchen.")));
    return;
  }
  m_dialogAccount = accountId;
  setDialog(QStringLiteral("deleteAccount"));
}

void CashBookAccountsController::answerDialog(bool confirmed) {
  // Read before setDialog() empties m_dialog; otherwise the test below could not tell which
  // question was answered.
  const QString shown = m_dialog;
  const QString accountId = m_dialogAccount;
  setDialog({});
  if (!confirmed || shown != QLatin1String("deleteAccount") || !m_active) return;
  save([accountId](CashBookConfig& book) {
    book.accounts.erase(
        std::remove_if(book.accounts.begin(), book.accounts.end(),
                       [&accountId](const CashBookAccount& account) { return account.id == accountId; }),
        book.accounts.end());
  });
}

void CashBookAccountsController::addCategory(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!m_active || !m_book || trimmed.isEmpty()) return;
  CashBookService* service = installedCashBookService();
  // Compared with the stored list rather than the sheet's copy, so a category added elsewhere in
  // the meantime is found.
  const CashBookConfig stored = service ? service->findBoard(m_spaceId, m_bookId).value_or(*m_book) : *m_book;
  if (stored.categories.contains(trimmed)) {
    // Nothing to write; the sheet shows the stored list.
    m_book = stored;
    emit changed();
    return;
  }
  save([trimmed](CashBookConfig& book) {
    // Checked once more because save() reads the stored book again and applies the change to that.
    if (!book.categories.contains(trimmed)) book.categories.append(trimmed);
  });
}

void CashBookAccountsController::removeCategory(const QString& text) {
  // Compares the exact text, without trimming, and removes one occurrence. A text not in the list
  // changes nothing in the book, but the book is still written.
  save([text](CashBookConfig& book) { book.categories.removeOne(text); });
}

}  // namespace diz::club

#include "moc_cash_book_accounts.cpp"  // NOLINT(bugprone-suspicious-include): moc output
