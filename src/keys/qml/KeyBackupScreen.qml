import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared

// "/security/key-backup": whether the account has a key backup and this device opened it, what
// the recovery code is for, and the actions set up, renew, restore and show the code kept here.
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags ("disable type" on those lines).
Page {
    id: screen

    readonly property KeyBackupController controller: backup
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: backup.texts

    objectName: "keyBackupScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    KeyBackupController {
        id: backup
    }

    Component.onCompleted: backup.start()

    header: ToolBar {
        BackArrow {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            anchors.centerIn: parent
            text: screen.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
        }
    }

    BusyIndicator {
        objectName: "keyBackupLoading"
        anchors.centerIn: parent
        running: backup.loading
        visible: backup.loading
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingPage
        clip: true
        ScrollBar.vertical: ScrollBar {}
        visible: !backup.loading

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingPage
            spacing: Theme.spacingLarge

            // The status card.
            Pane {
                objectName: "keyBackupStatusCard"
                Layout.fillWidth: true
                Material.background: Theme.cardBackground
                Material.elevation: 1

                RowLayout {
                    anchors.fill: parent
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        codePoint: backup.stateName === "none" ? 0xE002 : 0xE32A
                        color: backup.stateName === "none" ? Theme.warning : Theme.success
                        font.pixelSize: Theme.iconLarge
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label {
                            text: screen.texts.title
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                        }
                        Label {
                            objectName: "keyBackupStatusText"
                            Layout.fillWidth: true
                            text: backup.statusText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textSecondary
                        }
                    }
                }
            }
            OutlinedBox {
                objectName: "keyBackupPurpose"
                title: screen.texts.purposeTitle
                text: screen.texts.purpose
            }
            Label {
                objectName: "keyBackupKeyUnknown"
                Layout.fillWidth: true
                visible: backup.showsKeyUnknownLine
                text: screen.texts.keyUnknown
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.warning
            }
            Label {
                objectName: "keyBackupNoIdentity"
                Layout.fillWidth: true
                visible: backup.showsNoIdentityLine
                text: screen.texts.noIdentity
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.warning
            }
            ItemDelegate {
                objectName: "keyBackupShowCode"
                Layout.fillWidth: true
                visible: backup.hasStoredCode
                onClicked: backup.revealRecoveryCode()
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        codePoint: 0xE73C
                        color: Theme.primary
                        font.pixelSize: Theme.iconMedium
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label {
                            text: screen.texts.showCode
                            textFormat: Text.PlainText
                        }
                        Label {
                            Layout.fillWidth: true
                            text: screen.texts.showCodeHint
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    MaterialIcon {
                        codePoint: 0xE5CC
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                }
            }
            OutlinedBox {
                objectName: "keyBackupWhy"
                visible: !backup.ready
                title: screen.texts.whyTitle
                text: screen.texts.why
            }
            Rectangle {
                objectName: "keyBackupActive"
                Layout.fillWidth: true
                visible: backup.ready
                implicitHeight: activeText.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.success, Theme.tintOpacity)
                Label {
                    id: activeText
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    text: screen.texts.active
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                objectName: "keyBackupError"
                Layout.fillWidth: true
                visible: backup.errorText.length > 0
                implicitHeight: errorLabel.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.warning, Theme.tintOpacity)
                Label {
                    id: errorLabel
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    text: backup.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
            Button {
                objectName: "keyBackupSetUp"
                Layout.fillWidth: true
                visible: !backup.ready
                highlighted: true
                text: screen.texts.setUp
                onClicked: backup.setUpBackup()
            }
            Button {
                objectName: "keyBackupRenew"
                Layout.fillWidth: true
                visible: backup.ready
                flat: true
                text: screen.texts.renew
                onClicked: backup.renewBackup()
            }
            Button {
                objectName: "keyBackupRestore"
                Layout.fillWidth: true
                flat: true
                text: screen.texts.restore
                onClicked: backup.restoreFromKey()
            }
        }
    }

    KeyBackupPromptDialog {
        prompt: backup.prompt
    }
    RecoveryKeyDialog {
        presenter: backup.keyPresenter
        texts: screen.texts
        onCopyRequested: backup.copyNewKey()
    }
    // The stored code, after the owner's check.
    Dialog {
        id: codeDialog
        objectName: "recoveryCodeDialog"
        parent: Overlay.overlay
        x: (parent.width - width) / 2
        y: (parent.height - height) / 2
        width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
        modal: true
        closePolicy: Popup.CloseOnEscape
        title: screen.texts.codeTitle
        readonly property bool showing: backup.shownCode.length > 0
        onShowingChanged: showing ? open() : close()
        onClosed: backup.closeShownCode()

        contentItem: ColumnLayout {
            spacing: Theme.spacingMedium
            TextEdit {
                objectName: "recoveryCodeText"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                color: Theme.textPrimary
                text: backup.shownCode
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.codeText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "recoveryCodeCopy"
                text: screen.texts.copy
                flat: true
                onClicked: backup.copyShownCode()
            }
            Button {
                objectName: "recoveryCodeOk"
                text: screen.texts.ok
                highlighted: true
                onClicked: backup.closeShownCode()
            }
        }
    }
}
