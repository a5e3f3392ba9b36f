pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Lists
import Vynora.Shared
import Vynora.Ui

// "Aufgaben" of a chat: a card per to-do list with its counts, newest first; the round button
// and the empty state's button make a new list, which then opens; a card opens its list.
Page {
    id: screen

    required property string roomId
    readonly property TodoPluginController controller: todo

    objectName: "todoPluginScreen"
    title: I18n.t("Aufgaben")
    background: Rectangle {
        color: Theme.background
    }

    TodoPluginController {
        id: todo
        roomId: screen.roomId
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
                objectName: "todoHelp"
                topic: "todo"
            }
        }
    }

    BusyIndicator {
        objectName: "todoLoading"
        anchors.centerIn: parent
        visible: todo.loading
        running: visible
    }

    ColumnLayout {
        objectName: "todoEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
        visible: !todo.loading && todo.lists.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // checklist
            codePoint: 0xE6B1
            font.pixelSize: Theme.iconHuge
            color: Theme.textTertiary
            opacity: Theme.listEmptyIconOpacity
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch keine Liste")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textEmptyTitle
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: I18n.t("Legt eure Aufgabenliste an — alle im Chat sehen denselben Stand, jeder kann abhaken. Ende-zu-Ende verschlüsselt.")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "todoEmptyCreate"
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            text: "+  " + I18n.t("Liste anlegen")
            onClicked: createDialog.start()
        }
    }

    ListView {
        id: cards
        objectName: "todoCards"
        anchors.fill: parent
        // Only with lists: an empty view would lie over the empty state and take its button's click.
        visible: !todo.loading && todo.lists.count > 0
        model: todo.lists
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: TodoListCard {
            width: cards.width - cards.leftMargin - cards.rightMargin
        }
    }

    RoundButton {
        objectName: "todoAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: createDialog.start()
    }

    component TodoListCard: Rectangle {
        id: card
        required property string key
        required property string name
        required property string countLine
        required property bool hasOpen
        required property string overdueLine
        required property bool adminOnly

        objectName: "todoCard_" + card.key
        implicitHeight: cardRow.implicitHeight + 2 * Theme.spacingMedium
        color: Theme.cardBackground
        radius: Theme.radiusSmall

        MouseArea {
            objectName: "todoCardTap"
            anchors.fill: parent
            onClicked: todo.openList(card.key)
        }

        RowLayout {
            id: cardRow
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            spacing: Theme.spacingMedium
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: Theme.listLeadingBox
                implicitHeight: Theme.listLeadingBox
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.primary, Theme.listLeadingTint)
                MaterialIcon {
                    anchors.centerIn: parent
                    // checklist
                    codePoint: 0xE6B1
                    font.pixelSize: Theme.iconSmall
                    color: Theme.primary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Label {
                    objectName: "todoCardName"
                    Layout.fillWidth: true
                    text: card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: Font.Bold
                }
                Label {
                    objectName: "todoCardCounts"
                    Layout.fillWidth: true
                    text: card.countLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: card.hasOpen ? Theme.textSecondary : Theme.textTertiary
                    font.pixelSize: Theme.textSmall
                }
                RowLayout {
                    objectName: "todoCardOverdue"
                    visible: card.overdueLine !== ""
                    spacing: Theme.spacingTiny
                    MaterialIcon {
                        // schedule
                        codePoint: 0xE8B5
                        font.pixelSize: Theme.iconTiny
                        color: Theme.error
                    }
                    Label {
                        objectName: "todoCardOverdueText"
                        text: card.overdueLine
                        textFormat: Text.PlainText
                        color: Theme.error
                        font.pixelSize: Theme.textSmall
                        font.weight: Font.Bold
                    }
                }
                RowLayout {
                    objectName: "todoCardAdminOnly"
                    visible: card.adminOnly
                    spacing: Theme.spacingTiny
                    MaterialIcon {
                        // admin_panel_settings
                        codePoint: 0xEF3D
                        font.pixelSize: Theme.iconTiny
                        color: Theme.textTertiary
                    }
                    Label {
                        text: I18n.t("Nur Admins verteilen")
                        textFormat: Text.PlainText
                        color: Theme.textTertiary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
            MaterialIcon {
                id: forward
                // chevron_right, pointing the reading direction.
                codePoint: 0xE5CC
                font.pixelSize: Theme.iconSmall
                color: Theme.textTertiary
                transform: Scale {
                    origin.x: forward.width / 2
                    xScale: forward.LayoutMirroring.enabled ? -1 : 1
                }
            }
        }
    }

    CreateTodoListDialog {
        id: createDialog
        controller: todo
        onCreateRequested: (name, adminOnly) => todo.createList(name, adminOnly)
    }
}
