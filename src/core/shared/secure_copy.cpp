/*
 * Copies a secret through the host's channel first, and through Qt's clipboard when the host has
 * no handler or its handler fails. Only the second way schedules a clear of the app's own. Every
 * copy raises m_copies, and both the resumed coroutine and the delayed clear compare their number
 * with it, so work for an older copy stops.
 */
#include "shared/secure_copy.h"

#include <QClipboard>
#include <QGuiApplication>

namespace diz::shared {

SecureCopy::SecureCopy(std::shared_ptr<PlatformChannel> channel, backend::Clock clock, QClipboard* clipboard,
                       QObject* parent)
    : QObject(parent), m_channel(std::move(channel)), m_clock(std::move(clock)), m_clipboard(clipboard) {}

QClipboard* SecureCopy::targetClipboard() const { return m_clipboard ? m_clipboard : QGuiApplication::clipboard(); }

QCoro::Task<void> SecureCopy::copySecret(QString text) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Raised before the host is asked, so a pending clear from an earlier fallback stops even when
  // the host takes this copy.
  const quint64 copy = ++m_copies;
  const std::shared_ptr<PlatformChannel> channel = m_channel;
  // Built before the co_await: g++ 12 cannot keep an initializer list across the suspension.
  QVariantMap arguments;
  arguments.insert(QStringLiteral("text"), text);
  arguments.insert(QStringLiteral("sekunden"), static_cast<double>(kClearAfter.count()));
  try {
    co_await channel->invoke(QStringLiteral("geheimKopieren"), std::move(arguments));
    co_return;
  } catch (const MissingPlatformHandler&) {
  } catch (const PlatformCallError&) {
  }
  guard.check();
  // A newer copy started meanwhile; its text is the one to hold.
  if (copy != m_copies) co_return;
  targetClipboard()->setText(text);
  clearLater(text);
}

void SecureCopy::clearLater(const QString& text) {
  const quint64 copy = m_copies;
  m_clock.callLater(kClearAfter, this, [this, copy, text] {
    if (copy != m_copies) return;
    // Other text copied in the meantime is left alone, and clearRan reports false.
    const bool stillThere = targetClipboard()->text() == text;
    if (stillThere) targetClipboard()->setText(QString());
    emit clearRan(stillThere);
  });
}

QCoro::Task<void> copySecretWhileAlive(QPointer<SecureCopy> copy, QString text) {
  if (copy) co_await copy->copySecret(std::move(text));
}

}  // namespace diz::shared

#include "moc_secure_copy.cpp"  // NOLINT(bugprone-suspicious-include): moc output
