import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Shared

// One item: its symbol, number badge, name, kind and category, the holder (a member or a name),
// the pieces and the description; writers get the action row. Every text is plain text.
ItemDelegate {
    id: card

    required property InventoryController inventory
    required property string key
    required property string symbol
    required property string number
    required property string name
    required property string kind
    required property string category
    required property string holder
    required property bool memberHolder
    required property bool held
    required property int quantity
    required property string description

    signal editRequested(string itemId)

    objectName: "inventoryItem_" + card.key
    hoverEnabled: false
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    contentItem: ColumnLayout {
        spacing: Theme.spacingTiny
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            Label {
                text: card.symbol
                textFormat: Text.PlainText
                font.pixelSize: Theme.iconLarge
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    Label {
                        objectName: "inventoryNumber_" + card.key
                        visible: card.number.length > 0
                        leftPadding: Theme.spacingTiny
                        rightPadding: Theme.spacingTiny
                        text: card.number
                        textFormat: Text.PlainText
                        font.bold: true
                        font.pixelSize: Theme.textCaption
                        color: Theme.textPrimary
                        background: Rectangle {
                            radius: Theme.radiusSmall
                            color: Qt.alpha(Theme.textSecondary, Theme.tintOpacity)
                        }
                    }
                    Label {
                        objectName: "inventoryName_" + card.key
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.bold: true
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                }
                Label {
                    objectName: "inventoryKind_" + card.key
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: card.kind.length > 0 && card.category.length > 0 ? card.kind + " · " + card.category : card.kind + card.category
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: card.held
                    spacing: Theme.spacingTiny
                    MaterialIcon {
                        objectName: "inventoryHolderSymbol_" + card.key
                        // person for a member, person_outline for a name
                        codePoint: card.memberHolder ? 0xE7FD : 0xE7FF
                        color: Theme.primary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        objectName: "inventoryHolder_" + card.key
                        Layout.fillWidth: true
                        text: card.holder
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.primary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
            Label {
                objectName: "inventoryQuantity_" + card.key
                leftPadding: Theme.spacingSmall
                rightPadding: Theme.spacingSmall
                text: card.quantity + "×"
                textFormat: Text.PlainText
                color: card.held ? Theme.primary : Theme.textSecondary
                font.pixelSize: Theme.textSmall
                background: Rectangle {
                    radius: height / 2
                    color: Qt.alpha(card.held ? Theme.primary : Theme.textSecondary, Theme.tintOpacity)
                }
            }
        }
        Label {
            objectName: "inventoryDescription_" + card.key
            Layout.fillWidth: true
            visible: card.description.length > 0
            text: card.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        RowLayout {
            Layout.fillWidth: true
            visible: card.inventory.mayWrite
            Button {
                objectName: "inventoryAssign_" + card.key
                flat: true
                text: card.held ? "Anders zuordnen" : "Zuordnen"
                onClicked: card.inventory.assign(card.key)
            }
            Button {
                objectName: "inventoryRelease_" + card.key
                flat: true
                visible: card.held
                text: "Freigeben"
                onClicked: card.inventory.release(card.key)
            }
            Item {
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "inventoryEdit_" + card.key
                ToolTip.visible: hovered
                ToolTip.text: "Bearbeiten"
                onClicked: card.editRequested(card.key)
                contentItem: MaterialIcon {
                    // edit
                    codePoint: 0xE3C9
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "inventoryDeleteItem_" + card.key
                ToolTip.visible: hovered
                ToolTip.text: card.inventory.text("Löschen")
                onClicked: card.inventory.remove(card.key)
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
