import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.Shared

// The app bar of both note screens: the type's name with the save mark and the menu by the
// rights (share as text or Markdown, archive, delete).
ToolBar {
    id: bar

    required property MeetingNoteController note
    // The note screen offers attachments, the template editor none.
    property bool attachable: false
    signal shareRequested(bool markdown)
    signal deleteRequested
    signal attachRequested(bool image)
    signal attachFolderRequested

    RowLayout {
        anchors.fill: parent
        BackArrow {
            id: backArrow
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
            text: bar.note.heading
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textTitle
        }
        Label {
            objectName: "saveMark"
            visible: bar.note.loaded
            text: bar.note.mark
            color: bar.note.saved && !bar.note.saving ? Theme.success : Theme.textTertiary
        }
        ToolButton {
            objectName: "noteAttachButton"
            visible: bar.attachable && bar.note.loaded && bar.note.editable
            enabled: !bar.note.uploading
            text: "📎"
            ToolTip.visible: hovered
            ToolTip.text: bar.note.text("Anhang hinzufügen")
            onClicked: attachMenu.open()
            Menu {
                id: attachMenu
                objectName: "attachKindMenu"
                MenuItem {
                    objectName: "attachImage"
                    text: bar.note.text("Bild")
                    onTriggered: bar.attachRequested(true)
                }
                MenuItem {
                    objectName: "attachFile"
                    text: bar.note.text("Datei")
                    onTriggered: bar.attachRequested(false)
                }
                MenuItem {
                    objectName: "attachFolder"
                    text: bar.note.text("Ordner")
                    onTriggered: bar.attachFolderRequested()
                }
            }
        }
        ToolButton {
            objectName: "noteDetailsButton"
            visible: bar.note.loaded
            text: "ℹ"
            ToolTip.visible: hovered
            ToolTip.text: bar.note.text("Teilnehmer · Fälligkeit · Aufgaben · Verlauf")
            onClicked: bar.note.openDetails()
        }
        ToolButton {
            objectName: "noteMenuButton"
            visible: bar.note.loaded
            text: "⋮"
            onClicked: menu.open()
            Menu {
                id: menu
                objectName: "noteMenu"
                MenuItem {
                    objectName: "noteMenu_export_text"
                    visible: bar.note.hasMenuEntry("export_text")
                    height: visible ? implicitHeight : 0
                    text: bar.note.text("Als Text teilen")
                    palette.windowText: Theme.textPrimary
                    onTriggered: bar.shareRequested(false)
                }
                MenuItem {
                    objectName: "noteMenu_export_md"
                    visible: bar.note.hasMenuEntry("export_md")
                    height: visible ? implicitHeight : 0
                    text: bar.note.text("Als Markdown teilen")
                    palette.windowText: Theme.textPrimary
                    onTriggered: bar.shareRequested(true)
                }
                MenuItem {
                    objectName: "noteMenu_archive"
                    visible: bar.note.hasMenuEntry("archive")
                    height: visible ? implicitHeight : 0
                    text: bar.note.text("Notiz archivieren")
                    onTriggered: bar.note.archive()
                }
                MenuItem {
                    objectName: "noteMenu_delete"
                    visible: bar.note.hasMenuEntry("delete")
                    height: visible ? implicitHeight : 0
                    text: bar.note.text("Notiz löschen")
                    M.Material.foreground: Theme.error
                    onTriggered: bar.deleteRequested()
                }
            }
        }
    }
}
