pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared

// One event calendar as an agenda: its events by month, the category chips with the export of a
// whole category, the export of one event for everyone; editors (level 50 in the board's room)
// add events and categories and delete events from a card's sheet.
Page {
    id: screen

    required property string spaceId
    required property string boardId
    required property string boardName
    readonly property EventCalendarBoardController controller: board

    objectName: "eventCalendarBoardScreen"
    title: screen.boardName
    background: Rectangle {
        color: Theme.background
    }

    EventCalendarBoardController {
        id: board
        spaceId: screen.spaceId
        boardId: screen.boardId
        boardName: screen.boardName
    }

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
                objectName: "eventCalendarAddCategory"
                visible: board.canEdit
                ToolTip.visible: hovered
                ToolTip.text: board.text("Kategorie hinzufügen")
                onClicked: categoryDialog.open()
                contentItem: MaterialIcon {
                    // new_label
                    codePoint: 0xE609
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            HelpButton {
                objectName: "eventCalendarHelp"
                topic: "event_calendar"
            }
        }
    }

    Flickable {
        id: chipStrip
        objectName: "eventCalendarChips"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spacingMedium
        height: board.chips.length > 0 ? chipRow.implicitHeight : 0
        visible: board.chips.length > 0
        contentWidth: chipRow.implicitWidth
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        Row {
            id: chipRow
            spacing: Theme.spacingSmall
            Repeater {
                model: board.chips
                delegate: Button {
                    id: chip
                    required property var modelData
                    objectName: "eventCalendarChip_" + (chip.modelData.id === "" ? "all" : chip.modelData.name)
                    checkable: true
                    checked: chip.modelData.selected
                    flat: !chip.modelData.selected
                    text: chip.modelData.name
                    onClicked: board.tapChip(chip.modelData.id)
                }
            }
            Button {
                objectName: "eventCalendarExportCategory"
                visible: board.filtered
                text: board.text("Kategorie exportieren")
                onClicked: board.exportCategory()
            }
        }
    }

    Column {
        objectName: "eventCalendarNoEvents"
        anchors.centerIn: parent
        visible: board.eventCount === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // event
            codePoint: 0xE878
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: board.text("Keine Termine")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    ListView {
        id: agenda
        objectName: "eventCalendarAgenda"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: chipStrip.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingMedium
        visible: board.eventCount > 0
        spacing: Theme.spacingSmall
        model: board.rows
        clip: true
        delegate: EventCalendarEventCard {
            width: agenda.width
            board: board
            onTapped: eventId => {
                if (board.canEdit)
                    actions.openFor(eventId);
            }
        }
    }

    RoundButton {
        objectName: "eventCalendarAddEvent"
        visible: board.canEdit
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        onClicked: eventDialog.openDialog()
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            color: Theme.onBadge
            font.pixelSize: Theme.iconMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // The card's sheet for editors: export, or delete without a question.
    Drawer {
        id: actions
        property string eventId: ""
        objectName: "eventCalendarEventSheet"
        edge: Qt.BottomEdge
        width: screen.width
        height: sheetColumn.implicitHeight + 2 * Theme.spacingMedium

        function openFor(eventId: string) {
            actions.eventId = eventId;
            actions.open();
        }

        Column {
            id: sheetColumn
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            ItemDelegate {
                objectName: "eventCalendarSheetExport"
                width: parent.width
                text: board.text("In Kalender exportieren")
                onClicked: {
                    const eventId = actions.eventId;
                    actions.close();
                    board.exportEvent(eventId);
                }
            }
            ItemDelegate {
                objectName: "eventCalendarSheetDelete"
                width: parent.width
                text: PluginLabels.remove()
                contentItem: Label {
                    text: PluginLabels.remove()
                    textFormat: Text.PlainText
                    color: Theme.error
                    font.pixelSize: Theme.textBody
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: {
                    const eventId = actions.eventId;
                    actions.close();
                    board.deleteEvent(eventId);
                }
            }
        }
    }

    EventCalendarNewEventDialog {
        id: eventDialog
        board: board
    }

    EventCalendarNewCategoryDialog {
        id: categoryDialog
        board: board
    }
}
