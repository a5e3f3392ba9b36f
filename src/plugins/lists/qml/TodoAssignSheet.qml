pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Lists
import Vynora.Shared

// Who does the task: "Niemandem" first, then the chat's joined members, the current assignee
// checked; a row hands its choice to the list and closes the sheet. At most 60 % of the screen
// high.
Drawer {
    id: sheet

    required property TodoListController controller
    // The share of the screen's height the sheet may take.
    readonly property real heightShare: 0.6

    objectName: "todoAssignSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight, (parent ? parent.height : 0) * sheet.heightShare)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.cardBackground
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        Label {
            objectName: "todoAssignHeading"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            text: sheet.controller.sheetHeading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textHeading
            font.weight: Font.DemiBold
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.divider
        }
        ListView {
            id: members
            objectName: "todoAssignMembers"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentHeight
            clip: true
            model: sheet.controller.assignees
            delegate: ItemDelegate {
                id: member
                required property string key
                required property string userId
                required property string label
                required property bool chosen
                required property bool nobody

                objectName: "todoAssignee_" + member.key
                width: members.width
                onClicked: {
                    sheet.close();
                    sheet.controller.chooseAssignee(sheet.controller.sheetTaskId, member.userId);
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        // person_off for nobody, person for a member.
                        codePoint: member.nobody ? 0xE510 : 0xE7FD
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
                    }
                    Label {
                        objectName: "todoAssigneeLabel"
                        Layout.fillWidth: true
                        text: member.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    MaterialIcon {
                        objectName: "todoAssigneeChecked"
                        visible: member.chosen
                        // check
                        codePoint: 0xE5CA
                        font.pixelSize: Theme.iconSmall
                        color: Theme.primary
                    }
                }
            }
        }
    }
}
