#pragma once

// The inventory's screens over the account's InventoryCache: the inventories of a space with
// their create, delete and move flows (InventoryBoardListController) and one inventory's items
// with the category chips, the add and edit dialogs, the holder through the person-or-name
// picker and the CSV and PDF exports (InventoryController). Every write is awaited: a failure
// shows its text in the snack bar, and the add or edit dialog keeps its input.

#include "backend/base/lifetime_token.h"
#include "people/avatar/pending_value.h"
#include "plugins/club/club_board_list.h"
#include "plugins/club/inventory/inventory_records.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/share/file_share_sheet.h"
#include "plugins/framework/views/person_or_name_picker.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace diz::plugins {
class RoomStateWatch;
}

namespace diz::club {

class InventoryCache;

// Which account's cache the screens use (a test may set its own).
InventoryCache* inventoryCache();
void setInventoryCacheForTests(InventoryCache* cache);

// The shown holder: empty without one; a member's display name in the inventory's channel, else
// in the space; a free name as stored.
QString inventoryHolderText(const InventoryItem& item, const InventoryBoard& board, const QString& spaceId);

class InventoryBoardListController : public diz::club::ClubBoardList {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool mayManage READ mayManage NOTIFY changed)
  // Per inventory: "key", "name", "subtitle".
  Q_PROPERTY(diz::plugins::KeyedRowModel* boards READ boards CONSTANT)
  // The create dialog's choices, each {"id", "name"}.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)

 public:
  explicit InventoryBoardListController(QObject* parent = nullptr);
  ~InventoryBoardListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  bool mayManage() const { return m_mayManage; }
  plugins::KeyedRowModel* boards() { return &m_boards; }
  QVariantList channels() const { return m_channels; }
  QVariantList sections() const { return m_sections; }
  bool creating() const { return m_creating; }

  Q_INVOKABLE QString text(const QString& german) const;
  Q_INVOKABLE bool canCreate(const QString& name, const QString& targetId) const {
    return !name.trimmed().isEmpty() && !targetId.isEmpty();
  }
  // "Erstellen": created() once written (the list reads again); a failure keeps the dialog.
  Q_INVOKABLE void create(const QString& name, bool section, const QString& targetId);
  Q_INVOKABLE void reload();

  // The create flow, awaitable for tests.
  QCoro::Task<bool> runCreate(QString name, bool section, QString targetId);

 signals:
  void changed();
  void created();

 protected:
  QString listSpace() const override { return m_spaceId; }
  std::optional<AskedBoard> boardFor(const QString& boardId) override;
  QCoro::Task<void> deleteBoardNamed(QString boardId) override;
  QCoro::Task<void> moveBoardNamed(QString boardId, bool isChannel, QString targetId) override;
  void readAgain() override { reload(); }

 private:
  QCoro::Task<void> load();
  QString placeName(const InventoryBoard& board) const;

  QString m_spaceId;
  bool m_loading = true;
  bool m_mayManage = false;
  bool m_creating = false;
  plugins::KeyedRowModel m_boards;
  QVariantList m_channels;
  QVariantList m_sections;
  backend::LifetimeToken m_lifetime{"InventoryBoardListController"};
};

class InventoryController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(QString boardName READ boardName WRITE setBoardName NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool mayWrite READ mayWrite NOTIFY changed)
  Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
  // Each {"name", "selected"}; "Alle" is selected while no filter is set.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
  Q_PROPERTY(bool filtered READ filtered NOTIFY changed)
  // Per item: "key", "symbol", "number", "name", "kind", "category", "holder", "memberHolder",
  // "held", "quantity", "description".
  Q_PROPERTY(diz::plugins::KeyedRowModel* items READ items CONSTANT)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(diz::plugins::FileShareSheet* shareSheet READ shareSheet CONSTANT)
  Q_PROPERTY(diz::plugins::PersonOrNamePicker* picker READ picker CONSTANT)
  // The PDF's save dialog: shown, its title and the proposed file name.
  Q_PROPERTY(bool saveAsked READ saveAsked NOTIFY saveChanged)
  Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY saveChanged)
  Q_PROPERTY(QString saveName READ saveName NOTIFY saveChanged)
  // The proposal in the user's documents folder.
  Q_PROPERTY(QUrl saveUrl READ saveUrl NOTIFY saveChanged)

 public:
  explicit InventoryController(QObject* parent = nullptr);
  ~InventoryController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  QString boardName() const { return m_boardName; }
  void setBoardName(const QString& name);
  bool found() const { return m_board.has_value(); }
  bool mayWrite() const { return m_mayWrite; }
  QString countLine() const { return m_countLine; }
  QVariantList categories() const { return m_categories; }
  bool filtered() const { return m_filter.has_value(); }
  plugins::KeyedRowModel* items() { return &m_items; }
  bool saving() const { return m_saving; }
  plugins::FileShareSheet* shareSheet() { return &m_share; }
  plugins::PersonOrNamePicker* picker() { return &m_picker; }
  bool saveAsked() const { return m_saveAsked; }
  QString saveTitle() const { return m_saveTitle; }
  QString saveName() const { return m_saveName; }
  QUrl saveUrl() const;

  Q_INVOKABLE QString text(const QString& german) const;
  // A chip: "Alle" (empty) clears the filter, the selected one too, another one sets it.
  Q_INVOKABLE void tapCategory(const QString& category);
  // The edit dialog's values of an item: "number", "name", "kind", "category", "quantity",
  // "description".
  Q_INVOKABLE QVariantMap itemValues(const QString& itemId) const;
  // "Speichern" of the add dialog (empty item id) or the edit dialog: saved() once written, or
  // saveFailed() with the error shown; nothing happens for an empty name.
  Q_INVOKABLE void save(const QString& itemId, const QString& number, const QString& name, const QString& kind,
                        const QString& category, int quantity, const QString& description);
  Q_INVOKABLE void assign(const QString& itemId);
  Q_INVOKABLE void release(const QString& itemId);
  Q_INVOKABLE void remove(const QString& itemId);
  Q_INVOKABLE void exportCsv();
  Q_INVOKABLE void exportPdf();
  // The save dialog's answer (an empty url: cancelled).
  Q_INVOKABLE void answerSave(const QUrl& target);
  Q_INVOKABLE void reload();

  // The flows, awaitable for tests.
  QCoro::Task<bool> runSave(QString itemId, QString number, QString name, QString kind, QString category, int quantity,
                            QString description);
  QCoro::Task<void> runAssign(QString itemId);
  QCoro::Task<void> runWrite(QString itemId, bool release);
  QCoro::Task<void> runExportCsv();
  QCoro::Task<void> runExportPdf();
  // The shown items' export rows, the holder as shown.
  QList<InventoryExportRow> exportRows();

 signals:
  void changed();
  void saveChanged();
  void saved();
  void saveFailed();

 private:
  void lookUp();
  QList<InventoryItem> shownItems();
  QCoro::Task<std::optional<QString>> askSavePath(QString title, QString proposedName);

  QString m_spaceId;
  QString m_boardId;
  QString m_boardName;
  std::optional<InventoryBoard> m_board;
  std::optional<QString> m_filter;
  bool m_mayWrite = false;
  bool m_saving = false;
  QString m_countLine;
  QVariantList m_categories;
  QHash<QString, InventoryItem> m_shown;
  plugins::KeyedRowModel m_items;
  plugins::FileShareSheet m_share;
  plugins::PersonOrNamePicker m_picker;
  bool m_saveAsked = false;
  QString m_saveTitle;
  QString m_saveName;
  avatar::PendingValue<QString> m_savePath;
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"InventoryController"};
};

}  // namespace diz::club
