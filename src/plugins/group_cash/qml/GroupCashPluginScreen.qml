import QtQuick

// The plugin "gruppenkasse" as its openers hand it: a space's module page gives "spaceId" and
// shows the space's boxes; a chat's tool strip gives "roomId" and shows the chat's cash.
Item {
    id: host

    property string spaceId
    property string roomId

    objectName: "groupCashPluginScreen"

    Loader {
        id: shownScreen
        anchors.fill: parent
        Component.onCompleted: {
            if (host.spaceId !== "")
                shownScreen.setSource("GroupCashBoxList.qml", {
                    "spaceId": host.spaceId
                });
            else
                shownScreen.setSource("GroupCashChatView.qml", {
                    "roomId": host.roomId
                });
        }
    }
}
