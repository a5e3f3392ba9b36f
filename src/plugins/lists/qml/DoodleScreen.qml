import QtQuick

// "doodle" names both the chat tool and the room plugin: a chat's date polls for a room id, the
// room plugin's date poll pages for a space id.
Loader {
    id: entry

    property string roomId
    property string spaceId

    objectName: "doodleScreen"
    Component.onCompleted: {
        if (entry.spaceId !== "")
            entry.setSource("SpaceDoodleListScreen.qml", {
                "roomId": entry.spaceId
            });
        else
            entry.setSource("DoodlePluginScreen.qml", {
                "roomId": entry.roomId
            });
    }
}
