#pragma once

#include "backend/base/lifetime_token.h"
#include "people/avatar/pending_value.h"
#include "plugins/boards/board_list_kind.h"
#include "plugins/framework/boards/board_place.h"
#include "plugins/framework/boards/plugin_board.h"
#include "plugins/framework/screens/room_state_watch.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.

namespace diz::boardlists {

// The board list of one board plugin in a space (its catalog id names the kind): the boards with
// their channel line; for managers (own power level 50 or more in the space) creating, moving,
// renaming and deleting them and the member's own operations. Each flow asks through the screen's
// dialogs (`dialog` names the one shown, `dialogData` holds what it shows; `answer` or `dismiss`
// ends it), then runs the account's service; a failure shows its text in the snack bar. The list
// watches its kind's state types and rebuilds on another member's change.
class BoardListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString pluginId READ pluginId WRITE setPluginId NOTIFY changed)
  Q_PROPERTY(bool known READ known NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString createLabel READ createLabel NOTIFY changed)
  // {"id", "name", "subtitle", "channelId"} per board, in the boards' order.
  Q_PROPERTY(QVariantList boards READ boards NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(bool canMove READ canMove NOTIFY changed)
  Q_PROPERTY(bool canRename READ canRename NOTIFY changed)
  // The card menu's move entry ("Verschieben", the member lists' "An anderen Kanal …") and whether
  // it stands after "Umbenennen" (the member lists' order) rather than before.
  Q_PROPERTY(QString moveLabel READ moveLabel NOTIFY changed)
  Q_PROPERTY(bool movesAfterRename READ movesAfterRename NOTIFY changed)
  Q_PROPERTY(bool editsCompanyHeader READ editsCompanyHeader NOTIFY changed)
  Q_PROPERTY(bool editsFolderBoard READ editsFolderBoard NOTIFY changed)
  Q_PROPERTY(bool choosesInvoiceSource READ choosesInvoiceSource NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The list without boards: its heading and text (by role); both empty where the kind has none.
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // The card menu's settings entry of the kind (the cash book's "Konten und Geschäftsjahr"); empty: none.
  Q_PROPERTY(QString settingsLabel READ settingsLabel NOTIFY changed)
  // "", "name", "place", "confirm", "company" or "folder".
  Q_PROPERTY(QString dialog READ dialog NOTIFY dialogChanged)
  // The shown dialog's texts and fields (a map; "rows" of the place dialog: boardPlaceRowsForView).
  Q_PROPERTY(QVariant dialogData READ dialogValue NOTIFY dialogChanged)

 public:
  explicit BoardListController(QObject* parent = nullptr);
  ~BoardListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString pluginId() const { return m_pluginId; }
  void setPluginId(const QString& pluginId);
  bool known() const { return m_kind != nullptr; }
  QString title() const;
  QString createLabel() const;
  QVariantList boards() const { return m_rows; }
  bool canManage() const;
  bool canMove() const { return m_kind && m_kind->canMove(); }
  bool canRename() const { return m_kind && m_kind->canRename(); }
  QString moveLabel() const;
  bool movesAfterRename() const { return m_kind && m_kind->extra == BoardExtra::MemberList; }
  bool editsCompanyHeader() const { return m_kind && m_kind->extra == BoardExtra::CompanyHeader; }
  bool editsFolderBoard() const { return m_kind && m_kind->extra == BoardExtra::FolderBoard; }
  bool choosesInvoiceSource() const { return m_kind && m_kind->extra == BoardExtra::CashBook; }
  bool busy() const { return m_busy; }
  QString emptyTitle() const;
  QString emptyText() const;
  QString settingsLabel() const;
  QString dialog() const { return m_dialog; }
  QVariantMap dialogData() const { return m_dialogData; }
  QVariant dialogValue() const { return m_dialogData; }
  // The list's watch of its state types (none for a kind that does not watch).
  const plugins::RoomStateWatch* watch() const { return m_watch.get(); }
  // How often the list was read (each rebuild reads it afresh).
  int builds() const { return m_builds; }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void startCreate();
  Q_INVOKABLE void startMove(const QString& boardId);
  Q_INVOKABLE void startRename(const QString& boardId);
  Q_INVOKABLE void startDelete(const QString& boardId);
  Q_INVOKABLE void startCompanyHeader(const QString& boardId);
  Q_INVOKABLE void startFolderEdit(const QString& boardId);
  Q_INVOKABLE void startInvoiceSource(const QString& boardId);
  Q_INVOKABLE void openBoard(const QString& boardId);
  // The kind's settings page of one board.
  Q_INVOKABLE void openSettings(const QString& boardId);
  // The shown dialog's answer: a text, a place id, true, or a map of the dialog's fields.
  Q_INVOKABLE void answer(const QVariant& value);
  Q_INVOKABLE void dismiss();

  // The flows, awaitable for tests; each ends after the list was read again.
  QCoro::Task<void> runCreate();
  QCoro::Task<void> runMove(QString boardId);
  QCoro::Task<void> runRename(QString boardId);
  QCoro::Task<void> runDelete(QString boardId);
  QCoro::Task<void> runCompanyHeader(QString boardId);
  QCoro::Task<void> runFolderEdit(QString boardId);
  QCoro::Task<void> runInvoiceSource(QString boardId);

  // The place dialog: the chosen place, or none when cancelled (or the screen went).
  QCoro::Task<std::optional<plugins::BoardPlace>> pickBoardPlace(QString currentPlaceId,
                                                                 QList<plugins::PlaceGroup> groups, QString title,
                                                                 bool sectionsSelectable = true,
                                                                 std::optional<QString> subtitle = std::nullopt);
  // Awaits the action; on failure shows its text while the dialog is shown and keeps the dialog
  // with its input (false); on success closes the shown dialog (true).
  QCoro::Task<bool> runThenClose(std::function<QCoro::Task<void>()> action);

 signals:
  void changed();
  void dialogChanged();

 private:
  void restart();
  QCoro::Task<std::optional<QVariant>> ask(QString dialog, QVariantMap data, bool keepOpen = false);
  void closeDialog();
  QCoro::Task<void> runService(std::function<QCoro::Task<void>()> action, QString success);
  QCoro::Task<void> companyHeaderOf(plugins::PluginBoard book);
  QCoro::Task<void> tidyUp(QList<plugins::PluginBoard> libraries);
  std::optional<plugins::PluginBoard> boardOf(const QString& boardId) const;
  QList<plugins::PlaceGroup> placeGroups() const;
  // The personnel file's question before an unprotected channel is taken: true to go on.
  QCoro::Task<bool> unprotectedChannelAccepted(plugins::BoardPlace place);

  QString m_spaceId;
  QString m_pluginId;
  std::shared_ptr<const BoardListKind> m_kind;
  QList<plugins::PluginBoard> m_loaded;
  QVariantList m_rows;
  bool m_busy = false;
  bool m_tidiedUp = false;
  int m_builds = 0;
  QString m_dialog;
  QVariantMap m_dialogData;
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  // The answer a flow waits for while one of the screen's dialogs asks.
  avatar::PendingValue<QVariant> m_pending;
  // Last: it goes first, so a flow that the dialog's end resumes finds its screen gone.
  backend::LifetimeToken m_lifetime{"BoardListController"};
};

}  // namespace diz::boardlists
