pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The sprint plannings of a space: a card per planning with its place; managers create and
// delete them. A card opens the planning. Names are plain text.
Page {
    id: screen

    required property string spaceId
    readonly property SprintPlanningListController controller: lists
    property string asked: ""
    property string askedName: ""

    objectName: "sprintPlanningListScreen"
    title: I18n.t("Sprint Planungen")
    background: Rectangle {
        color: Theme.background
    }

    SprintPlanningListController {
        id: lists
        spaceId: screen.spaceId
        onCreated: createDialog.close()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: back
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "sprintListHelp"
                topic: "sprint"
            }
        }
    }

    BusyIndicator {
        objectName: "sprintListLoading"
        anchors.centerIn: parent
        running: lists.loading
        visible: lists.loading
    }

    ColumnLayout {
        objectName: "sprintListEmpty"
        anchors.centerIn: parent
        visible: !lists.loading && lists.plannings.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // rocket_launch
            codePoint: 0xEB9B
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch keine Planungen")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "sprintEmptyCreate"
            Layout.alignment: Qt.AlignHCenter
            visible: lists.canManage
            highlighted: true
            text: I18n.t("Planung erstellen")
            onClicked: createDialog.open()
        }
    }

    ListView {
        id: cards
        objectName: "sprintPlannings"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        visible: !lists.loading && lists.plannings.count > 0
        spacing: Theme.spacingSmall
        model: lists.plannings
        clip: true
        delegate: ItemDelegate {
            id: card
            required property string key
            required property string name
            required property string subtitle
            required property string linkedBoardId
            objectName: "sprintPlanning_" + card.key
            width: cards.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("SprintPlanningScreen.qml"), {
                                               "spaceId": screen.spaceId,
                                               "boardId": card.key,
                                               "linkedBoardId": card.linkedBoardId
                                           })
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "sprintPlanningTarget_" + card.key
                        Layout.fillWidth: true
                        text: card.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "sprintPlanningDelete_" + card.key
                    visible: lists.canManage
                    onClicked: {
                        screen.asked = card.key;
                        screen.askedName = card.name;
                    }
                    contentItem: MaterialIcon {
                        // delete_outline
                        codePoint: 0xE92E
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "sprintAddPlanning"
        visible: lists.canManage && !lists.loading
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        onClicked: createDialog.open()
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            color: Theme.onBadge
            font.pixelSize: Theme.iconMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    CreatePlanningDialog {
        id: createDialog
        lists: lists
    }

    Dialog {
        objectName: "sprintDeleteDialog"
        visible: screen.asked !== ""
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: PluginLabels.remove()
        standardButtons: Dialog.NoButton

        Label {
            anchors.left: parent.left
            anchors.right: parent.right
            text: screen.askedName + "?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }

        footer: DialogButtonBox {
            Button {
                objectName: "sprintDeleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.asked = ""
            }
            Button {
                objectName: "sprintDeleteConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    lists.remove(screen.asked);
                    screen.asked = "";
                }
            }
        }
    }
}
