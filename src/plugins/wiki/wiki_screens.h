#pragma once

// The community wiki's screens: the wiki of a room (WikiScreenController, WikiScreen.qml), the
// category manager sheet (WikiCategoryManagerController), the article editor
// (WikiArticleEditorController) and the article view (WikiArticleScreenController). None keeps a
// copy of the wiki: every build reads from the account's WikiService. Titles, names and bodies
// from the room reach QML only as plain text or through the rich-text document.

#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/framework/views/rich_text_item.h"
#include "plugins/wiki/wiki_records.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::wiki {

class WikiService;

// The account's service, or the one a test set; none without an account.
WikiService* wikiServiceOrNull();
void setWikiServiceForTests(WikiService* service);

// What the wiki screen shows, without a screen.
struct WikiSection {
  QString id;
  QString name;
  int count = 0;
  bool uncategorised = false;
  QList<WikiArticle> articles;
};
struct WikiOverview {
  QList<WikiSection> sections;
  // Empty unless there are no categories and no uncategorised articles.
  QString emptyText;
};
// The category view from one read of the articles: one section per category in order with its
// count (articleCounts' number for it), "Ohne Kategorie" last when it has articles; the empty
// text by the right to edit.
WikiOverview wikiOverview(WikiService& service, const QString& roomId, bool canEdit);
// The article tile's fields: "key", "title", "line" (firstTextLine of the plain text).
QVariantMap articleTile(const WikiArticle& article);

class WikiScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  // Per section: "key", "name", "count", "uncategorised", "articles" (tiles).
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(QVariantList hits READ hits NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(int reloads READ reloads NOTIFY changed)

 public:
  explicit WikiScreenController(QObject* parent = nullptr);
  ~WikiScreenController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  bool found() const { return m_found; }
  bool canEdit() const { return m_canEdit; }
  QString searchText() const { return m_search; }
  void setSearchText(const QString& text);
  bool searching() const { return !m_search.trimmed().isEmpty(); }
  QVariantList sections() const { return m_sections; }
  QVariantList hits() const { return m_hits; }
  QString emptyText() const { return m_emptyText; }
  int reloads() const { return m_reloads; }

  Q_INVOKABLE void reload();

 signals:
  void changed();

 private:
  void watch();

  QString m_roomId;
  QString m_search;
  bool m_found = false;
  bool m_canEdit = false;
  QVariantList m_sections;
  QVariantList m_hits;
  QString m_emptyText;
  int m_reloads = 0;
  bool m_reloadQueued = false;
  std::unique_ptr<RoomStateWatch> m_watch;
  QMetaObject::Connection m_stateChanges;
};

class WikiCategoryManagerController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  // Per category: "key", "name".
  Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
  Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY changed)
  Q_PROPERTY(int running READ running NOTIFY changed)

 public:
  using QObject::QObject;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QVariantList categories() const { return m_categories; }
  QString newName() const { return m_newName; }
  void setNewName(const QString& name);
  int running() const { return m_running; }

  Q_INVOKABLE void reload();
  // A blank name does nothing; after the write the field is emptied.
  Q_INVOKABLE void add();
  // A blank name does nothing.
  Q_INVOKABLE void rename(const QString& categoryId, const QString& name);
  Q_INVOKABLE void remove(const QString& categoryId);

 signals:
  void changed();
  // An action ended, failed or not.
  void finished();

 private:
  // Awaits the action; on failure its user text in the snack bar, the sheet kept.
  QCoro::Task<void> runGuarded(std::function<QCoro::Task<void>(WikiService&)> action, std::function<void()> after);

  QString m_roomId;
  QVariantList m_categories;
  QString m_newName;
  int m_running = 0;
};

class WikiArticleEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString articleId READ articleId WRITE setArticleId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  // "Ohne Kategorie" first, then the categories' names.
  Q_PROPERTY(QStringList categoryNames READ categoryNames NOTIFY changed)
  Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  using QObject::QObject;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString articleId() const { return m_articleId; }
  void setArticleId(const QString& articleId);
  bool found() const { return m_found; }
  QString heading() const;
  QString title() const { return m_title; }
  void setTitle(const QString& title);
  QStringList categoryNames() const;
  int categoryIndex() const;
  bool saving() const { return m_saving; }
  // The category the save writes (none: "Ohne Kategorie").
  std::optional<QString> chosenCategory() const { return m_categoryId; }

  // Reads the article into the fields and the document (font and size dropped) and keeps the
  // document's font plain from then on.
  Q_INVOKABLE void loadDocument(diz::plugins::RichDocument* document);
  Q_INVOKABLE void chooseCategory(int index);
  Q_INVOKABLE void save(diz::plugins::RichDocument* document);

 signals:
  void changed();
  void saved();
  void failed();

 private:
  QCoro::Task<void> runSave(QString title, QString delta, QString plain);

  QString m_roomId;
  QString m_articleId;
  bool m_found = false;
  QString m_title;
  std::optional<QString> m_categoryId;
  QList<WikiCategory> m_categories;
  bool m_saving = false;
  QMetaObject::Connection m_fontWatch;
};

class WikiArticleScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString articleId READ articleId WRITE setArticleId NOTIFY changed)
  Q_PROPERTY(bool exists READ exists NOTIFY changed)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
  Q_PROPERTY(bool deleting READ deleting NOTIFY changed)

 public:
  explicit WikiArticleScreenController(QObject* parent = nullptr);
  ~WikiArticleScreenController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString articleId() const { return m_articleId; }
  void setArticleId(const QString& articleId);
  bool exists() const { return m_exists; }
  bool canEdit() const { return m_canEdit; }
  QString title() const { return m_title; }
  QString updatedText() const { return m_updated; }
  bool deleting() const { return m_deleting; }

  // Reads the article again; the body is loaded into the read-only document.
  Q_INVOKABLE void load(diz::plugins::RichDocument* document);
  Q_INVOKABLE void deleteArticle();

 signals:
  void changed();
  void deleted();
  void failed();
  // The room state changed: the view loads again.
  void stale();

 private:
  QCoro::Task<void> runDelete();

  QMetaObject::Connection m_stateChanges;
  bool m_staleQueued = false;

  QString m_roomId;
  QString m_articleId;
  bool m_exists = false;
  bool m_canEdit = false;
  bool m_deleting = false;
  QString m_title;
  QString m_updated;
};

// "Aktualisiert am " + the day in "yMMMMd" of the language, in local time.
QString updatedLine(const QDateTime& updatedAt, const QString& languageCode);

}  // namespace diz::plugins::wiki
