pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Tally
import Vynora.Ui

// One personal sheet: like a space's sheet, but every change is local and at once; the title's
// edit icon renames it, a tap on an item's name edits or deletes the item.
Page {
    id: screen

    required property PersonalTallyController tally

    objectName: "personalTallySheetScreen"
    title: screen.tally.openTitle
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "personalTallyTitle"
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "personalTallyRename"
                contentItem: MaterialIcon {
                    // edit
                    codePoint: 0xE3C9
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: renameDialog.start(PluginLabels.rename(), screen.tally.openTitle)
            }
            Item {
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "personalTallyReset"
                visible: screen.tally.openShowReset
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Alle zurücksetzen")
                contentItem: MaterialIcon {
                    // refresh
                    codePoint: 0xE5D5
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: resetDialog.open()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        TallyTotalHeader {
            Layout.fillWidth: true
            total: screen.tally.openTotal
        }
        ListView {
            id: tiles
            objectName: "personalTallyItems"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.tally.items.count > 0
            model: screen.tally.items
            spacing: Theme.spacingSmall
            topMargin: Theme.spacingMedium
            leftMargin: Theme.spacingMedium
            rightMargin: Theme.spacingMedium
            bottomMargin: Theme.listFabClearance
            clip: true
            delegate: PersonalTallyItemTile {
                id: tile
                required property int index
                width: tiles.width - tiles.leftMargin - tiles.rightMargin
                onAdded: screen.tally.addStroke(tile.index)
                onTakenBack: screen.tally.takeBack(tile.index)
                onEditAsked: {
                    itemDialog.itemIndex = tile.index;
                    itemDialog.editing = true;
                    const item = screen.tally.itemForEdit(tile.index);
                    itemDialog.start(item.name, item.price);
                }
            }
        }
        ColumnLayout {
            objectName: "personalTallyEmptyItems"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.tally.items.count === 0
            Item {
                Layout.fillHeight: true
            }
            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter
                // receipt_long
                codePoint: 0xEF6E
                font.pixelSize: Theme.iconHuge
                color: Theme.textSecondary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: PluginLabels.addItem()
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    RoundButton {
        objectName: "personalTallyAddItem"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        highlighted: true
        text: "+ " + PluginLabels.addItem()
        onClicked: {
            itemDialog.itemIndex = -1;
            itemDialog.editing = false;
            itemDialog.start();
        }
    }

    PersonalTallyItemDialog {
        id: itemDialog
        property int itemIndex: -1
        check: (name, price) => screen.tally.itemInput(name, price)
        onSaved: result => {
            if (itemDialog.itemIndex < 0)
                screen.tally.addItem(result);
            else
                screen.tally.editItem(itemDialog.itemIndex, result);
        }
        onDeleteAsked: screen.tally.deleteItem(itemDialog.itemIndex)
    }

    TallyNameDialog {
        id: renameDialog
        onNamed: title => screen.tally.rename(title)
    }

    TallyResetDialog {
        id: resetDialog
        onAccepted: screen.tally.resetAll()
    }
}
