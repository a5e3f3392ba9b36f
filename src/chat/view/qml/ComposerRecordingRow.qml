import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A voice message being recorded: discard, the red microphone with the elapsed time, and send.
Pane {
    id: row

    property string time

    signal cancelRequested
    signal sendRequested

    padding: Theme.spacingSmall
    background: Rectangle {
        color: Theme.surface
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingSmall

        ComposerIconButton {
            objectName: "composerRecordingCancel"
            codePoint: 0xE872  // delete
            onClicked: row.cancelRequested()
        }

        MaterialIcon {
            codePoint: 0xE029  // mic
            color: Theme.error
            font.pixelSize: Theme.iconMedium
        }

        Text {
            objectName: "composerRecordingTime"
            text: row.time
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }

        Item {
            Layout.fillWidth: true
        }

        RoundButton {
            objectName: "composerRecordingSend"
            implicitWidth: Theme.composerActionSize
            implicitHeight: Theme.composerActionSize
            background: Rectangle {
                radius: width / 2
                color: Theme.success
            }
            contentItem: MaterialIcon {
                codePoint: 0xE163  // send
                color: Theme.onBadge
                font.pixelSize: Theme.iconMedium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: row.sendRequested()
        }
    }
}
