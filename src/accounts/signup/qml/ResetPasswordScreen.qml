import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.SignUp

// "/recover": a new password with the recovery code, then the outcome; a new code the server
// hands out is shown once. Nobody is signed in from here.
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags ("disable type" on those lines).
Page {
    id: screen

    readonly property ResetPasswordScreenController controller: ResetPasswordScreenController {}

    objectName: "resetPasswordScreen"

    Component.onCompleted: screen.controller.copied.connect(() => notice.show(I18n.t("Recovery-Code kopiert")))


    FontLoader {
        id: iconFont
        source: MaterialIcons.fontSource
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "resetBack"
                text: MaterialIcons.glyph(0xe5c4)
                font.family: iconFont.font.family
                font.pixelSize: Theme.iconMedium
                onClicked: Navigation.back()
            }
            Label {
                objectName: "resetTitle"
                Layout.fillWidth: true
                text: I18n.t("Account wiederherstellen")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
                elide: Text.ElideRight
            }
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 2 * Theme.spacingPage, Theme.readableWidth)
            x: (scroll.availableWidth - width) / 2
            spacing: Theme.spacingLarge

            ColumnLayout {
                objectName: "resetForm"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingPage
                visible: !screen.controller.done
                spacing: Theme.spacingLarge

                Label {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    text: MaterialIcons.glyph(0xe0da)
                    textFormat: Text.PlainText
                    font.family: iconFont.font.family
                    font.pixelSize: Theme.iconHuge
                    color: Theme.primary
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Setze dein Passwort mit deinem Recovery-Code neu — das ist der Schlüssel deiner Schlüsselsicherung.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textBody
                }
                FormField {
                    objectName: "resetUserName"
                    Layout.fillWidth: true
                    icon: 0xe7fd
                    label: I18n.pick({"de": "Benutzername", "en": "Username", "nl": "Gebruikersnaam",
                                      "fr": "Nom d’utilisateur", "es": "Nombre de usuario", "it": "Nome utente",
                                      "pt": "Nome de utilizador"})
                    error: screen.controller.userNameError
                    onTextChanged: screen.controller.userName = text
                    onAccepted: screen.controller.submit()
                }
                FormField {
                    objectName: "resetRecoveryCode"
                    Layout.fillWidth: true
                    icon: 0xe0da
                    label: I18n.t("Recovery-Code (Sicherungsschlüssel)")
                    capitals: true
                    error: screen.controller.recoveryCodeError
                    onTextChanged: screen.controller.recoveryCode = text
                    onAccepted: screen.controller.submit()
                }
                FormField {
                    objectName: "resetNewPassword"
                    Layout.fillWidth: true
                    icon: 0xe897
                    label: I18n.pick({"de": "Neues Passwort", "en": "New password", "nl": "Nieuw wachtwoord",
                                      "fr": "Nouveau mot de passe", "es": "Nueva contraseña",
                                      "it": "Nuova password", "pt": "Nova palavra-passe"})
                    eyeButton: true
                    concealed: screen.controller.passwordHidden
                    error: screen.controller.newPasswordError
                    onTextChanged: screen.controller.newPassword = text
                    onEyeClicked: screen.controller.togglePasswordHidden()
                    onAccepted: screen.controller.submit()
                }
                FormField {
                    objectName: "resetConfirmation"
                    Layout.fillWidth: true
                    icon: 0xe897
                    label: I18n.pick({"de": "Passwort bestätigen", "en": "Confirm password",
                                      "nl": "Wachtwoord bevestigen", "fr": "Confirmer le mot de passe",
                                      "es": "Confirmar contraseña", "it": "Conferma password",
                                      "pt": "Confirmar palavra-passe"})
                    concealed: screen.controller.passwordHidden
                    error: screen.controller.confirmationError
                    onTextChanged: screen.controller.confirmation = text
                    onAccepted: screen.controller.submit()
                }
                ErrorBox {
                    objectName: "resetError"
                    Layout.fillWidth: true
                    visible: screen.controller.errorText !== ""
                    text: I18n.t(screen.controller.errorText)
                }
                Button {
                    objectName: "resetSubmit"
                    Layout.fillWidth: true
                    highlighted: true
                    enabled: !screen.controller.busy
                    text: screen.controller.busy ? "" : I18n.t("Passwort zurücksetzen")
                    onClicked: screen.controller.submit()

                    BusyIndicator {
                        anchors.centerIn: parent
                        height: parent.height * 0.6
                        width: height
                        visible: screen.controller.busy
                        running: visible
                    }
                }
            }

            ColumnLayout {
                objectName: "resetDone"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingPage
                visible: screen.controller.done
                spacing: Theme.spacingLarge

                Label {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    text: MaterialIcons.glyph(0xe86c)
                    textFormat: Text.PlainText
                    font.family: iconFont.font.family
                    font.pixelSize: Theme.iconHuge
                    color: Theme.primary
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: I18n.t("Passwort zurückgesetzt")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textHeadline
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "resetDoneText"
                    Layout.fillWidth: true
                    text: screen.controller.newRecoveryCode === ""
                          ? I18n.t("Melde dich jetzt mit deinem neuen Passwort an. Dein Recovery-Code bleibt unverändert gültig — du brauchst dir nichts Neues zu merken.")
                          : I18n.t("Dein alter Recovery-Code ist verbraucht. Speichere deinen NEUEN Code sicher — er wird nur einmal angezeigt:")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textBody
                }
                SecretCodeBox {
                    objectName: "resetNewCode"
                    Layout.fillWidth: true
                    visible: screen.controller.newRecoveryCode !== ""
                    code: screen.controller.newRecoveryCode
                    onCopyRequested: screen.controller.copyNewRecoveryCode()
                }
                Button {
                    objectName: "resetSignIn"
                    Layout.fillWidth: true
                    highlighted: true
                    text: I18n.pick({"de": "Anmelden", "en": "Sign in", "nl": "Inloggen", "fr": "Se connecter",
                                     "es": "Iniciar sesión", "it": "Accedi", "pt": "Iniciar sessão"})
                    onClicked: Navigation.back()
                }
            }
        }
    }

    NoticeBar {
        id: notice
    }
}
