pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The time plugin of a space: a card per sprint planning, each opening the planning's
// availability and bookings. Names are plain text.
Page {
    id: screen

    required property string spaceId
    readonly property AvailabilityScreenController controller: times

    objectName: "availabilityScreen"
    title: I18n.t("Zeiten")
    background: Rectangle {
        color: Theme.background
    }

    AvailabilityScreenController {
        id: times
        spaceId: screen.spaceId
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
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "timeHelp"
                topic: "time"
            }
        }
    }

    BusyIndicator {
        objectName: "timeLoading"
        anchors.centerIn: parent
        running: times.loading
        visible: times.loading
    }

    Column {
        objectName: "timeEmpty"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !times.loading && times.plannings.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // schedule
            codePoint: 0xE8B5
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: times.emptyText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    ListView {
        id: cards
        objectName: "timePlannings"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        visible: !times.loading && times.plannings.count > 0
        spacing: Theme.spacingSmall
        model: times.plannings
        clip: true
        delegate: ItemDelegate {
            id: card
            required property string key
            required property string name
            objectName: "timePlanning_" + card.key
            width: cards.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("PlanningTimesScreen.qml"), {
                                               "spaceId": screen.spaceId,
                                               "planningId": card.key,
                                               "planningName": card.name
                                           })
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // event_note
                    codePoint: 0xE616
                    color: Theme.primary
                    font.pixelSize: Theme.iconMedium
                }
                Label {
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                MaterialIcon {
                    // chevron_right
                    codePoint: 0xE5CC
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
            }
        }
    }
}
