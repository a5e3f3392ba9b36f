#include "backend/account_data/account_data_watch.h"

// The signal's content type complete where its meta-object is made, so a queued connection or a
// signal spy can copy it.
#include "backend/base/json.h"

#include "moc_account_data_watch.cpp"
