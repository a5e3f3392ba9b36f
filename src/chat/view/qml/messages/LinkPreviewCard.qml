import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Chat
import Vynora.Shared

// The card of a link preview that a message carries: its picture from the message's own bytes,
// the title, the description (only on a card without picture and remove button) and the host.
// A tap opens the link; with `removable` a close button asks to take the preview away. Every
// part is drawn in shades of `textColour`: the bubble's text colour, or the composer's.
Item {
    id: card

    // {url, title, description, host, image, hasImage} (linkPreviewMap), or null.
    property var preview: null
    property color textColour: Theme.textPrimary
    property bool removable: false

    signal activated(string url)
    signal removeRequested

    readonly property bool hasPreview: preview !== null && preview !== undefined
    readonly property bool hasImage: hasPreview && preview.hasImage === true
    readonly property real pictureSize: removable ? Theme.linkCardPictureSmall : Theme.linkCardPicture

    objectName: "linkPreviewCard"
    visible: hasPreview
    implicitWidth: row.implicitWidth + 2 * Theme.spacingSmall + Theme.linkCardBar
    implicitHeight: Math.max(row.implicitHeight, card.hasImage ? card.pictureSize : 0) + 2 * Theme.spacingSmall

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.linkCardRadius
        color: Qt.alpha(card.textColour, Theme.linkCardTintOpacity)
        clip: true

        Rectangle {
            objectName: "linkPreviewBar"
            width: Theme.linkCardBar
            height: parent.height
            color: Qt.alpha(card.textColour, Theme.linkCardBarOpacity)
        }
    }

    TapHandler {
        onTapped: {
            if (card.hasPreview)
                card.activated(card.preview.url);
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.linkCardBar + Theme.spacingSmall
        anchors.rightMargin: Theme.spacingSmall
        anchors.topMargin: Theme.spacingSmall
        anchors.bottomMargin: Theme.spacingSmall
        spacing: Theme.spacingSmall

        LinkPreviewImage {
            objectName: "linkPreviewImage"
            visible: card.hasImage
            Layout.preferredWidth: card.pictureSize
            Layout.preferredHeight: card.pictureSize
            radius: Theme.radiusSmall
            bytes: card.hasImage ? card.preview.image : new ArrayBuffer(0)
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "linkPreviewTitle"
                Layout.fillWidth: true
                text: card.hasPreview ? card.preview.title : ""
                textFormat: Text.PlainText
                color: card.textColour
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: card.removable ? 1 : 2
                elide: Text.ElideRight
            }
            Label {
                objectName: "linkPreviewDescription"
                Layout.fillWidth: true
                visible: !card.removable && !card.hasImage && card.hasPreview && card.preview.description.length > 0
                text: card.hasPreview ? card.preview.description : ""
                textFormat: Text.PlainText
                color: Qt.alpha(card.textColour, Theme.linkCardFaintOpacity)
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: Theme.textSmall
            }
            Label {
                objectName: "linkPreviewHost"
                Layout.fillWidth: true
                text: card.hasPreview ? card.preview.host : ""
                textFormat: Text.PlainText
                color: Qt.alpha(card.textColour, Theme.linkCardFaintOpacity)
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: Theme.textSmall
            }
        }

        ToolButton {
            objectName: "linkPreviewRemove"
            visible: card.removable
            contentItem: MaterialIcon {
                codePoint: 0xE5CD
                color: card.textColour
                font.pixelSize: Theme.iconSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            ToolTip.visible: hovered
            ToolTip.text: I18n.pick({"de": "Schließen", "en": "Close", "nl": "Sluiten", "fr": "Fermer", "es": "Cerrar",
                                         "it": "Chiudi", "pt": "Fechar"})
            onClicked: card.removeRequested()
        }
    }
}
