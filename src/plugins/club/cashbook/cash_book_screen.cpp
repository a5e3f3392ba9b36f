/*
 * Shows one cash book for one fiscal year as texts, chips, rows and a menu, and runs the closing
 * of that year and its report. The free functions turn a book and its bookings into strings, row
 * maps and report sums; the controller holds what is chosen: space, book, year and filters. Its
 * draw() reads the book and the year's figures from the service again and replaces everything
 * shown, and new ids, a year step, a watched state change, an ended import and a successful
 * closing all lead there. A chip takes the shorter path through drawFilters(), which works on the
 * bookings and rows the last draw() kept.
 */
#include "plugins/club/cashbook/cash_book_screen.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>

#include <algorithm>

namespace diz::club {

namespace {

using ui::I18n;

// The screen of a book's contributions, once that screen is registered.
const QString kContributionsScreen = QStringLiteral("kassenbuch.beitraege");

// Chip keys share one namespace with the kind names. The prefix keeps account ids apart from them:
// an account with the id "einnahme" gets the key "konto:einnahme" and is not mistaken for the
// income chip.
const QString kAll = QStringLiteral("alles");
const QString kAccountChip = QStringLiteral("konto:");

QString kindKey(Buchungsart kind) { return buchungsartName(kind); }

QString money(const CashBookConfig& book, qint64 cents) { return ui::formatMoneyCents(cents, book.currency); }

// Asked anew on each call rather than remembered, so a screen registered later shows up in the
// menu at the next draw.
bool contributionsRegistered() { return plugins::installedCatalog().screens.source(kContributionsScreen).has_value(); }

}  // namespace

// Null until the backend is installed; callers test the result before they use it.
CashBookService* installedCashBookService() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &CashBookService::of(backend::DizBackend::instance().graph());
}

QString cashBookDateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// Unlike CashBookConfig::accountName, an unknown id reads "?" here instead of the id itself. With
// two accounts of one id the first one names it.
QString cashBookAccountLabel(const CashBookConfig& book, const QString& accountId) {
  for (const CashBookAccount& account : book.accounts) {
    if (account.id == accountId) return account.name;
  }
  return QStringLiteral("?");
}

QString cashBookingTitle(const CashBooking& booking) {
  return booking.purpose.isEmpty() ? booking.category : booking.purpose;
}

// A transfer names both accounts and leaves out the category, as in "05.03.2024 · Kasse → Bank";
// income and expenses read "05.03.2024 · Kasse · Material". A transfer without a target looks up
// the empty id, which gives "?" unless an account has that id.
QString cashBookingSubtitle(const CashBookConfig& book, const CashBooking& booking) {
  const QString date = cashBookDateText(booking.date);
  const QString dot = QStringLiteral(" · ");
  if (booking.kind == Buchungsart::umbuchung) {
    return date + dot + cashBookAccountLabel(book, booking.accountId) + QStringLiteral(" → ") +
           cashBookAccountLabel(book, booking.targetAccountId.value_or(QString()));
  }
  return date + dot + cashBookAccountLabel(book, booking.accountId) + dot + booking.category;
}

QString cashBookingAmountText(const CashBookConfig& book, const CashBooking& booking) {
  QString sign;
  if (booking.kind == Buchungsart::einnahme) sign = QStringLiteral("+");
  // U+2212 is the typographic minus, not the ASCII hyphen. A transfer matches neither test and
  // stays without a sign, since it moves money within the book.
  if (booking.kind == Buchungsart::ausgabe) sign = QString(QChar(0x2212));
  return sign + money(book, booking.amountCents);
}

bool cashBookingShown(const CashBooking& booking, const std::optional<Buchungsart>& kind,
                      const std::optional<QString>& accountId) {
  if (kind && booking.kind != *kind) return false;
  // A transfer matches through its source or its target, so it shows under both accounts. An empty
  // target compares unequal to any id, which leaves income and expenses to their own account
  // alone. Both filters must pass when both are set.
  if (accountId && booking.accountId != *accountId && booking.targetAccountId != *accountId) return false;
  return true;
}

namespace {

// The keys here are the role names the constructor gives m_bookings; a key added or renamed has to
// change in both places.
QVariantMap cashBookRow(const CashBookConfig& book, const CashBooking& booking) {
  return {{QStringLiteral("key"), booking.id},
          {QStringLiteral("title"), cashBookingTitle(booking)},
          {QStringLiteral("subtitle"), cashBookingSubtitle(book, booking)},
          {QStringLiteral("amount"), cashBookingAmountText(book, booking)},
          {QStringLiteral("kind"), kindKey(booking.kind)},
          {QStringLiteral("unchecked"), booking.unchecked}};
}

}  // namespace

QList<QVariantMap> cashBookRows(const CashBookConfig& book, const QList<CashBooking>& yearBookings,
                                const std::optional<Buchungsart>& kind, const std::optional<QString>& accountId) {
  QList<QVariantMap> rows;
  for (const CashBooking& booking : yearBookings) {
    if (cashBookingShown(booking, kind, accountId)) rows.append(cashBookRow(book, booking));
  }
  return rows;
}

// Reuses the row of a booking that is unchanged since the last call, looked up by id and compared
// field by field. Of 200 bookings with one edited, 199 rows come from the cache and one is built.
// The result is parallel to the bookings, which shownCashBookRows relies on.
QList<QVariantMap> CashBookRows::rowsOf(const CashBookConfig& book, const QList<CashBooking>& bookings) {
  // What every row's texts read besides its booking: the accounts' names, the currency, the language.
  QString context = book.currency + QLatin1Char('\n') + ui::languageCode(ui::currentLanguage());
  for (const CashBookAccount& account : book.accounts) {
    context += QLatin1Char('\n') + account.id + QLatin1Char('\t') + account.name;
  }
  // A renamed account, another currency or another language changes the texts of rows whose
  // bookings stayed equal, so the whole cache goes. Anything else a row's text comes to depend on
  // must join this context.
  if (context != m_context) {
    m_kept.clear();
    m_context = context;
  }
  // The cache is rebuilt from this call's bookings instead of being added to, so deleted bookings
  // and those of a year no longer shown drop out.
  QHash<QString, Kept> next;
  next.reserve(bookings.size());
  QList<QVariantMap> rows;
  rows.reserve(bookings.size());
  for (const CashBooking& booking : bookings) {
    const auto found = m_kept.constFind(booking.id);
    if (found != m_kept.cend() && found->booking == booking) {
      next.insert(booking.id, *found);
      rows.append(found->row);
      continue;
    }
    const QVariantMap row = cashBookRow(book, booking);
    next.insert(booking.id, Kept{booking, row});
    rows.append(row);
  }
  m_kept = std::move(next);
  return rows;
}

// Pairs bookings and rows by position, so both lists must come from the same rowsOf call; the loop
// ends at the shorter one. Ids are appended to shownIds without clearing it, which is left to the
// caller.
QList<QVariantMap> shownCashBookRows(const QList<CashBooking>& bookings, const QList<QVariantMap>& rows,
                                     const std::optional<Buchungsart>& kind, const std::optional<QString>& accountId,
                                     QStringList* shownIds) {
  QList<QVariantMap> shown;
  for (qsizetype i = 0; i < bookings.size() && i < rows.size(); ++i) {
    if (!cashBookingShown(bookings.at(i), kind, accountId)) continue;
    shown.append(rows.at(i));
    if (shownIds) shownIds->append(bookings.at(i).id);
  }
  return shown;
}

CashBookReport cashBookReport(const CashBookService& service, const CashBookConfig& book,
                              const CashBookPeriod& period) {
  CashBookReport report;
  report.title =
      I18n::translate(QStringLiteral("Jahresabschluss {jahr}")).replace(QStringLiteral("{jahr}"), period.label());
  const QList<BookingFigures> figures = figuresOf(service.bookingsInYear(book, period));
  // Sums one kind by category, largest amount first. Categories of 3000 and 5000 cents become the
  // rows 5000 and 3000 with a total of 8000.
  const auto section = [&figures](Buchungsart kind, const QString& heading) {
    CashBookReport::Section out;
    out.heading = I18n::translate(heading).toUpper();
    for (const auto& sum : sumByCategory(figures, kind)) {
      const QString label = sum.first.isEmpty() ? I18n::translate(QStringLiteral("Ohne Kategorie")) : sum.first;
      out.rows.append({label, sum.second});
      out.total += sum.second;
    }
    // The stable sort leaves categories with equal amounts in the order they first appear among
    // the bookings, so the report does not reshuffle ties.
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const auto& left, const auto& right) { return left.second > right.second; });
    return out;
  };
  // Transfers get no section, as they are neither income nor expense. A kind without bookings is
  // left out entirely rather than shown with a zero total.
  for (const CashBookReport::Section& s : {section(Buchungsart::einnahme, QStringLiteral("Einnahmen")),
                                           section(Buchungsart::ausgabe, QStringLiteral("Ausgaben"))}) {
    if (!s.rows.isEmpty()) report.sections.append(s);
  }
  report.result = CashBookService::yearResult(figures);
  report.endBalance = service.totalBalance(book, period);
  return report;
}

CashBookController::CashBookController(QObject* parent)
    : QObject(parent),
      m_chips({"key", "label", "selected"}),
      m_bookings({"key", "title", "subtitle", "amount", "kind", "unchecked"}) {}

CashBookController::~CashBookController() = default;

// The two ids arrive one after the other. While either is empty, draw() finds no book and clears
// the lists; the setter that supplies the second one brings the book up.
void CashBookController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  emit idsChanged();
  resetState();
}

void CashBookController::setBookId(const QString& bookId) {
  if (m_bookId == bookId) return;
  m_bookId = bookId;
  emit idsChanged();
  resetState();
}

// A new book starts again with the current fiscal year and no filters.
void CashBookController::resetState() {
  m_shownYear.reset();
  m_kindFilter.reset();
  m_accountFilter.reset();
  m_state.reset();
  draw();
}

// Needs m_editable as well, so the import is not offered in a closed year or to someone who may
// not book. An invoice channel stored as empty text counts as none.
bool CashBookController::showFetch() const {
  return m_editable && m_book && !m_book->invoiceChannel.value_or(QString()).isEmpty();
}

void CashBookController::reload() { draw(); }

void CashBookController::draw() {
  // The watch is made by the first draw that finds the backend installed, not in the constructor,
  // and later draws keep it. Its callback is draw() itself, so changes to books, bookings or
  // closings redraw the screen.
  if (!m_watch && backend::DizBackend::isInstalled()) {
    m_watch = std::make_unique<plugins::RoomStateWatch>(
        this, QStringList{kCashBookConfigType, kCashBookingType, kCashBookClosingType}, [this] { draw(); });
    m_watch->watchChanges();
  }
  CashBookService* service = installedCashBookService();
  m_book =
      service && !m_spaceId.isEmpty() && !m_bookId.isEmpty() ? service->findBoard(m_spaceId, m_bookId) : std::nullopt;
  // The chosen year and filters are left as they are, so a book that turns up at a later draw
  // appears with the same choices. The row cache and the shown ids are emptied, which makes
  // mayEdit refuse every id.
  if (!m_book) {
    m_state.reset();
    m_accounts.clear();
    setMenu({});
    m_chips.setRows({});
    m_bookings.setRows({});
    m_shownIds.clear();
    m_inYear.clear();
    m_inYearRows.clear();
    m_rowsMade.clear();
    m_closed = m_editable = m_canManage = false;
    emit changed();
    return;
  }
  const CashBookConfig& book = *m_book;
  // The import's state follows the book as it is now; a run under way keeps the book it started with.
  if (!m_state || (!m_state->fetching() && m_state->book().toJson() != book.toJson())) {
    m_state = std::make_unique<CashBookScreenState>(*service, book);
    connect(m_state.get(), &CashBookScreenState::fetchingChanged, this, [this] {
      emit fetchingChanged();
      // A finished run redraws the book with what it booked.
      if (m_state && !m_state->fetching()) draw();
    });
    connect(m_state.get(), &CashBookScreenState::snack, this,
            [this](const QString& text) { ui::showSnack(QPointer<QObject>(this), text); });
  }
  // Filled in only when no year is chosen, so a redraw caused by someone else's booking does not
  // throw the member back to the current year. m_today, when set, stands in for the system date.
  if (!m_shownYear) m_shownYear = book.fiscalYearOf(m_today ? m_today() : QDate::currentDate());
  const CashBookPeriod& year = *m_shownYear;
  m_closed = service->isYearClosed(book, year);
  m_canManage = service->canManage(m_spaceId);
  // Closing a year takes away editing but not m_canManage, which is why a manager can still reopen
  // it.
  m_editable = service->canBook(book) && !m_closed;
  m_yearLabel =
      m_closed
          ? I18n::translate(QStringLiteral("{jahr} · abgeschlossen")).replace(QStringLiteral("{jahr}"), year.label())
          : year.label();

  // The header's balances count every booking of every year; the result only the shown year's.
  CashBookDraw figures = service->drawFigures(book, year, true);
  m_accounts.clear();
  // Balances are matched to accounts by position, so drawFigures has to deliver one per account in
  // the book's order. Matching by id would not tell two accounts of one id apart.
  for (qsizetype i = 0; i < book.accounts.size(); ++i) {
    m_accounts.append(QVariantMap{{QStringLiteral("name"), book.accounts.at(i).name},
                                  {QStringLiteral("balance"), money(book, figures.balances.at(i))}});
  }
  m_totalText = money(book, figures.total);
  const qint64 result = figures.yearResult;
  m_resultLabel = I18n::translate(QStringLiteral("Ergebnis {jahr}")).replace(QStringLiteral("{jahr}"), year.label());
  m_resultText = money(book, result);
  m_resultNegative = result < 0;

  // The bookings are moved out of figures only after its other values were read. The rows are then
  // made from m_inYear, and both must be set before drawFilters() walks them side by side.
  m_inYear = std::move(figures.yearBookings);
  m_inYearRows = m_rowsMade.rowsOf(book, m_inYear);
  drawFilters();

  QVariantList menu;
  const auto entry = [&menu](const char* value, const QString& label) {
    menu.append(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)}, {QStringLiteral("label"), label}});
  };
  // Accounts and closing are for managers, the contributions depend on their screen being
  // registered, and the report is open to everyone who sees the book.
  if (m_canManage) entry("konten", I18n::translate(QStringLiteral("Konten und Geschäftsjahr")));
  if (contributionsRegistered()) entry("beitraege", I18n::translate(QStringLiteral("Beiträge")));
  entry("abschluss", I18n::translate(QStringLiteral("Jahresabschluss ansehen")));
  if (m_canManage) {
    entry("schliessen", I18n::translate(m_closed ? QStringLiteral("Abschluss aufheben")
                                                 : QStringLiteral("Geschäftsjahr abschliessen")));
  }
  setMenu(std::move(menu));
  emit changed();
}

// draw() builds the entries anew each time; the comparison keeps menuChanged silent when nothing
// in them differs.
void CashBookController::setMenu(QVariantList entries) {
  if (entries == m_menu) return;
  m_menu = std::move(entries);
  emit menuChanged();
}

// The chips and the rows of the year's bookings as read by the last draw; a chip changes only these.
void CashBookController::drawFilters() {
  if (!m_book) return;
  const CashBookConfig& book = *m_book;
  QList<QVariantMap> chips;
  const auto chip = [&chips](const QString& key, const QString& label, bool selected) {
    chips.append(
        {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("selected"), selected}});
  };
  chip(kAll, I18n::translate(QStringLiteral("Alles")), !m_kindFilter && !m_accountFilter);
  chip(kindKey(Buchungsart::einnahme), I18n::translate(QStringLiteral("Einnahmen")),
       m_kindFilter == Buchungsart::einnahme);
  chip(kindKey(Buchungsart::ausgabe), I18n::translate(QStringLiteral("Ausgaben")),
       m_kindFilter == Buchungsart::ausgabe);
  chip(kindKey(Buchungsart::umbuchung), I18n::translate(QStringLiteral("Umbuchungen")),
       m_kindFilter == Buchungsart::umbuchung);
  for (const CashBookAccount& account : book.accounts) {
    // Two accounts of one id are one chip.
    const QString key = kAccountChip + account.id;
    if (std::any_of(chips.cbegin(), chips.cend(),
                    [&key](const QVariantMap& c) { return c.value(QStringLiteral("key")).toString() == key; })) {
      continue;
    }
    // Kind and account are separate filters, so one chip of each can be selected at the same time.
    chip(key, account.name, m_accountFilter == account.id);
  }
  m_chips.setRows(chips);

  m_shownIds.clear();
  const QList<QVariantMap> rows = shownCashBookRows(m_inYear, m_inYearRows, m_kindFilter, m_accountFilter, &m_shownIds);
  m_bookings.setRows(rows);
  // The year is tested before the filtered rows, so an empty year is not blamed on the filter.
  if (m_inYear.isEmpty()) {
    m_emptyText = I18n::translate(QStringLiteral("In diesem Geschäftsjahr wurde noch nichts gebucht."));
  } else if (rows.isEmpty()) {
    m_emptyText = I18n::translate(QStringLiteral("Nichts passt zum Filter."));
  } else {
    m_emptyText.clear();
  }
}

void CashBookController::previousYear() {
  if (!m_book || !m_shownYear) return;
  // Goes through the day one year before the start: from 1 July 2024 it is 1 July 2023, which lies
  // in "2023/2024". The year is worked out again with the book's present year start.
  m_shownYear = m_book->fiscalYearOf(m_shownYear->start.addYears(-1));
  draw();
}

void CashBookController::nextYear() {
  if (!m_book || !m_shownYear) return;
  m_shownYear = m_shownYear->following();
  draw();
}

// A kind chip and an account chip add up: "ausgabe" followed by "konto:bank" shows the expenses of
// the account "bank". Selecting a chip again does not unset it; "alles" clears both filters. An
// unknown key changes nothing and emits nothing.
void CashBookController::selectChip(const QString& key) {
  if (key == kAll) {
    m_kindFilter.reset();
    m_accountFilter.reset();
  } else if (key.startsWith(kAccountChip)) {
    m_accountFilter = key.mid(kAccountChip.size());
  } else if (key == kindKey(Buchungsart::einnahme) || key == kindKey(Buchungsart::ausgabe) ||
             key == kindKey(Buchungsart::umbuchung)) {
    // buchungsartOf reads any unknown text as an expense, so the key has to be checked against the
    // three names before it gets here.
    m_kindFilter = buchungsartOf(key);
  } else {
    return;
  }
  drawFilters();
  emit changed();
}

// Goes by the rows on display: a booking hidden by a filter or lying in another year is refused,
// as is every booking of a closed year.
bool CashBookController::mayEdit(const QString& bookingId) const {
  return m_editable && m_shownIds.contains(bookingId);
}

void CashBookController::fetchInvoices() {
  if (m_state && showFetch()) m_state->fetchInvoicesLater();
}

void CashBookController::openContributions() {
  if (!m_book || !contributionsRegistered()) return;
  plugins::openPluginPage(this, plugins::installedCatalog().screens.page(
                                    kContributionsScreen, {{QStringLiteral("spaceId"), m_spaceId},
                                                           {QStringLiteral("boardId"), m_book->id},
                                                           {QStringLiteral("boardName"), m_book->name}}));
}

// Only sets the question's key. The title, text and confirm label are derived from it, and nothing
// is written until answerClosing(true).
void CashBookController::askClosing() {
  if (!m_book || !m_canManage) return;
  m_question = m_closed ? QStringLiteral("reopen") : QStringLiteral("close");
  emit questionChanged();
}

QString CashBookController::questionTitle() const {
  if (m_question == QLatin1String("close")) {
    return I18n::translate(QStringLiteral("Geschäftsjahr {jahr} abschliessen?"))
        .replace(QStringLiteral("{jahr}"), m_shownYear ? m_shownYear->label() : QString());
  }
  if (m_question == QLatin1String("reopen")) return I18n::translate(QStringLiteral("Abschluss aufheben?"));
  return {};
}

QString CashBookController::questionText() const {
  if (m_question == QLatin1String("close")) {
    return I18n::translate(QStringLiteral(
        "Danach lässt sich in diesem Jahr nichts mehr buchen oder ändern. Korrekturen gehören als Storno "
        "ins laufende Jahr — nur so bleibt der Prüfbericht belastbar."));
  }
  if (m_question == QLatin1String("reopen")) {
    return I18n::translate(
        QStringLiteral("Ein bereits geprüfter Abschluss sollte nicht wieder geöffnet werden. Nur tun, wenn die Prüfung "
                       "noch aussteht."));
  }
  return {};
}

QString CashBookController::questionConfirm() const {
  if (m_question == QLatin1String("close")) return I18n::translate(QStringLiteral("Abschliessen"));
  if (m_question == QLatin1String("reopen")) return I18n::translate(QStringLiteral("Aufheben"));
  return {};
}

void CashBookController::answerClosing(bool confirmed) {
  if (m_question.isEmpty()) return;
  if (!confirmed) {
    m_question.clear();
    emit questionChanged();
    return;
  }
  // The question is not cleared here because runClosing still reads from it whether to close or to
  // reopen.
  backend::startDetached(runClosing());
}

QCoro::Task<void> CashBookController::runClosing() {
  // The guard is taken before the first suspension, because the controller may be destroyed while
  // the service works.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const bool close = m_question == QLatin1String("close");
  // Clearing the question before the wait makes a second answer find it empty and return, so one
  // confirmation starts one run.
  m_question.clear();
  emit questionChanged();
  CashBookService* service = installedCashBookService();
  if (!service || !m_book || !m_shownYear) co_return;
  // Copies, because a draw during the wait can replace m_book and the member can step to another
  // year; the closing must stay with the year that was asked about.
  const CashBookConfig book = *m_book;
  const CashBookPeriod year = *m_shownYear;
  std::exception_ptr failure;
  try {
    if (close) {
      co_await service->closeYear(book, year);
    } else {
      co_await service->reopenYear(book, year);
    }
  } catch (...) {
    // The exception is only stored here, so that the guard is tested before either the error
    // message or the redraw touches the controller.
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return;
  }
  draw();
}

// Computed from the service on each call and not kept. The report carries cents; they become text
// in the book's currency only here. Without a backend, book or year the map is empty.
QVariantMap CashBookController::annualReport() const {
  CashBookService* service = installedCashBookService();
  if (!service || !m_book || !m_shownYear) return {};
  const CashBookReport report = cashBookReport(*service, *m_book, *m_shownYear);
  QVariantList sections;
  for (const CashBookReport::Section& section : report.sections) {
    QVariantList rows;
    for (const auto& row : section.rows) {
      rows.append(
          QVariantMap{{QStringLiteral("label"), row.first}, {QStringLiteral("amount"), money(*m_book, row.second)}});
    }
    sections.append(QVariantMap{{QStringLiteral("heading"), section.heading},
                                {QStringLiteral("rows"), rows},
                                {QStringLiteral("total"), money(*m_book, section.total)}});
  }
  return {{QStringLiteral("title"), report.title},
          {QStringLiteral("sections"), sections},
          {QStringLiteral("result"), money(*m_book, report.result)},
          {QStringLiteral("endBalance"), money(*m_book, report.endBalance)}};
}

}  // namespace diz::club

#include "moc_cash_book_screen.cpp"  // NOLINT(bugprone-suspicious-include): moc output
