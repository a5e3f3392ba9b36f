pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The card of persons: members, then guests; a round avatar with the first letter ("?" for an
// empty name), the name, "Gast" below a guest's, and the trailing mark the editor asks for.
Rectangle {
    id: picker

    required property var persons
    // "radio": the payer's mark; "check": the split's.
    required property string mark
    required property string namePrefix

    signal tapped(string personId)

    implicitHeight: rows.implicitHeight
    color: Theme.cardBackground
    radius: Theme.radiusSmall

    ColumnLayout {
        id: rows
        width: parent.width
        spacing: 0
        Repeater {
            model: picker.persons
            delegate: ColumnLayout {
                id: person
                required property string key
                required property string name
                required property string initial
                required property bool guest
                required property bool payer
                required property bool split
                required property int index
                readonly property bool marked: picker.mark === "radio" ? person.payer : person.split

                Layout.fillWidth: true
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    visible: person.index > 0
                    implicitHeight: 1
                    color: Theme.divider
                }
                ItemDelegate {
                    objectName: picker.namePrefix + person.key
                    Layout.fillWidth: true
                    onClicked: picker.tapped(person.key)
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        Rectangle {
                            implicitWidth: 36
                            implicitHeight: 36
                            radius: width / 2
                            color: person.guest ? Qt.alpha(Theme.textTertiary, 0.2) : Qt.alpha(Theme.primary, 0.15)
                            Label {
                                objectName: "groupCashPersonInitial"
                                anchors.centerIn: parent
                                text: person.initial
                                textFormat: Text.PlainText
                                color: person.guest ? Theme.textSecondary : Theme.primary
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                objectName: "groupCashPersonName"
                                Layout.fillWidth: true
                                text: person.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                            }
                            Label {
                                visible: person.guest
                                text: "Gast"
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSmall
                                color: Theme.textTertiary
                            }
                        }
                        Rectangle {
                            objectName: "groupCashPersonMark"
                            implicitWidth: 20
                            implicitHeight: 20
                            radius: picker.mark === "radio" ? 10 : 3
                            color: Qt.alpha(Theme.primary, 0)
                            border.width: 2
                            border.color: person.marked ? Theme.primary : Theme.textTertiary
                            Rectangle {
                                anchors.centerIn: parent
                                visible: person.marked
                                width: 10
                                height: 10
                                radius: picker.mark === "radio" ? 5 : 1
                                color: Theme.primary
                            }
                        }
                    }
                }
            }
        }
    }
}
