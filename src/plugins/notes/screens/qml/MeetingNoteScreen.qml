pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.PluginViews
import Vynora.Shared
import Vynora.Ui

// One meeting note written as one rich text: the title, the attachments, the formatting toolbar
// and the body, saved by itself 3 s after the last change and once more when the screen goes.
Page {
    id: screen

    required property string roomId
    required property string noteId
    readonly property MeetingNoteController controller: note

    objectName: "meetingNoteScreen"
    background: Rectangle {
        color: Theme.background
    }

    MeetingNoteController {
        id: note
        roomId: screen.roomId
        noteId: screen.noteId
        onClosed: Navigation.back()
        onDetailsReady: detailsPanel.show(screen.roomId, screen.noteId)
        onLoadedChanged: if (loaded) note.attachBody(bodyEditor.document)
    }

    Component.onDestruction: note.leave()

    header: NoteScreenHeader {
        note: note
        onShareRequested: markdown => sharePanel.share(note.shareText(markdown))
        onDeleteRequested: deleteDialog.open()
        attachable: true
        onAttachRequested: image => {
            picker.image = image;
            picker.open();
        }
        onAttachFolderRequested: folderPicker.open()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !note.loaded
        visible: !note.loaded
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: note.loaded
        spacing: Theme.spacingSmall

        TextField {
            objectName: "noteTitleField"
            Layout.fillWidth: true
            text: note.title
            readOnly: !note.editable
            placeholderText: note.text("Ohne Titel")
            font.pixelSize: Theme.textTitle
            font.bold: true
            onTextEdited: note.title = text
        }
        NoteAttachmentRow {
            Layout.fillWidth: true
            note: note
        }
        FormattingToolbar {
            objectName: "dockedToolbar"
            Layout.fillWidth: true
            visible: note.editable
            editor: bodyEditor
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        RichTextEditor {
            id: bodyEditor
            objectName: "noteBodyEditor"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readOnly: !note.editable
            placeholder: note.text("Nachricht schreiben…")
        }
    }

    FileDialog {
        id: picker
        property bool image: false
        objectName: "attachmentPicker"
        nameFilters: picker.image ? ["*.jpg *.jpeg *.png *.webp *.gif *.bmp"] : []
        onAccepted: {
            if (picker.image)
                note.attachImage(picker.selectedFile);
            else
                note.attachFile(picker.selectedFile);
        }
    }
    // A folder goes out as one zip archive named after it.
    FolderDialog {
        id: folderPicker
        objectName: "attachmentFolderPicker"
        onAccepted: note.attachFile(folderPicker.selectedFolder)
    }
    NoteDeleteDialog {
        id: deleteDialog
        note: note
    }
    MeetingNoteDetailsPanel {
        id: detailsPanel
        onClosed: note.reloadAttachments()
    }
    SharePanel {
        id: sharePanel
        copyLabel: note.text("Kopieren")
    }
}
