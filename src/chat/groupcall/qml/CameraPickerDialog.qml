import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Elements
import Vynora.Ui

// "Kamera wählen": one option per camera, its label or else its device id; choosing one gives
// its device id, dismissing gives none.
Dialog {
    id: dialog

    // [{deviceId, label}] in the order listed.
    property var cameras: []

    signal picked(string deviceId)

    objectName: "cameraPickerDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.pick({"de": "Kamera wählen", "en": "Choose camera", "nl": "Camera kiezen", "fr": "Choisir la caméra", "es": "Elegir cámara", "it": "Scegli fotocamera", "pt": "Escolher câmera"})

    Column {
        width: parent.width
        Repeater {
            model: dialog.cameras
            delegate: ItemDelegate {
                id: option
                required property var modelData
                objectName: "cameraOption"
                width: parent ? parent.width : 0
                contentItem: Row {
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        codePoint: 0xE412  // camera
                    }
                    Label {
                        objectName: "cameraName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: option.width - 3 * Theme.spacingLarge
                        text: option.modelData.label ? option.modelData.label : option.modelData.deviceId
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                onClicked: {
                    dialog.close()  // qmllint disable unqualified
                    dialog.picked(option.modelData.deviceId)
                }
            }
        }
    }
}
