import QtQuick
import Vynora.Notifications

// A level row of direct chats, groups or spaces: a title, the value a notification level
// (0 all, 1 mentions only, 2 none).
NotificationChoiceRow {
    choiceKind: "level"
}
