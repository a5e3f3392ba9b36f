import QtQuick

// The strip above the message list with the room's most recently pinned message; it takes no
// space while nothing is pinned.
Item {
    id: bar

    property string roomId

    objectName: "pinnedMessageBar"
    visible: false
    implicitHeight: 0
}
