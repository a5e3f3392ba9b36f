#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>

namespace diz::shared {

// What a feature folder's screens reach beyond themselves: the app's snack bar, error texts,
// router and languages. The app fills them when it prepares its QML engine; an empty hook does
// nothing (texts: the German entry, errors: their own message).
struct ScreenHooks {
  // A snack bar of 4 s, and one in the error colour (where empty, the plain one).
  std::function<void(QString text)> snackBar;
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

  void showSnackBar(const QString& text) const;
  void showError(const std::exception_ptr& error) const;
  QString textOf(const std::exception_ptr& error) const;
  QString picked(const QVariantMap& byCode) const;
  QString translated(const QString& source) const;
};

}  // namespace diz::shared
