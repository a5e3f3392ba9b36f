pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// Before channels lose their data for good: what is lost, the backup into a chosen folder, and
// the name typed to confirm. A tap outside does not close it; "confirmed" is the only yes.
Dialog {
    id: dialog

    readonly property IrrevocableDeletionController controller: deletion
    readonly property var texts: deletion.texts

    signal confirmed

    title: dialog.texts.title
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    closePolicy: Popup.NoAutoClose
    onAboutToShow: deletion.reset()

    IrrevocableDeletionController {
        id: deletion
    }

    FolderDialog {
        id: folderDialog
        title: dialog.texts.chooseFolder
        onAccepted: deletion.backupTo(folderDialog.selectedFolder)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        Label {
            objectName: "deletionLoss"
            Layout.fillWidth: true
            text: deletion.lossText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
            font.pixelSize: Theme.textBody
        }
        Label {
            Layout.fillWidth: true
            text: dialog.texts.keepNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.pixelSize: Theme.textSmall
        }
        Button {
            objectName: "deletionBackup"
            Layout.fillWidth: true
            enabled: !deletion.busy
            text: deletion.backupLabel
            onClicked: folderDialog.open()

            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // check_circle once made, else backup
                    codePoint: deletion.backupMade ? 0xE86C : 0xE864
                    color: deletion.backupMade ? Theme.success : Theme.primary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    Layout.fillWidth: true
                    text: deletion.backupLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: deletion.confirmPrompt
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        TextField {
            objectName: "deletionTyped"
            Layout.fillWidth: true
            enabled: deletion.backupMade
            placeholderText: deletion.name
            text: deletion.typed
            onTextEdited: deletion.typed = text
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "deletionCancel"
            text: dialog.texts.cancel
            enabled: !deletion.busy
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "deletionConfirm"
            text: dialog.texts.confirm
            enabled: deletion.canConfirm
            flat: true
            Material.foreground: Theme.error
            onClicked: {
                dialog.close();
                dialog.confirmed();
            }
        }
    }
}
