pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Tally
import Vynora.Ui

// One tally sheet of a space (the route "/bierdeckel/:spaceId?bierdeckelId="): the total, an
// item tile per item with its strokes, the reset button from the first stroke on, and the add
// button for a new item. Strokes, deleting and resetting need the stroke right.
Page {
    id: screen

    required property string spaceId
    required property string bierdeckelId
    readonly property TallySheetController controller: sheet

    objectName: "tallyPluginScreen"
    title: sheet.title
    background: Rectangle {
        color: Theme.background
    }

    TallySheetController {
        id: sheet
        spaceId: screen.spaceId
        sheetId: screen.bierdeckelId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "tallySheetTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "tallyReset"
                visible: sheet.showReset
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

    BusyIndicator {
        objectName: "tallySheetLoading"
        anchors.centerIn: parent
        visible: sheet.loading
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !sheet.loading
        spacing: 0
        TallyTotalHeader {
            Layout.fillWidth: true
            total: sheet.total
        }
        ListView {
            id: tiles
            objectName: "tallyItemTiles"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: sheet.items.count > 0
            model: sheet.items
            spacing: Theme.spacingSmall
            topMargin: Theme.spacingMedium
            leftMargin: Theme.spacingMedium
            rightMargin: Theme.spacingMedium
            bottomMargin: Theme.listFabClearance
            clip: true
            delegate: TallyItemTile {
                id: tile
                width: tiles.width - tiles.leftMargin - tiles.rightMargin
                onAdded: sheet.addStroke(tile.key)
                onTakenBack: sheet.takeBack(tile.key)
                onDeleteAsked: sheet.removeItem(tile.key)
            }
        }
        ColumnLayout {
            objectName: "tallySheetEmpty"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: sheet.items.count === 0
            spacing: Theme.spacingSmall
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
        objectName: "tallyAddItem"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        highlighted: true
        text: "+ " + PluginLabels.addItem()
        onClicked: itemDialog.start()
    }

    TallyItemDialog {
        id: itemDialog
        check: (name, price) => sheet.itemInput(name, price)
        onSaved: result => sheet.addItem(result)
    }

    TallyResetDialog {
        id: resetDialog
        onAccepted: sheet.resetAll()
    }
}
