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

    // Placement, grid and bubble by the collage's rules.
    readonly property var layout: BubbleRules.photoCollage(images.length, own, channel, firstOfRun)
    readonly property int shown: layout.shown
    readonly property int columns: layout.columns
    readonly property bool boxed: layout.bubble

    // The viewer over all pictures of the run, from the tapped one.
    function showImages(index) {
        const pictures = [];
        for (let i = 0; i < photoGroup.images.length; ++i) {
            const image = photoGroup.images[i];
            pictures.push({"eventId": String(image.eventId), "url": image.media ? String(image.media.url || "") : "",
                           "encrypted": !!image.media && !!image.media.encrypted, "source": String(image.source || ""),
                           "title": ""});
        }
        const viewer = viewerComponent.createObject(photoGroup, {"images": pictures, "startIndex": index});
        viewer.closed.connect(() => viewer.destroy());
        viewer.open();
    }

    signal imageTapped(int index)

    objectName: "imageGroup"
    implicitHeight: box.height + 2 * BubbleMetrics.marginV
    height: implicitHeight

    Rectangle {
        id: box
        x: photoGroup.layout.alignRight ? photoGroup.width - width - photoGroup.layout.marginRight
                                        : photoGroup.layout.marginLeft
        y: BubbleMetrics.marginV
        width: column.width + (photoGroup.boxed ? 2 * photoGroup.layout.padding : 0)
        height: column.height + (photoGroup.boxed ? 2 * photoGroup.layout.padding : 0)
        radius: photoGroup.layout.radius
        color: photoGroup.own ? Theme.messageListOwnGroup : Theme.messageListOtherGroup
        opacity: photoGroup.boxed ? 1 : 0
    }

    Column {
        id: column
        x: box.x + (photoGroup.boxed ? photoGroup.layout.padding : 0)
        y: box.y + (photoGroup.boxed ? photoGroup.layout.padding : 0)
        width: Theme.messageListImageGroupWidth
        spacing: Theme.spacingSmall

        Label {
            objectName: "imageGroupSender"
            visible: photoGroup.layout.senderLine
            text: photoGroup.name
            textFormat: Text.PlainText
            color: Theme.primary
            font.pixelSize: Theme.textSmall
            font.weight: Font.DemiBold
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
                    radius: Theme.radiusSmall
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
                        radius: Theme.radiusSmall
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: thumb.index === 5 && photoGroup.layout.more > 0 // qmllint disable unqualified
                        color: Theme.messageListMoreScrim
                        Label {
                            objectName: "imageGroupMore"
                            anchors.centerIn: parent
                            text: "+" + photoGroup.layout.more // qmllint disable unqualified
                            textFormat: Text.PlainText
                            color: Theme.onBadge
                            font.pixelSize: Theme.textTitle
                            font.weight: Font.DemiBold
                        }
                    }
                    TapHandler {
                        onTapped: {
                            photoGroup.imageTapped(thumb.index); // qmllint disable unqualified
                            photoGroup.showImages(thumb.index); // qmllint disable unqualified
                        }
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

    Component {
        id: viewerComponent
        ImageViewerScreen {}
    }
}
