import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Home

// The bottom sheet of a row's long press: the lengths of a mute, or its lifting; Escape or a
// click beside it closes it as "Abbrechen" does.
Drawer {
    id: sheet

    required property ChatRowActions actions

    objectName: "muteSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingSmall
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.errorSurface
    }

    // The entry the arrow keys moved to; Enter chooses it.
    property int current: 0

    readonly property bool asked: actions.sheetOpen
    onAskedChanged: {
        if (asked) {
            current = 0;
            open();
            keys.forceActiveFocus();
        } else {
            close();
        }
    }
    onClosed: actions.closeSheet()

    Item {
        id: keys
        focus: true
        Keys.onUpPressed: sheet.current = Math.max(0, sheet.current - 1)
        Keys.onDownPressed: sheet.current = Math.min(sheet.actions.sheetEntries.length - 1, sheet.current + 1)
        Keys.onReturnPressed: sheet.actions.choose(sheet.current)
        Keys.onEnterPressed: sheet.actions.choose(sheet.current)
    }

    ColumnLayout {
        id: column
        objectName: "muteSheetEntries"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingSmall
        spacing: 0

        Label {
            objectName: "muteSheetHeading"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            visible: sheet.actions.sheetHeading.length > 0
            text: sheet.actions.sheetHeading
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.weight: Font.Bold
        }

        Repeater {
            model: sheet.actions.sheetEntries

            delegate: ItemDelegate {
                id: entry

                required property int index
                required property var modelData

                objectName: "muteSheetEntry"
                Layout.fillWidth: true
                text: entry.modelData.label
                highlighted: sheet.current === entry.index // qmllint disable unqualified
                onClicked: sheet.actions.choose(entry.index) // qmllint disable unqualified

                contentItem: RowLayout {
                    spacing: Theme.spacingLarge

                    MaterialIcon {
                        codePoint: entry.modelData.icon
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        Layout.fillWidth: true
                        text: entry.text
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                }
            }
        }
    }
}
