#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::people {

// A new encrypted group (not direct) with its name, the description as topic and the invitees,
// on the installed backend's account; the room id. The room creation's failure is passed on.
QCoro::Task<QString> createGroupChat(QString name, QStringList invitees, std::optional<QString> description = {});

}  // namespace diz::people
