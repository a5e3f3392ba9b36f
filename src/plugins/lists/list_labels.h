#pragma once

// The lists family's own words beside the framework's shared ones (PluginLabels), in the
// current language, and the same for QML as the singleton ListLabels.

#include "plugins/framework/screens/plugin_labels.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace diz::plugins::lists {

// "Umfragen" (Polls).
QString labelPolls();

class ListLabels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE static QString polls() { return labelPolls(); }
  // The date polls' all-day question: the word for all day, "Uhrzeit wählen", the question.
  Q_INVOKABLE static QString allDayWord();
  Q_INVOKABLE static QString pickTime();
  Q_INVOKABLE static QString allDayQuestion();
};

}  // namespace diz::plugins::lists
