import QtQuick
import Vynora.Shared

// The container of one message row: it carries the row's event id and fades the highlight of a
// jumped-to message in and out.
Item {
    id: frame

    required property string eventId
    required property string senderId
    property bool highlighted: false
    default property alias content: body.data

    objectName: "messageRow"
    implicitHeight: body.implicitHeight
    height: implicitHeight

    Rectangle {
        objectName: "messageRowHighlight"
        anchors.fill: parent
        color: Theme.primary
        opacity: frame.highlighted ? Theme.messageListHighlightOpacity : 0

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.messageListRowAnimationMs
            }
        }
    }

    Column {
        id: body
        width: parent.width
    }
}
