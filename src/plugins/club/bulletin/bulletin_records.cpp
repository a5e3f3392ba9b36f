/*
 * Turns the JSON contents of boards, posts and read marks into plain values and back, and answers
 * which post belongs where, in what order, and whether it is read. Reading is lenient about
 * missing and null keys but refuses a value of the wrong type in the keys it checks, reporting
 * that apart from ordinary absence so that a caller can log it. The functions work on their
 * arguments alone; what outlasts a call is the set of entries already logged. The read marks
 * become an immutable hash table that copies share, built once and then only looked up, with the
 * same hash on both sides.
 */
#include "plugins/club/bulletin/bulletin_records.h"

#include "base/text.h"
#include "log/dev_log.h"

#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <numeric>
#include <string_view>

namespace diz::club {

namespace {

const QString kBulletinLogTag = QStringLiteral("Brett");

// False only for a value that is there with another type; a missing key and null both pass.
bool bulletinTextOrNull(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found == content.end() || found->is_null() || found->is_string();
}

bool bulletinIntegerOrNull(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found == content.end() || found->is_null() || found->is_number_integer() || found->is_number_unsigned();
}

// Missing, null and wrongly typed all give none here, so a caller that must tell them apart asks
// bulletinTextOrNull first.
std::optional<QString> bulletinTextOf(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get_ref<const std::string&>());
}

// A number with a fraction part, even 1.0, is no integer here and gives 0, as a missing key does.
qint64 bulletinIntegerOf(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || !(found->is_number_integer() || found->is_number_unsigned())) return 0;
  return found->get<qint64>();
}

// Logged once per run and entry.
void noteSkippedBulletin(const QString& what, const QString& id) {
  // Lives as long as the process, so reading the same room again does not repeat the line.
  static QSet<QString> noted;
  const QString key = what + QLatin1Char('|') + id;
  if (noted.contains(key)) return;
  noted.insert(key);
  log::devLog(kBulletinLogTag,
              what + QLatin1Char(' ') + id + QStringLiteral(" übersprungen: ein Wert hat den falschen Typ"));
}

QDateTime parseBulletinTime(const QString& text) {
  QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
  return time;
}

// The time as this app writes it ("2026-01-10T10:00:00.000Z", a valid date and time of day) read
// directly; every other text as Qt reads ISO times.
QDateTime parseBulletinTime(std::string_view text) {
  // A pattern: '0' stands for any digit, and every other character must match exactly.
  constexpr std::string_view kForm = "0000-00-00T00:00:00.000Z";
  const auto number = [text](std::size_t from, std::size_t digits) {
    int value = 0;
    for (std::size_t i = from; i < from + digits; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  // The length is compared first, so the loop and `number` below never index past the end of the
  // text.
  bool written = text.size() == kForm.size();
  for (std::size_t i = 0; written && i < kForm.size(); ++i) {
    written = kForm[i] == '0' ? text[i] >= '0' && text[i] <= '9' : text[i] == kForm[i];
  }
  if (written) {
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    // The shape alone does not make a date: month 13 passes the pattern, fails here and goes on to
    // Qt's parser.
    if (date.isValid() && time.isValid()) return QDateTime(date, time, Qt::UTC);
  }
  // toQString picks the QString overload above, so this does not call itself. An empty text ends
  // there too and comes back invalid.
  return parseBulletinTime(toQString(text));
}

}  // namespace

bool isEmptyBulletinContent(const Json& content) { return !content.is_object() || content.empty(); }

QString bulletinTargetText(BulletinTargetType type) {
  return type == BulletinTargetType::section ? QStringLiteral("section") : QStringLiteral("channel");
}

// The match is exact and case-sensitive; a missing type arrives as an empty text and so becomes a
// channel.
BulletinTargetType bulletinTargetFromText(const QString& text) {
  return text == QLatin1String("section") ? BulletinTargetType::section : BulletinTargetType::channel;
}

// A section board's own target id plays no part here: its posts share the home room with those of
// other section boards.
QString postRoomOf(const BulletinBoard& board, const QString& homeRoom) {
  return board.targetType == BulletinTargetType::channel ? board.targetId : homeRoom;
}

std::optional<BulletinBoard> bulletinBoardFromJson(const QString& id, const Json& content, bool* wrongType) {
  if (wrongType) *wrongType = false;
  if (id.isEmpty() || isEmptyBulletinContent(content)) return std::nullopt;
  const auto deleted = content.find("deleted");
  // Tested before the types, so a deleted board with odd leftovers is dropped without being
  // reported as broken. Only the boolean true counts, not the text "true".
  if (deleted != content.end() && deleted->is_boolean() && deleted->get<bool>()) return std::nullopt;
  if (!bulletinTextOrNull(content, "name") || !bulletinTextOrNull(content, "target_id") ||
      !bulletinIntegerOrNull(content, "order")) {
    if (wrongType) *wrongType = true;
    return std::nullopt;
  }
  const std::optional<QString> name = bulletinTextOf(content, "name");
  // A missing or null name passed the type check above; the board is left out with `wrongType`
  // still false, hence without a log line.
  if (!name) return std::nullopt;
  BulletinBoard board;
  board.id = id;
  board.name = *name;
  // The type of `target_type` is not checked above: a number there, for example, reads as a
  // channel instead of breaking the board.
  board.targetType = bulletinTargetFromText(bulletinTextOf(content, "target_type").value_or(QString()));
  board.targetId = bulletinTextOf(content, "target_id").value_or(QString());
  board.order = bulletinIntegerOf(content, "order");
  return board;
}

Json bulletinBoardToJson(const BulletinBoard& board) {
  Json content = Json::object();
  content["name"] = toStdString(board.name);
  content["target_type"] = toStdString(bulletinTargetText(board.targetType));
  content["target_id"] = toStdString(board.targetId);
  content["order"] = board.order;
  return content;
}

QList<BulletinBoard> readBulletinBoards(const backend::StateContentMap& entries) {
  QList<BulletinBoard> boards;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    bool wrongType = false;
    if (std::optional<BulletinBoard> board = bulletinBoardFromJson(it.key(), it.value(), &wrongType)) {
      boards.append(std::move(*board));
    } else if (wrongType) {
      noteSkippedBulletin(QStringLiteral("Brett"), it.key());
    }
  }
  // The id decides between equal orders, so the list does not depend on how the map is sorted: c
  // with order 2, b with 1 and a with 1 give a, b, c.
  std::stable_sort(boards.begin(), boards.end(), [](const BulletinBoard& a, const BulletinBoard& b) {
    return a.order != b.order ? a.order < b.order : a.id < b.id;
  });
  return boards;
}

QList<BulletinBoard> bulletinBoardsInChannel(const QList<BulletinBoard>& boards, const QString& channelId) {
  QList<BulletinBoard> mine;
  for (const BulletinBoard& board : boards) {
    if (board.targetType == BulletinTargetType::channel && board.targetId == channelId) mine.append(board);
  }
  return mine;
}

std::optional<BulletinPost> bulletinPostFromJson(const QString& id, const Json& content, const QDateTime& now,
                                                 bool* wrongType) {
  if (wrongType) *wrongType = false;
  if (id.isEmpty() || isEmptyBulletinContent(content)) return std::nullopt;
  BulletinPost post;
  post.id = id;
  std::optional<QString> title;
  std::optional<QString> body;
  // A view into the text held by `content`, not a copy; it is valid because `content` outlives
  // this call unchanged.
  std::string_view created;
  bool broken = false;
  // A text key holds a text or null.
  const auto text = [&broken](const Json& value, std::optional<QString>& out) {
    if (value.is_string()) {
      out = toQString(value.get_ref<const std::string&>());
    } else if (!value.is_null()) {
      broken = true;
    }
  };
  // One pass over the members (each key is there once).
  for (auto it = content.begin(); it != content.end() && !broken; ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "title") {
      text(value, title);
    } else if (key == "body") {
      text(value, body);
    } else if (key == "board_id") {
      // Stays unset for null or a missing key, which postBelongsTo treats differently from an
      // empty text.
      text(value, post.boardId);
    } else if (key == "created_by") {
      text(value, post.createdBy);
    } else if (key == "created_at") {
      if (value.is_string()) {
        created = value.get_ref<const std::string&>();
      } else if (!value.is_null()) {
        broken = true;
      }
    } else if (key == "priority") {
      if (value.is_number_integer() || value.is_number_unsigned()) {
        post.priority = value.get<qint64>();
      } else if (!value.is_null()) {
        broken = true;
      }
    } else if (key == "pinned") {
      // Only an explicit false unpins. Null, 0 or the text "false" leave the post pinned, and no
      // value here marks it as broken.
      post.pinned = !(value.is_boolean() && !value.get<bool>());
    }
  }
  if (broken) {
    if (wrongType) *wrongType = true;
    return std::nullopt;
  }
  post.title = title.value_or(QString());
  post.body = body.value_or(QString());
  const QDateTime createdAt = parseBulletinTime(created);
  // A post without a usable time therefore sorts as new on each read, until it is written back
  // with a time.
  post.createdAt = createdAt.isValid() ? createdAt : now;
  return post;
}

// The board id comes from the argument, not from `post.boardId`, so a post can be written for
// another board without changing it first.
Json bulletinPostToJson(const BulletinPost& post, const QString& boardId, const QDateTime& updatedAt) {
  Json content = Json::object();
  content["title"] = toStdString(post.title);
  content["body"] = toStdString(post.body);
  content["pinned"] = post.pinned;
  content["priority"] = post.priority;
  content["board_id"] = toStdString(boardId);
  if (post.createdBy) {
    content["created_by"] = toStdString(*post.createdBy);
  } else {
    // An unknown creator is written as null, which reads back as unset.
    content["created_by"] = nullptr;
  }
  content["created_at"] = toStdString(bulletinTimeText(post.createdAt));
  content["updated_at"] = toStdString(bulletinTimeText(updatedAt));
  return content;
}

// A post without a board id counts for a channel board, whichever it is; the room is not compared
// here. Section boards need the id to match, since they share one room.
bool postBelongsTo(const std::optional<QString>& postBoardId, const BulletinBoard& board) {
  if (postBoardId) return *postBoardId == board.id;
  return board.targetType == BulletinTargetType::channel;
}

// Decides from the raw content without parsing the whole post. A `board_id` of the wrong type
// belongs to no board, but an empty object has no id and so counts for a channel board.
bool postContentBelongsTo(const Json& content, const BulletinBoard& board) {
  if (!content.is_object()) return false;
  const auto found = content.find("board_id");
  if (found == content.end() || found->is_null()) return postBelongsTo(std::nullopt, board);
  if (!found->is_string()) return false;
  return postBelongsTo(toQString(found->get_ref<const std::string&>()), board);
}

void sortBulletinPosts(QList<BulletinPost>& posts) {
  const auto before = [](const BulletinPost& a, const BulletinPost& b) {
    if (a.pinned != b.pinned) return a.pinned;
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.createdAt > b.createdAt;
  };
  // Their places are sorted and each post is moved once: a post is many texts to move at every
  // step of the sort.
  std::vector<qsizetype> order(std::size_t(posts.size()));
  // Starts as 0, 1, 2 and so on. With A unpinned, B pinned and older, C pinned and newer, and
  // equal priorities, it ends as 2, 1, 0: C, B, A.
  std::iota(order.begin(), order.end(), qsizetype{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return before(posts.at(a), posts.at(b)); });
  QList<BulletinPost> sorted;
  sorted.reserve(posts.size());
  // Moving may start only now: the comparison reads `posts` through these places, and a moved-from
  // post would compare wrongly.
  for (const qsizetype at : order) sorted.append(std::move(posts[at]));
  posts = std::move(sorted);
}

// The conversion to UTC gives the ending "Z", so the result has the form parseBulletinTime reads
// without Qt.
QString bulletinTimeText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

namespace {

std::size_t readIdHash(std::string_view id) { return qHashBits(id.data(), id.size()); }

}  // namespace

// Linear probing: with 8 places, hash 15 starts at 15 & 7 = 7 and, if that is taken by another id,
// goes on at 0. `places` must not be empty, its size must be a power of two for the mask, and a
// free place must remain or a search for an absent id would not end.
const ReadPostIds::Span* ReadPostIds::Ids::find(std::string_view id, std::size_t hash, std::size_t& slot) const {
  const std::size_t mask = places.size() - 1;
  for (slot = hash & mask; places[slot] != 0; slot = (slot + 1) & mask) {
    const Span& span = spans[places[slot] - 1];
    // The stored hash rules out most other ids cheaply; the text still has to match, as two ids
    // can share a hash.
    if (span.hash == hash && std::string_view(texts).substr(span.at, span.length) == id) return &span;
  }
  return nullptr;
}

ReadPostIds::ReadPostIds(const Json& marks) {
  if (!marks.is_object()) return;
  const auto posts = marks.find("posts");
  // `m_ids` stays null here, which contains() and size() take as nothing read.
  if (posts == marks.end() || !posts->is_object()) return;
  const Json::object_t& entries = posts->get_ref<const Json::object_t&>();
  const auto isAscii = [](const std::string& id) {
    return std::all_of(id.cbegin(), id.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  auto ids = std::make_shared<Ids>();
  std::size_t bytes = 0;
  std::size_t count = 0;
  for (const auto& [id, at] : entries) {
    if (!isAscii(id)) continue;
    bytes += id.size();
    ++count;
  }
  ids->texts.reserve(bytes);
  ids->spans.reserve(count);
  // Doubles until at least half the places stay free: 3 ids give 8, 4 ids also 8. Without any
  // ASCII id it stays 2, so find() still has a valid mask and a free place.
  std::size_t size = 2;
  while (size < 2 * count) size *= 2;
  ids->places.assign(size, 0);
  for (const auto& [id, at] : entries) {
    if (!isAscii(id)) {
      ids->others.insert(toQString(id));
      continue;
    }
    const std::size_t hash = readIdHash(id);
    std::size_t slot = 0;
    // On a miss, find() has left `slot` at the free place for this id, which is used below before
    // anything else is inserted.
    if (ids->find(id, hash, slot)) continue;
    // The offset is the length of the block before the append, so this line has to come first.
    // Offsets, unlike pointers, would also survive the block being reallocated.
    ids->spans.push_back({hash, ids->texts.size(), id.size()});
    ids->texts.append(id);
    // The size after the push is the span's index + 1, which keeps 0 free to mean an empty place.
    ids->places[slot] = std::uint32_t(ids->spans.size());
  }
  // Published only when complete, and const from here on, so copies can share it without seeing a
  // change.
  m_ids = std::move(ids);
}

bool ReadPostIds::contains(const QString& postId) const {
  if (!m_ids) return false;
  // An ASCII id is the text of an ASCII mark only; any other one, of the others only.
  QVarLengthArray<char, 64> ascii(postId.size());
  char* to = ascii.data();
  for (const QChar c : postId) {
    // One character outside ASCII settles it: the constructor put such ids in `others`, so the
    // table need not be asked.
    if (c.unicode() >= 0x80) return m_ids->others.contains(postId);
    *to++ = char(c.unicode());
  }
  const std::string_view id(ascii.constData(), std::size_t(ascii.size()));
  std::size_t slot = 0;
  return m_ids->find(id, readIdHash(id), slot) != nullptr;
}

ReadPostIds readPostIds(const std::optional<Json>& marks) { return marks ? readPostIds(*marks) : ReadPostIds(); }

ReadPostIds readPostIds(const Json& marks) { return ReadPostIds(marks); }

// Builds a new content and leaves `marks` untouched. Missing marks, or a `posts` that is no
// object, start from an empty list; a post already marked gets the new time.
Json marksWithRead(const std::optional<Json>& marks, const QString& postId, const QDateTime& at) {
  Json posts = Json::object();
  if (marks && marks->is_object()) {
    const auto found = marks->find("posts");
    if (found != marks->end() && found->is_object()) {
      for (auto it = found->begin(); it != found->end(); ++it) posts[it.key()] = it.value();
    }
  }
  posts[toStdString(postId)] = toStdString(bulletinTimeText(at));
  Json content = Json::object();
  content["posts"] = std::move(posts);
  return content;
}

}  // namespace diz::club
