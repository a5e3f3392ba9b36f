#pragma once

#include "help/localized_text.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace diz::help {

// The help area's own fixed words, each carrying its translations.
const LocalizedText& helpButtonTooltip();
const LocalizedText& allHelpTopicsTitle();

// The same words for QML, resolved for a language code (I18n.languageCode).
class HelpTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE static QString buttonTooltip(const QString& languageCode) {
    return helpButtonTooltip().resolve(languageCode);
  }
  Q_INVOKABLE static QString allTopicsTitle(const QString& languageCode) {
    return allHelpTopicsTitle().resolve(languageCode);
  }
};

}  // namespace diz::help
