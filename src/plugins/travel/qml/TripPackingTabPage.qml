pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Travel
import Vynora.Ui

// "Packliste": how much is packed, the checklist (a long press renames, a swipe removes) and the
// line that adds an item.
Item {
    id: page

    required property TripDetailController trip
    readonly property TripPackingTab controller: tab

    objectName: "tripPackingTab"

    TripPackingTab {
        id: tab
        trip: page.trip
        shown: page.visible
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ColumnLayout {
            objectName: "packingProgress"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            Layout.bottomMargin: Theme.spacingSmall
            visible: tab.total > 0
            spacing: Theme.spacingSmall
            Label {
                objectName: "packingProgressText"
                text: tab.progressText
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
            ProgressBar {
                objectName: "packingProgressBar"
                Layout.fillWidth: true
                value: tab.progress
            }
        }
        ListView {
            id: rows
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            clip: true
            model: tab.rows
            delegate: TripSwipeCard {
                id: card
                required property string key
                required property string name
                required property bool packed

                objectName: "packingRow_" + card.key
                width: rows.width
                onRemoved: tab.remove(card.key)
                onPressAndHold: rename.start(card.key, tab.nameOf(card.key))
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    CheckBox {
                        objectName: "packingCheck_" + card.key
                        checked: card.packed
                        // The box follows the list: the tick at once, the stored state once the
                        // write ended.
                        onToggled: tab.toggle(card.key)
                    }
                    Label {
                        objectName: "packingName"
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.strikeout: card.packed
                        color: card.packed ? Theme.textMuted : Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.rightMargin: Theme.spacingLarge
            Layout.topMargin: Theme.spacingTiny
            Layout.bottomMargin: Theme.spacingMedium
            spacing: Theme.spacingSmall
            TextField {
                id: field
                objectName: "packingField"
                Layout.fillWidth: true
                placeholderText: I18n.t("Artikel hinzufügen")
                onAccepted: page.addTyped()
            }
            ToolButton {
                objectName: "packingAdd"
                Accessible.name: I18n.t("Artikel hinzufügen")
                onClicked: page.addTyped()
                contentItem: MaterialIcon {
                    // add
                    codePoint: 0xE145
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    function addTyped() {
        if (tab.add(field.text))
            field.clear();
    }

    PackingItemRenameDialog {
        id: rename
        onRenamed: (itemId, name) => tab.rename(itemId, name)
    }
}
