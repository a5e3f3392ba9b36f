import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Vynora.App
import Vynora.Shared
import Vynora.Elements

// The QR scanner on "/scan-qr": the camera picture filling the screen until the first code is
// taken; a camera that does not start is said in its place, with "Abbrechen" to leave.
Page {
    id: scanScreen

    objectName: "qrScanScreen"

    QrScannerController {
        id: scanner
        preview: videoOutput.videoSink
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "qrScanBack"
                Accessible.name: scanner.cancelText
                onClicked: scanner.cancel()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Label {
                objectName: "qrScanTitle"
                Layout.fillWidth: true
                text: scanner.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
        }
    }

    VideoOutput {
        id: videoOutput
        objectName: "qrScanPreview"
        anchors.fill: parent
        visible: !scanner.cameraFailed
        fillMode: VideoOutput.PreserveAspectCrop
    }

    ColumnLayout {
        objectName: "qrScanFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        visible: scanner.cameraFailed
        spacing: Theme.spacingLarge

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            codePoint: 0xE412  // photo_camera
            color: Theme.textSecondary
            font.pixelSize: Theme.iconWelcome
        }
        Label {
            objectName: "qrScanFailureTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: scanner.failureTitle
            textFormat: Text.PlainText
            font.pixelSize: Theme.textLarge
        }
        Button {
            objectName: "qrScanCancel"
            Layout.alignment: Qt.AlignHCenter
            text: scanner.cancelText
            onClicked: scanner.cancel()
        }
    }
}
