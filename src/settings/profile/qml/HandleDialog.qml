import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements
import Vynora.Profile

// "Handle ändern": the field with its "@ " prefix, the check's message below it, and "Prüfen"
// until the handle is known to be free, then "Speichern".
Dialog {
    id: dialog

    required property ProfileController controller
    readonly property var texts: controller.texts

    objectName: "handleDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    title: dialog.texts.changeHandle
    closePolicy: Popup.CloseOnEscape
    onOpened: field.forceActiveFocus()

    Connections {
        target: dialog.controller
        function onHandleDialogRequested() {
            dialog.open();
        }
        function onHandleDialogClosed() {
            dialog.close();
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny

            Label {
                text: "@ "
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            TextField {
                id: field
                objectName: "handleField"
                Layout.fillWidth: true
                placeholderText: dialog.texts.newHandleHint
                text: dialog.controller.handleDraft
                font.pixelSize: Theme.textBody
                onTextEdited: dialog.controller.handleDraft = text
                onAccepted: dialog.controller.handleAvailable ? dialog.controller.saveHandle() : dialog.controller.checkHandle()
            }
        }
        RowLayout {
            objectName: "handleMessageRow"
            visible: dialog.controller.handleMessage.length > 0
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            BusyIndicator {
                objectName: "handleSpinner"
                visible: dialog.controller.handleChecking
                running: visible
                Layout.preferredWidth: Theme.progressSmall
                Layout.preferredHeight: Theme.progressSmall
            }
            MaterialIcon {
                objectName: "handleVerdictIcon"
                visible: !dialog.controller.handleChecking
                // check_circle or cancel
                codePoint: dialog.controller.handleAvailable ? 0xE86C : 0xE5C9
                color: dialog.controller.handleAvailable ? Theme.success : Theme.error
                font.pixelSize: Theme.iconSmall
            }
            Label {
                objectName: "handleMessage"
                Layout.fillWidth: true
                text: dialog.controller.handleMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textSmall
                color: dialog.controller.handleAvailable ? Theme.success : (dialog.controller.handleRefused ? Theme.error : Theme.textSecondary)
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "handleCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "handleCheck"
            visible: !dialog.controller.handleAvailable
            enabled: !dialog.controller.handleChecking
            text: dialog.texts.check
            flat: true
            onClicked: dialog.controller.checkHandle()
        }
        Button {
            objectName: "handleSave"
            visible: dialog.controller.handleAvailable
            text: dialog.texts.save
            flat: true
            palette.buttonText: Theme.primary
            onClicked: dialog.controller.saveHandle()
        }
    }
}
