pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Help
import Vynora.PluginViews
import Vynora.Plugins
import Vynora.Shared

// One inventory: the count line, the category chips, a card per item and, for writers, adding,
// editing, handing out and taking back items. Everyone who reads the room exports the shown
// items as PDF or CSV. Names and holders are plain text.
Page {
    id: screen

    required property string spaceId
    required property string boardId
    required property string boardName
    readonly property InventoryController controller: inventory

    objectName: "inventoryScreen"
    title: screen.boardName
    background: Rectangle {
        color: Theme.background
    }

    InventoryController {
        id: inventory
        spaceId: screen.spaceId
        boardId: screen.boardId
        boardName: screen.boardName
        onSaved: itemDialog.close()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: back
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 0 : Theme.spacingLarge
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: screen.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textTitle
                }
                Label {
                    objectName: "inventoryCountLine"
                    Layout.fillWidth: true
                    visible: inventory.items.count > 0
                    text: inventory.countLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
            ToolButton {
                id: exportButton
                objectName: "inventoryExportMenu"
                visible: inventory.found && inventory.items.count > 0
                onClicked: exportMenu.open()
                contentItem: MaterialIcon {
                    // more_vert
                    codePoint: 0xE5D4
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Menu {
                    id: exportMenu
                    y: exportButton.height
                    MenuItem {
                        objectName: "inventoryExportPdf"
                        text: inventory.text("Als PDF exportieren")
                        onTriggered: inventory.exportPdf()
                    }
                    MenuItem {
                        objectName: "inventoryExportCsv"
                        text: inventory.text("Als CSV exportieren")
                        onTriggered: inventory.exportCsv()
                    }
                }
            }
            HelpButton {
                objectName: "inventoryHelp"
                topic: "inventory"
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall

        Flickable {
            objectName: "inventoryChips"
            Layout.fillWidth: true
            Layout.preferredHeight: chips.implicitHeight
            visible: inventory.categories.length > 0
            contentWidth: chips.implicitWidth
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            Row {
                id: chips
                spacing: Theme.spacingSmall
                Button {
                    objectName: "inventoryChipAll"
                    checkable: true
                    checked: !inventory.filtered
                    text: inventory.text("Alle")
                    onClicked: inventory.tapCategory("")
                }
                Repeater {
                    model: inventory.categories
                    delegate: Button {
                        id: chip
                        required property var modelData
                        objectName: "inventoryChip_" + chip.modelData.name
                        checkable: true
                        checked: chip.modelData.selected
                        text: chip.modelData.name
                        onClicked: inventory.tapCategory(chip.modelData.name)
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "inventoryItems"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: inventory.items.count > 0
            spacing: Theme.spacingSmall
            clip: true
            model: inventory.items
            delegate: InventoryItemCard {
                width: list.width
                inventory: inventory
                onEditRequested: itemId => itemDialog.show(itemId)
            }
        }

        ColumnLayout {
            objectName: "inventoryEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: inventory.items.count === 0
            spacing: Theme.spacingMedium
            Item {
                Layout.fillHeight: true
            }
            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter
                // inventory_2
                codePoint: 0xE1A1
                color: Theme.textSecondary
                font.pixelSize: Theme.iconHuge
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: inventory.text("Noch keine Gegenstände.")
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
        objectName: "inventoryAddItem"
        visible: inventory.found && inventory.mayWrite
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        onClicked: itemDialog.show("")
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            color: Theme.onBadge
            font.pixelSize: Theme.iconMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    InventoryItemDialog {
        id: itemDialog
        inventory: inventory
    }

    PersonOrNameDialog {
        picker: inventory.picker
    }

    FileShareSheetPopup {
        sheet: inventory.shareSheet
    }

    FileDialog {
        objectName: "inventoryPdfSaveDialog"
        visible: inventory.saveAsked
        fileMode: FileDialog.SaveFile
        title: inventory.saveTitle
        selectedFile: inventory.saveUrl
        nameFilters: ["PDF (*.pdf)"]
        onAccepted: inventory.answerSave(selectedFile)
        onRejected: inventory.answerSave("")
    }
}
