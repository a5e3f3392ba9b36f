pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// The sort sheet: the name order, then two directions per column; a choice is applied and kept
// on this device, closing the sheet otherwise changes nothing.
CashBookSheet {
    id: sheet

    required property MemberListController controller

    objectName: "memberListSortSheet"
    // Opened by its buttons only: no swipe from the window\'s edge.
    dragMargin: 0
    startShare: 0.6

    Flickable {
        anchors.fill: parent
        contentHeight: items.implicitHeight
        clip: true

        ColumnLayout {
            id: items
            width: parent.width
            spacing: 0

            Label {
                Layout.margins: Theme.spacingLarge
                text: I18n.t("Sortieren nach")
                font.weight: Font.Bold
                color: Theme.textPrimary
            }
            ItemDelegate {
                objectName: "memberSortDefault"
                Layout.fillWidth: true
                text: I18n.t("Name (Vorgabe)")
                highlighted: sheet.controller.defaultSort
                onClicked: {
                    sheet.controller.chooseSort("", false);
                    sheet.close();
                }
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            Repeater {
                model: sheet.controller.sortItems
                delegate: ItemDelegate {
                    id: item
                    required property var modelData
                    required property int index
                    objectName: "memberSort_" + index
                    Layout.fillWidth: true
                    text: item.modelData.label
                    highlighted: item.modelData.active
                    onClicked: {
                        sheet.controller.chooseSort(item.modelData.columnId, item.modelData.descending);
                        sheet.close();
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        MaterialIcon {
                            // arrow_upward, arrow_downward
                            codePoint: item.modelData.descending ? 0xE5DB : 0xE5D8
                            font.pixelSize: Theme.iconMedium
                            color: Theme.textSecondary
                        }
                        Label {
                            Layout.fillWidth: true
                            text: item.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                        }
                    }
                }
            }
        }
    }
}
