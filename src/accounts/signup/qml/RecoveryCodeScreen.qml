import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.SignUp

// The sign-up's last step: the recovery code shown once while the controller completes the
// sign-up; no way back, "Weiter" leads to the app.
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags ("disable type" on those lines).
Page {
    id: screen

    required property RecoveryCodeScreenController controller

    objectName: "recoveryCodeScreen"

    Component.onCompleted: {
        screen.controller.copied.connect(() => notice.show(I18n.t("Code kopiert")))
        screen.controller.start()
    }


    FontLoader {
        id: iconFont
        source: MaterialIcons.fontSource
    }

    header: ToolBar {
        Label {
            objectName: "recoveryCodeTitle"
            anchors.fill: parent
            leftPadding: Theme.spacingLarge
            verticalAlignment: Text.AlignVCenter
            text: I18n.t("Recovery-Code")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
        }
    }

    ColumnLayout {
        objectName: "recoveryCodeSettingUp"
        anchors.centerIn: parent
        visible: screen.controller.settingUp
        spacing: Theme.spacingLarge
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            running: parent.visible
        }
        Label {
            text: I18n.t("Konto wird sicher eingerichtet …")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
        }
    }

    ScrollView {
        id: scroll
        objectName: "recoveryCodeContent"
        anchors.fill: parent
        visible: !screen.controller.settingUp
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroll.availableWidth - 2 * Theme.spacingXLarge, Theme.readableWidth)
            x: (scroll.availableWidth - width) / 2
            spacing: Theme.spacingLarge

            Label {
                Layout.topMargin: Theme.spacingXLarge
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                text: MaterialIcons.glyph(0xe32a)
                textFormat: Text.PlainText
                font.family: iconFont.font.family
                font.pixelSize: Theme.iconHuge
                color: Theme.primary
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: I18n.t("Sichere deinen Recovery-Code")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textHeadline
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                text: I18n.t("Dieser eine Code stellt sowohl deinen Konto-Zugang (falls du dein Passwort vergisst UND keinen Zugriff mehr auf deine Geräte hast) als auch deine verschlüsselten Nachrichten auf einem neuen Gerät wieder her. Er wird NUR EINMAL angezeigt — bewahre ihn sicher auf (Passwort-Manager oder Ausdruck).")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeight: Theme.lineHeightRelaxed
                font.pixelSize: Theme.textBody
            }
            SecretCodeBox {
                objectName: "recoveryCodeBox"
                Layout.fillWidth: true
                code: screen.controller.recoveryCode
                onCopyRequested: screen.controller.copyRecoveryCode()
            }
            RowLayout {
                objectName: "recoveryCodeBackupLine"
                Layout.fillWidth: true
                visible: screen.controller.backupLine !== RecoveryCodeScreenController.None
                spacing: Theme.spacingMedium
                BusyIndicator {
                    implicitWidth: Theme.iconSmall
                    implicitHeight: Theme.iconSmall
                    visible: screen.controller.backupLine === RecoveryCodeScreenController.Running
                    running: visible
                }
                Label {
                    visible: screen.controller.backupLine !== RecoveryCodeScreenController.Running
                    text: MaterialIcons.glyph(screen.controller.backupLine === RecoveryCodeScreenController.Done
                                              ? 0xe86c : 0xe002)
                    textFormat: Text.PlainText
                    font.family: iconFont.font.family
                    font.pixelSize: Theme.iconSmall
                    color: screen.controller.backupLine === RecoveryCodeScreenController.Done ? Theme.primary
                                                                                              : Theme.warning
                }
                Label {
                    objectName: "recoveryCodeBackupText"
                    Layout.fillWidth: true
                    text: {
                        switch (screen.controller.backupLine) {
                        case RecoveryCodeScreenController.Running:
                            return I18n.t("Nachrichten-Schutz wird aktiviert …")
                        case RecoveryCodeScreenController.Done:
                            return I18n.t("Verschlüsselte Nachrichten sind mit diesem Code gesichert.")
                        default:
                            return I18n.t("Nachrichten-Schutz konnte jetzt nicht aktiviert werden — später unter Einstellungen › Schlüsselsicherung nachholbar.")
                        }
                    }
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSmall
                }
            }
            ColumnLayout {
                objectName: "recoveryCodeAccountCode"
                Layout.fillWidth: true
                visible: screen.controller.hasAccountCode
                spacing: Theme.spacingMedium
                Label {
                    text: I18n.t("Zusätzlicher Konto-Code")
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.DemiBold
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Bewahre auch diesen Code auf — er wird für das Zurücksetzen deines Passworts benötigt.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSmall
                }
                SecretCodeBox {
                    Layout.fillWidth: true
                    code: screen.controller.accountCode
                    onCopyRequested: screen.controller.copyAccountCode()
                }
            }
            CheckBox {
                objectName: "recoveryCodeSaved"
                Layout.fillWidth: true
                visible: screen.controller.errorText === ""
                enabled: !screen.controller.backupRunning
                checked: screen.controller.savedConfirmed
                text: I18n.t("Ich habe meinen Recovery-Code sicher gespeichert")
                font.pixelSize: Theme.textBody
                onToggled: screen.controller.savedConfirmed = checked
            }
            Button {
                objectName: "recoveryCodeContinue"
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.spacingXLarge
                visible: screen.controller.errorText === ""
                highlighted: true
                enabled: screen.controller.canContinue
                text: I18n.pick({"de": "Weiter", "en": "Next", "nl": "Volgende", "fr": "Suivant",
                                 "es": "Siguiente", "it": "Avanti", "pt": "Seguinte"})
                onClicked: Navigation.go("/")
            }
            Label {
                objectName: "recoveryCodeError"
                Layout.fillWidth: true
                visible: screen.controller.errorText !== ""
                text: I18n.t(screen.controller.errorText)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.error
                font.pixelSize: Theme.textSmall
            }
            Button {
                objectName: "recoveryCodeRetry"
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.spacingXLarge
                visible: screen.controller.errorText !== ""
                text: I18n.pick({"de": "Erneut versuchen", "en": "Retry", "nl": "Opnieuw proberen",
                                 "fr": "Réessayer", "es": "Reintentar", "it": "Riprova", "pt": "Tentar novamente"})
                onClicked: screen.controller.retry()
            }
        }
    }

    Keys.onReturnPressed: {
        if (screen.controller.canContinue)
            Navigation.go("/")
    }

    NoticeBar {
        id: notice
    }
}
