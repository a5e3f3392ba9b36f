pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Notes
import Vynora.PluginViews
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// A free personal note: the title, the formatting toolbar and the rich text, the attachments in a
// strip; the page is tinted by the note's colour. It saves when it is left; what the room refused
// comes back as a draft the next time the note opens.
Page {
    id: screen

    required property string noteId
    required property bool isNew
    required property string folderId
    readonly property PersonalNoteEditorController controller: editor

    objectName: "personalNoteEditor"
    background: Rectangle {
        color: Theme.background
        Rectangle {
            anchors.fill: parent
            color: editor.tint.length > 0 ? editor.tint : Theme.background
        }
    }

    PersonalNoteEditorController {
        id: editor
        noteId: screen.noteId
        isNew: screen.isNew
        folderId: screen.folderId
        // A restored draft starts with the cursor at its beginning.
        onDraftRestored: bodyEditor.edit.cursorPosition = 0
    }

    Component.onCompleted: editor.attachBody(bodyEditor.document)
    Component.onDestruction: editor.leave()

    header: ToolBar {
        background: Rectangle {
            color: Theme.appBarBackground
            Rectangle {
                anchors.fill: parent
                color: editor.tint.length > 0 ? editor.tint : Theme.appBarBackground
            }
        }
        RowLayout {
            anchors.fill: parent
            BackArrow {
                objectName: "personalNoteBack"
            }
            Label {
                Layout.fillWidth: true
                text: PluginLabels.notes()
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                id: imageButton
                objectName: "noteAttachImage"
                enabled: !editor.busy
                ToolTip.text: PluginLabels.add()
                ToolTip.visible: hovered
                Accessible.name: PluginLabels.add()
                onClicked: imagePicker.open()
                contentItem: Item {
                    implicitWidth: Theme.iconMedium
                    implicitHeight: Theme.iconMedium
                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: !editor.busy
                        // add_photo_alternate
                        codePoint: 0xE43E
                        color: Theme.textPrimary
                        font.pixelSize: Theme.iconMedium
                    }
                    BusyIndicator {
                        objectName: "noteAttachBusy"
                        anchors.centerIn: parent
                        visible: editor.busy
                        running: visible
                        width: Theme.progressSmall
                        height: Theme.progressSmall
                    }
                }
            }
            ToolButton {
                objectName: "noteAttachFile"
                enabled: !editor.busy
                ToolTip.text: "Datei anhängen"
                ToolTip.visible: hovered
                Accessible.name: "Datei anhängen"
                onClicked: filePicker.open()
                contentItem: MaterialIcon {
                    // attach_file
                    codePoint: 0xE226
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "noteAttachFolder"
                enabled: !editor.busy
                ToolTip.text: editor.text("Ordner anhängen")
                ToolTip.visible: hovered
                Accessible.name: editor.text("Ordner anhängen")
                onClicked: folderPicker.open()
                contentItem: MaterialIcon {
                    // folder
                    codePoint: 0xE2C7
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "noteColourButton"
                ToolTip.text: I18n.t("Hintergrundfarbe")
                ToolTip.visible: hovered
                Accessible.name: I18n.t("Hintergrundfarbe")
                onClicked: colourSheet.open()
                contentItem: MaterialIcon {
                    // palette
                    codePoint: 0xE40A
                    color: editor.colour.length > 0 ? editor.colour : Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            HelpButton {
                objectName: "personalNoteHelp"
                topic: "personal_notes"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            objectName: "personalNoteTitleField"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            text: editor.title
            placeholderText: PluginLabels.title()
            font.pixelSize: Theme.textTitle
            font.bold: true
            background: null
            color: Theme.textPrimary
            onTextEdited: editor.title = text
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        FormattingToolbar {
            objectName: "personalNoteToolbar"
            Layout.fillWidth: true
            editor: bodyEditor
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        RichTextEditor {
            id: bodyEditor
            objectName: "personalNoteBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            placeholder: editor.text("Notiz schreiben …")
        }
        Rectangle {
            Layout.fillWidth: true
            visible: editor.attachments.count > 0
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        ListView {
            id: strip
            objectName: "personalNoteAttachments"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.chipStrip + 2 * Theme.spacingSmall
            visible: editor.attachments.count > 0
            orientation: ListView.Horizontal
            spacing: Theme.spacingSmall
            leftMargin: Theme.spacingSmall
            rightMargin: Theme.spacingSmall
            clip: true
            model: editor.attachments
            delegate: Item {
                id: attachment
                required property string key
                required property bool image
                required property string name
                width: attachment.image ? thumbnail.width : fileTile.width
                height: strip.height
                NoteImageThumbnail {
                    id: thumbnail
                    anchors.verticalCenter: parent.verticalCenter
                    visible: attachment.image
                    noteId: screen.noteId
                    eventId: attachment.key
                    onOpened: Navigation.pushPage("qrc:/Vynora/Notes/screens/qml/NoteImageViewer.qml",
                                                  {
                                                      "noteId": screen.noteId,
                                                      "eventId": attachment.key
                                                  })
                    onDeleteRequested: deleteDialog.ask(attachment.key)
                }
                NoteFileTile {
                    id: fileTile
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !attachment.image
                    name: attachment.name
                    onOpened: editor.openFileAttachment(attachment.key)
                    onDeleteRequested: deleteDialog.ask(attachment.key)
                }
            }
        }
    }

    FileDialog {
        id: imagePicker
        objectName: "noteImagePicker"
        nameFilters: ["*.jpg *.jpeg *.png *.webp *.gif *.bmp"]
        onAccepted: editor.attachImage(imagePicker.selectedFile)
    }
    FileDialog {
        id: filePicker
        objectName: "noteFilePicker"
        onAccepted: editor.attachFile(filePicker.selectedFile)
    }
    // A folder goes out as one zip archive named after it.
    FolderDialog {
        id: folderPicker
        objectName: "noteFolderPicker"
        onAccepted: editor.attachFile(folderPicker.selectedFolder)
    }
    NoteColourSheet {
        id: colourSheet
        editor: editor
    }
    Dialog {
        id: deleteDialog
        property string eventId
        function ask(eventId) {
            deleteDialog.eventId = eventId;
            deleteDialog.open();
        }
        objectName: "noteAttachmentDeleteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: PluginLabels.remove()
        footer: DialogButtonBox {
            Button {
                objectName: "noteAttachmentDeleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: deleteDialog.reject()
            }
            Button {
                id: confirmDelete
                objectName: "noteAttachmentDeleteConfirm"
                flat: true
                text: PluginLabels.remove()
                contentItem: Label {
                    text: confirmDelete.text
                    textFormat: Text.PlainText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: editor.deleteAttachment(deleteDialog.eventId)
    }
}
