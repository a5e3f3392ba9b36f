pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.GroupCash
import Vynora.Shared

// "Gäste verwalten": the box's guests with their "?"-or-letter avatars and delete buttons, and
// "Gast hinzufügen", which closes the sheet and asks for the name.
Drawer {
    id: sheet

    required property GroupCashScreenController controller

    signal addRequested

    objectName: "groupCashGuestsSheet"
    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 24 + Theme.spacingLarge, parent ? parent.height : 0)
    background: Rectangle {
        color: Theme.sheetBackground
        radius: Theme.radiusLarge
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 20
            color: Theme.sheetBackground
        }
    }

    ColumnLayout {
        id: content
        x: Theme.spacingLarge
        y: Theme.spacingLarge
        width: sheet.width - 2 * Theme.spacingLarge
        spacing: Theme.spacingSmall
        Label {
            text: "Gäste verwalten"
            textFormat: Text.PlainText
            font.weight: Font.Bold
            font.pixelSize: Theme.textLarge
            color: Theme.textPrimary
        }
        Label {
            Layout.fillWidth: true
            text: "Gäste ohne Matrix-Account — erscheinen bei Ausgaben und Salden."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
        }
        Label {
            objectName: "groupCashNoGuests"
            visible: sheet.controller.guests.count === 0
            text: "Noch keine Gäste hinzugefügt."
            textFormat: Text.PlainText
            color: Theme.textSecondary
        }
        Repeater {
            model: sheet.controller.guests
            delegate: RowLayout {
                id: guestRow
                required property string key
                required property string name
                required property string initial

                objectName: "groupCashGuest_" + guestRow.key
                Layout.fillWidth: true
                spacing: Theme.spacingMedium
                Rectangle {
                    implicitWidth: 36
                    implicitHeight: 36
                    radius: width / 2
                    color: Qt.alpha(Theme.textTertiary, 0.2)
                    Label {
                        objectName: "groupCashGuestInitial"
                        anchors.centerIn: parent
                        text: guestRow.initial
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "groupCashGuestName"
                        text: guestRow.name
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                    }
                    Label {
                        text: "Gast"
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.textTertiary
                    }
                }
                ToolButton {
                    objectName: "groupCashGuestDelete"
                    contentItem: MaterialIcon {
                        // delete
                        codePoint: 0xE872
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: sheet.controller.removeGuest(guestRow.key)
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.divider
        }
        ItemDelegate {
            objectName: "groupCashGuestsAdd"
            Layout.fillWidth: true
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // person_add
                    codePoint: 0xE7FE
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                }
                Label {
                    Layout.fillWidth: true
                    text: "Gast hinzufügen"
                    textFormat: Text.PlainText
                    color: Theme.primary
                }
            }
            onClicked: {
                sheet.close();
                sheet.addRequested();
            }
        }
    }
}
