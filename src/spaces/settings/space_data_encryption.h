#pragma once

// Turning on the encryption of a space's module data: the vault of the space's ring switched on,
// then the module entries already there written again so that the vault seals them.

#include <QCoroTask>
#include <QString>

namespace diz::spacesettings {

// Writes again, through the room-state door, every "com.diz." entry of the space and of the
// channels it shows the member whose ring is the space's, whose type the vault protects and
// that is still plain; the vault encrypts them on the way. The number of entries written.
// Fails with the backend's state error without one and with the first write's failure.
QCoro::Task<int> reencryptSpaceData(QString spaceId);

}  // namespace diz::spacesettings
