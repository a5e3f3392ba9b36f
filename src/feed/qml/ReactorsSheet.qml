import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// Who reacted: per key a heading with the count, then the reactors, the own name in the
// primary colour.
Drawer {
    id: sheet

    property var sections: []

    function showFor(groups) {
        sheet.sections = groups;
        sheet.open();
    }

    objectName: "reactorsSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(content.implicitHeight + 24, parent ? parent.height * 0.8 : 0)
    modal: true
    background: Rectangle {
        color: Theme.surface
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: Theme.spacingMedium
        anchors.bottomMargin: Theme.spacingMedium
        contentHeight: content.implicitHeight
        clip: true

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            Repeater {
                model: sheet.sections

                delegate: ColumnLayout {
                    id: section

                    required property var modelData

                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        objectName: "reactorsHeading"
                        Layout.leftMargin: Theme.spacingLarge
                        Layout.topMargin: Theme.spacingSmall
                        text: section.modelData.heading
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textLarge
                        font.weight: Font.DemiBold
                        color: Theme.textPrimary
                    }
                    Repeater {
                        model: section.modelData.reactors

                        delegate: RowLayout {
                            id: reactorRow

                            required property var modelData

                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.spacingLarge
                            Layout.topMargin: Theme.spacingTiny
                            Layout.bottomMargin: Theme.spacingTiny
                            spacing: Theme.spacingMedium

                            UserAvatar {
                                diameter: 36
                                name: reactorRow.modelData.name
                                imageUrl: reactorRow.modelData.avatar
                            }
                            Label {
                                objectName: "reactorName"
                                Layout.fillWidth: true
                                text: reactorRow.modelData.name
                                textFormat: Text.PlainText
                                color: reactorRow.modelData.own ? Theme.primary : Theme.textPrimary
                                font.weight: reactorRow.modelData.own ? Font.DemiBold : Font.Normal
                            }
                        }
                    }
                }
            }
        }
    }
}
