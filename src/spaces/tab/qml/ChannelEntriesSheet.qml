pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// All module entries of one channel: a header with a module icon and the channel's name, then
// one row per entry (its icon in the accent colour, its label); a tap closes the sheet, then
// runs the entry.
Drawer {
    id: sheet

    required property SpacesPageController controller
    property string channelName
    // The channel row's module entries (label, icon, route, pluginId, spaceId, targetId).
    property var entries: []

    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * Theme.spacingSmall, parent ? parent.height - 2 * Theme.spacingXXLarge : column.implicitHeight)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.topMargin: Theme.spacingSmall
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            spacing: Theme.spacingSmall

            MaterialIcon {
                // apps
                codePoint: 0xE5C3
                color: Theme.primary
                font.pixelSize: Theme.iconSmall
            }
            Label {
                objectName: "entriesSheetHeading"
                Layout.fillWidth: true
                text: sheet.channelName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: sheet.entries

            delegate: ItemDelegate {
                id: entry

                required property var modelData

                objectName: "entriesSheetRow"
                width: ListView.view ? ListView.view.width : 0
                onClicked: {
                    sheet.close();
                    sheet.controller.openModuleEntry(entry.modelData.route, entry.modelData.pluginId,
                                                     entry.modelData.spaceId, entry.modelData.targetId);
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        codePoint: entry.modelData.icon
                        color: Theme.primary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                }
            }
        }
    }
}
