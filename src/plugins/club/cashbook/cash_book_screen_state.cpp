/*
 * Runs the invoice import for one book and turns its outcome into a single snack text. The
 * button's entry and the coroutine itself both test the busy flag, which goes up before the import
 * is awaited and comes down before the text goes out, so two runs never overlap on one object.
 */
#include "plugins/club/cashbook/cash_book_screen_state.h"

#include "backend/base/detached_task.h"
#include "ui/i18n.h"
#include "ui/user_error_text.h"

#include <QVariantMap>

namespace diz::club {

CashBookScreenState::CashBookScreenState(CashBookService& service, CashBookConfig book, QObject* parent)
    : QObject(parent), m_service(service), m_book(std::move(book)) {}

void CashBookScreenState::setFetching(bool fetching) {
  // An unchanged value emits nothing, so the signal marks real changes of the flag.
  if (m_fetching == fetching) return;
  m_fetching = fetching;
  emit fetchingChanged();
}

void CashBookScreenState::fetchInvoicesLater() {
  if (m_fetching) return;
  backend::startDetached(fetchInvoices());
}

QString CashBookScreenState::resultText(const InvoiceFetchResult& result) {
  if (result.isEmpty()) return ui::I18n::translate(QStringLiteral("Keine neuen Rechnungen im Kanal."));
  QString text;
  if (result.booked > 0) {
    text = ui::I18n::translate(
        QStringLiteral("{zahl} Rechnungen geholt, davon {erkannt} mit erkanntem Betrag. Sie stehen als ungeprüft im "
                       "Buch."),
        {{QStringLiteral("zahl"), result.booked}, {QStringLiteral("erkannt"), result.recognised}});
  }
  // Booked and failed invoices can occur in one run: 3 booked and 2 failed give both sentences,
  // joined by a space. Of the failures just the first reason is quoted, beside their count.
  if (!result.errors.isEmpty()) {
    const QString failed = ui::I18n::translate(
        QStringLiteral("{n} Rechnungen nicht gebucht: {grund}"),
        {{QStringLiteral("n"), result.errors.size()}, {QStringLiteral("grund"), result.errors.first()}});
    text = text.isEmpty() ? failed : text + QStringLiteral(" ") + failed;
  }
  return text;
}

QCoro::Task<void> CashBookScreenState::fetchInvoices() {
  if (m_fetching) co_return;
  setFetching(true);
  // This object may be destroyed while the import is awaited, and the pointer is null then. Both
  // ways out of the await test it before a member is touched.
  const QPointer<CashBookScreenState> self(this);
  QString text;
  try {
    const InvoiceFetchResult result = co_await m_service.fetchInvoices(m_book);
    if (!self) co_return;
    text = resultText(result);
  } catch (...) {
    if (!self) co_return;
    text = ui::userErrorText(std::current_exception());
  }
  setFetching(false);
  emit snack(text);
}

}  // namespace diz::club
