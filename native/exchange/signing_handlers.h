// The cross-signing operations on a mirror's account: 87 and 85/86 make or renew the signing
// identity, 88 signs the own device, 46 judges another device by its cross-signatures.
#pragma once

namespace diz::native {

class Dispatcher;

void registerSigningHandlers(Dispatcher& dispatcher);

}  // namespace diz::native
