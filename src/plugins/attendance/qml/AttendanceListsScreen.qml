pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Attendance
import Vynora.Elements
import Vynora.Help
import Vynora.PluginModules
import Vynora.Plugins
import Vynora.Shared

// "Anwesenheitslisten": a card per list with its channel or section, a tap opening the list, and
// for members who may write lists "+" (the full-page form) and deletion behind the shown code.
Page {
    id: screen

    required property string spaceId
    readonly property AttendanceListsController controller: lists

    objectName: "attendanceListsScreen"
    title: AttendanceWords.of("lists")
    background: Rectangle {
        color: Theme.background
    }

    AttendanceListsController {
        id: lists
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
                topic: "anwesenheit"
            }
        }
    }

    Label {
        objectName: "attendanceListsNoSpace"
        anchors.centerIn: parent
        visible: !lists.spaceFound
        text: "Space not found"
        textFormat: Text.PlainText
        color: Theme.textSecondary
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: lists.spaceFound && lists.loading
        running: visible
    }

    Column {
        objectName: "attendanceListsEmpty"
        anchors.centerIn: parent
        visible: lists.spaceFound && !lists.loading && lists.lists.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // how_to_reg
            codePoint: 0xE174
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            objectName: "attendanceListsEmptyText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AttendanceWords.of("noList")
            textFormat: Text.PlainText
            color: Theme.textPrimary
        }
    }

    ListView {
        id: cards
        objectName: "attendanceListCards"
        anchors.fill: parent
        visible: lists.spaceFound && !lists.loading && lists.lists.count > 0
        model: lists.lists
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

            objectName: "attendanceListCard_" + card.key
            width: cards.width - cards.leftMargin - cards.rightMargin
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            onClicked: lists.openList(card.key)
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // how_to_reg
                    codePoint: 0xE174
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "attendanceListCardName"
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "attendanceListCardTarget"
                        Layout.fillWidth: true
                        text: card.target
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "attendanceListCardDelete"
                    visible: lists.canManage
                    contentItem: MaterialIcon {
                        // delete
                        codePoint: 0xE872
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: deleteCode.confirmWithCode(card.key, PluginLabels.remove(), AttendanceWords.of("deleteList"), AttendanceWords.of("deleteListQuestion"))
                }
            }
        }
    }

    RoundButton {
        objectName: "attendanceListsAdd"
        visible: lists.spaceFound && lists.canManage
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
                lists.deleteList(subject);
        }
    }

    Popup {
        id: editorPage
        objectName: "attendanceListEditorPage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        AttendanceListEditor {
            id: editor
            anchors.fill: parent
            spaceId: screen.spaceId
            onDismissed: editorPage.close()
            onSaved: result => {
                editorPage.close();
                lists.create(result);
            }
        }
    }
}
