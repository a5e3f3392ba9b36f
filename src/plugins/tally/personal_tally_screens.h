#pragma once

// The personal tally's screens: the list of the user's sheets (newest first, a new one opens at
// once, deleting asks by name) and one sheet (rename, strokes, reset, items added, edited and
// deleted). One controller holds the sheets while the list is open and rewrites them whole to
// the account's preference after every change; the sheet page works on the controller's open
// sheet.

#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/tally/personal_tally.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins::tally {

// "{n} Artikel · {datum}" in the current language.
QString tallySessionLine(const TallySession& session);

class PersonalTallyController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per sheet: "key" (its id), "title", "line", "total".
  Q_PROPERTY(diz::plugins::KeyedRowModel* sessions READ sessions CONSTANT)
  // The open sheet: its title, total, whether a count is above 0, and its items ("key", "name",
  // "price", "count", "line", "muted").
  Q_PROPERTY(QString openId READ openId NOTIFY openChanged)
  Q_PROPERTY(QString openTitle READ openTitle NOTIFY openChanged)
  Q_PROPERTY(QString openTotal READ openTotal NOTIFY openChanged)
  Q_PROPERTY(bool openShowReset READ openShowReset NOTIFY openChanged)
  Q_PROPERTY(diz::plugins::KeyedRowModel* items READ items CONSTANT)

 public:
  explicit PersonalTallyController(QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  KeyedRowModel* sessions() { return &m_sessionRows; }
  KeyedRowModel* items() { return &m_itemRows; }
  const QList<TallySession>& all() const { return m_sessions; }
  QString openId() const { return m_openId; }
  QString openTitle() const;
  QString openTotal() const;
  bool openShowReset() const;

  // Where the sheets are kept; unset: the installed account's preferences and user id.
  struct Storage {
    backend::PreferencesStore* preferences = nullptr;
    QString userId;
  };
  void setStorage(const Storage& storage);
  // The clock of new sheets; unset: now.
  void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

  // Reads the stored sheets (once, at start); a failure shows its user text and leaves the list empty.
  Q_INVOKABLE void load();
  // A new sheet with the trimmed title, first in the list and open; false for a blank title.
  Q_INVOKABLE bool create(const QString& title);
  Q_INVOKABLE void remove(const QString& sessionId);
  Q_INVOKABLE void open(const QString& sessionId);
  // Pushes the sheet page of the open sheet.
  Q_INVOKABLE void showOpen();
  // "„<title>" löschen?" for the sheet.
  Q_INVOKABLE QString deleteQuestion(const QString& sessionId) const;

  // The open sheet's changes; each rewrites the preference.
  Q_INVOKABLE bool rename(const QString& title);
  Q_INVOKABLE void addStroke(int itemIndex);
  Q_INVOKABLE void takeBack(int itemIndex);
  Q_INVOKABLE void resetAll();
  // The item dialog's check: {"name", "priceCents"}, empty while it refuses.
  Q_INVOKABLE QVariantMap itemInput(const QString& name, const QString& priceText) const;
  Q_INVOKABLE void addItem(const QVariantMap& input);
  Q_INVOKABLE void editItem(int itemIndex, const QVariantMap& input);
  Q_INVOKABLE void deleteItem(int itemIndex);
  // The edit dialog's start: {"name", "price"} of the item.
  Q_INVOKABLE QVariantMap itemForEdit(int itemIndex) const;

 signals:
  void changed();
  void openChanged();

 private:
  TallySession* openSession();
  const TallySession* openSession() const;
  void saveAndRedraw();
  void redraw();
  SoloTallyStore* store();

  bool m_loading = true;
  QList<TallySession> m_sessions;
  QString m_openId;
  std::unique_ptr<SoloTallyStore> m_store;
  std::function<QDateTime()> m_now;
  KeyedRowModel m_sessionRows;
  KeyedRowModel m_itemRows;
};

}  // namespace diz::plugins::tally
