pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One trip at a glance, for both planners: the take-off square, the name (with the group mark
// and the joined members of a shared trip), the destination, the dates and the counters of legs,
// stays and packed items. A tap opens the trip; a long press asks the planner when it offers one.
Rectangle {
    id: card

    required property string key
    required property string tripId
    required property string name
    required property string destination
    required property string dates
    required property int legs
    required property int stays
    required property int packed
    required property int packing
    required property bool counters
    required property bool shared
    required property int members
    required property string roomId
    property bool longPressable: false

    signal opened(string tripId, string roomId)
    signal longPressed(string tripId)

    objectName: "tripCard_" + card.tripId
    implicitHeight: cardRow.implicitHeight + 2 * Theme.spacingLarge
    color: Theme.cardBackground
    radius: Theme.radiusLarge

    MouseArea {
        objectName: "tripCardTap"
        anchors.fill: parent
        onClicked: card.opened(card.tripId, card.roomId)
        onPressAndHold: {
            if (card.longPressable)
                card.longPressed(card.tripId);
        }
    }

    RowLayout {
        id: cardRow
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: Theme.listLeadingBox
            implicitHeight: Theme.listLeadingBox
            radius: Theme.radiusSmall
            color: Qt.alpha(Theme.primary, Theme.listLeadingTint)
            MaterialIcon {
                anchors.centerIn: parent
                // flight_takeoff
                codePoint: 0xE539
                font.pixelSize: Theme.iconMedium
                color: Theme.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingTiny
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Label {
                    objectName: "tripCardName"
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: Font.Bold
                }
                MaterialIcon {
                    objectName: "tripCardShared"
                    visible: card.shared
                    // group
                    codePoint: 0xE7EF
                    font.pixelSize: Theme.textSmall
                    color: Theme.textMuted
                }
                Label {
                    objectName: "tripCardMembers"
                    visible: card.shared && card.members >= 0
                    text: String(card.members)
                    textFormat: Text.PlainText
                    color: Theme.textMuted
                    font.pixelSize: Theme.textCaption
                }
            }
            Label {
                objectName: "tripCardDestination"
                Layout.fillWidth: true
                visible: card.destination !== ""
                text: card.destination
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Label {
                objectName: "tripCardDates"
                Layout.fillWidth: true
                text: card.dates
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.textCaption
            }
            RowLayout {
                objectName: "tripCardCounters"
                visible: card.counters
                spacing: Theme.spacingSmall
                Counter {
                    objectName: "tripCardLegs"
                    visible: card.legs > 0
                    // route
                    icon: 0xEACD
                    text: String(card.legs)
                }
                Counter {
                    objectName: "tripCardStays"
                    visible: card.stays > 0
                    // hotel
                    icon: 0xE53A
                    text: String(card.stays)
                }
                Counter {
                    objectName: "tripCardPacking"
                    visible: card.packing > 0
                    // checklist
                    icon: 0xE6B1
                    text: card.packed + "/" + card.packing
                }
            }
        }
        MaterialIcon {
            // chevron_right
            codePoint: 0xE5CC
            font.pixelSize: Theme.iconSmall
            color: Theme.textMuted
        }
    }

    component Counter: RowLayout {
        id: counter
        property int icon
        property string text
        spacing: Theme.spacingTiny
        MaterialIcon {
            codePoint: counter.icon
            font.pixelSize: Theme.textCaption
            color: Theme.textMuted
        }
        Label {
            objectName: "tripCounterText"
            text: counter.text
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.pixelSize: Theme.textCaption
        }
    }
}
