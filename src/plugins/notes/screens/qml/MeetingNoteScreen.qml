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
// (docked in the column or floating over the body) and the body, saved by itself 3 s after the
// last change and once more when the screen goes.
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
        onLoadedChanged: {
            if (!loaded)
                return;
            note.attachBody(bodyEditor.document);
            // Once the note shows, a wide screen gets the toolbar floating and open.
            Qt.callLater(toolbar.firstFrame); // qmllint disable
        }
    }
    NoteToolbarController {
        id: toolbar
        width: screen.width
    }
    Connections {
        target: bodyEditor
        function onEditorFocusChanged() {
            if (bodyEditor.editorFocus)
                toolbar.editorFocused();
        }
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
        NoteFormattingBar {
            objectName: "dockedToolbar"
            Layout.fillWidth: true
            visible: note.editable && !toolbar.floating
            toolbar: toolbar
            editor: bodyEditor
            title: note.text("Formatierung")
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The body keeps the top free for the floating panel.
            RichTextEditor {
                id: bodyEditor
                objectName: "noteBodyEditor"
                anchors.fill: parent
                topPadding: floatingBar.visible ? floatingBar.height + Theme.spacingSmall : 0
                readOnly: !note.editable
                placeholder: note.text("Nachricht schreiben…")
            }
            NoteFormattingBar {
                id: floatingBar
                objectName: "floatingToolbarPanel"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: implicitHeight
                visible: note.editable && toolbar.floating
                toolbar: toolbar
                editor: bodyEditor
                title: note.text("Formatierung")
            }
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
