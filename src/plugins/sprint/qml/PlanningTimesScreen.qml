import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// One planning of the time plugin: the own availability and the own bookings as two tabs;
// `refresh` redraws both.
Page {
    id: screen

    required property string spaceId
    required property string planningId
    required property string planningName
    readonly property PlanningTimesController controller: times

    function refresh() {
        times.refresh();
    }

    objectName: "planningTimesScreen"
    title: screen.planningName
    background: Rectangle {
        color: Theme.background
    }

    PlanningTimesController {
        id: times
        spaceId: screen.spaceId
        onRefreshed: bookings.controller.reload()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: back
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    TabBar {
        id: tabs
        objectName: "timeTabs"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        TabButton {
            objectName: "timeTabAvailability"
            text: I18n.t("Verfügbarkeit")
        }
        TabButton {
            objectName: "timeTabBookings"
            text: I18n.t("Buchungen")
        }
    }

    StackLayout {
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: tabs.currentIndex
        AvailabilityTab {
            id: availability
            spaceId: screen.spaceId
            planningId: screen.planningId
            onRefreshRequested: screen.refresh()
        }
        BookingsTab {
            id: bookings
            spaceId: screen.spaceId
            planningId: screen.planningId
            onRefreshRequested: screen.refresh()
        }
    }
}
