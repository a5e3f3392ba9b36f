/*
 * Hands a key to a dialog and suspends the caller until the dialog closes. Both close() and
 * leaving the foreground wipe the key, but only close() ends the wait.
 */
#include "keys/recovery_key_presenter.h"

#include <QGuiApplication>

namespace diz::keys {

RecoveryKeyPresenter::RecoveryKeyPresenter(QObject* parent) : QObject(parent) {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, &RecoveryKeyPresenter::onApplicationState);
  }
}

RecoveryKeyPresenter::~RecoveryKeyPresenter() { m_closed.answer(false); }

QCoro::Task<void> RecoveryKeyPresenter::present(QString key) {
  // Answers an earlier present() before its key is replaced.
  m_closed.answer(false);
  m_key = std::move(key);
  m_hidden = false;
  m_open = true;
  emit changed();
  co_await m_closed.wait();
}

void RecoveryKeyPresenter::close() {
  if (!m_open) return;
  m_open = false;
  // The key does not stay in memory after the dialog.
  m_key.clear();
  emit changed();
  // Last, so a resumed caller finds the presenter closed and the key cleared.
  m_closed.answer(true);
}

void RecoveryKeyPresenter::onApplicationState(Qt::ApplicationState state) {
  // Hiding leaves m_open set: the dialog stays until close().
  if (!m_open || m_hidden || state == Qt::ApplicationActive) return;
  m_hidden = true;
  m_key.clear();
  emit changed();
}

}  // namespace diz::keys

#include "moc_recovery_key_presenter.cpp"  // NOLINT(bugprone-suspicious-include): moc output
