import QtQuick
import Vynora.Shared
import Vynora.Elements

// The round avatar of a person or a chat: its picture when one is resolved and loaded, else the
// initials of the name on the name's colour.
Item {
    id: avatar

    property string imageUrl
    property string name
    property real diameter: Theme.iconLarge
    property real fontSize: Theme.textLarge
    property string userId
    // Whether the picture shows (else the initials).
    readonly property bool imageShown: picture.ready

    implicitWidth: diameter
    implicitHeight: diameter
    width: diameter
    height: diameter

    Rectangle {
        objectName: "avatarCircle"
        anchors.fill: parent
        radius: avatar.diameter / 2
        color: Elements.colour(avatar.name)
        visible: !picture.ready

        Text {
            objectName: "avatarInitials"
            anchors.centerIn: parent
            text: Elements.initials(avatar.name)
            textFormat: Text.PlainText
            color: Theme.onBadge
            font.pixelSize: avatar.fontSize
            font.weight: Font.DemiBold
        }
    }

    AvatarImageState {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        imageUrl: avatar.imageUrl
        userId: avatar.userId
        diameter: avatar.diameter
        visible: ready
    }
}
