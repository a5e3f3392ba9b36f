/*
 * Keeps one process-wide set of services and lets the home screens call them through small
 * helpers. install() replaces the whole set, so a service left empty in the new one falls back to
 * its default even if it was filled before.
 */
#include "chats/home/home_services.h"

#include "base/diz_error.h"

namespace diz::home {

namespace {

HomeServices& installed() {
  static HomeServices services;
  return services;
}

}  // namespace

void HomeServices::install(HomeServices services) { installed() = std::move(services); }

void HomeServices::uninstall() { installed() = HomeServices{}; }

const HomeServices& HomeServices::current() { return installed(); }

SyncStatus currentSyncStatus() {
  // Copied before the call, here and in the helpers below, so that a service which installs
  // another set while running does not destroy itself.
  const std::function<SyncStatus()> read = installed().syncState;
  return read ? read() : SyncStatus::initial;
}

void pushRoute(const QString& target) {
  const std::function<void(QString)> push = installed().push;
  if (push) push(target);
}

void goRoute(const QString& target) {
  const std::function<void(QString)> go = installed().go;
  if (go) go(target);
}

void showHomeSnack(const QString& text) {
  const std::function<void(QString)> show = installed().showSnack;
  if (show) show(text);
}

QString translated(const QString& source) {
  const std::function<QString(QString)> translate = installed().translate;
  return translate ? translate(source) : source;
}

QString localized(const QVariantMap& byCode) {
  const std::function<QString(QVariantMap)> pick = installed().pickLocalized;
  if (pick) return pick(byCode);
  return byCode.value(QStringLiteral("de")).toString();
}

QString errorTextOf(const std::exception_ptr& failure) {
  const std::function<QString(std::exception_ptr)> text = installed().userErrorText;
  if (text) return text(failure);
  // Rethrowing is the way to get at the type, so failure must not be null. DizError comes first,
  // so its own message is preferred over what().
  try {
    std::rethrow_exception(failure);
  } catch (const DizError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Fehler");
  }
}

}  // namespace diz::home
