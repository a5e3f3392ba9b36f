import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared

// The plain question before a personal trip goes: "Löschen", the quoted name, and the delete
// button in the error colour.
Dialog {
    id: dialog

    property string question
    property string tripId

    objectName: "tripDeleteDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: PluginLabels.remove()

    function ask(tripId, question) {
        dialog.tripId = tripId;
        dialog.question = question;
        dialog.open();
    }

    ColumnLayout {
        anchors.fill: parent
        Label {
            objectName: "tripDeleteQuestion"
            Layout.fillWidth: true
            text: dialog.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "tripDeleteCancel"
            flat: true
            text: PluginLabels.cancel()
            onClicked: dialog.reject()
        }
        Button {
            id: confirm
            objectName: "tripDeleteConfirm"
            flat: true
            text: PluginLabels.remove()
            contentItem: Label {
                text: confirm.text
                textFormat: Text.PlainText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: dialog.accept()
        }
    }
}
