#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>

namespace diz::chatview {

// What the chat page reaches beyond itself: the app's snack bar, error texts, router, languages
// and settings, and the group call. The app installs them when it prepares its QML engine and
// after its settings are loaded; an empty hook does nothing (texts: the German entry, errors:
// their own message, settings: their defaults).
struct ChatScreenHooks {
  std::function<void(QString text)> snackBar;
  std::function<void(QString text)> errorSnackBar;
  std::function<QString(std::exception_ptr error)> errorText;
  std::function<void(QString route)> push;
  std::function<void(QString route)> go;
  std::function<QString(QVariantMap byCode)> pick;
  std::function<QString(QString source)> translate;
  // The app settings "chatBackgroundUrl" and "sendOnEnter", and a follower of their changes.
  std::function<QString()> chatBackgroundUrl;
  std::function<bool()> sendOnEnter;
  std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)> followSettings;
  // The room of the app's connected group call, empty without one.
  std::function<QString()> groupCallRoom;
  // Connects the group call of the room and shows its screen.
  std::function<void(QString roomId, bool audioOnly, QString roomName)> connectGroupCall;

  static void install(ChatScreenHooks hooks);
  // Only the settings' three hooks, kept beside the others.
  static void installSettings(std::function<QString()> chatBackgroundUrl, std::function<bool()> sendOnEnter,
                              std::function<QMetaObject::Connection(QObject*, std::function<void()>)> follow);
  static const ChatScreenHooks& current();

  void showSnackBar(const QString& text) const;
  void showError(const std::exception_ptr& error) const;
  QString textOf(const std::exception_ptr& error) const;
  QString picked(const QVariantMap& byCode) const;
  QString translated(const QString& source) const;
};

}  // namespace diz::chatview
