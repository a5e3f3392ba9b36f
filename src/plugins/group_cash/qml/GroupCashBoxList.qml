pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.GroupCash
import Vynora.Help
import Vynora.PluginModules
import Vynora.Plugins
import Vynora.Shared

// A space's group cash boxes: a card per box with its channel or section ("  •  Abgerechnet"
// once settled), the add button (also while loading) opening the full-screen editor, deleting
// behind the shown code, and a tap opening the box on its route.
Page {
    id: screen

    required property string spaceId
    readonly property GroupCashBoxListController controller: list

    objectName: "groupCashBoxList"
    title: GroupCashWords.of("manageBoxes")
    background: Rectangle {
        color: Theme.background
    }

    GroupCashBoxListController {
        id: list
        spaceId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "groupCashListHelp"
                visible: !list.spaceFound
                topic: "gruppenkasse"
            }
        }
    }

    Label {
        objectName: "groupCashNoSpace"
        anchors.centerIn: parent
        visible: !list.spaceFound
        text: "Space not found"
        textFormat: Text.PlainText
        color: Theme.textSecondary
    }

    BusyIndicator {
        objectName: "groupCashListLoading"
        anchors.centerIn: parent
        visible: list.spaceFound && list.loading
        running: visible
    }

    ColumnLayout {
        objectName: "groupCashListEmpty"
        anchors.centerIn: parent
        visible: list.spaceFound && !list.loading && list.boxes.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // account_balance_wallet
            codePoint: 0xE850
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: GroupCashWords.of("noBoxes")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
    }

    ListView {
        id: cards
        objectName: "groupCashBoxCards"
        anchors.fill: parent
        visible: list.spaceFound && !list.loading && list.boxes.count > 0
        model: list.boxes
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: ItemDelegate {
            id: card
            required property string key
            required property string name
            required property string target
            required property bool settled

            objectName: "groupCashBoxCard_" + card.key
            width: cards.width - cards.leftMargin - cards.rightMargin
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            onClicked: list.openBox(card.key)
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // account_balance_wallet
                    codePoint: 0xE850
                    font.pixelSize: Theme.iconMedium
                    color: card.settled ? Theme.textTertiary : Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "groupCashBoxName"
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "groupCashBoxTarget"
                        Layout.fillWidth: true
                        text: card.target
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "groupCashBoxDelete"
                    contentItem: MaterialIcon {
                        // delete
                        codePoint: 0xE872
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: deleteCode.confirmWithCode(card.key, PluginLabels.remove(), GroupCashWords.of("deleteBox"), GroupCashWords.of("deleteBoxQuestion"))
                }
            }
        }
    }

    RoundButton {
        objectName: "groupCashListAdd"
        visible: list.spaceFound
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
        onClicked: {
            editor.controller.start();
            editorPage.open();
        }
    }

    CodeConfirmDialog {
        id: deleteCode
        onAnswered: (subject, confirmed) => {
            if (confirmed)
                list.deleteBox(subject);
        }
    }

    Popup {
        id: editorPage
        objectName: "groupCashBoxEditorPage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        GroupCashBoxEditor {
            id: editor
            anchors.fill: parent
            spaceId: screen.spaceId
            onDismissed: editorPage.close()
            onSaved: result => {
                editorPage.close();
                list.create(result);
            }
        }
    }
}
