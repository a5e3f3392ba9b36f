#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <exception>
#include <functional>

namespace diz::chatview {

// What the message actions reach beyond the chat: the app's snack bar, its router and its
// languages. The app installs them when it prepares its QML engine; an empty hook does nothing
// (texts: the German entry).
struct MessageActionHooks {
  std::function<void(QString text, std::chrono::milliseconds shownFor)> snackBar;
  // Puts a screen on top of the stack, with the object it is opened for.
  std::function<void(QString route, QVariant extra)> push;
  // An inline language map in the current language.
  std::function<QString(QVariantMap byCode)> pick;
  // The text a failure shows the user.
  std::function<QString(std::exception_ptr error)> errorText;
  // A German source text through the app's translation table; empty: the source.
  std::function<QString(QString source)> translate;
  // The success and error kinds of the snack bar; empty: the plain one.
  std::function<void(QString text, std::chrono::milliseconds shownFor)> successSnackBar;
  std::function<void(QString text, std::chrono::milliseconds shownFor)> errorSnackBar;

  static void install(MessageActionHooks hooks);
  static const MessageActionHooks& current();

  void showSnackBar(const QString& text, std::chrono::milliseconds shownFor) const;
  void showSuccess(const QString& text, std::chrono::milliseconds shownFor) const;
  void showError(const QString& text, std::chrono::milliseconds shownFor) const;
  QString translated(const QString& source) const;
  QString picked(const QVariantMap& byCode) const;
  // The hook's text, else the error's own message.
  QString textOf(const std::exception_ptr& error) const;
};

}  // namespace diz::chatview
