pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Lists
import Vynora.Plugins
import Vynora.PluginModules
import Vynora.Shared
import Vynora.Ui

// One shopping list: the open items in their category groups, the done ones below, the filter
// "Für mich", the input line; a tap ticks, a long press edits, the person button hands out.
Page {
    id: screen

    required property string roomId
    required property string listId
    readonly property ShoppingListController controller: list

    objectName: "shoppingListScreen"
    title: list.title
    background: Rectangle {
        color: Theme.background
    }

    ShoppingListController {
        id: list
        roomId: screen.roomId
        listId: screen.listId
        onInputRestored: text => input.text = text
        onAssignSheetReady: (itemId, title, options) => assignSheet.offer(itemId, title, options)
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "shoppingListBack"
                text: "‹"
                onClicked: Navigation.back()
            }
            Label {
                objectName: "shoppingListTitle"
                Layout.fillWidth: true
                text: list.exists ? list.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "shoppingListMenu"
                visible: list.exists
                text: "⋮"
                onClicked: menu.open()
                Menu {
                    id: menu
                    MenuItem {
                        objectName: "shoppingClearDone"
                        text: I18n.t("Erledigte entfernen")
                        enabled: list.canClearDone
                        onTriggered: list.clearDone()
                    }
                    MenuItem {
                        objectName: "shoppingDeleteList"
                        visible: list.mayDelete
                        height: visible ? implicitHeight : 0
                        text: I18n.t("Liste löschen")
                        onTriggered: confirm.confirmWithCode("list", PluginLabels.remove(), I18n.t("Liste löschen"), list.deleteQuestion())
                    }
                }
            }
        }
    }

    Label {
        objectName: "shoppingListGone"
        anchors.centerIn: parent
        visible: !list.exists
        text: I18n.t("Diese Liste gibt es nicht mehr.")
        textFormat: Text.PlainText
        color: Theme.textTertiary
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        anchors.fill: parent
        visible: list.exists
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingMedium
            spacing: Theme.spacingSmall
            FilterChip {
                objectName: "shoppingChipAll"
                text: I18n.t("Alles")
                selected: !list.mineOnly
                onClicked: list.mineOnly = false
            }
            FilterChip {
                objectName: "shoppingChipMine"
                text: list.mineChip
                selected: list.mineOnly
                onClicked: list.mineOnly = true
            }
            Item {
                Layout.fillWidth: true
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                objectName: "shoppingListEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
                visible: list.empty
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: list.emptyText
                textFormat: Text.PlainText
                color: Theme.textTertiary
                font.pixelSize: Theme.textBody
            }
            ListView {
                id: rows
                objectName: "shoppingRows"
                anchors.fill: parent
                visible: !list.empty
                model: list.rows
                clip: true
                delegate: Item {
                    id: entry
                    required property string key
                    required property bool header
                    required property string title
                    required property string detail
                    required property bool done
                    required property bool assigned
                    width: rows.width
                    implicitHeight: entry.header ? headerLabel.implicitHeight : itemRow.implicitHeight

                    Label {
                        id: headerLabel
                        objectName: "shoppingHeader"
                        visible: entry.header
                        leftPadding: Theme.spacingLarge
                        topPadding: Theme.spacingMedium
                        bottomPadding: Theme.spacingTiny
                        text: entry.title
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textCaption
                        font.weight: Font.Bold
                    }
                    ItemDelegate {
                        id: itemRow
                        objectName: "shoppingItem_" + entry.key
                        visible: !entry.header
                        width: parent.width
                        onClicked: list.toggleItem(entry.key)
                        onPressAndHold: {
                            const item = list.itemForEditor(entry.key);
                            if (item.name !== undefined)
                                itemEditor.edit(entry.key, item.name, item.quantity, item.category);
                        }
                        contentItem: RowLayout {
                            spacing: Theme.spacingMedium
                            MaterialIcon {
                                // check_box / check_box_outline_blank
                                codePoint: entry.done ? 0xE834 : 0xE835
                                font.pixelSize: Theme.iconSmall
                                color: entry.done ? Theme.primary : Theme.textTertiary
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label {
                                    objectName: "shoppingItemName"
                                    Layout.fillWidth: true
                                    text: entry.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.strikeout: entry.done
                                    color: entry.done ? Theme.textTertiary : Theme.textPrimary
                                    font.pixelSize: Theme.textBody
                                }
                                Label {
                                    objectName: "shoppingItemDetail"
                                    Layout.fillWidth: true
                                    visible: entry.detail !== ""
                                    text: entry.detail
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.textTertiary
                                    font.pixelSize: Theme.textSmall
                                }
                            }
                            ToolButton {
                                objectName: "shoppingAssign"
                                visible: !entry.done
                                ToolTip.visible: hovered
                                ToolTip.text: I18n.t("Zuweisen")
                                onClicked: list.requestAssign(entry.key)
                                contentItem: MaterialIcon {
                                    // person / person_add
                                    codePoint: entry.assigned ? 0xE7FD : 0xE7FE
                                    font.pixelSize: Theme.iconSmall
                                    color: entry.assigned ? Theme.primary : Theme.textTertiary
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: inputLine.implicitHeight + 2 * Theme.spacingSmall
            color: Theme.cardBackground
            RowLayout {
                id: inputLine
                anchors.fill: parent
                anchors.margins: Theme.spacingSmall
                spacing: Theme.spacingSmall
                TextField {
                    id: input
                    objectName: "shoppingInput"
                    Layout.fillWidth: true
                    placeholderText: I18n.t("Was fehlt?")
                    onAccepted: screen.addTyped()
                }
                RoundButton {
                    objectName: "shoppingInputAdd"
                    highlighted: true
                    text: "+"
                    font.pixelSize: Theme.textTitle
                    onClicked: screen.addTyped()
                }
            }
        }
    }

    function addTyped() {
        const typed = input.text;
        if (typed.trim() === "")
            return;
        input.text = "";
        list.addFromInput(typed);
    }

    component FilterChip: AbstractButton {
        id: chip
        property bool selected

        implicitWidth: implicitContentWidth + 2 * Theme.spacingMedium
        implicitHeight: implicitContentHeight + Theme.spacingSmall
        background: Rectangle {
            radius: height / 2
            color: chip.selected ? Qt.alpha(Theme.primary, Theme.chipFillOpacity) : "transparent"
            border.width: 1
            border.color: chip.selected ? Theme.primary : Theme.divider
        }
        contentItem: Label {
            objectName: "chipText"
            text: chip.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: chip.selected ? Theme.primary : Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }

    ShoppingItemEditor {
        id: itemEditor
        onFinished: (itemId, remove, name, quantity, category) => list.applyEditor(itemId, remove, name, quantity, category)
    }

    CodeConfirmDialog {
        id: confirm
        objectName: "shoppingDeleteConfirm"
        onAnswered: (subject, confirmed) => {
            if (confirmed)
                list.deleteList();
        }
    }

    Drawer {
        id: assignSheet
        objectName: "shoppingAssignSheet"
        property string itemId
        property string heading
        property var options: []

        function offer(itemId, heading, options) {
            assignSheet.itemId = itemId;
            assignSheet.heading = heading;
            assignSheet.options = options;
            assignSheet.open();
        }

        edge: Qt.BottomEdge
        width: screen.width
        height: Math.min(sheetColumn.implicitHeight + 2 * Theme.spacingMedium, screen.height * 0.6)

        ScrollView {
            anchors.fill: parent
            anchors.margins: Theme.spacingMedium
            contentWidth: availableWidth
            ColumnLayout {
                id: sheetColumn
                width: parent.width
                spacing: 0
                Label {
                    objectName: "shoppingAssignTitle"
                    Layout.fillWidth: true
                    Layout.bottomMargin: Theme.spacingSmall
                    text: assignSheet.heading
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.divider
                }
                Repeater {
                    model: assignSheet.options
                    delegate: ItemDelegate {
                        id: option
                        required property var modelData
                        required property int index
                        objectName: "shoppingAssignOption_" + option.index
                        Layout.fillWidth: true
                        onClicked: {
                            assignSheet.close();
                            list.assign(assignSheet.itemId, option.modelData.userId);
                        }
                        contentItem: RowLayout {
                            spacing: Theme.spacingMedium
                            MaterialIcon {
                                // person_off for nobody, person for a member
                                codePoint: option.modelData.userId === "" ? 0xE510 : 0xE7FD
                                font.pixelSize: Theme.iconSmall
                                color: Theme.textSecondary
                            }
                            Label {
                                objectName: "shoppingAssignLabel"
                                Layout.fillWidth: true
                                text: option.modelData.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textBody
                            }
                            MaterialIcon {
                                visible: option.modelData.checked
                                // check
                                codePoint: 0xE5CA
                                font.pixelSize: Theme.iconSmall
                                color: Theme.primary
                            }
                        }
                    }
                }
            }
        }
    }
}
