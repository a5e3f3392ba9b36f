#pragma once

// What the home screens reach of the app above them: the session's sync state and its notices,
// navigation, the snack bar, the user texts and the tab request. The composition root fills it once; tests fill
// their own. Unfilled, the screens still work on the installed backend: the state stays
// initial, navigation and snack bars do nothing, texts stay in their German source.

#include "chats/home/home_tab_request.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>

class QObject;

namespace diz::home {

// The session's sync health as the connection banner shows it.
enum class SyncStatus { initial, syncing, synced, error };

struct HomeServices {
  std::function<SyncStatus()> syncState;
  // Calls `onChange` on every notice of the session (sign-in, sign-out, sync state) while
  // `context` lives.
  std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)> watchSession;
  std::function<void(QString target)> push;
  std::function<void(QString target)> go;
  // A snack bar of 4 s.
  std::function<void(QString text)> showSnack;
  // The app's translation of a German source text.
  std::function<QString(QString source)> translate;
  // The entry of an inline language map for the current language.
  std::function<QString(QVariantMap byCode)> pickLocalized;
  // The short user text of a failure.
  std::function<QString(std::exception_ptr failure)> userErrorText;
  // The tab other screens ask the main screen for (the composition root's); none: nothing is
  // asked.
  QPointer<HomeTabRequest> tabRequest;

  static void install(HomeServices services);
  static void uninstall();
  static const HomeServices& current();
};

// The helpers below read the installed services and fall back as said above.
SyncStatus currentSyncStatus();
void pushRoute(const QString& target);
void goRoute(const QString& target);
void showHomeSnack(const QString& text);
QString translated(const QString& source);
QString localized(const QVariantMap& byCode);
QString errorTextOf(const std::exception_ptr& failure);

}  // namespace diz::home
