/*
 * Offers the mention candidates for the current query as a list model. The setters store one input
 * each and call rebuild(), which has chat::mentionSuggestions() work out all rows anew and puts
 * the highlight back on the first one. The view reads the rows through roles, or takes one as a
 * map from candidateAt(). Members arrive as variant maps and are converted once in setMembers(),
 * so a changed query works on ready users.
 */
#include "chat/view/composer/mention_suggestions_model.h"

#include <QUrl>
#include <QVariantMap>

namespace diz::chatview {

namespace {

// A missing or empty name or avatar leaves the user's field unset instead of storing an empty
// value.
backend::DizUser userOf(const QVariant& value) {
  const QVariantMap map = value.toMap();
  backend::DizUser user{map.value(QStringLiteral("userId")).toString()};
  const QString name = map.value(QStringLiteral("displayName")).toString();
  if (!name.isEmpty()) user.displayName = name;
  const QString avatar = map.value(QStringLiteral("avatarUrl")).toString();
  if (!avatar.isEmpty()) user.avatarUrl = QUrl(avatar);
  return user;
}

}  // namespace

int MentionSuggestionsModel::rowCount(const QModelIndex& parent) const {
  // A flat list: rows have no children, so a valid parent counts none.
  return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MentionSuggestionsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size()) return {};
  const chat::MentionCandidate& row = m_rows.at(index.row());
  switch (role) {
    case LabelRole: return row.label;
    case TargetRole: return row.target;
    case AvatarUrlRole: return row.avatar.value_or(QString());
    case SubtitleRole: return row.subtitle;
    case IconRole: return row.icon.value_or(QString());
    // Derived from the icon: a candidate that carries one is reported as a group.
    case IsGroupRole: return row.icon.has_value();
    default: return {};
  }
}

QHash<int, QByteArray> MentionSuggestionsModel::roleNames() const {
  return {{LabelRole, "label"},       {TargetRole, "target"}, {AvatarUrlRole, "avatarUrl"},
          {SubtitleRole, "subtitle"}, {IconRole, "iconCode"}, {IsGroupRole, "isGroup"}};
}

void MentionSuggestionsModel::setMembers(const QVariantList& members) {
  m_members = members;
  m_users.clear();
  for (const QVariant& member : members) {
    backend::DizUser user = userOf(member);
    // A member without a user id is left out of the candidates, though m_members keeps it.
    if (!user.userId.isEmpty()) m_users.append(std::move(user));
  }
  rebuild();
}

void MentionSuggestionsModel::setQuery(const QString& query) {
  if (query == m_query) return;
  m_query = query;
  rebuild();
}

void MentionSuggestionsModel::setOwnUserId(const QString& userId) {
  if (userId == m_ownUserId) return;
  m_ownUserId = userId;
  rebuild();
}

void MentionSuggestionsModel::setRoomMentionsAllowed(bool allowed) {
  if (allowed == m_roomMentionsAllowed) return;
  m_roomMentionsAllowed = allowed;
  rebuild();
}

void MentionSuggestionsModel::setHighlightedIndex(int index) {
  // The comparison uses the clamped value, so a request that ends on the present row emits
  // nothing.
  const int clamped = chat::clampedHighlight(index, int(m_rows.size()));
  if (clamped == m_highlighted) return;
  m_highlighted = clamped;
  emit highlightedIndexChanged();
}

QVariantMap MentionSuggestionsModel::candidateAt(int row) const {
  if (row < 0 || row >= m_rows.size()) return {};
  const chat::MentionCandidate& c = m_rows.at(row);
  // The icon's key is "icon" here, while the role is called "iconCode"; an absent avatar or icon
  // gives an empty string.
  return {{QStringLiteral("label"), c.label},
          {QStringLiteral("target"), c.target},
          {QStringLiteral("avatarUrl"), c.avatar.value_or(QString())},
          {QStringLiteral("subtitle"), c.subtitle},
          {QStringLiteral("icon"), c.icon.value_or(QString())}};
}

void MentionSuggestionsModel::moveHighlight(int step) {
  // The new position goes through the setter, which limits it and sends the signal.
  setHighlightedIndex(chat::movedHighlight(m_highlighted, int(m_rows.size()), step));
}

void MentionSuggestionsModel::rebuild() {
  const qsizetype before = m_rows.size();
  // The rows may change completely, so the model is reset; the assignment has to stay between
  // begin and end, or views would keep indexes into the old rows.
  beginResetModel();
  m_rows = chat::mentionSuggestions(m_users, m_query, m_ownUserId, m_roomMentionsAllowed);
  endResetModel();
  emit inputsChanged();
  if (m_rows.size() != before) emit countChanged();
  // A new list starts at its first row.
  if (m_highlighted != 0) {
    // Set directly rather than through the setter, so that 0 holds for an empty list too, whatever
    // the clamping returns.
    m_highlighted = 0;
    emit highlightedIndexChanged();
  }
}

}  // namespace diz::chatview

#include "moc_mention_suggestions_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
