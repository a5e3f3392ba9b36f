pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared

// One calendar of a room: the app bar (the calendar's name, "Kategorien verwalten" and "+" only
// with the right, "Heute", help), the month with its grid, and the day's or the coming events.
Page {
    id: screen

    required property CalendarScreenController controller

    objectName: "calendarScreen"
    title: screen.controller.title
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "calendarTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "calendarManageCategories"
                visible: screen.controller.canManageCategories
                ToolTip.visible: hovered
                ToolTip.text: CalendarWords.of("manageCategories")
                contentItem: MaterialIcon {
                    // category
                    codePoint: 0xE574
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: categories.openSheet()
            }
            ToolButton {
                objectName: "calendarToday"
                ToolTip.visible: hovered
                ToolTip.text: PluginLabels.today()
                contentItem: MaterialIcon {
                    // today
                    codePoint: 0xE8DF
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: screen.controller.goToToday()
            }
            HelpButton {
                topic: "calendar"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "calendarMonthHeader"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingSmall
            ToolButton {
                objectName: "calendarPreviousMonth"
                contentItem: MaterialIcon {
                    // chevron_left
                    codePoint: 0xE5CB
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: screen.controller.showPreviousMonth()
            }
            Label {
                objectName: "calendarMonthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.controller.monthTitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            ToolButton {
                objectName: "calendarNextMonth"
                contentItem: MaterialIcon {
                    // chevron_right
                    codePoint: 0xE5CC
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: screen.controller.showNextMonth()
            }
        }

        CalendarMonthGrid {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            controller: screen.controller
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingSmall
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }

        CalendarEventsPanel {
            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: screen.controller
            onActionsRequested: eventId => actions.openFor(eventId)
        }
    }

    RoundButton {
        objectName: "calendarAdd"
        visible: screen.controller.canEdit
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
        onClicked: editor.openEditor(screen.controller.categoryChoices)
    }

    CalendarEventEditor {
        id: editor
        onSaved: result => screen.controller.createEvent(result)
    }

    CategoryManagerSheet {
        id: categories
        controller: screen.controller
    }

    CalendarEventActions {
        id: actions
        controller: screen.controller
    }
}
