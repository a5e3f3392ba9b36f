#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace diz::plugins {

// The code confirmation that guards a lasting step (switching a module off, removing a tool,
// deleting a list or a poll): the dialog shows a random six-digit code, and only that code typed
// into "Bestätigungscode" confirms. `CodeConfirmDialog` draws it: a controller hands it a fresh
// code for each question (ask), or a screen asks with its own title, message and confirm label
// and a new code (confirmWithCode) and learns the answer from `answered`.
class CodeConfirmation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // 100000 to 999999, from the system's random source.
  Q_INVOKABLE static QString newCode();
  // Whether the typed text is exactly the shown code: a blank around it does not confirm.
  Q_INVOKABLE static bool matches(const QString& shown, const QString& typed);
  // The heading and field label "Bestätigungscode" and the cancel button "Abbrechen" in the
  // current language.
  Q_INVOKABLE static QString codeLabel();
  Q_INVOKABLE static QString cancelLabel();
};

}  // namespace diz::plugins
