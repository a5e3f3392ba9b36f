import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Notes
import Vynora.Shared

// One image attachment in the strip: a small spinner while it loads, a broken-image mark when
// nothing came back, else the picture cut to the square. A tap opens the viewer, a long press
// asks to delete it.
Rectangle {
    id: tile

    property alias noteId: picture.noteId
    property alias eventId: picture.eventId

    signal opened
    signal deleteRequested

    objectName: "noteImageThumbnail"
    width: Theme.chipStrip
    height: Theme.chipStrip
    radius: Theme.radiusSmall
    color: Theme.cardBackground
    clip: true

    NoteImage {
        id: picture
        objectName: "noteThumbnailImage"
        anchors.fill: parent
        fill: true
        // The square's rounded corners cut the picture too.
        radius: tile.radius
    }
    BusyIndicator {
        anchors.centerIn: parent
        visible: picture.status === "loading"
        running: visible
        width: Theme.progressSmall
        height: Theme.progressSmall
    }
    MaterialIcon {
        objectName: "noteThumbnailFailed"
        anchors.centerIn: parent
        visible: picture.status === "failed"
        // broken_image
        codePoint: 0xE3AD
        color: Theme.textSecondary
        font.pixelSize: Theme.iconMedium
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tile.opened()
        onPressAndHold: tile.deleteRequested()
    }
}
