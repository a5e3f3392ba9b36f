#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace diz::help {

// The cards of the page of all help topics, group by group in order, resolved for a language:
// each as {"key", "title", "summary", "groupTitle", "groupIndex", "firstInGroup"}, the summary
// being the topic's intro.
class HelpTopicCards : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY changed)
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
  Q_PROPERTY(int count READ count CONSTANT)

 public:
  using QObject::QObject;

  QString languageCode() const { return m_languageCode; }
  void setLanguageCode(const QString& code);

  QVariantList cards() const;
  int count() const;
  // The help key of a card; empty outside the cards.
  Q_INVOKABLE QString keyAt(int index) const;

 signals:
  void changed();

 private:
  QString m_languageCode = QStringLiteral("de");
};

}  // namespace diz::help
