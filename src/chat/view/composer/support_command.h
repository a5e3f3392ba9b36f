#pragma once

namespace diz::chat {
class SupportService;
}

namespace diz::chatview {

// The signed-in account's support desk for "/support", made at its first use and kept with the
// account; none without an installed backend.
chat::SupportService* supportServiceOfAccount();

}  // namespace diz::chatview
