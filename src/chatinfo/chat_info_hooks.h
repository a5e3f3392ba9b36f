#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>

namespace diz::chatinfo {

// What the chat info screens reach beyond themselves: the app's snack bar, error texts, router
// and languages. The app installs them when it prepares its QML engine; an empty hook does
// nothing (texts: the German entry, errors: their own message).
struct ChatInfoHooks {
  // A snack bar of 4 s; the other two on the success colour and in the error colour, and where
  // they are empty the plain one.
  std::function<void(QString text)> snackBar;
  std::function<void(QString text)> successSnackBar;
  std::function<void(QString text)> errorSnackBar;
  std::function<QString(std::exception_ptr error)> errorText;
  // Puts a screen on top of the stack.
  std::function<void(QString route)> push;
  // Replaces the whole stack.
  std::function<void(QString route)> go;
  // An inline language map in the current language.
  std::function<QString(QVariantMap byCode)> pick;
  // A German source text through the translation table.
  std::function<QString(QString source)> translate;

  static void install(ChatInfoHooks hooks);
  static const ChatInfoHooks& current();

  void showSnackBar(const QString& text) const;
  void showSuccess(const QString& text) const;
  void showError(const std::exception_ptr& error) const;
  QString textOf(const std::exception_ptr& error) const;
  QString picked(const QVariantMap& byCode) const;
  QString translated(const QString& source) const;
};

}  // namespace diz::chatinfo
