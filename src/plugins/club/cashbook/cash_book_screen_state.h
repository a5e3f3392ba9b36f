#pragma once

// The cash book screen's state behind its actions: the busy flag of "Rechnungen holen" and the
// snack texts of a run of the invoice import. The screen holds one per shown book.

#include "plugins/club/cashbook/cash_book_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace diz::club {

class CashBookScreenState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool fetching READ fetching NOTIFY fetchingChanged)

 public:
  CashBookScreenState(CashBookService& service, CashBookConfig book, QObject* parent = nullptr);

  bool fetching() const { return m_fetching; }
  const CashBookConfig& book() const { return m_book; }

  // The button's action; a second press while a run is under way does nothing.
  Q_INVOKABLE void fetchInvoicesLater();
  // Runs the import and shows its outcome as a snack; nothing once the state is gone.
  QCoro::Task<void> fetchInvoices();

  // The snack text of a run's result: none booked and none failed, booked ones, failed ones.
  static QString resultText(const InvoiceFetchResult& result);

 signals:
  void fetchingChanged();
  // A 4 s snack bar with the text.
  void snack(const QString& text);

 private:
  void setFetching(bool fetching);

  CashBookService& m_service;
  CashBookConfig m_book;
  bool m_fetching = false;
};

}  // namespace diz::club
