import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Profile

// "Passwort ändern": the current password, the new one with its rule and its confirmation, all
// masked. "Speichern" closes only when the controller takes the new password; else its reason
// shows over the fields for 4 s.
Dialog {
    id: dialog

    required property ProfileController controller
    readonly property var texts: controller.texts
    property string refusal

    objectName: "passwordDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    title: dialog.texts.changePassword
    closePolicy: Popup.CloseOnEscape
    onRejected: dialog.controller.cancelPasswords()
    onOpened: {
        current.text = "";
        next.text = "";
        confirmation.text = "";
        dialog.refusal = "";
        current.forceActiveFocus();
    }
    // The fields are emptied as the dialog goes, so the passwords do not stay in the items.
    onClosed: {
        current.text = "";
        next.text = "";
        confirmation.text = "";
    }

    Connections {
        target: dialog.controller
        function onPasswordDialogRequested() {
            dialog.open();
        }
        function onPasswordDialogClosed() {
            dialog.close();
        }
    }

    Timer {
        id: refusalShown
        interval: 4000
        onTriggered: dialog.refusal = ""
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        TextField {
            id: current
            objectName: "currentPassword"
            Layout.fillWidth: true
            placeholderText: dialog.texts.currentPassword
            echoMode: TextInput.Password
            passwordCharacter: "•"
        }
        TextField {
            id: next
            objectName: "newPassword"
            Layout.fillWidth: true
            placeholderText: dialog.texts.newPassword
            echoMode: TextInput.Password
            passwordCharacter: "•"
        }
        Label {
            Layout.fillWidth: true
            text: dialog.texts.newPasswordHint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        TextField {
            id: confirmation
            objectName: "confirmPassword"
            Layout.fillWidth: true
            placeholderText: dialog.texts.confirmPassword
            echoMode: TextInput.Password
            passwordCharacter: "•"
        }
        Label {
            objectName: "passwordRefusal"
            visible: dialog.refusal.length > 0
            Layout.fillWidth: true
            text: dialog.refusal
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
            font.pixelSize: Theme.textSmall
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "passwordCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "passwordSave"
            text: dialog.texts.save
            flat: true
            palette.buttonText: Theme.primary
            onClicked: {
                dialog.refusal = dialog.controller.submitPasswords(current.text, next.text, confirmation.text);
                if (dialog.refusal.length > 0)
                    refusalShown.restart();
            }
        }
    }
}
