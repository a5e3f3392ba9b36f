pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.GroupCash
import Vynora.PluginModules
import Vynora.Shared

// One group cash box: the tabs "Salden" and "Ausgaben"; for an open box the carry-over, the
// guests sheet, settling behind the shown code and the add button. A space's box follows the
// space's notices, a chat's box its store; a reload changes only the rows that differ, so an
// open dialog and the scroll position stay.
Page {
    id: screen

    property string roomId
    property string boxId
    property bool chat: false
    readonly property GroupCashScreenController controller: box

    objectName: "groupCashScreen"
    title: box.title
    background: Rectangle {
        color: Theme.background
    }

    GroupCashScreenController {
        id: box
        roomId: screen.roomId
        boxId: screen.boxId
        chat: screen.chat
        onEditorReady: expenseId => {
            editor.controller.start(box, expenseId);
            editorPage.open();
        }
        onCarryOverReady: carryOver.ask()
        onGuestsSheetAgain: guestsSheet.open()
    }

    header: ToolBar {
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                BackArrow {
                    id: backArrow
                }
                Label {
                    objectName: "groupCashTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                    text: screen.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textTitle
                }
                ToolButton {
                    objectName: "groupCashCarryOver"
                    visible: box.open
                    ToolTip.visible: hovered
                    ToolTip.text: GroupCashWords.of("carryOver")
                    contentItem: MaterialIcon {
                        // swap_horiz
                        codePoint: 0xE8D4
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: box.startCarryOver()
                }
                ToolButton {
                    objectName: "groupCashGuests"
                    visible: box.open
                    ToolTip.visible: hovered
                    ToolTip.text: "Gäste verwalten"
                    contentItem: MaterialIcon {
                        // group_add
                        codePoint: 0xE7F0
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: guestsSheet.open()
                }
                ToolButton {
                    objectName: "groupCashSettle"
                    visible: box.open
                    text: GroupCashWords.of("settleUp")
                    onClicked: settleCode.confirmWithCode("settle", GroupCashWords.of("settleUp"), GroupCashWords.of("settleUp"), GroupCashWords.of("settleQuestion"))
                }
            }
            TabBar {
                id: tabs
                objectName: "groupCashTabs"
                Layout.fillWidth: true
                background: Rectangle {
                    color: Theme.appBarBackground
                }
                TabButton {
                    objectName: "groupCashTabBalances"
                    text: GroupCashWords.of("balances")
                }
                TabButton {
                    objectName: "groupCashTabExpenses"
                    text: GroupCashWords.of("expenses")
                }
            }
        }
    }

    BusyIndicator {
        objectName: "groupCashLoading"
        anchors.centerIn: parent
        visible: box.loading
        running: visible
    }

    StackLayout {
        anchors.fill: parent
        visible: !box.loading
        currentIndex: tabs.currentIndex
        GroupCashBalancesView {
            controller: box
        }
        GroupCashExpenseList {
            controller: box
        }
    }

    RoundButton {
        objectName: "groupCashAdd"
        visible: box.open
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            font.pixelSize: Theme.iconMedium
            color: Theme.onBadge
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: box.startEditor("")
    }

    CodeConfirmDialog {
        id: settleCode
        onAnswered: (subject, confirmed) => {
            if (confirmed)
                box.settle();
        }
    }

    GroupCashCarryOverDialog {
        id: carryOver
        controller: box
    }

    GroupCashGuestsSheet {
        id: guestsSheet
        controller: box
        onAddRequested: guestName.ask()
    }

    GroupCashNameDialog {
        id: guestName
        objectName: "groupCashGuestNameDialog"
        title: "Gast hinzufügen"
        fieldLabel: "Name"
        confirmLabel: "Hinzufügen"
        onNamed: name => box.addGuest(name)
    }

    Popup {
        id: editorPage
        objectName: "groupCashEditorPage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        GroupCashExpenseEditor {
            id: editor
            anchors.fill: parent
            onDismissed: editorPage.close()
        }
    }
}
