import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Chat
import Vynora.Shared

// A run of photos of one sender: the oldest six as a square grid, "+N" on the sixth when there
// are more, the sender above the grid when the run starts, and the caption "N Fotos · time".
Item {
    id: photoGroup

    // Oldest first: [{eventId, media}].
    property var images: []
    property string caption
    property string name
    property bool own
    property bool firstOfRun
    property bool channel

    readonly property int shown: Math.min(images.length, 6)
    readonly property int columns: shown >= 3 ? 3 : 2
    readonly property bool boxed: !channel

    signal imageTapped(int index)

    objectName: "imageGroup"
    implicitHeight: box.height + 2 * Theme.spacingSmall
    height: implicitHeight

    Rectangle {
        id: box
        x: photoGroup.boxed && photoGroup.own ? photoGroup.width - width - Theme.spacingLarge : Theme.spacingLarge
        y: Theme.spacingSmall
        width: column.width + (photoGroup.boxed ? 2 * Theme.spacingSmall : 0)
        height: column.height + (photoGroup.boxed ? 2 * Theme.spacingSmall : 0)
        radius: Theme.messageListGroupRadius
        color: photoGroup.own ? Theme.messageListOwnGroup : Theme.messageListOtherGroup
        opacity: photoGroup.boxed ? 1 : 0
    }

    Column {
        id: column
        x: box.x + (photoGroup.boxed ? Theme.spacingSmall : 0)
        y: box.y + (photoGroup.boxed ? Theme.spacingSmall : 0)
        width: Theme.messageListImageGroupWidth
        spacing: Theme.spacingSmall

        Label {
            objectName: "imageGroupSender"
            visible: photoGroup.firstOfRun && (!photoGroup.own || photoGroup.channel)
            text: photoGroup.name
            textFormat: Text.PlainText
            color: Theme.primary
            font.pixelSize: Theme.textSmall
        }
        Grid {
            id: thumbGrid
            columns: photoGroup.columns
            spacing: Theme.messageListThumbGap

            Repeater {
                model: photoGroup.shown
                Rectangle {
                    id: thumb
                    required property int index
                    objectName: "imageGroupThumb"
                    width: (Theme.messageListImageGroupWidth - (photoGroup.columns - 1) * thumbGrid.spacing) / photoGroup.columns // qmllint disable unqualified
                    height: width
                    color: Theme.messageListCard

                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: picture.status !== "ready"
                        codePoint: 0xE3F4  // image
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                    // Through the account's message image cache, from its own home server.
                    MessageImage {
                        id: picture
                        anchors.fill: parent
                        purpose: "image"
                        eventId: String(photoGroup.images[thumb.index].eventId) // qmllint disable unqualified
                        mediaUrl: photoGroup.images[thumb.index].media ? String(photoGroup.images[thumb.index].media.url) : "" // qmllint disable unqualified
                        encrypted: photoGroup.images[thumb.index].media ? Boolean(photoGroup.images[thumb.index].media.encrypted) : false // qmllint disable unqualified
                        source: String(photoGroup.images[thumb.index].source) // qmllint disable unqualified
                        cover: true
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: thumb.index === 5 && photoGroup.images.length > 6 // qmllint disable unqualified
                        color: Theme.messageListMoreScrim
                        Label {
                            objectName: "imageGroupMore"
                            anchors.centerIn: parent
                            text: "+" + (photoGroup.images.length - 6) // qmllint disable unqualified
                            textFormat: Text.PlainText
                            color: Theme.onBadge
                            font.pixelSize: Theme.textTitle
                        }
                    }
                    TapHandler {
                        onTapped: photoGroup.imageTapped(thumb.index) // qmllint disable unqualified
                    }
                }
            }
        }
        Label {
            objectName: "imageGroupCaption"
            text: photoGroup.caption
            textFormat: Text.PlainText
            color: photoGroup.own && photoGroup.boxed ? Theme.messageListOwnCaption : Theme.textSecondary
            font.pixelSize: Theme.textCaption
        }
    }
}
