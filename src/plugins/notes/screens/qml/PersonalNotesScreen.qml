pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared

// "Notizen": the account's private notes, the folders with their notes (collapsed at first), then
// the notes outside any folder; a new note is free or made from a template, the note menu moves
// or deletes it, a folder's menu adds a note to it, renames or deletes it.
Page {
    id: screen

    readonly property PersonalNotesController controller: notes

    objectName: "personalNotesScreen"
    title: PluginLabels.notes()
    background: Rectangle {
        color: Theme.background
    }

    PersonalNotesController {
        id: notes
        Component.onCompleted: notes.load()
    }

    readonly property bool ready: !notes.loading && notes.errorText.length === 0

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "personalNotesNewFolder"
                visible: screen.ready
                ToolTip.text: notes.text("Neuer Ordner")
                ToolTip.visible: hovered
                Accessible.name: notes.text("Neuer Ordner")
                onClicked: folderDialog.ask(notes.text("Neuer Ordner"), "", "")
                contentItem: MaterialIcon {
                    // create_new_folder
                    codePoint: 0xE2CC
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            HelpButton {
                objectName: "personalNotesHelp"
                topic: "personal_notes"
            }
        }
    }

    BusyIndicator {
        objectName: "personalNotesLoading"
        anchors.centerIn: parent
        visible: notes.loading
        running: visible
    }

    Label {
        objectName: "personalNotesError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !notes.loading && notes.errorText.length > 0
        text: notes.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.error
        font.pixelSize: Theme.textBody
    }

    Column {
        objectName: "personalNotesEmpty"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingXLarge
        visible: notes.empty
        spacing: Theme.spacingSmall
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // lock
            codePoint: 0xE897
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: notes.text("Deine verschlüsselten Notizen")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            font.pixelSize: Theme.textLarge
            color: Theme.textPrimary
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: notes.text("Noch keine Notiz. Nur du kannst sie lesen – Ende-zu-Ende verschlüsselt.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textBody
            color: Theme.textSecondary
        }
    }

    ListView {
        id: rows
        objectName: "personalNotesList"
        anchors.fill: parent
        visible: screen.ready && notes.rows.count > 0
        model: notes.rows
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: Item {
            id: row
            required property string key
            required property string kind
            required property string itemId
            required property string title
            required property string subtitle
            required property string count
            required property bool expanded
            required property string colour
            required property string tint
            required property bool inFolder
            width: rows.width
            height: row.kind === "folder" ? folderTile.implicitHeight
                  : row.kind === "note" ? noteTile.implicitHeight : headerLabel.implicitHeight
            NoteFolderTile {
                id: folderTile
                anchors.fill: parent
                visible: row.kind === "folder"
                folderId: row.itemId
                name: row.title
                count: row.count
                expanded: row.expanded
                onToggled: notes.toggleFolder(row.itemId)
                onAddRequested: kindSheet.ask(row.itemId)
                onRenameRequested: folderDialog.ask(notes.text("Name bearbeiten"), row.title, row.itemId)
                onDeleteRequested: notes.deleteFolder(row.itemId)
            }
            PersonalNoteTile {
                id: noteTile
                anchors.fill: parent
                visible: row.kind === "note"
                noteId: row.itemId
                title: row.title
                preview: row.subtitle
                colour: row.colour
                tint: row.tint
                inFolder: row.inFolder
                onOpened: notes.openNote(row.itemId)
                onMenuRequested: noteMenu.ask(row.itemId)
            }
            Label {
                id: headerLabel
                objectName: "personalNotesHomeHeader"
                anchors.fill: parent
                visible: row.kind === "header"
                leftPadding: Theme.spacingLarge
                topPadding: Theme.spacingMedium
                bottomPadding: Theme.spacingSmall
                text: row.title
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: Theme.textSmall
                font.letterSpacing: Theme.sectionLetterSpacing
                color: Theme.textSecondary
            }
        }
    }

    RoundButton {
        objectName: "personalNotesAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: screen.ready
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        Accessible.name: PluginLabels.add()
        onClicked: kindSheet.ask("")
    }

    NoteKindSheet {
        id: kindSheet
        kinds: notes.noteKinds
        onChosen: (kind, folderId) => notes.createNote(kind, folderId)
    }

    NoteMenuSheet {
        id: noteMenu
        onMoveRequested: noteId => moveSheet.ask(noteId, notes.moveTargets())
        onDeleteRequested: noteId => notes.deleteNote(noteId)
    }

    NoteMoveSheet {
        id: moveSheet
        onChosen: (noteId, folderId) => notes.moveNote(noteId, folderId)
    }

    FolderNameDialog {
        id: folderDialog
        hint: notes.text("Ordnername")
        onAnswered: (name, folderId) => {
            if (folderId.length > 0)
                notes.renameFolder(folderId, name);
            else
                notes.createFolder(name);
        }
    }
}
