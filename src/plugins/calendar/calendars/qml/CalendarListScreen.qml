pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Help
import Vynora.PluginModules
import Vynora.Plugins
import Vynora.Shared

// "Kalender verwalten": a card per calendar with its channel or section, a tap opening it, and
// for members who may write calendars "+" (the full-page editor) and deletion behind the code.
Page {
    id: screen

    required property string spaceId
    readonly property CalendarListController controller: list

    objectName: "calendarListScreen"
    title: CalendarWords.of("manageCalendars")
    background: Rectangle {
        color: Theme.background
    }

    CalendarListController {
        id: list
        spaceId: screen.spaceId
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
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                visible: !list.spaceFound
                topic: "calendar"
            }
        }
    }

    Label {
        objectName: "calendarListNoSpace"
        anchors.centerIn: parent
        visible: !list.spaceFound
        text: "Space not found"
        textFormat: Text.PlainText
        color: Theme.textSecondary
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: list.spaceFound && list.loading
        running: visible
    }

    ColumnLayout {
        objectName: "calendarListEmpty"
        anchors.centerIn: parent
        visible: list.spaceFound && !list.loading && list.calendars.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // calendar_month
            codePoint: 0xEBCC
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            objectName: "calendarListEmptyText"
            Layout.alignment: Qt.AlignHCenter
            text: CalendarWords.of("noCalendars")
            textFormat: Text.PlainText
            color: Theme.textPrimary
        }
    }

    ListView {
        id: cards
        objectName: "calendarCards"
        anchors.fill: parent
        visible: list.spaceFound && !list.loading && list.calendars.count > 0
        model: list.calendars
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: ItemDelegate {
            id: card
            required property string key
            required property string name
            required property string target

            objectName: "calendarCard_" + card.key
            width: cards.width - cards.leftMargin - cards.rightMargin
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            onClicked: list.openCalendar(card.key)
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // calendar_month
                    codePoint: 0xEBCC
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "calendarCardName"
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "calendarCardTarget"
                        Layout.fillWidth: true
                        text: card.target
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "calendarCardDelete"
                    visible: list.canManage
                    contentItem: MaterialIcon {
                        // delete
                        codePoint: 0xE872
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: deleteCode.confirmWithCode(card.key, PluginLabels.remove(), CalendarWords.of("deleteCalendar"), CalendarWords.of("deleteCalendarQuestion"))
                }
            }
        }
    }

    RoundButton {
        objectName: "calendarListAdd"
        visible: list.spaceFound && list.canManage
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            font.pixelSize: Theme.iconMedium
            color: Theme.onBadge
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: {
            editor.controller.start();
            editorPage.open();
        }
    }

    CodeConfirmDialog {
        id: deleteCode
        onAnswered: (subject, confirmed) => {
            if (confirmed)
                list.deleteCalendar(subject);
        }
    }

    Popup {
        id: editorPage
        objectName: "calendarEditorPage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        CalendarEditor {
            id: editor
            anchors.fill: parent
            spaceId: screen.spaceId
            onDismissed: editorPage.close()
            onSaved: result => {
                editorPage.close();
                list.create(result);
            }
        }
    }
}
