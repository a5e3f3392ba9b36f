import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vynora.Chat
import Vynora.Elements
import Vynora.Shared

// One square of the grid: the photo cut to cover (decoded at the cell's size, not in full), a
// ring while it loads, a broken-image icon when it cannot, and its caption on a dark strip. A tap
// opens the viewer; a long press asks to remove it where that is allowed.
Item {
    id: cell

    property var photo: ({})

    signal opened
    signal removeAsked

    objectName: "galleryPhoto_" + (cell.photo.key || "")

    MessageImage {
        id: picture
        objectName: "galleryPhotoImage"
        anchors.fill: parent
        anchors.margins: Theme.spacingTiny / 2
        purpose: "image"
        eventId: cell.photo.key || ""
        mediaUrl: cell.photo.mediaUrl || ""
        encrypted: cell.photo.encrypted || false
        source: cell.photo.source || ""
        // Decoded only as large as the picture is shown, in the screen's pixels, so that it is
        // drawn without scaling it once more.
        decodeSize: Math.ceil(Math.max(width, height) * Screen.devicePixelRatio)
        cover: true
        radius: Theme.radiusSmall
    }

    // The ring, the broken-image icon and the caption's strip are made only for the cells that
    // show them: a grid of loaded photos without captions builds none of them.
    Loader {
        anchors.centerIn: parent
        active: picture.status === "loading"
        sourceComponent: BusyIndicator {
            width: Theme.progressSmall
            height: Theme.progressSmall
            running: true
        }
    }

    Loader {
        anchors.centerIn: parent
        active: picture.status === "failed"
        sourceComponent: MaterialIcon {
            objectName: "galleryPhotoBroken"
            // broken_image
            codePoint: 0xE3AD
            font.pixelSize: Theme.iconMedium
            color: Theme.textSecondary
        }
    }

    Loader {
        id: captionStrip
        anchors.left: picture.left
        anchors.right: picture.right
        anchors.bottom: picture.bottom
        active: cell.photo.hasCaption || false
        sourceComponent: Rectangle {
            property alias text: captionLabel.text

            height: captionLabel.implicitHeight + 2 * Theme.spacingTiny
            color: Theme.messageListMoreScrim
            radius: Theme.radiusSmall

            Label {
                id: captionLabel
                objectName: "galleryPhotoCaption"
                anchors.fill: parent
                anchors.margins: Theme.spacingTiny
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.onBadge
                font.pixelSize: Theme.textCaption
            }
        }
        onLoaded: captionStrip.item.text = Qt.binding(() => cell.photo.caption || "")
    }

    MouseArea {
        objectName: "galleryPhotoArea"
        anchors.fill: parent
        onClicked: cell.opened()
        onPressAndHold: {
            if (cell.photo.canDelete)
                cell.removeAsked();
        }
    }
}
