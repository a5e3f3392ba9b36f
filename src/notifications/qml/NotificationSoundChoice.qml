import QtQuick
import Vynora.Notifications

// A space level row: a title and its subtitle, the value the space level (0 quiet, 1 loud).
NotificationChoiceRow {
    id: soundRow

    property alias subtitle: soundRow.line

    choiceKind: "sound"
}
