import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The upload under way: what is sent, its bar (indeterminate while the progress is unknown)
// and its percentage.
Pane {
    id: row

    property string text
    property bool converting: false
    // -1 while unknown.
    property real progress: -1
    property string percent

    padding: Theme.spacingSmall
    background: Rectangle {
        color: Theme.surface
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingSmall

        MaterialIcon {
            codePoint: row.converting ? 0xE04B : 0xE2C6  // videocam, file_upload
            color: Theme.primary
            font.pixelSize: Theme.iconSmall
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall / 2

            Text {
                objectName: "composerUploadText"
                Layout.fillWidth: true
                text: row.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }

            ProgressBar {
                objectName: "composerUploadBar"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.composerProgressHeight
                indeterminate: row.progress < 0
                value: row.progress < 0 ? 0 : row.progress
            }
        }

        Text {
            objectName: "composerUploadPercent"
            visible: row.percent.length > 0
            text: row.percent
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }
}
