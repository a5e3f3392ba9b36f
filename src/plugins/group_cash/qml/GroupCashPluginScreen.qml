pragma ComponentBehavior: Bound

import QtQuick

// The plugin "gruppenkasse" as its openers hand it: a space's module page gives "spaceId" and
// shows the space's boxes; a chat's tool strip gives "roomId" and shows the chat's cash.
Item {
    id: host

    property string spaceId
    property string roomId

    objectName: "groupCashPluginScreen"

    Loader {
        anchors.fill: parent
        sourceComponent: host.spaceId !== "" ? boxList : chatView
    }
    Component {
        id: boxList
        GroupCashBoxList {
            spaceId: host.spaceId
        }
    }
    Component {
        id: chatView
        GroupCashChatView {
            roomId: host.roomId
        }
    }
}
