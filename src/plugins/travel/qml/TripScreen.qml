pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// The user's own travel planner: the trips of every travel room ("Geteilte Reisen") and the
// personal ones, upcoming and past. Pulling the list down loads the travel rooms again; "+" adds
// a personal trip; a long press on a personal trip deletes it after its question.
Page {
    id: screen

    readonly property TripScreenController controller: trips

    objectName: "tripScreen"
    title: I18n.t("Reiseplaner")
    background: Rectangle {
        color: Theme.background
    }

    TripScreenController {
        id: trips
        Component.onCompleted: trips.load()
        onAdded: done => addDialog.finish(done)
    }

    // Back from a trip's screen: the travel rooms again (a trip shared meanwhile moves).
    onVisibleChanged: {
        if (screen.visible && !trips.loading)
            trips.refresh();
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
                objectName: "tripScreenHelp"
                topic: "travel_planner"
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: trips.loading
        running: visible
    }

    ColumnLayout {
        objectName: "tripScreenEmpty"
        anchors.centerIn: parent
        visible: !trips.loading && trips.empty
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // flight_takeoff
            codePoint: 0xE539
            font.pixelSize: Theme.iconHuge
            color: Theme.textMuted
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch keine Reisen geplant")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
        Button {
            objectName: "tripScreenEmptyAdd"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            text: "+ " + I18n.t("Reise hinzufügen")
            onClicked: addDialog.start()
        }
    }

    Flickable {
        id: list
        objectName: "tripScreenList"
        anchors.fill: parent
        visible: !trips.loading && !trips.empty
        contentHeight: column.implicitHeight + Theme.listFabClearance
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (list.contentY < -Theme.listFabClearance)
                trips.refresh();
        }
        Column {
            id: column
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: list.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingSmall
            BusyIndicator {
                objectName: "tripScreenRefreshing"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: trips.refreshing
                running: visible
            }
            TripSectionHeader {
                objectName: "tripSharedHeader"
                visible: trips.shared.count > 0
                // The same text in every language.
                text: "Geteilte Reisen"
            }
            Repeater {
                model: trips.shared
                delegate: TripListCard {
                    width: column.width
                    onOpened: (tripId, roomId) => trips.openTrip(tripId, roomId)
                }
            }
            TripSectionHeader {
                objectName: "tripUpcomingHeader"
                visible: trips.upcoming.count > 0
                topPadding: Theme.spacingMedium
                text: I18n.t("Bevorstehende Reisen")
            }
            Repeater {
                model: trips.upcoming
                delegate: TripListCard {
                    width: column.width
                    longPressable: true
                    onOpened: (tripId, roomId) => trips.openTrip(tripId, roomId)
                    onLongPressed: tripId => deleteDialog.ask(tripId, trips.deleteQuestion(tripId))
                }
            }
            TripSectionHeader {
                objectName: "tripPastHeader"
                visible: trips.past.count > 0
                topPadding: Theme.spacingMedium
                text: I18n.t("Vergangene Reisen")
            }
            Repeater {
                model: trips.past
                delegate: TripListCard {
                    width: column.width
                    longPressable: true
                    onOpened: (tripId, roomId) => trips.openTrip(tripId, roomId)
                    onLongPressed: tripId => deleteDialog.ask(tripId, trips.deleteQuestion(tripId))
                }
            }
        }
    }

    RoundButton {
        objectName: "tripScreenAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: !trips.loading
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: addDialog.start()
    }

    TripDialog {
        id: addDialog
        mode: "add"
        onConfirmed: form => trips.addTrip(form)
    }

    TripDeleteDialog {
        id: deleteDialog
        onAccepted: trips.deletePersonalTrip(deleteDialog.tripId)
    }
}
