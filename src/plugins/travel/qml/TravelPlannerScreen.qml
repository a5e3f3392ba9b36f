pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// A room's travel planner: the room's trips, upcoming and past, following its store; the empty
// view tells whether nothing was planned yet or the trips cannot be read yet; "+" creates a trip
// and opens it; a room made for trips can be left here.
Page {
    id: screen

    required property string roomId
    readonly property TravelPlannerController controller: planner

    objectName: "travelPlannerScreen"
    title: I18n.t("Reiseplaner")
    background: Rectangle {
        color: Theme.background
    }

    TravelPlannerController {
        id: planner
        roomId: screen.roomId
        // The room is left: its chat below goes too, the way leads home.
        onCloseRequested: Navigation.go("/")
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
            ToolButton {
                objectName: "travelLeave"
                visible: planner.showLeave
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Verlassen")
                Accessible.name: I18n.t("Verlassen")
                onClicked: leaveDialog.open()
                contentItem: MaterialIcon {
                    // exit_to_app
                    codePoint: 0xE879
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            HelpButton {
                objectName: "travelHelp"
                topic: "travel"
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: planner.loading
        running: visible
    }

    ColumnLayout {
        objectName: "travelEmpty"
        anchors.centerIn: parent
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.readableWidth)
        visible: !planner.loading && planner.empty
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // lock, flight_takeoff
            codePoint: planner.emptyLocked ? 0xE897 : 0xE539
            font.pixelSize: Theme.iconHuge
            color: Theme.textMuted
        }
        Label {
            objectName: "travelEmptyTitle"
            Layout.alignment: Qt.AlignHCenter
            text: planner.emptyTitle
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
        Label {
            objectName: "travelEmptyText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: planner.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Label {
            objectName: "travelEmptyCounts"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: planner.emptyCounts
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textMuted
            font.pixelSize: Theme.textCaption
        }
        Button {
            objectName: "travelEmptyCreate"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            text: "+ " + I18n.t("Reise anlegen")
            onClicked: createDialog.start()
        }
    }

    Flickable {
        id: list
        objectName: "travelTrips"
        anchors.fill: parent
        visible: !planner.loading && !planner.empty
        contentHeight: column.implicitHeight + Theme.listFabClearance
        clip: true
        Column {
            id: column
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: list.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingSmall
            Rectangle {
                objectName: "travelIntro"
                width: column.width
                implicitHeight: intro.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusLarge
                color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                RowLayout {
                    id: intro
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        // group
                        codePoint: 0xE7EF
                        font.pixelSize: Theme.iconSmall
                        color: Theme.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        text: I18n.t("Alle im Chat planen mit und sehen dieselben Reisen — Ende-zu-Ende verschlüsselt.")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
            TripSectionHeader {
                objectName: "travelUpcomingHeader"
                visible: planner.upcoming.count > 0
                topPadding: Theme.spacingMedium
                text: I18n.t("Anstehend")
            }
            Repeater {
                model: planner.upcoming
                delegate: TripListCard {
                    width: column.width
                    onOpened: tripId => planner.openTrip(tripId)
                }
            }
            TripSectionHeader {
                objectName: "travelPastHeader"
                visible: planner.past.count > 0
                topPadding: Theme.spacingMedium
                text: I18n.t("Vergangen")
            }
            Repeater {
                model: planner.past
                delegate: TripListCard {
                    width: column.width
                    onOpened: tripId => planner.openTrip(tripId)
                }
            }
        }
    }

    RoundButton {
        objectName: "travelAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: !planner.loading
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: createDialog.start()
    }

    TripDialog {
        id: createDialog
        mode: "create"
        onConfirmed: form => {
            planner.createTrip(form);
            createDialog.finish(true);
        }
    }

    Dialog {
        id: leaveDialog
        objectName: "travelLeaveDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Reisen verlassen")
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: I18n.t("Du verlässt diesen Reise-Raum. Für die übrigen Mitreisenden bleiben die Reisen bestehen.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "travelLeaveCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: leaveDialog.reject()
            }
            Button {
                objectName: "travelLeaveConfirm"
                flat: true
                text: I18n.t("Verlassen")
                onClicked: leaveDialog.accept()
            }
        }
        onAccepted: planner.leave()
    }
}
