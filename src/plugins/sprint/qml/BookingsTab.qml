pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The own hour bookings of a planning, newest first, with their total; a booking is deleted
// without a question. Comments are plain text.
Item {
    id: tab

    required property string spaceId
    required property string planningId
    readonly property BookingsTabController controller: bookings

    signal refreshRequested

    objectName: "bookingsTab"

    BookingsTabController {
        id: bookings
        spaceId: tab.spaceId
        planningId: tab.planningId
        onBooked: {
            bookingDialog.close();
            tab.refreshRequested();
        }
        onRemoved: tab.refreshRequested()
    }

    Column {
        id: top
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium
        Button {
            objectName: "bookingsBook"
            text: I18n.t("Stunden buchen")
            onClicked: bookingDialog.openFor(tab.spaceId, tab.planningId)
        }
        Label {
            objectName: "bookingsTotal"
            visible: bookings.total !== ""
            text: bookings.total
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.bold: true
        }
    }

    ListView {
        id: list
        objectName: "bookingsList"
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingSmall
        clip: true
        model: bookings.bookings
        delegate: Rectangle {
            id: card
            required property string key
            required property string hours
            required property string label
            required property string subtitle
            objectName: "booking_" + card.key
            width: list.width
            height: cardRow.implicitHeight + 2 * Theme.spacingSmall
            color: Theme.cardBackground
            radius: Theme.radiusSmall
            RowLayout {
                id: cardRow
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingMedium
                anchors.rightMargin: Theme.spacingSmall
                spacing: Theme.spacingMedium
                Rectangle {
                    implicitWidth: badge.implicitWidth + 2 * Theme.spacingSmall
                    implicitHeight: badge.implicitHeight + Theme.spacingSmall
                    radius: Theme.radiusSmall
                    color: Qt.alpha(Theme.primary, Theme.tintOpacity)
                    Label {
                        id: badge
                        anchors.centerIn: parent
                        text: card.hours
                        textFormat: Text.PlainText
                        color: Theme.primary
                        font.pixelSize: Theme.textSmall
                        font.bold: true
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Label {
                        objectName: "bookingLabel_" + card.key
                        width: parent.width
                        text: card.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        width: parent.width
                        text: card.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "bookingDelete_" + card.key
                    onClicked: bookings.remove(card.key)
                    contentItem: MaterialIcon {
                        // delete_outline
                        codePoint: 0xE92E
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }

    Column {
        objectName: "bookingsEmpty"
        anchors.centerIn: parent
        visible: bookings.bookings.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // timer
            codePoint: 0xE425
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.t("Noch keine Buchungen")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    BookingDialog {
        id: bookingDialog
        onBook: (date, hours, sprintId, itemId, comment) => bookings.book(date, hours, sprintId, itemId, comment)
    }
}
