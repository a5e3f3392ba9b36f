#pragma once

// What makes the one board list screen the list of one board plugin: its service on the
// account, its texts, the family screen that opens one board, the state types the list watches
// and the member's own operations beside create, move and delete. Each board family registers
// its rows through its registration (FamilyRegistry::addBoardList) into the app's catalog.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace diz::backend {
class AccountGraph;
}

namespace diz::plugins {

class BoardService;

// The member's own operations around its boards.
enum class BoardExtra {
  None,
  // The order book: the company header right after creating and from the list.
  CompanyHeader,
  // The folder board: name and kind in one dialog, for creating and editing.
  FolderBoard,
  // The personnel file: the question before an unprotected channel is taken.
  PersonnelFile,
  // The cash book: rename, the invoice channel with joining; no move.
  CashBook,
  // The member list: rename, its own move without snack.
  MemberList,
  // The video library: rename, the tidy-up once the list has libraries.
  VideoLibrary,
};

struct BoardListKind {
  QString pluginId;
  // The name dialog of a new board ("Neue Agenda") and its hint.
  QString nameTitle;
  QString nameHint;
  // The place question of a new board; {name} is the entered name.
  QString createPlaceTitle;
  // The delete confirmation's text (its title is "„{name}\" löschen?").
  QString deleteText;
  // The rename dialog; empty: the member has no rename.
  QString renameTitle;
  QString renameHint;
  // The family's screen of one board (a placeholder until the family lands).
  QString boardScreenId;
  // The state types whose change notices rebuild the list; empty: the list does not watch.
  QStringList watchedTypes;
  BoardExtra extra = BoardExtra::None;
  // The member's service of the account.
  std::function<BoardService&(backend::AccountGraph& graph)> service;

  bool canMove() const { return extra != BoardExtra::CashBook; }
  bool canRename() const { return !renameTitle.isEmpty(); }
};

// The board service a kind names: the family's service of the account (`<Service>::of(graph)`).
template <typename Service>
std::function<BoardService&(backend::AccountGraph&)> boardServiceOf() {
  return [](backend::AccountGraph& graph) -> BoardService& { return Service::of(graph); };
}

// The place question most board plugins ask.
inline const QString kWhereDoesItBelong = QStringLiteral("Wohin gehört „{name}\"?");

// The screen that lists the boards of every kind, registered under each kind's catalog id with
// the fixed property "pluginId" that tells the kinds apart.
inline constexpr const char* kBoardListScreen = "qrc:/Vynora/BoardLists/qml/BoardListScreen.qml";

// The catalog's board lists, by catalog id, in the order of registration; a second row of an id
// replaces the first.
class BoardLists {
 public:
  void add(BoardListKind kind);
  // None for an id that is no board plugin.
  std::shared_ptr<const BoardListKind> find(const QString& pluginId) const;
  const QList<std::shared_ptr<const BoardListKind>>& all() const { return m_kinds; }

 private:
  QList<std::shared_ptr<const BoardListKind>> m_kinds;
  QHash<QString, qsizetype> m_index;
};

}  // namespace diz::plugins
