pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The meeting notes of one chat or channel: the due banner, the tiles with their due lines, the
// due filter and the archive view; note managers create notes from the template chooser and
// swipe notes to the archive, back, or away for good.
Page {
    id: screen

    required property string roomId
    required property string roomName
    required property string spaceId
    readonly property MeetingNotesListController controller: list

    objectName: "meetingNotesScreen"
    title: list.title
    background: Rectangle {
        color: Theme.background
    }

    MeetingNotesListController {
        id: list
        roomId: screen.roomId
        roomName: screen.roomName
        spaceId: screen.spaceId
        onOpenNote: (noteId, templated) => Navigation.pushPage(
            Qt.resolvedUrl(templated ? "MeetingNoteTemplateEditor.qml" : "MeetingNoteScreen.qml"),
            { "roomId": screen.roomId, "noteId": noteId })
    }

    onVisibleChanged: if (visible) list.reload()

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
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "dueFilterButton"
                visible: !list.archiveView
                text: "⏰"
                palette.buttonText: list.dueFilter ? Theme.primary : Theme.textPrimary
                ToolTip.visible: hovered
                ToolTip.text: list.text(list.dueFilter ? "Alle Notizen" : "Nur fällige")
                onClicked: list.dueFilter = !list.dueFilter
            }
            ToolButton {
                objectName: "archiveViewButton"
                text: list.archiveView ? "☰" : "🗄"
                ToolTip.visible: hovered
                ToolTip.text: list.text(list.archiveView ? "Notizen" : "Archiv")
                onClicked: list.archiveView = !list.archiveView
            }
            HelpButton {
                objectName: "meetingNotesListHelp"
                topic: "meeting_notes"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ItemDelegate {
            objectName: "dueBanner"
            Layout.fillWidth: true
            visible: !list.archiveView && list.bannerText.length > 0
            background: Rectangle {
                color: Theme.cardBackground
            }
            onClicked: list.dueFilter = !list.dueFilter
            contentItem: RowLayout {
                spacing: Theme.spacingSmall
                Label {
                    text: "●"
                    color: list.bannerOverdue ? Theme.error : Theme.textSecondary
                }
                Label {
                    objectName: "dueBannerText"
                    Layout.fillWidth: true
                    text: list.bannerText
                }
                Label {
                    text: list.text(list.dueFilter ? "Alle zeigen" : "Filtern")
                    color: Theme.primary
                }
            }
        }

        Label {
            objectName: "meetingNotesEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: list.notes.count === 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: list.text("Noch keine Notizen in diesem Channel.")
            color: Theme.textSecondary
        }

        ListView {
            id: notesView
            objectName: "meetingNotesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: list.notes.count > 0
            clip: true
            model: list.notes
            delegate: SwipeDelegate {
                id: tile
                required property string key
                required property string title
                required property string subtitle
                required property string dueText
                required property string dueState
                required property string openText
                objectName: "noteTile_" + key
                width: ListView.view.width
                swipe.enabled: list.canManage
                background: Rectangle {
                    color: tile.pressed ? Theme.cardBackground : Theme.background
                }
                onClicked: list.open(tile.key)
                contentItem: ColumnLayout {
                    spacing: Theme.spacingTiny
                    Label {
                        Layout.fillWidth: true
                        text: tile.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "noteSubtitle"
                        text: tile.subtitle
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    RowLayout {
                        visible: tile.dueText.length > 0
                        spacing: Theme.spacingSmall
                        Label {
                            text: "●"
                            color: tile.dueState === "overdue" ? Theme.error : tile.dueState === "done" ? Theme.success : Theme.textTertiary
                        }
                        Label {
                            objectName: "noteDueLine"
                            text: tile.dueText
                            font.bold: tile.dueState === "overdue"
                            color: tile.dueState === "overdue" ? Theme.error : Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                        Label {
                            text: tile.openText
                            color: Theme.textTertiary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                }
                swipe.left: Rectangle {
                    width: tile.width
                    height: tile.height
                    color: list.archiveView ? Theme.success : Theme.error
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        x: Theme.spacingLarge
                        text: list.archiveView ? "↺" : "🗑"
                        color: Theme.onBadge
                    }
                }
                swipe.right: Rectangle {
                    width: tile.width
                    height: tile.height
                    color: list.archiveView ? Theme.error : Theme.primary
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.spacingLarge
                        text: list.archiveView ? "🗑" : "🗄"
                        color: Theme.onBadge
                    }
                }
                swipe.onCompleted: {
                    const fromStart = swipe.position > 0;
                    if (list.archiveView && fromStart) {
                        list.restore(tile.key);
                        swipe.close();
                        return;
                    }
                    confirm.ask(tile.key, !list.archiveView && !fromStart ? "archive" : "delete", tile);
                }
            }
        }
    }

    RoundButton {
        objectName: "createNoteButton"
        visible: list.canManage
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: chooser.open()
    }

    Dialog {
        id: chooser
        objectName: "templateChooser"
        property string chosen: ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        modal: true
        focus: true
        title: list.text("Vorlage wählen")
        onOpened: chooser.chosen = ""
        // Closing without a choice makes a free note.
        onClosed: list.create(chooser.chosen)
        Column {
            width: parent.width
            Repeater {
                model: list.templateRows
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    objectName: "templateRow_" + (modelData.key.length > 0 ? modelData.key : "free")
                    width: parent.width
                    onClicked: {
                        chooser.chosen = row.modelData.key;
                        chooser.close();
                    }
                    contentItem: ColumnLayout {
                        Label {
                            text: row.modelData.name
                            font.pixelSize: Theme.textBody
                        }
                        Label {
                            text: row.modelData.description
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "swipeConfirm"
        property string noteId
        property string action
        property SwipeDelegate tile: null
        function ask(noteId, action, tile) {
            confirm.noteId = noteId;
            confirm.action = action;
            confirm.tile = tile;
            confirm.open();
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        modal: true
        title: list.text(confirm.action === "archive" ? "Notiz archivieren" : "Endgültig löschen")
        onRejected: if (confirm.tile) confirm.tile.swipe.close()
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                visible: confirm.action !== "archive"
                wrapMode: Text.Wrap
                text: list.text("Diese Notiz kann nicht wiederhergestellt werden.")
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "swipeCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: confirm.reject()
            }
            Button {
                objectName: "swipeConfirmButton"
                text: list.text(confirm.action === "archive" ? "Notiz archivieren" : "Endgültig löschen")
                flat: true
                palette.buttonText: confirm.action === "archive" ? Theme.primary : Theme.error
                onClicked: confirm.accept()
            }
        }
        onAccepted: {
            if (confirm.action === "archive")
                list.archive(confirm.noteId);
            else
                list.remove(confirm.noteId);
        }
    }
}
