import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The actions on one member, from the bottom: invite again, send a message, change the role,
// block or unblock; the own entry shows only the name. Each entry closes the sheet first.
Drawer {
    id: sheet

    // The controller's memberSheet() answer and the screen's texts.
    property var entries: ({})
    property var texts: ({})

    signal inviteAgain(string userId)
    signal message(string userId)
    signal changeRole(string userId)
    signal block(string userId)
    signal unblock(string userId)

    objectName: "memberSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * Theme.spacingLarge, parent ? parent.height * 0.9 : 0)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
    }
    // The keyboard starts on the first entry that can be chosen.
    onOpened: {
        for (let i = 0; i < entries.children.length; ++i) {
            const item = entries.children[i];
            if (item.visible && item.enabled) {
                item.forceActiveFocus();
                return;
            }
        }
    }

    function run(action) {
        const userId = sheet.entries.userId;
        sheet.close();
        action(userId);
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingSmall

        Label {
            objectName: "memberSheetName"
            Layout.fillWidth: true
            text: sheet.entries.name || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textLarge
            font.weight: Font.DemiBold
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.textFaint
        }
        ColumnLayout {
            id: entries
            Layout.fillWidth: true
            spacing: 0

            SheetEntry {
                objectName: "sheetInviteAgain"
                visible: sheet.entries.canInviteAgain === true
                codePoint: 0xE7FE
                label: sheet.texts.inviteAgain
                onClicked: sheet.run(sheet.inviteAgain)
                KeyNavigation.down: sheetMessage
            }
            SheetEntry {
                id: sheetMessage
                objectName: "sheetMessage"
                visible: sheet.entries.showMessage === true
                enabled: sheet.entries.messageEnabled === true
                codePoint: 0xE0B7
                label: sheet.texts.sendMessage
                subtitle: sheet.entries.messageHint || ""
                onClicked: sheet.run(sheet.message)
                KeyNavigation.down: sheetRole
            }
            SheetEntry {
                id: sheetRole
                objectName: "sheetChangeRole"
                visible: sheet.entries.canChangeRole === true
                codePoint: 0xE8D3
                label: sheet.texts.changeRole
                onClicked: sheet.run(sheet.changeRole)
                KeyNavigation.down: sheetBlock
            }
            SheetEntry {
                id: sheetBlock
                objectName: "sheetBlock"
                visible: sheet.entries.showBlock === true
                codePoint: 0xE14B
                label: sheet.entries.isBlocked ? sheet.texts.unblock : sheet.texts.block
                tone: sheet.entries.isBlocked ? Theme.primary : Theme.error
                onClicked: sheet.run(sheet.entries.isBlocked ? sheet.unblock : sheet.block)
            }
        }
    }
}
