// The key backup and secret storage operations (78, 84, 79, 80, 83, 77, 27, 42, 43) on a
// mirror's KeyBackup.
#pragma once

namespace diz::native {

class Dispatcher;

void registerBackupHandlers(Dispatcher& dispatcher);

}  // namespace diz::native
