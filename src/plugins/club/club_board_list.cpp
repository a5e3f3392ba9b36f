/*
 * Keeps one open question about a board, delete or move, and runs the answer. askDelete and
 * askMove fill the question's state, dismiss empties it, and confirmDelete and moveTo take what
 * they need from it, dismiss it and start runDelete or runMove detached. Finding, deleting, moving
 * and reading again are left to the subclass. askedChanged is emitted after the fields are set, so
 * a listener sees them complete.
 */
#include "plugins/club/club_board_list.h"

#include "backend/base/detached_task.h"
#include "plugins/club/club_dates.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QVariantMap>

namespace diz::club {

ClubBoardList::ClubBoardList(QObject* parent) : QObject(parent) {}

ClubBoardList::~ClubBoardList() = default;

void ClubBoardList::askDelete(const QString& boardId) {
  const std::optional<AskedBoard> board = boardFor(boardId);
  if (!board) return;
  m_askedBoard = boardId;
  m_askedName = board->name;
  m_question = QStringLiteral("delete");
  emit askedChanged();
}

void ClubBoardList::askMove(const QString& boardId) {
  const std::optional<AskedBoard> board = boardFor(boardId);
  if (!board) return;
  const QList<plugins::PlaceGroup> groups = spacePlaceGroups(listSpace());
  m_askedBoard = boardId;
  m_askedName = board->name;
  m_placeEmpty = plugins::hasNoPlaces(groups);
  m_placeRows = plugins::boardPlaceRowsForView(plugins::boardPlaceRows(groups, board->targetId, true));
  m_question = QStringLiteral("move");
  emit askedChanged();
}

void ClubBoardList::dismiss() {
  m_question.clear();
  m_askedBoard.clear();
  m_askedName.clear();
  m_placeRows.clear();
  emit askedChanged();
}

void ClubBoardList::confirmDelete() {
  // Copied first, because dismiss() clears m_askedBoard. With no board asked about, the copy is
  // empty and nothing is started, so a second confirm does nothing.
  const QString boardId = m_askedBoard;
  dismiss();
  if (!boardId.isEmpty()) backend::startDetached(runDelete(boardId));
}

QCoro::Task<void> ClubBoardList::runDelete(QString boardId) {
  // Taken before the wait, since this object may be destroyed while the deletion runs.
  // guard.check() comes before the object is used again, on the error path too.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await deleteBoardNamed(boardId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
    co_return;
  }
  guard.check();
  readAgain();
}

void ClubBoardList::moveTo(const QString& placeId) {
  const QString boardId = m_askedBoard;
  // Defaults for an id that no row has: a channel named by its id. The rows must be read before
  // dismiss() clears them.
  bool isChannel = true;
  QString name = placeId;
  for (const QVariant& row : m_placeRows) {
    const QVariantMap place = row.toMap();
    if (place.value(QStringLiteral("id")).toString() != placeId) continue;
    isChannel = place.value(QStringLiteral("isChannel")).toBool();
    name = place.value(QStringLiteral("name")).toString();
  }
  dismiss();
  if (!boardId.isEmpty()) backend::startDetached(runMove(boardId, isChannel, placeId, name));
}

QCoro::Task<void> ClubBoardList::runMove(QString boardId, bool isChannel, QString targetId, QString placeName) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await moveBoardNamed(boardId, isChannel, targetId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
    co_return;
  }
  guard.check();
  readAgain();
  ui::showSnack(QPointer<QObject>(this), QStringLiteral("Verschoben nach ") + placeName);
}

}  // namespace diz::club
