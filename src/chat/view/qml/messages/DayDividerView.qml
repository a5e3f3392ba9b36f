import QtQuick
import QtQuick.Controls
import Vynora.Shared

// The day above its messages: "Heute", "Gestern" or the date, on a centred pill.
Item {
    id: divider

    property string label

    objectName: "dayDivider"
    implicitHeight: pill.height + 2 * Theme.spacingSmall
    height: implicitHeight

    Rectangle {
        id: pill
        anchors.centerIn: parent
        width: text.implicitWidth + 2 * Theme.spacingLarge
        height: text.implicitHeight + 2 * Theme.spacingSmall
        radius: Theme.messageListPillRadius
        color: Theme.messageListCard

        Label {
            id: text
            objectName: "dayDividerLabel"
            anchors.centerIn: parent
            text: divider.label
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textCaption
        }
    }
}
