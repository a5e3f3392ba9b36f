pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Lists
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The date polls the room plugin keeps in a room's state: a card per poll, the editor for a new
// or changed one, closing and deleting; a card opens the vote grid.
Page {
    id: screen

    required property string roomId
    readonly property SpaceDoodleListController controller: list

    objectName: "spaceDoodleListScreen"
    title: I18n.t("Terminfindung")
    background: Rectangle {
        color: Theme.background
    }

    SpaceDoodleListController {
        id: list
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
                objectName: "spaceDoodleHelp"
                topic: "doodle"
            }
        }
    }

    ColumnLayout {
        objectName: "spaceDoodleEmpty"
        anchors.centerIn: parent
        visible: list.doodles.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // calendar_month
            codePoint: 0xEBCC
            font.pixelSize: Theme.iconHuge
            color: Theme.textTertiary
            opacity: Theme.listEmptyIconOpacity
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch keine Terminumfragen")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textHeading
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Erstelle eine neue Umfrage mit +")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textNote
        }
    }

    ListView {
        id: cards
        objectName: "spaceDoodleCards"
        anchors.fill: parent
        model: list.doodles
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: SpaceDoodleCard {
            width: cards.width - cards.leftMargin - cards.rightMargin
        }
    }

    RoundButton {
        objectName: "spaceDoodleAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: {
            list.openEditor("");
            editorPage.open();
        }
    }

    component SpaceDoodleCard: Rectangle {
        id: card
        required property string key
        required property string title
        required property string line
        required property bool closed
        required property bool canManage
        readonly property color tint: card.closed ? Theme.textTertiary : Theme.primary

        objectName: "spaceDoodleCard_" + card.key
        implicitHeight: cardRow.implicitHeight + 2 * Theme.spacingMedium
        color: Theme.cardBackground
        radius: Theme.radiusSmall

        MouseArea {
            objectName: "spaceDoodleCardTap"
            anchors.fill: parent
            onClicked: list.openDetail(card.key)
        }

        RowLayout {
            id: cardRow
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            spacing: Theme.spacingMedium
            Rectangle {
                implicitWidth: Theme.listLeadingBox
                implicitHeight: Theme.listLeadingBox
                radius: Theme.radiusSmall
                color: Qt.alpha(card.tint, Theme.listLeadingTint)
                MaterialIcon {
                    anchors.centerIn: parent
                    // event_available while open, event_busy when closed.
                    codePoint: card.closed ? 0xE615 : 0xE614
                    font.pixelSize: Theme.iconSmall
                    color: card.tint
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                Label {
                    objectName: "spaceDoodleTitle"
                    Layout.fillWidth: true
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "spaceDoodleLine"
                    Layout.fillWidth: true
                    text: card.line
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            Label {
                objectName: "spaceDoodleClosed"
                visible: card.closed
                text: I18n.t("Geschlossen")
                textFormat: Text.PlainText
                color: card.tint
                font.pixelSize: Theme.textCaption
                leftPadding: Theme.spacingSmall
                rightPadding: Theme.spacingSmall
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Qt.alpha(card.tint, Theme.listLeadingTint)
                }
            }
            ToolButton {
                objectName: "spaceDoodleMenu"
                visible: card.canManage
                text: "⋮"
                onClicked: menu.open()
                Menu {
                    id: menu
                    MenuItem {
                        objectName: "spaceDoodleEdit"
                        text: PluginLabels.edit()
                        onTriggered: {
                            list.openEditor(card.key);
                            editorPage.open();
                        }
                    }
                    MenuItem {
                        objectName: "spaceDoodleClose"
                        text: I18n.t("Schließen")
                        visible: !card.closed
                        height: visible ? implicitHeight : 0
                        onTriggered: list.closeDoodle(card.key)
                    }
                    MenuItem {
                        objectName: "spaceDoodleDelete"
                        text: PluginLabels.remove()
                        contentItem: Label {
                            text: PluginLabels.remove()
                            textFormat: Text.PlainText
                            color: Theme.error
                            verticalAlignment: Text.AlignVCenter
                        }
                        onTriggered: {
                            deleteDialog.doodleId = card.key;
                            deleteDialog.open();
                        }
                    }
                }
            }
            MaterialIcon {
                visible: !card.canManage && !card.closed
                // chevron_right
                codePoint: 0xE5CC
                font.pixelSize: Theme.iconSmall
                color: Theme.textTertiary
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "spaceDoodleDeleteDialog"
        property string doodleId
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Umfrage löschen?")
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: I18n.t("Diese Aktion kann nicht rückgängig gemacht werden.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "spaceDoodleDeleteCancel"
                text: PluginLabels.cancel()
                flat: true
                onClicked: deleteDialog.reject()
            }
            Button {
                objectName: "spaceDoodleDeleteConfirm"
                text: PluginLabels.remove()
                flat: true
                contentItem: Label {
                    text: PluginLabels.remove()
                    textFormat: Text.PlainText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: list.deleteDoodle(deleteDialog.doodleId)
    }

    Popup {
        id: editorPage
        objectName: "spaceDoodleEditorPage"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        SpaceDoodleEditor {
            anchors.fill: parent
            editor: list.editor
            onSaved: {
                editorPage.close();
                list.saveEditor();
            }
            onDismissed: editorPage.close()
        }
    }
}
