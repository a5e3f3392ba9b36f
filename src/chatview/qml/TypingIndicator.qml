import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The line between the message list and the composer that says who is typing. `users` is a
// list of {userId, displayName}.
Item {
    id: indicator

    property var users: []

    objectName: "typingIndicator"
    visible: indicator.users && indicator.users.length > 0
    implicitWidth: line.implicitWidth
    implicitHeight: indicator.visible ? line.implicitHeight : 0

    RowLayout {
        id: line
        anchors.fill: parent

        Label {
            objectName: "typingText"
            Layout.fillWidth: true
            text: ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textSecondary
        }
    }
}
