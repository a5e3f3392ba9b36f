pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Tally
import Vynora.Ui

// The personal tally: the user's own sheets on this device, newest first; a new sheet opens at
// once, and deleting one asks by its title.
Page {
    id: screen

    readonly property PersonalTallyController controller: tally

    objectName: "personalTallyScreen"
    title: "Bierdeckel"
    background: Rectangle {
        color: Theme.background
    }

    PersonalTallyController {
        id: tally
        Component.onCompleted: tally.load()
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
                objectName: "personalTallyHelp"
                topic: "bierdeckel_solo"
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: tally.loading
        running: visible
    }

    ColumnLayout {
        objectName: "personalTallyEmpty"
        anchors.centerIn: parent
        visible: !tally.loading && tally.sessions.count === 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // receipt_long
            codePoint: 0xEF6E
            font.pixelSize: Theme.iconHuge
            color: Theme.textSecondary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch kein Bierdeckel")
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Tippe auf + um einen anzulegen")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }

    ListView {
        id: tiles
        objectName: "tallySessionTiles"
        anchors.fill: parent
        visible: !tally.loading
        model: tally.sessions
        spacing: Theme.spacingSmall
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: TallySessionTile {
            id: tile
            width: tiles.width - tiles.leftMargin - tiles.rightMargin
            onOpened: {
                tally.open(tile.key);
                tally.showOpen();
            }
            onDeleteAsked: {
                deleteDialog.sessionId = tile.key;
                deleteDialog.open();
            }
        }
    }

    RoundButton {
        objectName: "personalTallyAdd"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        highlighted: true
        text: "+ " + I18n.t("Neuer Bierdeckel")
        onClicked: nameDialog.start(I18n.t("Neuer Bierdeckel"))
    }

    TallyNameDialog {
        id: nameDialog
        onNamed: title => {
            if (tally.create(title))
                tally.showOpen();
        }
    }

    Dialog {
        id: deleteDialog
        property string sessionId
        objectName: "tallySessionDeleteDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Bierdeckel löschen")
        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: tally.deleteQuestion(deleteDialog.sessionId)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "tallySessionDeleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: deleteDialog.reject()
            }
            Button {
                id: confirmDelete
                objectName: "tallySessionDeleteConfirm"
                flat: true
                text: PluginLabels.remove()
                contentItem: Label {
                    text: confirmDelete.text
                    textFormat: Text.PlainText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: tally.remove(deleteDialog.sessionId)
    }
}
