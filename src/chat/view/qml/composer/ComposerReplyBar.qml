import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Chat
import Vynora.Shared

// The message being answered, above the field: "Antwort an " and its sender, its text (or
// "Bild" with a thumbnail for a picture), and the close button that drops the reply.
Rectangle {
    id: bar

    property string senderName
    property string replyText
    property bool imageLike: false
    property string eventId
    // The replied-to message's content as JSON.
    property string source
    property string replyPrefix

    signal closeRequested

    implicitHeight: row.implicitHeight + 2 * Theme.spacingSmall
    color: Theme.cardBackground

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.composerBorderWidth
        color: Theme.divider
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingSmall
        spacing: Theme.spacingSmall

        Rectangle {
            Layout.preferredWidth: Theme.composerReplyStripeWidth
            Layout.preferredHeight: Theme.composerReplyStripeHeight
            color: Theme.primary
        }

        MessageThumbnail {
            objectName: "composerReplyThumbnail"
            visible: bar.imageLike
            eventId: bar.eventId
            source: bar.source
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Text {
                objectName: "composerReplyTitle"
                Layout.fillWidth: true
                text: bar.replyPrefix + bar.senderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.bold: true
                font.pixelSize: Theme.textSmall
                color: Theme.primary
            }

            Text {
                objectName: "composerReplyText"
                Layout.fillWidth: true
                text: bar.replyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
        }

        ToolButton {
            objectName: "composerReplyClose"
            Layout.preferredWidth: Theme.composerCloseSize
            Layout.preferredHeight: Theme.composerCloseSize
            contentItem: MaterialIcon {
                codePoint: 0xE5CD  // close
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: bar.closeRequested()
        }
    }
}
