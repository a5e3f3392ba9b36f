import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Shared

// The question for the account password when the device owner must confirm who they are.
// Enter confirms, Escape dismisses; the field is emptied whenever the dialog closes.
Item {
    id: layer

    readonly property bool asking: PasswordPrompt.open
    onAskingChanged: {
        if (asking)
            dialog.open();
        else
            dialog.close();
    }

    Dialog {
        id: dialog
        objectName: "passwordPromptDialog"
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, layer.width - 2 * Theme.spacingLarge)
        modal: true
        title: PasswordPrompt.reason
        standardButtons: Dialog.NoButton
        Component.onCompleted: {
            if (PasswordPrompt.open)
                open();
        }
        onOpened: passwordField.forceActiveFocus()

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingMedium

            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: I18n.pick({
                        "de": "Gib das Passwort deines Kontos ein.",
                        "en": "Enter the password of your account.",
                        "nl": "Voer het wachtwoord van je account in.",
                        "fr": "Saisis le mot de passe de ton compte.",
                        "es": "Introduce la contraseña de tu cuenta.",
                        "it": "Inserisci la password del tuo account.",
                        "pt": "Introduza a palavra-passe da sua conta."
                    })
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            TextField {
                id: passwordField
                objectName: "passwordPromptField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                placeholderText: I18n.pick({
                        "de": "Passwort",
                        "en": "Password",
                        "nl": "Wachtwoord",
                        "fr": "Mot de passe",
                        "es": "Contraseña",
                        "it": "Password",
                        "pt": "Palavra-passe"
                    })
                onAccepted: confirm.clicked()
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "passwordPromptCancel"
                flat: true
                text: I18n.t("Abbrechen")
                onClicked: PasswordPrompt.cancel()
            }
            Button {
                id: confirm
                objectName: "passwordPromptConfirm"
                flat: true
                enabled: passwordField.text.length > 0
                text: I18n.pick({
                        "de": "Bestätigen",
                        "en": "Confirm",
                        "nl": "Bevestigen",
                        "fr": "Confirmer",
                        "es": "Confirmar",
                        "it": "Conferma",
                        "pt": "Confirmar"
                    })
                onClicked: {
                    const typed = passwordField.text;
                    passwordField.clear();
                    PasswordPrompt.submit(typed);
                }
            }
        }
        // Escape or a click outside dismisses.
        onClosed: {
            passwordField.clear();
            if (PasswordPrompt.open)
                PasswordPrompt.cancel();
        }
    }
}
