#pragma once

// The space polls screens of the room plugin "polls": the list of a space's polls with their
// cards, votes and results, and the create page with its channel or section. The list reads the
// polls and all their tallies at once on every reload and reloads on the space's state changes
// of the poll types, so other members' polls and votes show while it is open. A failed create,
// close or delete shows its user text in the snack bar; a failed vote the fixed vote text.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/boards/poll_index.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace diz::plugins::lists {

// The index the screens use: the account's, or the one a test sets for every screen.
PollIndex* pollIndexService();
void setPollIndexServiceForTests(PollIndex* index);

// What a poll card shows of its tally: whether results show, and per option its count, share
// and percent text.
struct SpacePollCardValues {
  bool showResults = false;
  int total = 0;
  QList<int> own;
  QList<int> counts;
  QList<double> shares;
  QStringList percents;
};
SpacePollCardValues spacePollCardValues(const SpacePoll& poll, const SpacePollTally& tally, const QString& ownUserId);
// The target line: the word for a section or a channel, ": " and the target's name, else its id.
QString spacePollTargetLine(const SpacePoll& poll, const QString& channelName,
                            const QList<rooms::SpaceSection>& sections);

// The create page's state: question, options, multiple choice, the target type and target.
class PollEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
  Q_PROPERTY(QStringList options READ options NOTIFY optionsChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY optionsChanged)
  Q_PROPERTY(bool multiSelect READ multiSelect WRITE setMultiSelect NOTIFY changed)
  // "channel" or "section".
  Q_PROPERTY(QString targetType READ targetType WRITE setTargetType NOTIFY changed)
  Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY changed)
  // The possible targets of the type: "key" (its id), "name", "selected".
  Q_PROPERTY(diz::plugins::KeyedRowModel* targets READ targets CONSTANT)

 public:
  explicit PollEditorController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  QString question() const { return m_question; }
  void setQuestion(const QString& question);
  QStringList options() const { return m_options; }
  bool canRemove() const { return m_options.size() > 2; }
  bool multiSelect() const { return m_multiSelect; }
  void setMultiSelect(bool multiSelect);
  QString targetType() const { return m_targetType; }
  void setTargetType(const QString& type);
  QString targetId() const { return m_targetId; }
  void setTargetId(const QString& id);
  KeyedRowModel* targets() { return &m_targets; }

  // Starts over: an empty form with two option fields, then the space's channels and sections.
  Q_INVOKABLE void start();
  Q_INVOKABLE void setOption(int index, const QString& text);
  Q_INVOKABLE void addOption();
  Q_INVOKABLE void removeOption(int index);
  // {"question", "options", "targetType", "targetId", "multiSelect"}; none while the question is
  // empty, fewer than 2 options remain or no target is chosen.
  std::optional<QVariantMap> result() const;
  Q_INVOKABLE QVariantMap submit() const { return result().value_or(QVariantMap{}); }

  // The places as loaded, for tests.
  QCoro::Task<void> loadPlaces();
  void setPlaces(QList<QPair<QString, QString>> channels, QList<rooms::SpaceSection> sections);

 signals:
  void spaceIdChanged();
  void changed();
  void optionsChanged();

 private:
  void drawTargets();

  QString m_spaceId;
  bool m_loading = true;
  QString m_question;
  QStringList m_options{QString(), QString()};
  bool m_multiSelect = false;
  QString m_targetType = QStringLiteral("channel");
  QString m_targetId;
  QList<QPair<QString, QString>> m_channels;
  QList<rooms::SpaceSection> m_sections;
  KeyedRowModel m_targets;
  backend::LifetimeToken m_lifetime{"PollEditorController"};
};

class SpacePollsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY spaceIdChanged)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Per poll: "key" (its id), "question", "closed", "target", "totalLine", "canManage",
  // "showResults", "options" (per option: "text", "held", "share", "percent").
  Q_PROPERTY(diz::plugins::KeyedRowModel* polls READ polls CONSTANT)
  Q_PROPERTY(diz::plugins::lists::PollEditorController* editor READ editor CONSTANT)

 public:
  explicit SpacePollsController(QObject* parent = nullptr);
  ~SpacePollsController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_spaceFound; }
  bool loading() const { return m_loading; }
  KeyedRowModel* polls() { return &m_rows; }
  PollEditorController* editor() { return &m_editor; }
  const RoomStateWatch* watch() const { return m_watch.get(); }
  int reloads() const { return m_reloads; }

  // Reads polls, tallies and sections again and redraws.
  Q_INVOKABLE void reload();
  Q_INVOKABLE void openEditor();
  // The create page's result: creates the poll.
  Q_INVOKABLE void createFromEditor();
  Q_INVOKABLE void vote(const QString& pollId, int optionIndex);
  Q_INVOKABLE void closePoll(const QString& pollId);
  Q_INVOKABLE void deletePoll(const QString& pollId);

  // The writes, awaitable for tests; a failure is shown, never passed on.
  QCoro::Task<bool> runCreate(QVariantMap result);
  QCoro::Task<bool> runVote(QString pollId, int optionIndex);
  QCoro::Task<bool> runClose(QString pollId);
  QCoro::Task<bool> runDelete(QString pollId);

 signals:
  void spaceIdChanged();
  void changed();

 private:
  void redraw();
  QCoro::Task<void> loadSectionsOnce();

  QString m_spaceId;
  bool m_spaceFound = false;
  bool m_loading = true;
  // Polls created here since the last reload, shown first even before the state lists them.
  QList<SpacePoll> m_created;
  QList<SpacePoll> m_shown;
  QHash<QString, SpacePollTally> m_tallies;
  QSet<QString> m_managed;
  QList<rooms::SpaceSection> m_sections;
  bool m_sectionsAsked = false;
  KeyedRowModel m_rows;
  PollEditorController m_editor;
  std::unique_ptr<RoomStateWatch> m_watch;
  int m_reloads = 0;
  backend::LifetimeToken m_lifetime{"SpacePollsController"};
};

}  // namespace diz::plugins::lists
