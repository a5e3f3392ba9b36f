import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared

// The app bar of both note screens: the type's name with the save mark and the menu by the
// rights (share as text or Markdown, archive, delete).
ToolBar {
    id: bar

    required property MeetingNoteController note
    signal shareRequested(bool markdown)
    signal deleteRequested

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
            objectName: "noteMenuButton"
            visible: bar.note.loaded
            text: "⋮"
            onClicked: menu.open()
            Menu {
                id: menu
                objectName: "noteMenu"
                Repeater {
                    model: bar.note.menuEntries
                    delegate: MenuItem {
                        required property string modelData
                        objectName: "noteMenu_" + modelData
                        text: bar.note.text(modelData === "export_text" ? "Als Text teilen" : modelData === "export_md" ? "Als Markdown teilen" : modelData === "archive" ? "Notiz archivieren" : "Notiz löschen")
                        palette.windowText: modelData === "delete" ? Theme.error : Theme.textPrimary
                        onTriggered: {
                            if (modelData === "export_text" || modelData === "export_md")
                                bar.shareRequested(modelData === "export_md");
                            else if (modelData === "archive")
                                bar.note.archive();
                            else
                                bar.deleteRequested();
                        }
                    }
                }
            }
        }
    }
}
