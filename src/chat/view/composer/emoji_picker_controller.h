#pragma once

#include "chat/view/composer/emoji_recents.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace diz::chatview {

// The emoji picker's state: the shown category (the recent ones first), the search, the skin
// tone and the grid they give. A pick is remembered among the recent emoji.
class EmojiPickerController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // [{codePoint}] per category, the recent ones first.
  Q_PROPERTY(QVariantList categories READ categories CONSTANT)
  Q_PROPERTY(int category READ category WRITE setCategory NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // 0: none, 1 to 5: the tones from light to dark.
  Q_PROPERTY(int skinTone READ skinTone WRITE setSkinTone NOTIFY changed)
  Q_PROPERTY(QStringList emojis READ emojis NOTIFY changed)
  Q_PROPERTY(QStringList toneSwatches READ toneSwatches NOTIFY changed)
  Q_PROPERTY(bool showsEmptyRecents READ showsEmptyRecents NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  static constexpr int kRecentCategory = 0;

  // Without recents given, the signed-in account's preferences keep them.
  explicit EmojiPickerController(QObject* parent = nullptr);
  EmojiPickerController(std::shared_ptr<EmojiRecents> recents, QObject* parent = nullptr);
  ~EmojiPickerController() override;

  QVariantList categories() const;
  int category() const { return m_category; }
  void setCategory(int category);
  QString query() const { return m_query; }
  void setQuery(const QString& query);
  int skinTone() const { return m_skinTone; }
  void setSkinTone(int tone);
  // The search's results when there is a query, else the category's emoji; with the tone.
  QStringList emojis() const;
  QStringList toneSwatches() const;
  bool showsEmptyRecents() const;
  QVariantMap texts() const;

  // Remembers the emoji and hands it on.
  Q_INVOKABLE void pick(const QString& emoji);

 signals:
  void changed();
  void picked(const QString& emoji);

 private:
  std::shared_ptr<EmojiRecents> m_recents;
  int m_category = kRecentCategory;
  QString m_query;
  int m_skinTone = 0;
};

}  // namespace diz::chatview
