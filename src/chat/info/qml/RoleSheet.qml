import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// "Rolle ändern": one entry per role, the member's current one checked, those above the own
// level greyed; a choice closes the sheet with its level.
Drawer {
    id: sheet

    property string userId
    // The controller's roleOptions() answer.
    property var options: []
    property string title

    signal chosen(string userId, int level)

    objectName: "roleSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * Theme.spacingLarge, parent ? parent.height * 0.9 : 0)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
    }
    onOpened: {
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i);
            if (item && item.enabled) {
                item.forceActiveFocus();
                return;
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingSmall

        Label {
            objectName: "roleSheetTitle"
            Layout.fillWidth: true
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSheetTitle
            font.weight: Font.DemiBold
        }
        Repeater {
            id: repeater
            model: sheet.options

            SheetEntry {
                required property var modelData
                required property int index

                objectName: "roleOption" + index
                codePoint: modelData.icon
                label: modelData.label
                enabled: modelData.enabled
                checked: modelData.checked
                onClicked: {
                    const level = modelData.level;
                    sheet.close();
                    sheet.chosen(sheet.userId, level);
                }
                Keys.onDownPressed: nextItemInFocusChain().forceActiveFocus()
                Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
            }
        }
    }
}
