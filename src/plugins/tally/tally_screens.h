#pragma once

// The screens of a space's tally sheets: the list of sheets (cards, create, delete behind the
// tally's code dialog), the create page (name, channel or section), and one sheet with its items,
// strokes, reset and new items. The list follows the space's "com.diz.bierdeckel" notices only,
// the sheet both tally types; each reads through the account's TallyIndex.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/tally/tally_records.h"
#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace diz::plugins::tally {

class TallyIndex;

// The index the screens use: the installed account's; none without one.
TallyIndex* tallyIndexService();

// The card's target line: "Channel" or "Ordner", ": " and the channel's or section's name, the
// raw target id when neither is known.
QString tallyTargetLine(const TallySheet& sheet, const QString& channelName,
                        const QList<rooms::SpaceSection>& sections);
// What the item dialog hands back: {"name", "priceCents"}; none for a blank name, a price that
// does not read or a price of 0.
std::optional<QVariantMap> tallyItemInput(const QString& name, const QString& priceText);
// The sheet's route: "/bierdeckel/" + space + "?bierdeckelId=" + sheet, encoded.
QString tallySheetRoute(const QString& spaceId, const QString& sheetId);

class TallyListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per sheet: "key" (its id), "name", "target".
  Q_PROPERTY(diz::plugins::KeyedRowModel* sheets READ sheets CONSTANT)
  // The code the delete dialog shows, drawn anew for each question.
  Q_PROPERTY(QString deleteCode READ deleteCode NOTIFY deleteCodeChanged)

 public:
  explicit TallyListController(QObject* parent = nullptr);
  ~TallyListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  bool loading() const { return m_loading; }
  KeyedRowModel* sheets() { return &m_rows; }
  QString deleteCode() const { return m_deleteCode; }
  int reloads() const { return m_reloads; }

  Q_INVOKABLE void reload();
  // The create page's result.
  Q_INVOKABLE void create(const QVariantMap& result);
  // Draws the code for the delete question of one sheet.
  Q_INVOKABLE void askDelete();
  // Whether the typed text confirms: exactly the shown code.
  Q_INVOKABLE bool codeMatches(const QString& typed) const { return !m_deleteCode.isEmpty() && typed == m_deleteCode; }
  Q_INVOKABLE void deleteSheet(const QString& sheetId);
  Q_INVOKABLE void openSheet(const QString& sheetId);

  QCoro::Task<bool> runCreate(QVariantMap result);
  QCoro::Task<void> runDelete(QString sheetId);
  QCoro::Task<void> load();

 signals:
  void spaceIdChanged();
  void changed();
  void deleteCodeChanged();

 private:
  void redraw();

  QString m_spaceId;
  bool m_spaceFound = false;
  bool m_loading = true;
  QList<TallySheet> m_shown;
  QList<rooms::SpaceSection> m_sections;
  QString m_deleteCode;
  KeyedRowModel m_rows;
  std::unique_ptr<RoomStateWatch> m_watch;
  int m_reloads = 0;
  backend::LifetimeToken m_lifetime{"TallyListController"};
};

// The create page: the name, the target type's segment and the target's radio rows.
class TallyCreateController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  // "channel" or "section".
  Q_PROPERTY(QString targetType READ targetType WRITE setTargetType NOTIFY changed)
  Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY changed)
  // The choices of the type: "key" (the id), "name", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* targets READ targets CONSTANT)
  // "Noch keine Channels" or "Noch keine Bereiche" while the type has no choices, else empty.
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

 public:
  explicit TallyCreateController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  QString name() const { return m_name; }
  void setName(const QString& name);
  QString targetType() const { return m_targetType; }
  void setTargetType(const QString& type);
  QString targetId() const { return m_targetId; }
  void setTargetId(const QString& id);
  KeyedRowModel* targets() { return &m_targets; }
  QString emptyText() const;

  // A fresh form (no name, the channel segment, no target) and the places read again.
  Q_INVOKABLE void start();
  // {"name", "targetType", "targetId"}; empty while the name is blank or no target is chosen.
  Q_INVOKABLE QVariantMap submit() const;
  QCoro::Task<void> loadPlaces();
  void setPlaces(QList<QPair<QString, QString>> channels, QList<rooms::SpaceSection> sections);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void drawTargets();

  QString m_spaceId;
  bool m_loading = true;
  QString m_name;
  QString m_targetType = QStringLiteral("channel");
  QString m_targetId;
  QList<QPair<QString, QString>> m_channels;
  QList<rooms::SpaceSection> m_sections;
  KeyedRowModel m_targets;
};

class TallySheetController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(QString sheetId READ sheetId WRITE setSheetId NOTIFY spaceIdChanged)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString total READ total NOTIFY changed)
  Q_PROPERTY(bool showReset READ showReset NOTIFY changed)
  // Per item: "key" (its id), "name", "price", "count", "line" (empty below 1), "muted".
  Q_PROPERTY(diz::plugins::KeyedRowModel* items READ items CONSTANT)

 public:
  explicit TallySheetController(QObject* parent = nullptr);
  ~TallySheetController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString sheetId() const { return m_sheetId; }
  void setSheetId(const QString& sheetId);
  QString title() const;
  bool loading() const { return m_loading; }
  QString total() const;
  bool showReset() const;
  KeyedRowModel* items() { return &m_rows; }
  const QList<TallyItem>& shown() const { return m_shown; }
  int reloads() const { return m_reloads; }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void addStroke(const QString& itemId);
  Q_INVOKABLE void takeBack(const QString& itemId);
  Q_INVOKABLE void removeItem(const QString& itemId);
  // After the reset question was answered yes.
  Q_INVOKABLE void resetAll();
  // The item dialog's check: the result to hand back, empty while it refuses.
  Q_INVOKABLE QVariantMap itemInput(const QString& name, const QString& priceText) const;
  Q_INVOKABLE void addItem(const QVariantMap& input);

  QCoro::Task<bool> runStroke(QString itemId, int step);
  QCoro::Task<bool> runRemove(QString itemId);
  QCoro::Task<bool> runReset();
  QCoro::Task<bool> runAdd(QVariantMap input);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void watch();
  void redraw();
  // The stroke check: the moderation snack when the rule refuses.
  bool mayTally();
  bool roomKnown() const;
  QCoro::Task<bool> runChange(std::function<QCoro::Task<void>()> change);

  QString m_spaceId;
  QString m_sheetId;
  std::optional<TallySheet> m_sheet;
  QList<TallyItem> m_shown;
  bool m_loading = true;
  KeyedRowModel m_rows;
  // The tile of each item as the last redraw made it, by item id: an item unchanged since keeps
  // its row (shared, so the model tells it unchanged at once).
  struct Tile {
    TallyItem item;
    QVariantMap row;
  };
  QHash<QString, Tile> m_tiles;
  std::unique_ptr<RoomStateWatch> m_watch;
  int m_reloads = 0;
  backend::LifetimeToken m_lifetime{"TallySheetController"};
};

}  // namespace diz::plugins::tally
