import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The sheet of one shared file at its anchor: the subject, the file's name and the two actions.
// Shown while the sheet says so; closing it (Escape, a click beside it) dismisses the file.
Popup {
    id: popup

    required property FileShareSheet sheet

    objectName: "fileShareSheet"
    parent: Overlay.overlay
    visible: popup.sheet.shown
    modal: true
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    x: {
        const wide = parent ? parent.width : width;
        const anchorX = popup.sheet.anchor.width > 0 ? popup.sheet.anchor.x : wide / 2;
        return Math.max(Theme.spacingLarge, Math.min(anchorX - width / 2, wide - width - Theme.spacingLarge));
    }
    y: {
        const high = parent ? parent.height : height;
        const anchorY = popup.sheet.anchor.height > 0 ? popup.sheet.anchor.y : high / 2;
        return Math.max(Theme.spacingLarge, Math.min(anchorY - height / 2, high - height - Theme.spacingLarge));
    }
    onClosed: popup.sheet.dismiss()

    Column {
        width: parent.width
        spacing: Theme.spacingMedium

        Label {
            objectName: "fileShareSubject"
            width: parent.width
            wrapMode: Text.Wrap
            text: popup.sheet.subject
            font.pixelSize: Theme.textTitle
            font.bold: true
        }
        Label {
            objectName: "fileShareFileName"
            width: parent.width
            wrapMode: Text.WrapAnywhere
            text: popup.sheet.fileName
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Label {
            objectName: "fileShareMessage"
            width: parent.width
            visible: popup.sheet.message.length > 0
            wrapMode: Text.Wrap
            text: popup.sheet.message.length > 0 ? I18n.t(popup.sheet.message) : ""
            color: Theme.error
            font.pixelSize: Theme.textBody
        }
        Row {
            spacing: Theme.spacingMedium

            Button {
                objectName: "fileShareSaveAs"
                text: I18n.t("Speichern unter …")
                onClicked: saveDialog.open()
            }
            Button {
                objectName: "fileShareOpen"
                text: I18n.t("Öffnen")
                onClicked: popup.sheet.open()
            }
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "fileShareSaveDialog"
        fileMode: FileDialog.SaveFile
        title: popup.sheet.subject
        currentFolder: popup.sheet.proposedFolder
        selectedFile: popup.sheet.proposedUrl
        onAccepted: popup.sheet.saveTo(saveDialog.selectedFile)
    }
}
