#pragma once

// The shared words of the lists family's screens in the current language, and the same for QML
// as the singleton ListLabels.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace diz::plugins::lists {

QString labelCancel();
QString labelEdit();
QString labelDelete();
QString labelSave();
QString labelAssignTo();
QString labelChannel();
QString labelFolder();
// "Gesamt" (Total): the sum row of a vote grid.
QString labelTotal();
// "Umfragen" (Polls).
QString labelPolls();

class ListLabels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE static QString cancel() { return labelCancel(); }
  Q_INVOKABLE static QString edit() { return labelEdit(); }
  Q_INVOKABLE static QString remove() { return labelDelete(); }
  Q_INVOKABLE static QString save() { return labelSave(); }
  Q_INVOKABLE static QString assignTo() { return labelAssignTo(); }
  Q_INVOKABLE static QString channel() { return labelChannel(); }
  Q_INVOKABLE static QString folder() { return labelFolder(); }
  Q_INVOKABLE static QString total() { return labelTotal(); }
  Q_INVOKABLE static QString polls() { return labelPolls(); }
  // The date polls' all-day question: the word for all day, "Uhrzeit wählen", the question.
  Q_INVOKABLE static QString allDayWord();
  Q_INVOKABLE static QString pickTime();
  Q_INVOKABLE static QString allDayQuestion();
};

}  // namespace diz::plugins::lists
